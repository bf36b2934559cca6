/*
 * Checks what the encode and image commands print on standard output and standard error, and the
 * exit status they give. Encode turns a text of keys into bytes, while image prints the 105-byte
 * memory image of either the defaults or a setup file. The tests build setup files in the
 * fixture's folder, pass their paths to KardivoHere and compare the captured text. Expected images
 * start from one default hex string that is patched at byte offsets. The last test starts the
 * built program through a shell instead, because its argument holds bytes that are not UTF-8.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <memory>
#include <string>

#include "setup/setup_files.h"
#include "setup/short_string.h"
#include "tests/support/cli_in_process.h"
#include "tests/support/state_fixture.h"

namespace {

// Nine leading bytes and 96 bytes of FF make the 105 that the command reports as the length. Each
// repeated piece begins with its space, so none trails and byte n starts at character 3n, which
// the patches in the image test rely on.
const QString kDefaultImageHex =
    QStringLiteral("00 5A 02 00 00 01 25 00 25") + QStringLiteral(" FF").repeated(96);

class CliEncodeImageTest : public StateFixture {
 protected:
  // A setup file with the default settings and the given Track 2 preamble and postamble.
  QString WriteSetupFile(const QString& name, const QString& preamble, const QString& postamble) {
    auto setup = std::make_unique<T_setup_data>();
    SetDefaultSetup(*setup);
    // Entries 1 and 4 are the ones that the image command's errors call the Track 2 preamble and
    // postamble; in the image they start at bytes 9 and 57.
    StringToShortStr(preamble, setup->sequences[1].text);
    StringToShortStr(postamble, setup->sequences[4].text);
    QFile file(Path(name));
    // EXPECT, because ASSERT returns without a value and does not compile in a function that
    // returns a QString. The file is flushed and closed when `file` goes out of scope, so it is
    // complete before the caller uses the path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(reinterpret_cast<const char*>(setup.get()), sizeof(T_setup_data)),
              qint64{sizeof(T_setup_data)});
    return file.fileName();
  }
};

TEST_F(CliEncodeImageTest, EncodePrintsTheBytesOfOneText) {
  struct Case {
    QStringList args;
    QString out;
  };
  // A key such as <Enter> takes three bytes, 00 28 F0, so <Tab>a<Enter> comes to 9. An empty text
  // is valid and fits with length 0. After `--` a lone dash is text to encode, not an option.
  const Case cases[] = {
      {{"encode", "--json", "<Enter>"}, "{\"bytes\":\"00 28 F0\",\"fits\":true,\"length\":3}\n"},
      {{"encode", "--json", ""}, "{\"bytes\":\"\",\"fits\":true,\"length\":0}\n"},
      {{"encode", "--json", QStringLiteral("\u05D0<Insert>")},
       "{\"bytes\":\"F0 F0\",\"fits\":true,\"length\":2}\n"},
      {{"encode", "<Tab>a<Enter>"}, "00 2B F0 00 04 F0 00 28 F0\n9 bytes\n"},
      {{"encode", "--", "-"}, "00 2D F0\n3 bytes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const CliRun run = KardivoHere(c.args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, c.out.toStdString());
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(CliEncodeImageTest, EncodeWithALayoutShowsWhatTheKeysType) {
  struct Case {
    QStringList args;
    QString out;
  };
  // The layout changes the description, not the bytes: y is still 1C for de, and the report says
  // it shows as z. The us case has no "differs" line because nothing comes out differently. In
  // JSON, "types" holds a real tab and newline where "preview" holds visible signs.
  const Case cases[] = {
      {{"encode", "--layout", "il", "a1<Enter>"},
       QStringLiteral("00 04 F0 00 1E F0 00 28 F0\n9 bytes\ntypes on il: ש1⏎\n"
                      "differs from us: a → ש\n")},
      {{"encode", "--layout", "us", "<Tab>a<Esc>"},
       QStringLiteral("00 2B F0 00 04 F0 00 29 F0\n9 bytes\ntypes on us: ⇥a[Esc]\n")},
      {{"encode", "--json", "--layout", "de", "y<Tab><Enter>"},
       QStringLiteral("{\"bytes\":\"00 1C F0 00 2B F0 00 28 F0\",\"differs\":[{\"shown\":\"z\","
                      "\"us\":\"y\"}],\"fits\":true,\"layout\":\"de\",\"length\":9,"
                      "\"preview\":\"z⇥⏎\",\"types\":\"z\\t\\n\"}\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const CliRun run = KardivoHere(c.args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, c.out.toStdString());
    EXPECT_EQ(run.err, "");
  }
  const CliRun unknown = KardivoHere({"encode", "--layout", "no-such", "a"});
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err,
            "kardivo encode: no keyboard layout \"no-such\" is known to xkb\n"
            "Try 'kardivo encode --help'.\n");
}

TEST_F(CliEncodeImageTest, ASequenceOverTheReadersBytesFailsAlikeInEncodeAndImage) {
  // Eleven keys of three bytes make 33, one more than the 32 the reader holds.
  const QString eleven_enters = QString("<Enter>").repeated(11);
  // encode still prints the bytes, marked as not fitting, although it fails; image, given the same
  // sequence in a setup file, must give the same status but print nothing.
  const CliRun encode = KardivoHere({"encode", "--json", eleven_enters});
  EXPECT_EQ(encode.exit_code, 4);
  EXPECT_EQ(encode.out, ("{\"bytes\":\"" + QString("00 28 F0 ").repeated(10) +
                         "00 28 F0\",\"fits\":false,\"length\":33}\n")
                            .toStdString());
  EXPECT_EQ(encode.err, "kardivo encode: the sequence is 33 bytes, the reader holds 32\n");

  const CliRun image = KardivoHere({"image", WriteSetupFile("long.stp", eleven_enters, "")});
  EXPECT_EQ(image.exit_code, encode.exit_code);
  EXPECT_EQ(image.out, "");
  EXPECT_EQ(image.err,
            "kardivo image: the Track 2 preamble is 33 bytes, the reader holds 32 (Not enough "
            "memory in USB Reader for Preamble !!)\n");
}

TEST_F(CliEncodeImageTest, ImagePrintsTheDefaultsOrTheImageOfAFile) {
  const QString file = WriteSetupFile("sequences.stp", "<Enter>", "<Tab>");
  // A byte takes three characters of the hex text ("XX ").
  constexpr qsizetype kByteWidth = 3;
  QString file_image = kDefaultImageHex;
  // Eight characters are three hex pairs and the two spaces between them, so the string keeps its
  // length. Byte 9 starts at character 27 and byte 57 at character 171.
  file_image.replace(9 * kByteWidth, 8, "00 28 F0");
  file_image.replace(57 * kByteWidth, 8, "00 2B F0");
  QString fixed_image = file_image;
  // Built on the file's image, so this case shows that --fixed changes byte 3 and keeps the file's
  // sequences; 11 is 0B in hex.
  fixed_image.replace(3 * kByteWidth, 2, "0B");
  const std::pair<QStringList, QString> cases[] = {
      {{"image", "--json"}, kDefaultImageHex},
      {{"image", "--json", file}, file_image},
      {{"image", file, "--fixed", "11", "--json"}, fixed_image},
  };
  for (const auto& [args, hex] : cases) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const CliRun run = KardivoHere(args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, ("{\"bytes\":\"" + hex + "\",\"length\":105}\n").toStdString());
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(CliEncodeImageTest, PlainImageShowsSixteenBytesALineAfterTheAddress) {
  const CliRun run = KardivoHere({"image", "--fixed", "7"});
  EXPECT_EQ(run.exit_code, 0);
  const std::string full = "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF";
  // 105 bytes are six full lines and nine bytes more, so the last address is 60 in hex (96). The
  // first line holds the nine leading bytes, with the 7 of --fixed at offset 3, and then seven of
  // FF.
  EXPECT_EQ(run.out,
            "00: 00 5A 02 07 00 01 25 00 25 FF FF FF FF FF FF FF\n"
            "10: " +
                full + "\n20: " + full + "\n30: " + full + "\n40: " + full + "\n50: " + full +
                "\n60: FF FF FF FF FF FF FF FF FF\n");
}

TEST_F(CliEncodeImageTest, ImageFailuresPrintNothingOnStandardOutput) {
  // Both sequences are too long in this file, yet the error expected below names the preamble
  // alone.
  const QString long_preamble =
      WriteSetupFile("long.stp", QString("<Enter>").repeated(11), QString("<Tab>").repeated(11));
  const QString long_postamble = WriteSetupFile("post.stp", "", QString("<Tab>").repeated(11));
  const struct {
    QStringList args;
    int exit_code;
    QString err;
  } cases[] = {
      {{"image", long_preamble},
       4,
       "kardivo image: the Track 2 preamble is 33 bytes, the reader holds 32 (Not enough memory "
       "in USB Reader for Preamble !!)\n"},
      {{"image", "--json", long_postamble},
       4,
       "kardivo image: the Track 2 postamble is 33 bytes, the reader holds 32 (Not enough memory "
       "in USB Reader for Postamble !!)\n"},
      {{"image", "a.stp", "b.stp"},
       1,
       "kardivo image: give at most one setup file\nTry 'kardivo image --help'.\n"},
      {{"image", "--bogus"},
       1,
       "kardivo image: Unknown option 'bogus'.\nTry 'kardivo image --help'.\n"},
      {{"image", "--fixed"},
       1,
       "kardivo image: Missing value after '--fixed'.\nTry 'kardivo image --help'.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const CliRun run = KardivoHere(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err.toStdString());
  }
}

TEST_F(CliEncodeImageTest, FixedTakesPlainDigitsFromOneToEleven) {
  // Apart from numbers outside the range, the list has spellings that a lenient number parser
  // would take, such as " 3", "+3" and "03"; the option must refuse these too.
  for (const char* number : {"0", "12", "seven", " 3", "+3", "03", "3 ", "-1", "1e1", ""}) {
    SCOPED_TRACE(number);
    const CliRun run = KardivoHere({"image", "--fixed", number});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "kardivo image: --fixed takes a fixed setup number from 1 to 11\n"
              "Try 'kardivo image --help'.\n");
  }
  for (const auto& [number, byte] : {std::pair{"1", "01"}, {"9", "09"}, {"11", "0B"}}) {
    SCOPED_TRACE(number);
    const CliRun run = KardivoHere({"image", "--fixed", number});
    EXPECT_EQ(run.exit_code, 0);
    // The address and the three bytes before the number take 13 characters; two digits and a space
    // make 16.
    EXPECT_EQ(run.out.substr(0, 16), std::string("00: 00 5A 02 ") + byte + " ");
  }
}

TEST_F(CliEncodeImageTest, ARejectedOrMissingFileFailsAsShowDoes) {
  QFile short_file(Path("short.stp"));
  ASSERT_TRUE(short_file.open(QIODevice::WriteOnly));
  ASSERT_EQ(short_file.write(QByteArray(100, '\0')), 100);
  // Closed by hand because the object lives until the test ends, and its buffered bytes must be in
  // the file before the tool reads it.
  short_file.close();
  for (const QString& path : {short_file.fileName(), Path("missing.stp")}) {
    SCOPED_TRACE(path.toStdString());
    const CliRun show = KardivoHere({"show", path});
    const CliRun image = KardivoHere({"image", path, "--json"});
    EXPECT_NE(image.exit_code, 0);
    EXPECT_EQ(image.exit_code, show.exit_code);
    EXPECT_EQ(image.out, "");
    // sizeof counts the terminating null, so it skips the command's name and also the colon after
    // it: 14 characters for image, 13 for show. What remains must be the same message.
    EXPECT_EQ(image.err.substr(sizeof "kardivo image"), show.err.substr(sizeof "kardivo show"));
  }
  const CliRun rejected = KardivoHere({"image", short_file.fileName()});
  EXPECT_EQ(rejected.err, ("kardivo image: " + short_file.fileName() +
                           " is not a setup file of this version (100 bytes, version \"\"; a "
                           "setup file has 10001 bytes, version \"1.00\")\n")
                              .toStdString());
  EXPECT_EQ(rejected.exit_code, 3);
}

// The built tool: a text of bytes that are not UTF-8 is read as text, the same whether or not a
// file in the working folder has that name (a file operand would name the file instead).
TEST_F(CliEncodeImageTest, ATextThatIsNotUtf8StaysTextWhenAFileHasItsName) {
  const QByteArray text = "<Tab>a\xFF\xFE<Enter>";
  const auto encode = [](const QString& folder) {
    QProcess process;
    process.setWorkingDirectory(folder);
    // printf makes the two bytes in the shell (octal 377 and 376 are FF and FE), since QProcess
    // takes arguments as QString. The first argument after the script becomes $0, the tool's path,
    // and exec puts the tool in the shell's place, so the exit code is the tool's.
    process.start(
        QStringLiteral("/bin/sh"),
        {"-c", "exec \"$0\" encode --json \"<Tab>a$(printf '\\377\\376')<Enter>\"", KARDIVO_CLI});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.readAllStandardError(), "");
    EXPECT_EQ(process.exitCode(), 0);
    return process.readAllStandardOutput().toStdString();
  };
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("empty")));
  const std::string no_such_file = encode(Path(QStringLiteral("empty")));
  EXPECT_EQ(no_such_file, KardivoHere({"encode", "--json", QFile::decodeName(text)}).out);

  // Qt cannot name this file to remove it with the folder.
  const QByteArray name = QFile::encodeName(dir.path()) + '/' + text;
  const int file = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(file, 0);
  ASSERT_EQ(::close(file), 0);
  // EXPECT lets the test go on after a mismatch, so that the file is still unlinked below.
  EXPECT_EQ(encode(dir.path()), no_such_file);
  ::unlink(name.constData());
}

}  // namespace
