#include "core/message_text.h"

#include <QCoreApplication>

namespace {

// The translation tells its direction the way Qt's own translations do, so that the non-window
// code can know it without the window system.
bool TranslationReadsRightToLeft() {
  return QCoreApplication::translate(
             "QGuiApplication", "QT_LAYOUT_DIRECTION",
             "Translate this string to the string 'LTR' in left-to-right languages or to 'RTL' in "
             "right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.") ==
         QLatin1String("RTL");
}

}  // namespace

QString IsolatedText(const QString& text) {
  if (!TranslationReadsRightToLeft()) return text;
  constexpr char16_t kFirstStrongIsolate = u'\u2068';
  constexpr char16_t kPopDirectionalIsolate = u'\u2069';
  return kFirstStrongIsolate + text + kPopDirectionalIsolate;
}

QString PaddedMessage(const char* source, int padding) {
  QString translated = QCoreApplication::translate("Messages", source);
  if (translated != QString::fromUtf8(source)) return translated;
  return translated + QString(padding, u' ');
}
