// kardivo diff and verify's account of what differs: in process with emulated readers (a fresh
// one holds 105 zeros) and waits that return at once.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "protocol/reader_image.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"
#include "tests/support/cli_in_process.h"
#include "tests/support/files.h"
#include "tests/support/state_fixture.h"

namespace {

// The same bytes as a fresh emulated reader's memory, so a comparison of the two must find
// nothing.
const QByteArray kZeros(105, '\0');

// Output that is not a JSON object gives an empty object here, in which the lists below come out
// empty and "same" reads as false.
QJsonObject Json(const std::string& out) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
}

// The "field" keys of a JSON comparison's fields.
QStringList FieldKeys(const QJsonObject& json) {
  // The keys stay in the order of the output, so comparing with a list also checks the order in
  // which fields are told.
  QStringList keys;
  for (const auto& field : json.value("fields").toArray())
    keys << field.toObject().value("field").toString();
  return keys;
}

QList<int> Addresses(const QJsonObject& json) {
  QList<int> addresses;
  for (const auto& address : json.value("addresses").toArray())
    addresses << address.toObject().value("address").toInt();
  return addresses;
}

// The command letters of the frames a trace file shows sent: "R" reads, "W" writes.
QString SentLetters(const QString& trace) {
  // A sent frame is a line that starts with "set", and its third word is the command letter in
  // hex: 52 becomes R. The size check passes over shorter lines, such as the empty piece after the
  // last newline.
  QString letters;
  for (const QByteArray& line : ReadAll(trace).split('\n')) {
    const QList<QByteArray> bytes = line.split(' ');
    if (bytes.size() > 2 && bytes[0] == "set") letters += QChar(bytes[2].toInt(nullptr, 16));
  }
  return letters;
}

class CliDiffTest : public StateFixture {
 protected:
  // The base is set up first, then one setup is written twice: untouched as default.stp, and as
  // shop.stp after three changes. The order matters, as both files come from the same struct.
  void SetUp() override {
    StateFixture::SetUp();
    auto setup = std::make_unique<T_setup_data>();
    SetDefaultSetup(*setup);
    WriteAll(Path("default.stp"),
             QByteArray(reinterpret_cast<const char*>(setup.get()), sizeof(T_setup_data)));
    setup->track1 = 1;
    setup->min_chars = 5;
    // Entry 1 is the Track 2 preamble in diff's output. The same text goes to BuildReaderImage
    // below, so that shop.bin is the memory shop.stp gives; a change to one has to be made to the
    // other.
    StringToShortStr(QStringLiteral("<F2>a"), setup->sequences[1].text);
    const QByteArray shop(reinterpret_cast<const char*>(setup.get()), sizeof(T_setup_data));
    WriteAll(Path("shop.stp"), shop);
    const T_reader_image image = BuildReaderImage(*setup, 0, "<F2>a", {}).reader_image;
    WriteAll(Path("shop.bin"),
             QByteArray(reinterpret_cast<const char*>(image.data()), kReaderMemorySize));
    WriteAll(Path("zeros.bin"), kZeros);
  }
};

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// Fields and addresses are listed in the order diff tells them.
struct SidesCase {
  const char* name;
  QStringList args;  // files named relative to the test's folder
  int exit_code;
  QStringList fields;
  QList<int> addresses;
};

// WithParamInterface is used because CliDiffTest already brings the test base class; TestWithParam
// would bring it a second time.
class DiffSidesTest : public CliDiffTest, public ::testing::WithParamInterface<SidesCase> {};

TEST_P(DiffSidesTest, TheFieldsAndAddressesThatDifferAndDiffsStatus) {
  const SidesCase& c = GetParam();
  QStringList args{"diff", "--json"};
  // A dot marks a file name, which gets the test's folder in front. Sides such as fixed:3 and
  // reader have none and pass as they are.
  for (const QString& arg : c.args) args << (arg.contains(u'.') ? Path(arg) : arg);
  // One emulated reader is enough even when both sides are the reader.
  if (c.args.contains("reader")) args << "--emulate-reader";

  const CliRun run = KardivoHere(args);

  // Stops here on a wrong status, with the error text shown, before the output is read as JSON.
  ASSERT_EQ(run.exit_code, c.exit_code) << run.err;
  EXPECT_EQ(run.err, "");
  const QJsonObject json = Json(run.out);
  EXPECT_EQ(json.value("same").toBool(), c.exit_code == 0);
  EXPECT_EQ(FieldKeys(json), c.fields);
  EXPECT_EQ(Addresses(json), c.addresses);
}

// Two fixed setups differ at address 3 alone, where the setup's number is kept. The two files
// differ by the three changes made in SetUp: track1 at 2, min_chars at 5, and the preamble at 9 to
// 14. Both files are custom setups, so address 3 is the same in them.
INSTANTIATE_TEST_SUITE_P(
    Sides, DiffSidesTest,
    ::testing::Values(
        SidesCase{"FixedAgainstItself", {"fixed:3", "fixed:3"}, 0, {}, {}},
        SidesCase{"TwoFixedSetups", {"fixed:3", "fixed:11"}, 1, {"fixed_setup"}, {3}},
        SidesCase{"TwoSetupFiles",
                  {"default.stp", "shop.stp"},
                  1,
                  {"track1", "min_chars", "preamble"},
                  {2, 5, 9, 10, 11, 12, 13, 14}},
        // The memory is the truth: a saved memory and the setup that gives it are the same.
        SidesCase{"ASetupAndTheMemoryItGives", {"shop.bin", "shop.stp"}, 0, {}, {}},
        SidesCase{"AFileAgainstAFixedSetup", {"default.stp", "fixed:2"}, 1, {"fixed_setup"}, {3}},
        SidesCase{"TheReaderHoldsTheSavedMemory", {"zeros.bin", "reader"}, 0, {}, {}},
        SidesCase{"TheReaderAgainstItself", {"reader", "reader"}, 0, {}, {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(CliDiffTest, TheTextNamesEachFieldWithBothValuesThenTheAddresses) {
  const CliRun run = KardivoHere({"diff", "fixed:3", Path("shop.stp")});

  EXPECT_EQ(run.exit_code, 1) << run.err;
  const std::string shop = Path("shop.stp").toStdString();
  // The left value is the first side's. Addresses are decimal and bytes are hex, so Memory 10 is
  // the tenth address and 3B its value. Address 3 goes from 03 to 00 because a custom setup has no
  // fixed number.
  EXPECT_EQ(run.out, "fixed:3 | " + shop +
                         "\n"
                         "ISO Track 1                        off | on\n"
                         "Min characters in Track 2          1 | 5\n"
                         "Track 2 preamble                   \"\" | \"<F2>a\"\n"
                         "Fixed setup                        3 | none (custom setup)\n"
                         "Memory 2                           02 | 03\n"
                         "Memory 3                           03 | 00\n"
                         "Memory 5                           01 | 05\n"
                         "Memory 9                           FF | 00\n"
                         "Memory 10                          FF | 3B\n"
                         "Memory 11                          FF | F0\n"
                         "Memory 12                          FF | 00\n"
                         "Memory 13                          FF | 04\n"
                         "Memory 14                          FF | F0\n");
}

// Whatever goes wrong is status 2, as diff(1)'s trouble: never taken for "they differ".
TEST_F(CliDiffTest, TroubleIsStatusTwo) {
  // Fifty bytes are not the size of a setup, so the file is refused by its content although it
  // opens.
  WriteAll(Path("short.stp"), QByteArray(50, 'x'));
  // Each error is only a part of the message to look for. The last reader stops answering during
  // the read, and the empty output checked below means that no half comparison is printed.
  const struct {
    QStringList args;
    const char* error;
  } cases[] = {
      {{"diff", "fixed:3"}, "kardivo diff: give two sides"},
      {{"diff", "fixed:3", "fixed:3", "fixed:3"}, "kardivo diff: give two sides"},
      {{"diff", "fixed:0", "fixed:3"}, "kardivo diff: fixed:0: a fixed setup number is 1 to 11"},
      {{"diff", "fixed:3", "fixed:12"}, "kardivo diff: fixed:12: a fixed setup number"},
      {{"diff", "--no-such-option", "fixed:3", "fixed:4"}, "kardivo diff: Unknown option"},
      {{"diff", "fixed:3", Path("missing.stp")}, "kardivo diff: Cannot open"},
      {{"diff", Path("short.stp"), "fixed:3"}, "is not a setup file of this version"},
      {{"diff", "fixed:3", "reader"}, "kardivo diff: USB Kardivo III not found."},
      {{"diff", "fixed:3", "fixed:4", "--trace", Path("t")}, "--trace goes with a reader side"},
      {{"diff", "fixed:3", "reader", "--emulate-reader=noreply@7"}, "kardivo diff: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const CliRun run = KardivoHere(c.args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
}

TEST_F(CliDiffTest, TheHelpGivesDiffsExitStatuses) {
  const CliRun run = KardivoHere({"diff", "--help"});

  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("Exit status (as diff's):\n  0 "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n  1      they differ\n  2      trouble"), std::string::npos);
}

// The reader is only read: the trace of its side shows 105 reads and no write.
TEST_F(CliDiffTest, TheReaderIsReadWithoutAWrite) {
  const CliRun run =
      KardivoHere({"diff", "fixed:3", "reader", "--emulate-reader", "--trace", Path("trace")});

  EXPECT_EQ(run.exit_code, 1) << run.err;
  // One read for each of the 105 bytes and nothing else: a single W, or a byte read twice, would
  // change the string.
  EXPECT_EQ(SentLetters(Path("trace")), QString(105, u'R'));
  // A second run, because the first one printed text. It starts with a fresh reader of zeros
  // again, so the fields are those in which fixed:3 is not zero.
  EXPECT_EQ(
      FieldKeys(Json(KardivoHere({"diff", "--json", "fixed:3", "reader", "--emulate-reader"}).out)),
      (QStringList{"track2", "min_chars", "max_chars", "chars_to_send", "fixed_setup"}));
}

// A trace that names a side of the comparison would replace that file: refused, the file whole.
TEST_F(CliDiffTest, ATraceNamingASideIsRefusedAndTheSideKept) {
  // Kept from before the run, so that a trace file opened too early, which would empty or replace
  // the setup, shows in the last check.
  const QByteArray before = ReadAll(Path("default.stp"));

  const CliRun run = KardivoHere(
      {"diff", Path("default.stp"), "reader", "--emulate-reader", "--trace", Path("default.stp")});

  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("a side of this comparison: it is left as it is"), std::string::npos)
      << run.err;
  EXPECT_EQ(ReadAll(Path("default.stp")), before);
}

TEST_F(CliDiffTest, VerifyTellsWhatDiffersAndComparesWithASavedMemory) {
  const CliRun run = KardivoHere({"verify", "--json", "--emulate-reader", Path("shop.stp")});
  // Verify has its own status for a difference, 6, where diff gives 1.
  EXPECT_EQ(run.exit_code, 6) << run.err;
  const QJsonObject json = Json(run.out);
  EXPECT_EQ(json.value("same"), false);
  // Has to stop the test when the field is missing: indexOf would then give -1, which is no valid
  // index into the array below.
  ASSERT_TRUE(FieldKeys(json).contains("min_chars"));
  const QJsonObject min_chars =
      json.value("fields").toArray()[FieldKeys(json).indexOf("min_chars")].toObject();
  // Values are told as text, so the 5 of shop.stp and the 0 of the fresh reader are compared as
  // strings.
  EXPECT_EQ(min_chars.value("expected"), "5");
  EXPECT_EQ(min_chars.value("reader"), "0");

  const CliRun same =
      KardivoHere({"verify", "--json", "--emulate-reader", "--image", Path("zeros.bin")});
  EXPECT_EQ(same.exit_code, 0) << same.err;
  EXPECT_EQ(Json(same.out).value("same"), true);
  EXPECT_EQ(KardivoHere({"verify", "--emulate-reader", "--image", Path("shop.bin")}).exit_code, 6);
  // A saved memory and a fixed setup are two things to compare with at once. That is a wrong
  // command line, status 1, and not a difference.
  EXPECT_EQ(KardivoHere({"verify", "--image", Path("shop.bin"), "--fixed", "3"}).exit_code, 1);
}

}  // namespace
