// kardivo audit --each: the built tool and its read-only workers, with emulated readers (a fresh
// one holds 105 zeros), the system's devices hidden behind an empty umockdev tree, and the waits
// cut to a share of their length through KARDIVO_WAIT_PERCENT.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "setup/setup_files.h"
#include "tests/support/cli_in_process.h"
#include "tests/support/files.h"
#include "tests/support/state_fixture.h"

namespace {

// Given once for each reader wanted; the readers are named emulated:1, emulated:2 and so on in the
// order of the options. A value after "=" makes that reader fail in a chosen way.
const QString kEmulate = QStringLiteral("--emulate-reader");

struct AuditRun {
  int exit_code;
  QString out;
  QString err;
};

class CliAuditTest : public StateFixture {
 protected:
  void SetUp() override {
    StateFixture::SetUp();
    ASSERT_TRUE(empty_system.isValid());
    // The same bytes as a fresh emulated reader holds, so an audit that expects this file matches
    // unless the read itself fails.
    WriteAll(Path("zeros.bin"), QByteArray(105, '\0'));
  }

  // Runs the built tool with "audit" put before args and waits up to 60 s. A run that does not
  // finish fails the test here, but the caller still gets a result and goes on to its own checks.
  AuditRun Audit(const QStringList& args) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_PRELOAD", "libumockdev-preload.so.0");
    env.insert("UMOCKDEV_DIR", empty_system.path());
    // Added to the options already set, so those stay in force. Without it, an AddressSanitizer
    // build would stop at its start, because the preloaded umockdev library comes before the
    // sanitizer's runtime.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    env.insert("KARDIVO_WAIT_PERCENT", "2");
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KARDIVO_CLI), QStringList{"audit"} + args);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
  }

  // The log's entries by device path.
  std::map<QString, QJsonObject> LogEntries() const {
    // Keyed by device, so a second line for the same reader would replace the first: the size
    // counts devices, not lines. A line that is no JSON object lands under the empty name and
    // raises the count.
    std::map<QString, QJsonObject> entries;
    for (const QByteArray& line : ReadAll(Path("audit.jsonl")).split('\n')) {
      // The newline that ends the last entry leaves an empty piece after the split.
      if (line.isEmpty()) continue;
      const QJsonObject entry = QJsonDocument::fromJson(line).object();
      entries[entry.value("device").toString()] = entry;
    }
    return entries;
  }

  QTemporaryDir empty_system;
};

// Keeps the order of the log, so comparing with a list checks the order of the fields as well as
// their names.
QStringList FieldKeys(const QJsonObject& entry) {
  QStringList keys;
  for (const auto& field : entry.value("fields").toArray())
    keys << field.toObject().value("field").toString();
  return keys;
}

TEST_F(CliAuditTest, ReadersHoldingTheSavedMemoryMatchAndAFailedReadIsNoMatch) {
  // Two readers match and the third stops replying during its read. That one failure is enough to
  // turn the exit status into 8, while the log still tells it apart from a reader that differs.
  const AuditRun run =
      Audit({"--each", "--expect", Path("zeros.bin"), "--count", "3", "--log", Path("audit.jsonl"),
             kEmulate, kEmulate, "--emulate-reader=noreply@9"});

  EXPECT_EQ(run.exit_code, 8);
  // With MultilineOption, ^ and $ hold at line ends, so this also checks that nothing follows the
  // seconds when a reader matches.
  EXPECT_TRUE(run.out.contains(
      QRegularExpression("^emulated:1  matches  [0-9.]+ s$", QRegularExpression::MultilineOption)))
      << run.out.toStdString();
  EXPECT_EQ(run.err, "kardivo audit: not every reader holds the setup\n");
  const auto entries = LogEntries();
  ASSERT_EQ(entries.size(), 3U);
  for (const char* matching : {"emulated:1", "emulated:2"}) {
    const QJsonObject entry = entries.at(matching);
    EXPECT_EQ(entry.value("result"), "matches");
    EXPECT_EQ(entry.value("status"), 0);
    // A key left out of the entry would fail here too: value() then gives Undefined, which equals
    // neither an empty string nor an empty array.
    EXPECT_EQ(entry.value("message"), "");
    EXPECT_EQ(entry.value("fields"), QJsonArray());
    EXPECT_EQ(entry.value("memory_file"), Path("zeros.bin"));
    EXPECT_EQ(entry.value("memory_sha256").toString().size(), 64);
  }
  EXPECT_EQ(entries.at("emulated:3").value("result"), "transaction failed");
  EXPECT_EQ(entries.at("emulated:3").value("status"), 13);
}

TEST_F(CliAuditTest, ReadersThatHoldAnotherSetupDifferWithTheFieldsNamed) {
  const AuditRun run = Audit(
      {"--each", "--fixed", "3", "--count", "2", "--log", Path("audit.jsonl"), kEmulate, kEmulate});

  EXPECT_EQ(run.exit_code, 8);
  // One text serves twice: it ends the printed line and is the log's message. The keys checked
  // below are the same five fields in the same order.
  const QString names =
      "ISO Track 2, Min characters in Track 2, Max characters in Track 2, "
      "Number of characters to send, Fixed setup";
  EXPECT_TRUE(run.out.contains(QRegularExpression(
      "^emulated:2  differs  [0-9.]+ s  " + QRegularExpression::escape(names) + "$",
      QRegularExpression::MultilineOption)))
      << run.out.toStdString();
  const auto entries = LogEntries();
  ASSERT_EQ(entries.size(), 2U);
  for (const auto& [device, entry] : entries) {
    SCOPED_TRACE(device.toStdString());
    EXPECT_EQ(entry.value("result"), "differs");
    EXPECT_EQ(entry.value("status"), 6);
    EXPECT_EQ(entry.value("message"), names);
    EXPECT_EQ(entry.value("fixed_setup"), 3);
    EXPECT_EQ(FieldKeys(entry),
              (QStringList{"track2", "min_chars", "max_chars", "chars_to_send", "fixed_setup"}));
    // fixed_setup comes last in the list. Its values are logged as text for people: the reader's
    // zero reads "none (custom setup)", not "0".
    const QJsonObject fixed = entry.value("fields").toArray().last().toObject();
    EXPECT_EQ(fixed.value("expected"), "3");
    EXPECT_EQ(fixed.value("reader"), "none (custom setup)");
    // All but the zeros of memory 0, 4 and 7.
    EXPECT_EQ(entry.value("addresses").toArray().size(), 102);
  }
}

// A setup file is read once and named in the log by its SHA-256, as program --each names it.
TEST_F(CliAuditTest, ASetupFileIsExpectedAsTheBatchReadIt) {
  auto setup = std::make_unique<T_setup_data>();
  SetDefaultSetup(*setup);
  // Sets the file apart from the plain default setup: track1 must then lead the list of differing
  // fields, which shows that the file's own content was compared.
  setup->track1 = 1;
  // A setup file is the record's bytes as they lie in memory. The same array is written and
  // hashed, so the logged SHA-256 has to cover the whole file.
  const QByteArray bytes(reinterpret_cast<const char*>(setup.get()), sizeof(T_setup_data));
  WriteAll(Path("shop.stp"), bytes);

  const AuditRun run = Audit({"--each", "--expect", Path("shop.stp"), "--count", "1", "--log",
                              Path("audit.jsonl"), kEmulate});

  EXPECT_EQ(run.exit_code, 8);
  const QJsonObject entry = LogEntries().at("emulated:1");
  EXPECT_EQ(entry.value("result"), "differs");
  EXPECT_EQ(entry.value("setup_file"), Path("shop.stp"));
  EXPECT_EQ(
      entry.value("setup_sha256"),
      QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
  EXPECT_EQ(FieldKeys(entry),
            (QStringList{"track1", "track2", "min_chars", "max_chars", "chars_to_send"}));
}

TEST_F(CliAuditTest, AllMatchedIsStatusZero) {
  const AuditRun run =
      Audit({"--each", "--expect", Path("zeros.bin"), "--count", "2", kEmulate, kEmulate});

  EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
  EXPECT_EQ(run.err, "");
  // The spaces around the word belong to the printed columns, so this counts result lines, one for
  // each of the two readers.
  EXPECT_EQ(run.out.count("  matches  "), 2) << run.out.toStdString();
}

// Each case must end with 1, the status of a refused command line, and not with the 8 of an audit
// that met readers. The error is only a part of the message, looked for anywhere in standard
// error. 12 is the first number past the highest fixed setup, 11.
TEST_F(CliAuditTest, AWrongCommandLineIsRefusedBeforeAnyReaderIsMet) {
  const struct {
    QStringList args;
    const char* error;
  } cases[] = {
      {{"--fixed", "3"}, "give --each"},
      {{"--each"}, "give either --expect FILE or --fixed N"},
      {{"--each", "--fixed", "3", "--expect", "x.stp"}, "give either --expect FILE or --fixed N"},
      {{"--each", "--fixed", "3", "x.stp"}, "name the setup with --expect FILE"},
      {{"--each", "--fixed", "12"}, "--fixed takes a fixed setup number from 1 to 11"},
      {{"--each", "--fixed", "3", "--count", "0"}, "--count takes a number of readers"},
      {{"--each", "--fixed", "3", "--device", "/dev/hidraw0"}, "--each takes no --device"},
      {{"--each", "--expect", "/nonexistent/x.stp"}, "kardivo audit: Cannot open"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    // A reader is there to be met in every case, so the empty output below shows that the refusal
    // came first.
    const AuditRun run = Audit(c.args + QStringList{kEmulate});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.contains(c.error)) << run.err.toStdString();
  }
}

TEST_F(CliAuditTest, TheHelpGivesTheAuditsExitStatuses) {
  const CliRun run = KardivoHere({"audit", "--help"});

  EXPECT_EQ(run.exit_code, 0);
  // rfind with position 0 can match only at the very start, so 0 means that the help begins with
  // this usage line.
  EXPECT_EQ(run.out.rfind("Usage: kardivo audit --each --expect FILE | --fixed N [options]\n", 0),
            0U)
      << run.out;
  // Runs on into the next line to pin that status 1 follows 0 directly under the heading.
  EXPECT_NE(run.out.find("Exit status:\n  0      every reader met holds the setup\n  1      "),
            std::string::npos);
  EXPECT_NE(run.out.find("\n  8      a reader differs"), std::string::npos);
}

}  // namespace
