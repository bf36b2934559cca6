// kardivo program, verify and read: in process with the emulated readers of --emulate-reader and
// waits that return at once; one run of the built tool keeps the real timers. None of them sees
// the system's own HID devices, so no test ever reaches real hardware.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "setup/setup_files.h"
#include "setup/short_string.h"
#include "tests/support/cli_in_process.h"
#include "tests/support/state_fixture.h"

namespace {

// Standard output is compared whole, so the newline belongs to the text. With --json the same
// sentence is the message without it.
const std::string kCompleted = "USB Kardivo III programming completed ok.\n";
// The text cases put "kardivo program: ", "kardivo read: " or "kardivo verify: " in front and
// compare all of standard error; the JSON case trims the last newline away.
const std::string kNotFound =
    "USB Kardivo III not found.\n\nConnect USB Kardivo III to USB Port and try again.\n";

// The number is the memory address in decimal, not the number of the transaction that failed: the
// two part ways as soon as a run reads back what it wrote.
std::string NoReplyAt(int address) {
  return "Error receiving data from USB Kardivo III Memory #" + std::to_string(address) +
         " !!\n\n  Check connection.\n";
}

// What verify tells of a fresh emulated reader (all zeros) against the default image, with the
// fixed setup number's byte when one is given.
QString FreshReaderDifferences(const QString& fixed_setup_byte) {
  // The lines go up by address, and only addresses that differ get one. Memory 0, 4 and 7 are
  // missing because the default image holds 00 there too, which a fresh reader cannot be told
  // apart from.
  QString text = QStringLiteral(
      "the reader's memory differs from the image:\nMemory 1: written 5A, read 00\nMemory 2: "
      "written 02, read 00");
  // Without a fixed setup number memory 3 is 00 in the image as well, so it gets no line; with
  // number 7 the line reads "written 07". It has to be added here, between memory 2 and 5, to keep
  // the order.
  if (!fixed_setup_byte.isEmpty())
    text += QStringLiteral("\nMemory 3: written %1, read 00").arg(fixed_setup_byte);
  text += QStringLiteral(
      "\nMemory 5: written 01, read 00\nMemory 6: written 25, read 00\nMemory 8: written 25, "
      "read 00");
  // The memory is 105 bytes, so 104 is the last address. From 9 on the default image is all FF,
  // which gives 96 lines here and 101 in all without a fixed setup number.
  for (int address = 9; address < 105; ++address)
    text += QStringLiteral("\nMemory %1: written FF, read 00").arg(address);
  return text;
}

// Both outputs are expected in full, so a stray extra line on either stream fails a case just as a
// missing one does.
struct CliCase {
  const char* name;
  QStringList args;
  int exit_code;
  std::string out;
  std::string err;
};

// The tests here are mostly tables given to RunAll. WriteSetupFile makes the input files that a
// case needs, and TraceLines reads back what --trace left behind.
class CliProgramTest : public StateFixture {
 protected:
  // The checks are EXPECT, not ASSERT, so that a failing case does not keep the later ones from
  // running.
  void RunAll(const std::vector<CliCase>& cases) {
    for (const CliCase& c : cases) {
      SCOPED_TRACE(c.name);
      const CliRun run = KardivoHere(c.args);
      EXPECT_EQ(run.exit_code, c.exit_code);
      EXPECT_EQ(run.out, c.out);
      EXPECT_EQ(run.err, c.err);
    }
  }

  // A setup file with the default settings and the given Track 2 preamble.
  QString WriteSetupFile(const QString& name, const QString& preamble) {
    // The struct is the whole file, 10001 bytes, and is kept on the heap rather than on the stack.
    auto setup = std::make_unique<T_setup_data>();
    SetDefaultSetup(*setup);
    // This comes after the defaults, so the preamble is the one thing set differently from them.
    // Index 1 is the slot that show calls "Slot 1, Track 2 preamble".
    StringToShortStr(preamble, setup->sequences[1].text);
    QFile file(Path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes of the struct are the file format, so they are written as they lie in memory. The
    // checks are EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_EQ(file.write(reinterpret_cast<const char*>(setup.get()), sizeof(T_setup_data)),
              qint64{sizeof(T_setup_data)});
    // The file is closed, and so flushed, when the local QFile goes out of scope; a run started
    // after the call sees all its bytes.
    return file.fileName();
  }

  // Gives the trace as one entry a line, so that an index into the list is a line of the file
  // counted from 0.
  QStringList TraceLines(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    return QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
};

// Wrong arguments give 1 and a missing reader 2; what is wrong with the setup gives 3 or 4, a
// differing read-back 6, and a failed transaction 11 to 15. The completed line is on standard
// output as soon as the writing went through, even when the read-back after it fails.
TEST_F(CliProgramTest, ProgramExitsWithTheStatusOfHowTheRunEnded) {
  const QString old_file = Path(QStringLiteral("old.stp"));
  {
    QFile file(old_file);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is that of a real setup file, so it is the version alone that gets this file
    // rejected. The block around it closes the file before the run opens it.
    ASSERT_EQ(file.write(QByteArray(sizeof(T_setup_data), '\0')), qint64{sizeof(T_setup_data)});
  }
  // Each plain character takes three bytes in the reader, so eleven of them need 33, one more than
  // the 32 there are. Ten would need 30 and fit.
  const QString long_file = WriteSetupFile(QStringLiteral("long.stp"), QString(11, u'a'));
  const QString emulate = QStringLiteral("--emulate-reader");
  // A fault is given as kind@N, where N counts the transactions of the run from 0, reads included.
  // Programming takes 106 writes, numbers 0 to 105, so with --verify the read of memory 0 is
  // number 106 and noreply@110 hits the read of memory 4. A forget fault lets the write pass and
  // shows only in the read-back, so that case needs --verify to fail at all.
  RunAll({
      {"Done", {"program", emulate}, 0, kCompleted, ""},
      {"NoReader", {"program"}, 2, "", "kardivo program: " + kNotFound},
      {"SetupFileRejected",
       {"program", old_file, emulate},
       3,
       "",
       ("kardivo program: " + old_file +
        " is not a setup file of this version (10001 bytes, version \"\"; a setup file has 10001 "
        "bytes, version \"1.00\")\n")
           .toStdString()},
      {"SequenceTooLong",
       {"program", long_file, emulate},
       4,
       "",
       "kardivo program: the Track 2 preamble is 33 bytes, the reader holds 32 (Not enough "
       "memory in USB Reader for Preamble !!)\n"},
      {"Crc",
       {"program", "--emulate-reader=crc@0"},
       11,
       "",
       "kardivo program: CRC Error in data to USB Kardivo III! Check connection.\n"},
      {"Verify",
       {"program", "--emulate-reader=verify@3"},
       12,
       "",
       "kardivo program: Verify error in data write to USB Kardivo III\n\nMemory 3 Written03 "
       "Read=00\n"},
      {"NoReply",
       {"program", "--emulate-reader=noreply@7"},
       13,
       "",
       "kardivo program: " + NoReplyAt(7)},
      {"Unplugged",
       {"program", "--emulate-reader=unplug@4"},
       13,
       "",
       "kardivo program: " + NoReplyAt(4)},
      {"SendRefused",
       {"program", "--emulate-reader=sendfail@2"},
       15,
       "",
       "kardivo program: Error sending data to USB Kardivo III !! Check connection.\n"},
      {"ReadBackDiffers",
       {"program", "--verify", "--emulate-reader=forget@9"},
       6,
       kCompleted,
       "kardivo program: the reader's memory differs from the image:\nMemory 9: written FF, read "
       "00\n"},
      {"ReadBackFails",
       {"program", "--verify", "--emulate-reader=noreply@110"},
       13,
       kCompleted,
       "kardivo program: " + NoReplyAt(4)},
      {"FixedOutOfRange",
       {"program", "--fixed", "12", emulate},
       1,
       "",
       "kardivo program: --fixed takes a fixed setup number from 1 to 11\n"
       "Try 'kardivo program --help'.\n"},
      {"UnknownFault",
       {"program", "--emulate-reader=bogus@1"},
       1,
       "",
       "kardivo program: --emulate-reader: unknown fault \"bogus\": the kinds are noreply, crc, "
       "verify, sendfail, unplug, slow and forget\n"},
  });
}

// Pins the timing of the protocol without spending it: the 800 ms at the start and 106 waits of
// 100 ms would take 11.4 s with real timers.
TEST_F(CliProgramTest, ARunWaitsAsTheProtocolSays) {
  QStringList waits;
  // With a list given, KardivoHere notes each wait the run asks for, in order, instead of
  // sleeping.
  const CliRun run = KardivoHere({"program", "--emulate-reader"}, &waits);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The emulated reader answers at once: no poll waits of 250 ms.
  const QStringList expected =
      QStringList{QStringLiteral("settle 800")} + QStringList(106, QStringLiteral("wait 100"));
  // Joined into one string, the comparison covers number, order and length of the waits at once,
  // and a failure prints both sequences.
  EXPECT_EQ(waits.join(u','), expected.join(u','));
}

// The message is the sentence that the text output gives, without the command's name in front and
// without the last newline. After a good --verify it is the read-back line that is told, not the
// completed one.
TEST_F(CliProgramTest, JsonTellsHowProgramAndVerifyEnded) {
  const struct {
    QStringList args;
    int status;
    QString result;
    QString message;
  } cases[] = {
      {{"program", "--json", "--emulate-reader"},
       0,
       "done",
       "USB Kardivo III programming completed ok."},
      {{"program", "--json", "--verify", "--emulate-reader"},
       0,
       "done",
       "Read back: all 105 bytes as written."},
      {{"program", "--json"}, 2, "reader not found", QString::fromStdString(kNotFound).trimmed()},
      {{"program", "--json", "--emulate-reader=crc@5"},
       11,
       "transaction failed",
       "CRC Error in data to USB Kardivo III! Check connection."},
      {{"verify", "--json", "--emulate-reader"},
       6,
       "read-back differs",
       FreshReaderDifferences(QString())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const CliRun run = KardivoHere(c.args);
    EXPECT_EQ(run.exit_code, c.status);
    ASSERT_EQ(run.out.back(), '\n');
    // Text that is not exactly one JSON document parses to an empty object, so the check of the
    // keys below also fails when anything else was printed around it.
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    // A verify that read the memory also tells what differs.
    const QStringList keys =
        c.args.front() == "verify"
            ? QStringList{"addresses", "fields", "message", "result", "same", "seconds", "status"}
            : QStringList{"message", "result", "seconds", "status"};
    // QJsonObject gives its keys in alphabetical order, whatever their order in the output, so the
    // expected lists must be sorted too.
    EXPECT_EQ(json.keys(), keys) << run.out;
    EXPECT_EQ(json["result"].toString(), c.result);
    EXPECT_EQ(json["status"].toInt(), c.status);
    EXPECT_EQ(json["message"].toString(), c.message);
    // The default of -1 makes a missing or non-numeric value fail here, where the usual default of
    // 0 would pass.
    EXPECT_GE(json["seconds"].toDouble(-1), 0.0);
    // The search includes the line break: inside the JSON the sentence is followed by a quote, so
    // only the plain result line would match.
    EXPECT_EQ(run.out.find("completed ok.\n"), std::string::npos) << "only the JSON on stdout";
  }
}

// --progress: before the result line, a line per transaction with its place in the run; a run
// that went well reaches the end, a failed one stops before the transaction that failed.
TEST_F(CliProgramTest, ProgressLinesCountTheTransactionsBeforeTheResult) {
  const struct {
    QStringList args;
    int status;
    int furthest;  // -1: the end of the run
  } cases[] = {
      {{"program", "--json", "--progress", "--verify", "--emulate-reader"}, 0, -1},
      {{"program", "--json", "--progress", "--emulate-reader=crc@5"}, 11, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const CliRun run = KardivoHere(c.args);
    EXPECT_EQ(run.exit_code, c.status);
    // Without trimmed() the last line break would give an empty entry at the end, and lines.last()
    // would not be the result.
    const QList<QByteArray> lines = QByteArray::fromStdString(run.out).trimmed().split('\n');
    ASSERT_GE(lines.size(), 2) << run.out;
    int furthest = -1;
    int of = 0;
    // Stops one short of the end, because the last line is the result and has other keys.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
      const QJsonObject line = QJsonDocument::fromJson(lines[i]).object();
      ASSERT_EQ(line.keys(), (QStringList{"of", "progress"})) << lines[i].toStdString();
      of = line["of"].toInt();
      EXPECT_GE(line["progress"].toInt(), 0);
      EXPECT_LE(line["progress"].toInt(), of);
      // The maximum is kept, so the test does not ask for the lines to rise one by one, only for
      // how far the run got.
      furthest = std::max(furthest, line["progress"].toInt());
    }
    // The total is the last address, 104, and not the 105 bytes, since the places count from 0.
    EXPECT_EQ(of, 104);
    // With crc@5 transaction 5 fails and is not reported as reached, so 4 is the furthest place.
    EXPECT_EQ(furthest, c.furthest < 0 ? of : c.furthest);
    // The result line is counted in lines.size(), so more than 104 lines means at least 104 of
    // progress. A failed run is left out, as it ends early.
    if (c.furthest < 0) {
      EXPECT_GT(lines.size(), of) << "a line for each transaction";
    }
    EXPECT_EQ(QJsonDocument::fromJson(lines.last()).object()["status"].toInt(), c.status);
  }
}

// Verify sends no writes first, so its transaction 0 is already the read of memory 0, where in a
// program run noreply@0 would hit a write. Differences go to standard error and leave standard
// output empty.
TEST_F(CliProgramTest, VerifyComparesTheReadersMemoryWithTheImage) {
  // A fresh emulated reader holds zeros; after programming it holds the image.
  RunAll({
      {"FixedSetupNumber",
       {"verify", "--fixed", "7", "--emulate-reader"},
       6,
       "",
       "kardivo verify: " + FreshReaderDifferences(QStringLiteral("07")).toStdString() + "\n"},
      {"NoReplyAtFirstRead",
       {"verify", "--emulate-reader=noreply@0"},
       13,
       "",
       "kardivo verify: " + NoReplyAt(0)},
      {"NoReader", {"verify"}, 2, "", "kardivo verify: " + kNotFound},
  });
}

TEST_F(CliProgramTest, ReadPrintsTheReadersMemoryOrTheFailure) {
  // 104 times "00 " and a last "00" are 105 bytes with single spaces between them and none at the
  // end.
  const std::string zeros = QStringLiteral("00 ").repeated(104).toStdString() + "00";
  RunAll({
      {"NoReader", {"read"}, 2, "", "kardivo read: " + kNotFound},
      {"NoReply", {"read", "--emulate-reader=noreply@3"}, 13, "", "kardivo read: " + NoReplyAt(3)},
  });
  // The bytes, then the setup they hold (a fresh emulated reader holds zeros: no setup).
  const CliRun json = KardivoHere({"read", "--json", "--emulate-reader"});
  // Memory that holds no setup is still a successful read: the status tells whether the bytes were
  // read, not what they are.
  EXPECT_EQ(json.exit_code, 0);
  // rfind with position 0 can match only at the very start, so this is a test for a prefix; the
  // setup that follows is left open.
  EXPECT_EQ(json.out.rfind("{\"bytes\":\"" + zeros + "\",\"length\":105,\"setup\":{", 0), 0U)
      << json.out;
  const CliRun text = KardivoHere({"read", "--emulate-reader"});
  EXPECT_EQ(text.exit_code, 0);
  // The dump has 16 bytes a row and its row labels are hexadecimal: six full rows are 96 bytes,
  // and row 60 holds the 9 that remain of 105.
  const std::string line = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n";
  EXPECT_EQ(
      text.out.rfind("00: " + line + "10: " + line + "20: " + line + "30: " + line + "40: " + line +
                         "50: " + line + "60: 00 00 00 00 00 00 00 00 00\n\nISO Track 1:",
                     0),
      0U)
      << text.out;
  EXPECT_NE(text.out.find("\nExact:                             no: memory 1 holds 0x00"),
            std::string::npos);
}

TEST_F(CliProgramTest, TraceListsEveryExchangeInOrder) {
  const QString trace = Path(QStringLiteral("trace.txt"));
  RunAll({{"FixedSetup7",
           {"program", "--fixed", "7", "--verify", "--trace", trace, "--emulate-reader"},
           0,
           kCompleted + "Read back: all 105 bytes as written.\n",
           ""}});
  const QStringList lines = TraceLines(trace);
  // 106 writes and 105 reads, each answered at the first look.
  ASSERT_EQ(lines.size(), 2 * (106 + 105));
  // Even lines are requests and odd ones answers. This is an ASSERT because one line too many
  // would shift all the indexes used below.
  for (qsizetype i = 0; i < lines.size(); ++i)
    ASSERT_TRUE(lines[i].startsWith(i % 2 == 0 ? QStringLiteral("set ") : QStringLiteral("get ")))
        << i << ": " << lines[i].toStdString();
  // After the leading 00 come the command, the address, the value and a check byte, the XOR of
  // those three. For the line of the fixed setup number below that is 57 ^ 03 ^ 07 = 53.
  EXPECT_EQ(lines[0], QStringLiteral("set 00 57 00 00 57"));
  // The last byte of the answer is the check byte of the request with all bits inverted: 57
  // becomes A8.
  EXPECT_EQ(lines[1], QStringLiteral("get 00 2B 00 00 A8"));
  EXPECT_EQ(lines[6], QStringLiteral("set 00 57 03 07 53"));  // the fixed setup number
  // The write after the 105 memory bytes, number 105 from 0, carries FF in place of an address. It
  // is why there are 106 writes but only 105 reads.
  EXPECT_EQ(lines[qsizetype{2} * 105], QStringLiteral("set 00 57 FF 00 A8"));
  EXPECT_EQ(lines[qsizetype{2} * 106 + 2], QStringLiteral("set 00 52 01 00 53"));
}

// A path that is no file to write to is refused before the run with status 1. /dev/full opens but
// fails each write with "No space left on device", so its error comes after the run: status 7 if
// the run went well, else the run's own status stays and both messages are printed, the run's
// first.
TEST_F(CliProgramTest, ATraceThatCannotBeWrittenIsAnErrorOfItsOwn) {
  RunAll({
      {"FullDevice",
       {"program", "--trace", "/dev/full", "--emulate-reader"},
       7,
       kCompleted,
       "kardivo program: cannot write the trace file /dev/full: No space left on device\n"},
      {"RunFailedToo",
       {"program", "--trace", "/dev/full", "--emulate-reader=crc@0"},
       11,
       "",
       "kardivo program: CRC Error in data to USB Kardivo III! Check connection.\n"
       "kardivo program: cannot write the trace file /dev/full: No space left on device\n"},
      {"Folder",
       {"program", "--trace", dir.path(), "--emulate-reader"},
       1,
       "",
       ("kardivo program: the trace file " + dir.path() + " is not a regular file\n")
           .toStdString()},
  });
}

// Opening a FIFO for writing blocks until somebody reads from it, and here nobody does, so a tool
// that simply opened it would hang.
TEST_F(CliProgramTest, AFifoAsTraceIsRefusedBeforeTheRun) {
  const QString fifo = Path(QStringLiteral("fifo"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QStringList waits;
  const CliRun run = KardivoHere({"program", "--trace", fifo, "--emulate-reader"}, &waits);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            ("kardivo program: the trace file " + fifo + " is not a regular file\n").toStdString());
  // Not even the settle wait was asked for, so the refusal came before the first exchange with the
  // reader.
  EXPECT_TRUE(waits.isEmpty()) << "nothing was sent";
}

// The built tool with the real timers, and the system's devices hidden behind an empty umockdev
// tree. A CRC answer at the second write ends the run after about 1.5 s of protocol waits.
TEST_F(CliProgramTest, TheBuiltToolRunsWithTheRealTimers) {
  QTemporaryDir empty_system;
  ASSERT_TRUE(empty_system.isValid());
  // The changes are made to a copy that only the child process gets; the test program itself runs
  // on without the preload.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral("libumockdev-preload.so.0"));
  env.insert(QStringLiteral("UMOCKDEV_DIR"), empty_system.path());
  // Sanitizer builds: the preload library comes before the sanitizer's runtime.
  env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                 QStringLiteral(":verify_asan_link_order=0"));
  const QString trace = Path(QStringLiteral("trace.txt"));
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(KARDIVO_CLI),
                {"program", "--trace", trace, "--emulate-reader=crc@1"});
  // The limit is far above the time the run needs; it turns a tool that hangs into a failed test.
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 11);
  EXPECT_EQ(process.readAllStandardOutput(), "");
  EXPECT_EQ(process.readAllStandardError(),
            "kardivo program: CRC Error in data to USB Kardivo III! Check connection.\n");
  // The trace is complete although the run failed, and it ends with the bad answer: no third write
  // follows. The check bytes hold here too, 57 ^ 01 ^ 5A = 0C for the request and its inverse F3
  // in the answer.
  EXPECT_EQ(TraceLines(trace), (QStringList{"set 00 57 00 00 57", "get 00 2B 00 00 A8",
                                            "set 00 57 01 5A 0C", "get 00 45 43 00 F3"}));
}

}  // namespace
