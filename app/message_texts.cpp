#include "app/message_texts.h"

#include <QCoreApplication>

namespace {

// The fixed messages as the program writes them, listed here for lupdate.
[[maybe_unused]] constexpr const char* kFixedMessages[] = {
    QT_TRANSLATE_NOOP("Messages", "USB Kardivo III programming completed ok."),
    QT_TRANSLATE_NOOP("Messages", "No Setup selected !! לא נבחרה אף הגדרה"),
    QT_TRANSLATE_NOOP(
        "Messages",
        "Make sure USB Kardivo III is connected, \rand press OK to start programming..."),
    QT_TRANSLATE_NOOP(
        "Messages",
        "USB Kardivo III not found.\r\rConnect USB Kardivo III to USB Port and try again."),
    QT_TRANSLATE_NOOP("Messages", "Not enough memory in USB Reader for Preamble !!"),
    QT_TRANSLATE_NOOP("Messages", "Not enough memory in USB Reader for Postamble !!"),
    QT_TRANSLATE_NOOP("Messages", "Old setup file. Started with default"),
    QT_TRANSLATE_NOOP("Messages", "Old MCR definitions file. Started with default"),
    QT_TRANSLATE_NOOP("Messages", "Error writing setup file"),
};

}  // namespace

QString TranslatedMessage(const QString& text) {
  const QString fixed = text.trimmed();
  const QString translated = QCoreApplication::translate("Messages", fixed.toUtf8().constData());
  return translated == fixed ? text : translated;
}
