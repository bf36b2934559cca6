#pragma once

#include <QString>
#include <stdexcept>

// The operating system refused a file operation. It ends the current command; the command's
// top-level handler shows the text in an error box.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};
