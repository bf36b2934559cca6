#pragma once

#include <QString>

#include "setup/records.h"

// Messages of the file procedures.
inline const QString kOldSetupFileMessage = QStringLiteral("Old setup file. Started with default");
inline const QString kOldGeneralSettingsMessage =
    QStringLiteral("Old MCR definitions file. Started with default");
inline const QString kWriteErrorMessage = QStringLiteral("Error writing setup file");
inline const QString kDefaultSetupFileName = QStringLiteral("default.stp");

void SetDefaultSetup();
void SetDefaultGeneralSettings();

// Each may throw FileError when the operating system refuses a step.
void LoadGeneralSettings();
bool SaveGeneralSettings();
bool LoadSetupFile();
// False after a short write (reported), true when all bytes were written.
bool SaveSetupFile();
// False when the file was refused, rejected or could not be read: then nothing has changed.
bool OpenSetupFile(const QString& name);
// On any failure the previous name stays current.
bool SaveSetupFileAs(const QString& name);

// The current setup file name as text.
QString CurrentSetupFileName();

// Reads a setup file with the checks of LoadSetupFile, without touching any program-wide record
// or file. Throws FileError when the file cannot be opened or read.
enum class SetupFileCheck { Accepted, Rejected };
SetupFileCheck ReadSetupFile(const QString& path, T_setup_data& record);

// A refusal text for a setup file name that the general-settings file cannot hold, or empty.
QString SetupFileNameProblem(const QString& name);
