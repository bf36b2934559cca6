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

  // Ends standard output: what is still held back is written and the stream closed, so that a
  // failure only the end shows (a delayed write, a close on a network file system) is known too.
  // Nothing goes to standard output afterwards.
  virtual void CloseOut() {}
  // The system's reason why some output on standard output was not written; empty while all of
  // it was. Standard error has no such record: there is nowhere left to tell of its failures.
  QString OutError() const { return out_error_; }

 protected:
  virtual void WriteOut(const QByteArray& bytes) = 0;
  virtual void WriteErr(const QByteArray& bytes) = 0;
  // Keeps the first failure: later ones are most often its consequences.
  void OutFailed(const QString& reason);

 private:
  QString out_error_;
};

class StandardOutput : public CliOutput {
 public:
  bool ErrIsTerminal() const override;
  void CloseOut() override;

 protected:
  void WriteOut(const QByteArray& bytes) override;
  void WriteErr(const QByteArray& bytes) override;
};
