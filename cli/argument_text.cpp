#include "cli/argument_text.h"

#include <fcntl.h>

#include <QFile>

#include "setup/file_name.h"

ArgumentTexts ReadArguments(int argc, const char* const* argv) {
  ArgumentTexts texts;
  for (int i = 1; i < argc; ++i) {
    const QByteArray raw(argv[i]);
    const QString text = QFile::decodeName(raw);
    if (QFile::encodeName(text) == raw) {
      texts.args << text;
      continue;
    }
    const int descriptor = ::open(argv[i], O_PATH | O_CLOEXEC);
    // A name to be created: held so that the file module creates it under these very bytes.
    if (descriptor < 0) {
      texts.args << FileNameText(raw);
      texts.link_texts.insert(texts.args.back(), text);
      continue;
    }
    // The descriptor stays open for the run: the link names the file only while it is.
    const QString link = QStringLiteral("/proc/self/fd/%1").arg(descriptor);
    texts.args << link;
    texts.link_texts.insert(link, text);
  }
  return texts;
}
