/*
 * Turns the switch into emulated readers in two steps: its values are first cut out of the
 * argument list, then each is parsed into the faults of one reader. A single bad value discards
 * the whole set.
 */
#include "startup/emulate_option.h"

#include "backends/emulated/emulated_reader.h"

QStringList TakeEmulateReaderOptions(QStringList& args) {
  const QString bare = QStringLiteral("--") + QLatin1String(kEmulateReaderOption);
  const QString with_value = bare + u'=';
  QStringList values;
  QStringList kept;
  for (const QString& arg : args) {
    // Everything after "--" is an operand.
    if (arg == QStringLiteral("--")) {
      // Each earlier argument went into exactly one of the two lists, so their sizes add up to the
      // index of the "--", which is kept as well. For a, --emulate-reader, --, b that is 1 + 1 =
      // 2, and mid(2) keeps "--" and b.
      kept += args.mid(kept.size() + values.size());
      break;
    }
    if (arg == bare)
      values.append(QString());
    else if (arg.startsWith(with_value))
      values.append(arg.mid(with_value.size()));
    else
      kept.append(arg);
  }
  args = kept;
  return values;
}

std::unique_ptr<EmulatedReader> CreateEmulatedReader(const QString& faults, QString* error) {
  QString why;
  std::optional<std::vector<EmulatedFault>> parsed = ParseEmulatedFaults(faults, &why);
  if (!parsed) {
    if (error != nullptr) *error = QStringLiteral("--emulate-reader: %1").arg(why);
    return nullptr;
  }
  return std::make_unique<EmulatedReader>(std::move(*parsed));
}

std::optional<std::vector<std::unique_ptr<EmulatedReader>>> CreateEmulatedReaders(
    const QStringList& values, QString* error) {
  std::vector<std::unique_ptr<EmulatedReader>> readers;
  for (const QString& value : values) {
    std::unique_ptr<EmulatedReader> reader = CreateEmulatedReader(value, error);
    if (reader == nullptr) return std::nullopt;
    readers.push_back(std::move(reader));
  }
  return readers;
}
