#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <string>

#include "setup/program_state.h"
#include "setup/setup_files.h"
#include "setup/short_string.h"
#include "tests/support/cli_run.h"
#include "tests/support/state_fixture.h"

namespace {

const QString kDefaultImageHex =
    QStringLiteral("005A02000001250025") + QStringLiteral("FF").repeated(96);

class CliEncodeImageTest : public StateFixture {
 protected:
  // A setup file with the default settings and the given Track 2 preamble and postamble.
  QString WriteSetupFile(const QString& name, const QString& preamble, const QString& postamble) {
    SetDefaultSetup();
    StringToShortStr(preamble, State().setup_data.sequences[1].text);
    StringToShortStr(postamble, State().setup_data.sequences[4].text);
    QFile file(Path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(&State().setup_data), sizeof(T_setup_data));
    return file.fileName();
  }
};

TEST_F(CliEncodeImageTest, EncodePrintsTheBytesOfOneText) {
  struct Case {
    QStringList args;
    QString out;
  };
  const Case cases[] = {
      {{"encode", "--json", "<Enter>"}, "{\"hex\": \"00 28 F0\", \"length\": 3, \"fits\": true}\n"},
      {{"encode", "--json", QString("<Enter>").repeated(11)},
       "{\"hex\": \"" + QString("00 28 F0 ").repeated(10) +
           "00 28 F0\", \"length\": 33, \"fits\": false}\n"},
      {{"encode", "--json", ""}, "{\"hex\": \"\", \"length\": 0, \"fits\": true}\n"},
      {{"encode", "--json", QStringLiteral("\u05D0<Insert>")},
       "{\"hex\": \"F0 F0\", \"length\": 2, \"fits\": true}\n"},
      {{"encode", "<Tab>a<Enter>"}, "00 2B F0 00 04 F0 00 28 F0\n9 bytes\n"},
      {{"encode", "--", "-"}, "00 2D F0\n3 bytes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const CliRun run = Kardivo(c.args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, c.out.toStdString());
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(CliEncodeImageTest, ImagePrintsTheDefaultsOrTheImageOfAFile) {
  const QString file = WriteSetupFile("sequences.stp", "<Enter>", "<Tab>");
  QString file_image = kDefaultImageHex;
  file_image.replace(9 * 2, 6, "0028F0");
  file_image.replace(57 * 2, 6, "002BF0");
  QString fixed_image = file_image;
  fixed_image.replace(3 * 2, 2, "0B");
  const std::pair<QStringList, QString> cases[] = {
      {{"image", "--json"}, kDefaultImageHex},
      {{"image", "--json", file}, file_image},
      {{"image", file, "--fixed", "11", "--json"}, fixed_image},
  };
  for (const auto& [args, hex] : cases) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const CliRun run = Kardivo(args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, ("{\"image\": \"" + hex + "\"}\n").toStdString());
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(CliEncodeImageTest, PlainImageShowsSixteenBytesALineAfterTheAddress) {
  const CliRun run = Kardivo({"image", "--fixed", "7"});
  EXPECT_EQ(run.exit_code, 0);
  const std::string full = "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF";
  EXPECT_EQ(run.out,
            "00: 00 5A 02 07 00 01 25 00 25 FF FF FF FF FF FF FF\n"
            "10: " +
                full + "\n20: " + full + "\n30: " + full + "\n40: " + full + "\n50: " + full +
                "\n60: FF FF FF FF FF FF FF FF FF\n");
}

TEST_F(CliEncodeImageTest, ImageFailuresPrintNothingOnStandardOutput) {
  const QString long_preamble =
      WriteSetupFile("long.stp", QString("<Enter>").repeated(11), QString("<Tab>").repeated(11));
  const QString long_postamble = WriteSetupFile("post.stp", "", QString("<Tab>").repeated(11));
  const struct {
    QStringList args;
    int exit_code;
    QString err;
  } cases[] = {
      {{"image", long_preamble}, 4, "Not enough memory in USB Reader for Preamble !!\n"},
      {{"image", "--json", long_postamble},
       4,
       "Not enough memory in USB Reader for Postamble !!\n"},
      {{"image", "--fixed", "0"},
       1,
       "kardivo image: --fixed takes a fixed setup number from 1 to 11\n"},
      {{"image", "--fixed", "12"},
       1,
       "kardivo image: --fixed takes a fixed setup number from 1 to 11\n"},
      {{"image", "--fixed", "seven"},
       1,
       "kardivo image: --fixed takes a fixed setup number from 1 to 11\n"},
      {{"image", "a.stp", "b.stp"}, 1, "kardivo image: give at most one setup file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const CliRun run = Kardivo(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err.toStdString());
  }
}

TEST_F(CliEncodeImageTest, ARejectedOrMissingFileFailsAsShowDoes) {
  QFile short_file(Path("short.stp"));
  ASSERT_TRUE(short_file.open(QIODevice::WriteOnly));
  short_file.write(QByteArray(100, '\0'));
  short_file.close();
  for (const QString& path : {short_file.fileName(), Path("missing.stp")}) {
    SCOPED_TRACE(path.toStdString());
    const CliRun show = Kardivo({"show", path});
    const CliRun image = Kardivo({"image", path, "--json"});
    EXPECT_NE(image.exit_code, 0);
    EXPECT_EQ(image.exit_code, show.exit_code);
    EXPECT_EQ(image.out, "");
    EXPECT_EQ(image.err, show.err);
  }
  EXPECT_EQ(Kardivo({"image", short_file.fileName()}).err,
            "Old setup file. Started with default\n");
  EXPECT_EQ(Kardivo({"image", short_file.fileName()}).exit_code, 3);
}

}  // namespace
