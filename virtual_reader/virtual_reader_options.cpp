/*
 * Declares the program's command-line options and turns the parsed values into one options
 * structure. The declaring function must run before the parser processes the arguments, and the
 * reading function after it. Reading stops at the first bad value and returns nothing, with a
 * message that names the option. The two fault options end up in a single list.
 */
#include "virtual_reader/virtual_reader_options.h"

#include <QRegularExpression>

#include "virtual_reader/virtual_reader.h"

namespace {

// Shared by declaring and reading, because the parser finds an option's value by this same text.
const QString kFaults = QStringLiteral("faults");
const QString kUnplugAfter = QStringLiteral("unplug-after");
const QString kTrace = QStringLiteral("trace");
const QString kDump = QStringLiteral("dump");
const QString kName = QStringLiteral("name");
const QString kSwipe = QStringLiteral("swipe");

// Takes bare digits, so a sign, a space or an empty text is refused. Nine digits at most keep the
// value within an int: 999999999 is below 2147483647.
std::optional<int> PlainNumber(const QString& text) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
  if (!digits.match(text).hasMatch()) return std::nullopt;
  return text.toInt();
}

}  // namespace

void AddVirtualReaderOptions(QCommandLineParser& parser) {
  parser.addOption({kFaults,
                    QStringLiteral("Faults of the emulated reader, each at transaction K counted "
                                   "from 0: noreply, crc, verify, sendfail, unplug, slow, forget."),
                    QStringLiteral("FAULT@K,...")});
  parser.addOption({kUnplugAfter,
                    QStringLiteral("Take K transactions, then take the next frame and go away "
                                   "before answering it (as unplug@K)."),
                    QStringLiteral("K")});
  // With no value name given, this option is a plain switch; the others take a value.
  parser.addOption({kTrace, QStringLiteral("Print every feature report set and got.")});
  parser.addOption({kDump,
                    QStringLiteral("Write the 105 bytes of memory to FILE on exit, and whenever "
                                   "the program gets SIGUSR1."),
                    QStringLiteral("FILE")});
  parser.addOption({kName,
                    QStringLiteral("Product name of the device (default \"%1\"); another name "
                                   "makes a device that is not the reader.")
                        .arg(DefaultVirtualReaderName()),
                    QStringLiteral("TEXT")});
  parser.addOption({kSwipe,
                    QStringLiteral("Type a card with these Track 2 characters once the keyboard is "
                                   "opened. A line \"swipe TRACK2DATA\" on standard input types "
                                   "one at any time."),
                    QStringLiteral("TRACK2DATA")});
}

std::optional<VirtualReaderOptions> VirtualReaderOptionsFrom(const QCommandLineParser& parser,
                                                             QString* error) {
  VirtualReaderOptions options;
  QString why;
  // Parsed even when --faults is absent; the parser then hands over an empty text.
  std::optional<std::vector<EmulatedFault>> faults =
      ParseEmulatedFaults(parser.value(kFaults), &why);
  if (!faults) {
    *error = QStringLiteral("--faults: %1").arg(why);
    return std::nullopt;
  }
  options.faults = std::move(*faults);
  if (parser.isSet(kUnplugAfter)) {
    const std::optional<int> count = PlainNumber(parser.value(kUnplugAfter));
    if (!count) {
      *error = QStringLiteral(
                   "--unplug-after takes a number of transactions (0 or more), not "
                   "\"%1\"")
                   .arg(parser.value(kUnplugAfter));
      return std::nullopt;
    }
    // Added behind the --faults list, so both options can be used together. A value of 3 lets
    // transactions 0, 1 and 2 pass and puts the unplug at number 3.
    options.faults.push_back({EmulatedFault::Kind::Unplug, *count});
  }
  options.trace = parser.isSet(kTrace);
  options.dump_file = parser.value(kDump);
  // An empty file name means "no dump" to the main program, so a --dump given with an empty value
  // is refused here rather than quietly ignored.
  if (parser.isSet(kDump) && options.dump_file.isEmpty()) {
    *error = QStringLiteral("--dump needs a file name");
    return std::nullopt;
  }
  // The default applies just when the option is absent; an explicitly empty name does not fall
  // back to it but is refused below.
  options.name = parser.isSet(kName) ? parser.value(kName) : DefaultVirtualReaderName();
  if (options.name.isEmpty()) {
    *error = QStringLiteral("--name needs a product name");
    return std::nullopt;
  }
  // The characters themselves are not checked here. A card with a wrong one is refused when it is
  // swiped, which prints a message and leaves the reader running.
  options.swipe = parser.value(kSwipe);
  if (parser.isSet(kSwipe) && options.swipe.isEmpty()) {
    *error = QStringLiteral("--swipe needs the card's Track 2 characters");
    return std::nullopt;
  }
  return options;
}
