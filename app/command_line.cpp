/*
 * Turns the argument list into a SetupCommandLine without printing or exiting: a set exit_status
 * tells the caller to write the text and end. The emulated-reader switches are taken out first,
 * QCommandLineParser handles the rest, and one chain of checks picks the outcome. main runs it
 * twice, on the raw arguments to answer help and version before Qt starts, then on those Qt has
 * left, where errors count too.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include "kardivo_version.h"
#include "startup/emulate_option.h"

namespace {

const QString kHelp = QStringLiteral(
    "Usage: kardivo-setup [OPTIONS] [FILE.stp]\n"
    "Sets up the USB Kardivo III magnetic-card reader: the desktop utility.\n"
    "FILE.stp, when given, is opened as File > Open would open it.\n"
    "\n"
    "Options:\n"
    "  --emulate-reader[=FAULT@K,...]  attach an emulated reader, to try the utility without\n"
    "                                  hardware; each switch attaches one more. Faults: noreply,\n"
    "                                  crc, verify, sendfail, unplug, slow, forget, each at\n"
    "                                  transaction K counted from 0\n"
    "  --lang=he|en                    the language of the windows (by default the locale's;\n"
    "                                  English where there is no translation)\n"
    "  -h, --help                      show this help and end\n"
    "  -v, --version                   show the version and end\n"
    "\n"
    "Installed, it keeps its general settings and the setup files named without a folder in\n"
    "$XDG_CONFIG_HOME/kardivo-setup/ (~/.config/kardivo-setup/). See kardivo-setup(1).\n");

// Matched exactly, so "HE" or "he_IL" is refused. The help and the unknown-language error spell
// the choices out and have to change along with this list.
const QStringList kLanguages = {QStringLiteral("he"), QStringLiteral("en")};

}  // namespace

SetupCommandLine ParseSetupCommandLine(QStringList args) {
  SetupCommandLine result;
  // The parser is given no --emulate-reader option and would report the switch as unknown, so this
  // has to come before parse().
  result.emulated_readers = TakeEmulateReaderOptions(args);

  QCommandLineParser parser;
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
  const QCommandLineOption lang(QStringLiteral("lang"), QString(), QStringLiteral("LANGUAGE"));
  parser.addOption(help);
  parser.addOption(lang);
  parser.addOption(version);
  // Errors are tested before help and version: "--help --lang=fr" ends with status 1, while
  // "--help --version" prints the help.
  if (!parser.parse(args)) {
    result.exit_status = 1;
    result.text =
        QStringLiteral("kardivo-setup: %1\nTry 'kardivo-setup --help'.\n").arg(parser.errorText());
  } else if (parser.positionalArguments().size() > 1) {
    result.exit_status = 1;
    result.text =
        QStringLiteral("kardivo-setup: unexpected argument '%1'\nTry 'kardivo-setup --help'.\n")
            .arg(parser.positionalArguments().at(1));
  } else if (parser.isSet(lang) && !kLanguages.contains(parser.value(lang))) {
    result.exit_status = 1;
    result.text =
        QStringLiteral(
            "kardivo-setup: unknown language '%1' (he or en)\nTry 'kardivo-setup --help'.\n")
            .arg(parser.value(lang));
  } else if (parser.isSet(help)) {
    result.exit_status = 0;
    result.text = kHelp;
  } else if (parser.isSet(version)) {
    result.exit_status = 0;
    result.text = QStringLiteral("kardivo-setup " KARDIVO_VERSION "\n");
  }
  // Also filled in when the value was refused above, so callers have to look at exit_status first.
  result.language = parser.value(lang);
  // A name without a folder means the working folder here, not the program's setup folder.
  if (parser.positionalArguments().size() == 1)
    result.setup_file = QFileInfo(parser.positionalArguments().front()).absoluteFilePath();
  return result;
}
