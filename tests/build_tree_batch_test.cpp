// The real kardivo-setup, started from the build folder as scripts/run.sh starts it and with no
// help from PATH, programs a reader in File > Program Each Reader… with the real kardivo beside
// it; alone in a folder, it says that the batch cannot run and why. The batch is driven from a
// preloaded probe (tests/support/batch_probe.cpp), as a user would drive it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

constexpr int kRunWaitMs = 120000;

class BuildTreeBatchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  // What the probe printed from the program at `program`, with an emulated reader attached.
  QString RunBatchOf(const QString& program) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), dir.filePath("no-path"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath("config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath("data"));
    environment.insert(QStringLiteral("KARDIVO_WAIT_PERCENT"), QStringLiteral("2"));
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KARDIVO_BATCH_PROBE));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":verify_asan_link_order=0"));
    QProcess setup;
    setup.setProcessEnvironment(environment);
    setup.setWorkingDirectory(dir.path());
    setup.start(program, {QStringLiteral("--emulate-reader")});
    EXPECT_TRUE(setup.waitForFinished(kRunWaitMs)) << program.toStdString();
    EXPECT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
    return QString::fromUtf8(setup.readAllStandardOutput());
  }

  QTemporaryDir dir;
};

TEST_F(BuildTreeBatchTest, TheWindowFindsTheToolBesideItAndProgramsTheReader) {
  EXPECT_EQ(RunBatchOf(QStringLiteral(KARDIVO_SETUP)),
            QStringLiteral("row: done | \nstate: Plug in the next reader.\n"));
  const QStringList logs =
      QDir(dir.filePath("data/kardivo-setup/logs")).entryList(QDir::Files, QDir::Name);
  ASSERT_EQ(logs.size(), 1);
  QFile log(dir.filePath("data/kardivo-setup/logs/" + logs.front()));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("\"status\":0")) << "the log holds the run";
}

TEST_F(BuildTreeBatchTest, AloneTheWindowSaysTheBatchCannotRunAndWhy) {
  const QString alone = dir.filePath("alone/kardivo-setup");
  ASSERT_TRUE(QDir().mkpath(dir.filePath("alone")));
  ASSERT_TRUE(QFile::copy(QStringLiteral(KARDIVO_SETUP), alone));
  EXPECT_EQ(RunBatchOf(alone),
            QStringLiteral("row: waiting | \nstate: The batch cannot run: cannot start the "
                           "command-line tool kardivo: not found beside kardivo-setup or on "
                           "PATH\n"));
}

}  // namespace
