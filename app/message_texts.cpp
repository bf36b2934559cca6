#include "app/message_texts.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <vector>

#include "app/file_questions.h"
#include "app/language.h"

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
    QT_TRANSLATE_NOOP("Messages", "CRC Error in data to USB Kardivo III! Check connection."),
    QT_TRANSLATE_NOOP("Messages", "User Abort!! Not all data was programmed !!!"),
    QT_TRANSLATE_NOOP("Messages", "Error sending data to USB Kardivo III !! Check connection."),
    QT_TRANSLATE_NOOP("Messages", "No such file"),
    QT_TRANSLATE_NOOP("Messages", "a folder"),
    QT_TRANSLATE_NOOP("Messages", "a named pipe (FIFO)"),
    QT_TRANSLATE_NOOP("Messages", "a socket"),
    QT_TRANSLATE_NOOP("Messages", "a device"),
};

// A message composed around variable parts, by its English shape: %1, %2, ... stand for the
// parts (file names, numbers, the system's reasons), which are kept as they are, except the one
// numbered `translated_part`, itself a message of the program.
struct ComposedMessage {
  const char* shape;
  int translated_part;
};

// A message that holds another comes before the shapes of the one it holds.
constexpr ComposedMessage kComposedMessages[] = {
    {QT_TRANSLATE_NOOP("Messages", "%1\r\rPress OK to try again."), 1},
    {QT_TRANSLATE_NOOP("Messages", "Cannot open \"%1\": %2"), 2},
    {QT_TRANSLATE_NOOP("Messages", "Cannot read \"%1\": %2"), 2},
    {QT_TRANSLATE_NOOP("Messages", "Cannot create \"%1\": %2"), 2},
    {QT_TRANSLATE_NOOP("Messages", "Cannot write \"%1\": %2"), 2},
    {QT_TRANSLATE_NOOP("Messages", "it is %1, not a regular file"), 1},
    {QT_TRANSLATE_NOOP("Messages",
                       "The file name \"%1\" cannot be kept as the current setup file: it is "
                       "longer than 255 bytes or holds characters outside code page 1255 "
                       "(Hebrew). Choose a shorter name or a folder and name without such "
                       "characters."),
     0},
    {QT_TRANSLATE_NOOP("Messages",
                       "Access to %1 was refused: this user may not use the device. To let the "
                       "logged-in user program the reader, install the udev rule "
                       "(scripts/install-udev-rule.sh as root), then unplug the reader and plug "
                       "it in again."),
     0},
    {QT_TRANSLATE_NOOP("Messages", "%1 is not there: the device has gone."), 0},
    {kSaveChangesShape, 0},
    {kReplaceRejectedFileShape, 0},
    {QT_TRANSLATE_NOOP("Messages", "%1 is not a HID device node."), 0},
    {QT_TRANSLATE_NOOP("Messages", "%1 cannot be opened: %2."), 0},
    {QT_TRANSLATE_NOOP("Messages",
                       "Error receiving data from USB Kardivo III Memory #%1 !!\r\r  Check "
                       "connection."),
     0},
    {QT_TRANSLATE_NOOP("Messages",
                       "Verify error in data write to USB Kardivo III\r\rMemory %1 Written%2 "
                       "Read=%3"),
     0},
};

constexpr int kMaxParts = 9;
const QRegularExpression kPartMark(QStringLiteral("%([1-9])"));

// Matches a whole text of the shape, capturing each part by its number. A part takes as much as
// it can: a file name may hold "\": " (the system's reasons do not).
QRegularExpression ShapePattern(const QString& shape) {
  QString pattern;
  qsizetype literal_start = 0;
  for (const QRegularExpressionMatch& mark : kPartMark.globalMatch(shape)) {
    pattern +=
        QRegularExpression::escape(shape.mid(literal_start, mark.capturedStart() - literal_start));
    pattern += QStringLiteral("(?<p%1>.*)").arg(mark.captured(1));
    literal_start = mark.capturedEnd();
  }
  pattern += QRegularExpression::escape(shape.mid(literal_start));
  return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                            QRegularExpression::DotMatchesEverythingOption);
}

// The shape with each %N replaced by its part, in one pass so that a part's own "%" stays; there
// is a part for every number.
QString FillShape(const QString& shape, const QStringList& parts) {
  QString filled;
  qsizetype literal_start = 0;
  for (const QRegularExpressionMatch& mark : kPartMark.globalMatch(shape)) {
    filled += shape.mid(literal_start, mark.capturedStart() - literal_start);
    filled += parts[mark.captured(1).toInt() - 1];
    literal_start = mark.capturedEnd();
  }
  return filled + shape.mid(literal_start);
}

struct ShapeMatcher {
  QRegularExpression pattern;
  const ComposedMessage* message;
};

const std::vector<ShapeMatcher>& ShapeMatchers() {
  static const std::vector<ShapeMatcher> matchers = [] {
    std::vector<ShapeMatcher> built;
    for (const ComposedMessage& composed : kComposedMessages)
      built.push_back({ShapePattern(QString::fromUtf8(composed.shape)), &composed});
    return built;
  }();
  return matchers;
}

QString TranslatedComposedMessage(const QString& text) {
  for (const ShapeMatcher& matcher : ShapeMatchers()) {
    const QRegularExpressionMatch match = matcher.pattern.match(text);
    if (!match.hasMatch()) continue;
    QStringList parts;
    for (int number = 1; number <= kMaxParts; ++number) {
      const QString part = match.captured(QStringLiteral("p%1").arg(number));
      parts << (number == matcher.message->translated_part ? TranslatedMessage(part)
                                                           : IsolatedText(part));
    }
    return FillShape(QCoreApplication::translate("Messages", matcher.message->shape), parts);
  }
  return text;
}

}  // namespace

QString TranslatedMessage(const QString& text) {
  const QString fixed = text.trimmed();
  QString translated = QCoreApplication::translate("Messages", fixed.toUtf8().constData());
  if (translated != fixed) return translated;
  return TranslatedComposedMessage(text);
}
