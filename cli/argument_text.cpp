#include "cli/argument_text.h"

#include <fcntl.h>

#include <QFile>

ArgumentTexts ReadArguments(int argc, const char* const* argv) {
  ArgumentTexts texts;
  for (int i = 1; i < argc; ++i) {
    const QByteArray raw(argv[i]);
    const QString text = QFile::decodeName(raw);
    const int descriptor =
        QFile::encodeName(text) == raw ? -1 : ::open(argv[i], O_PATH | O_CLOEXEC);
    if (descriptor < 0) {
      texts.args << text;
      continue;
    }
    // The descriptor stays open for the run: the link names the file only while it is.
    const QString link = QStringLiteral("/proc/self/fd/%1").arg(descriptor);
    texts.args << link;
    texts.link_texts.insert(link, text);
  }
  return texts;
}
