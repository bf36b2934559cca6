#pragma once

#include <QByteArray>
#include <QString>

// Where the tool's output goes: standard output and standard error, or a test's buffers.
class CliOutput {
 public:
  virtual ~CliOutput() = default;

  // A whole text on standard output or standard error; a line break is added when it lacks one.
  // Carriage returns (the line breaks of the messages) become line breaks.
  void Out(const QString& text);
  void Err(const QString& text);
  // Part of a line on standard error (a progress bar redrawn in place).
  void ErrPart(const QString& text) { WriteErr(text.toLocal8Bit()); }

  virtual bool ErrIsTerminal() const = 0;

 protected:
  virtual void WriteOut(const QByteArray& bytes) = 0;
  virtual void WriteErr(const QByteArray& bytes) = 0;
};

class StandardOutput : public CliOutput {
 public:
  bool ErrIsTerminal() const override;

 protected:
  void WriteOut(const QByteArray& bytes) override;
  void WriteErr(const QByteArray& bytes) override;
};
