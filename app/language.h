#pragma once

#include <QString>

class QWidget;

// Installs the window texts of the language asked for ("he", "en"), or of the user's locale when
// none is asked for; a language without a translation keeps the English texts. Returns whether a
// translation was installed. Right-to-left languages turn the application's layout direction.
bool InstallLanguage(const QString& forced_language);

// Controls placed by coordinates are not mirrored by Qt's right-to-left layout direction: moves
// each one to the mirrored place within its parent (x becomes parent width - x - width). Controls
// inside a left-to-right part (key sequences, the touch keyboard) keep their places.
void MirrorPlacedControls(QWidget* window);
