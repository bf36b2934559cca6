// The one module that writes files and the one that says where they live: names as bytes, the
// name limit, the log's whole lines, links planted by another user, the XDG rules, the identity
// a window compares before it saves, and the escaping of text that devices give.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <climits>
#include <functional>

#include "core/system_text.h"
#include "setup/file_identity.h"
#include "setup/file_name.h"
#include "setup/file_replacement.h"
#include "setup/folders.h"
#include "setup/line_log.h"
#include "setup/new_file.h"
#include "setup/preferences.h"
#include "tests/support/files.h"
#include "tests/support/qt_printers.h"
#include "tests/support/state_fixture.h"
#include "tests/support/write_limits.h"

namespace {

// The owner given to planted links. PlantForeignLink reports failure when the tests themselves run
// as this user, because the link would then not be foreign.
constexpr uid_t kOtherUser = 65534;

class FileModuleTest : public StateFixture {
 protected:
  // Joined as bytes, not as a QString, so that a name which is not valid UTF-8 reaches the system
  // calls unchanged.
  QByteArray Bytes(const QByteArray& name) const { return FileNameBytes(dir.path()) + '/' + name; }
  // The names in the scratch folder as the system has them, hidden ones too, sorted.
  QList<QByteArray> Names() const {
    QList<QByteArray> names;
    DIR* folder = ::opendir(FileNameBytes(dir.path()).constData());
    // A folder that cannot be opened ends the loop at once and gives an empty list.
    while (const dirent* entry = folder != nullptr ? ::readdir(folder) : nullptr) {
      const QByteArray name(entry->d_name);
      if (name != "." && name != "..") names << name;
    }
    if (folder != nullptr) ::closedir(folder);
    // readdir promises no order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Opens by descriptor, since QFile would encode the name in its own way and could miss the file.
  // "-" stands for a file that could not be opened, which keeps it apart from an empty one.
  QByteArray ReadBytes(const QByteArray& name) const {
    QFile file;
    const int fd = ::open(Bytes(name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return "-";
    return file.readAll();
  }
  // A link owned by another user; false when this process cannot give one away (not root).
  bool PlantForeignLink(const QString& target, const QString& link) const {
    // lchown changes the link itself, where chown would follow it and give away the target. The
    // link is made first and stays in place if the change of owner fails.
    return QFile::link(target, link) &&
           ::lchown(FileNameBytes(link).constData(), kOtherUser, kOtherUser) == 0 &&
           ::geteuid() != kOtherUser;
  }
};

// Several of these names are invalid as UTF-8: single high bytes, a coded surrogate, an overlong
// form, a character cut short. A Linux file name may hold them all the same, as it bars just the
// slash and the zero byte.
TEST(FileNameTest, EveryNameGoesBackToItsBytes) {
  const QByteArray names[] = {
      "plain.stp",
      "caf\xc3\xa9.stp",
      "new\xff.bin",
      "\xe9t\xe9",
      "\xed\xa0\x80 (a surrogate in UTF-8)",
      "\xc0\xaf overlong",
      "\xf0\x9f\x98\x80 emoji",
      "cut \xe2\x82",
      "\x80\x81\xfe",
  };
  for (const QByteArray& name : names) {
    EXPECT_EQ(FileNameBytes(FileNameText(name)), name) << name.toHex(' ').toStdString();
  }
  // Going back and forth is not enough: valid UTF-8 also has to become the ordinary text that a
  // user reads.
  EXPECT_EQ(FileNameText("caf\xc3\xa9"), QStringLiteral("caf\u00e9"));
  EXPECT_NE(QFile::encodeName(QFile::decodeName("new\xff.bin")), QByteArray("new\xff.bin"))
      << "Qt's own decoding does not round-trip, which is why the module has its own";
}

// The staged file is "." + name + "." + 12 letters: a name near the limit is cut short, so
// that any name that fits can be saved.
TEST_F(FileModuleTest, NamesUpToTheLimitAreWrittenAndNoStagedFileIsLeft) {
  // The staged name adds 14 bytes, so with a NAME_MAX of 255 a name of 241 is the longest that
  // fits uncut (241 + 14 = 255). Lengths 254 and 255 work only if the name inside is shortened.
  for (const int length : {1, 200, 241, 254, NAME_MAX}) {
    SCOPED_TRACE(length);
    const QString name = Path(QString(length, u'n'));
    const FileOutcome replaced = ReplaceFileContents(name, "one", 3);
    EXPECT_TRUE(replaced.Succeeded()) << replaced.message.toStdString();
    EXPECT_EQ(ReadAll(name), "one");
    const QString fresh = Path(QString(length, u'f'));
    const NewFileOutcome created = WriteNewFile(fresh, "two");
    EXPECT_EQ(created.status, NewFileStatus::Written) << created.message.toStdString();
    EXPECT_EQ(ReadAll(fresh), "two");
    // Exactly the two finished files: a staged file left behind would be a third. Both are removed
    // below so that the next length starts from an empty folder.
    EXPECT_EQ(Names().size(), 2);
    QFile::remove(name);
    QFile::remove(fresh);
  }
  const QByteArray staged = StagedFileName(Bytes(QByteArray(NAME_MAX, 'x')));
  // The cut goes no further than needed: of 255 bytes of name 241 remain, and 1 + 241 + 1 + 12 is
  // the limit again.
  EXPECT_EQ(staged.mid(staged.lastIndexOf('/') + 1).size(), NAME_MAX);
}

TEST_F(FileModuleTest, ANameThatIsNotUtf8IsCreatedUnderItsOwnBytes) {
  const QByteArray raw = "new\xff.bin";
  // Both writers are tried, the one that replaces and the one that creates, since each has to turn
  // the text back into bytes.
  ASSERT_TRUE(ReplaceFileContents(Path(FileNameText(raw)), "memory", 6).Succeeded());
  ASSERT_EQ(WriteNewFile(Path(FileNameText("backup\xfe.bin")), "kept").status,
            NewFileStatus::Written);
  EXPECT_EQ(Names(), (QList<QByteArray>{"backup\xfe.bin", raw}));
  EXPECT_EQ(ReadBytes(raw), "memory");
  EXPECT_TRUE(MakeFolderPath(Path(FileNameText("logs\xfd/inner"))));
  struct stat status {};
  // The inner folder is looked up by its raw bytes, which also proves that the parent was made
  // under its own.
  EXPECT_EQ(::stat(Bytes("logs\xfd/inner").constData(), &status), 0);
}

// The log mends what an earlier writer left: a last line without its line break gets one.
TEST_F(FileModuleTest, TheLogHoldsWholeLinesOnly) {
  WriteAll(Path("batch.jsonl"), "{\"first\":1}\n{\"cut");
  QString why;
  const int log = OpenLineLog(Path("batch.jsonl"), &why);
  ASSERT_GE(log, 0) << why.toStdString();
  // An empty text means success; otherwise the function returns the reason.
  EXPECT_EQ(AppendLogLine(log, "{\"second\":2}"), QString());
  EXPECT_EQ(AppendLogLine(log, "{\"third\":3}"), QString());
  EXPECT_EQ(::close(log), 0);
  // The cut line is closed with one line break and kept. Without the break the second entry would
  // be glued to it and both would be lost to a reader of lines.
  EXPECT_EQ(ReadAll(Path("batch.jsonl")), "{\"first\":1}\n{\"cut\n{\"second\":2}\n{\"third\":3}\n");
}

// Over a file-size limit a line that does not fit is undone, told, and the next one that fits
// lands whole.
TEST_F(FileModuleTest, ALineCutShortByTheFileSizeLimitIsTakenBackAndTold) {
  const QString path = Path("batch.jsonl");
  WriteAll(path, "{\"first\":1}\n");
  // A file-size limit holds for a whole process and would catch later tests too, so it is set in a
  // child that sends back its results as bytes.
  const std::optional<QByteArray> reported = RunInChild([&] {
    // The file holds 12 bytes at the start. The long line needs 41 with its line break and cannot
    // fit under 30; the short one needs 8 and ends at 20. Had the first 18 bytes of the long line
    // been left in place, the short one would have no room.
    if (!LimitFileSize(30)) return QByteArray("no limit");
    QString why;
    const int log = OpenLineLog(path, &why);
    if (log < 0) return why.toUtf8();
    const QString too_long = AppendLogLine(log, QByteArray(40, 'x'));
    const QString fits = AppendLogLine(log, "{\"2\":2}");
    return too_long.toUtf8() + '|' + fits.toUtf8();
  });
  ASSERT_TRUE(reported.has_value());
  // The part after the bar is empty: the second line reported no error.
  EXPECT_EQ(*reported, "File too large|");
  EXPECT_EQ(ReadAll(path), "{\"first\":1}\n{\"2\":2}\n");
}

TEST_F(FileModuleTest, NoWriterFollowsAnotherUsersLinkOrCreatesALinksTarget) {
  WriteAll(Path("victim"), "root's");
  ASSERT_TRUE(QFile::link(Path("nowhere"), Path("dangling")));
  QString why;
  EXPECT_LT(OpenLineLog(Path("dangling"), &why), 0);
  EXPECT_TRUE(why.contains("symbolic link to a file that does not exist")) << why.toStdString();
  EXPECT_FALSE(ReplaceFileContents(Path("dangling"), "x", 1).Succeeded());
  EXPECT_FALSE(QFileInfo::exists(Path("nowhere")));
  // Skipped just from here on, so the dangling link above is tested for an ordinary user as well.
  if (!PlantForeignLink(Path("victim"), Path("planted")))
    GTEST_SKIP() << "giving a link to another user needs root (CI runs so)";
  // Cleared so that the text of the refusal above cannot be taken for this one.
  why.clear();
  EXPECT_LT(OpenLineLog(Path("planted"), &why), 0);
  EXPECT_TRUE(why.contains("belongs to another user")) << why.toStdString();
  const FileOutcome replaced = ReplaceFileContents(Path("planted"), "x", 1);
  EXPECT_TRUE(replaced.message.contains("belongs to another user"))
      << replaced.message.toStdString();
  // The check made ahead of a save must agree with the save itself and refuse the same link.
  EXPECT_FALSE(CheckReplaceable(Path("planted")).Succeeded());
  EXPECT_EQ(ReadAll(Path("victim")), "root's");
}

// The user's own link to a log kept elsewhere is followed.
TEST_F(FileModuleTest, TheUsersOwnLinkToALogIsFollowed) {
  WriteAll(Path("kept.jsonl"), "");
  ASSERT_TRUE(QFile::link(Path("kept.jsonl"), Path("batch.jsonl")));
  QString why;
  const int log = OpenLineLog(Path("batch.jsonl"), &why);
  ASSERT_GE(log, 0) << why.toStdString();
  EXPECT_EQ(AppendLogLine(log, "{}"), QString());
  EXPECT_EQ(::close(log), 0);
  // Read under the target's name: the line went through the link. An empty log needs no mending,
  // so no line break comes before it.
  EXPECT_EQ(ReadAll(Path("kept.jsonl")), "{}\n");
}

class PreferencesTest : public FileModuleTest {
 protected:
  void SetUp() override {
    FileModuleTest::SetUp();
    // An unset variable reads as empty and is put back as empty. The folder rules treat both
    // alike, as FoldersTest shows for the empty value.
    saved_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
  }
  void TearDown() override { qputenv("XDG_CONFIG_HOME", saved_); }
  // Has to match the place where the module writes, because the link test plants its links under
  // this name.
  QString File() const { return Path("kardivo-setup/preferences.ini"); }

 private:
  QByteArray saved_;
};

// QSettings reads what the module writes: every value comes back as it was stored.
TEST_F(PreferencesTest, EveryValueComesBackAsStored) {
  // Each value strains the INI format: commas part list items, bare outer spaces are trimmed, and
  // "@" starts a QSettings type mark. The "a" after U+0001 is a hex digit, which an escape written
  // as \x1 would swallow and read back as 0x1A.
  const QStringList names{"/a/b.stp",
                          "with, comma; and \"quotes\" \\ back",
                          " spaced ",
                          "@at",
                          QStringLiteral("line\nbreak\u0001a"),
                          "\u05e9\u05dc\u05d5\u05dd",
                          QString(),
                          FileNameText("caf\xe9.stp")};
  ASSERT_EQ(StorePreference("recent/files", names), QString());
  ASSERT_EQ(StorePreference("backup/keep_previous", true), QString());
  ASSERT_EQ(StorePreference("layout", "de"), QString());
  // A list of one item with a comma in it must not come back as two items.
  ASSERT_EQ(StorePreference("recent/one", QStringList{"only, one"}), QString());
  EXPECT_EQ(Preference("recent/files").toStringList(), names);
  EXPECT_TRUE(Preference("backup/keep_previous").toBool());
  EXPECT_EQ(Preference("layout").toString(), "de");
  EXPECT_EQ(Preference("recent/one").toStringList(), QStringList{"only, one"});
  // Storing an empty list has to replace the earlier one, not leave it standing.
  ASSERT_EQ(StorePreference("recent/files", QStringList{}), QString());
  EXPECT_EQ(Preference("recent/files").toStringList(), QStringList{});
  // Hidden files are listed too, so a staged file left beside the preferences would be found.
  EXPECT_EQ(QDir(Path("kardivo-setup")).entryList(QDir::Files | QDir::Hidden),
            QStringList{"preferences.ini"});
}

TEST_F(PreferencesTest, PreferencesAreNotWrittenThroughAnotherUsersLink) {
  ASSERT_TRUE(QDir().mkpath(Path("kardivo-setup")));
  ASSERT_TRUE(QFile::link(Path("nowhere.ini"), File()));
  EXPECT_FALSE(StorePreference("layout", "de").isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Path("nowhere.ini"))) << "a link's target is never created";
  // Removes the link itself, which frees the name for the next one.
  ASSERT_TRUE(QFile::remove(File()));
  WriteAll(Path("victim"), "[General]\nroot=1\n");
  if (!PlantForeignLink(Path("victim"), File()))
    GTEST_SKIP() << "giving a link to another user needs root (CI runs so)";
  EXPECT_FALSE(StorePreference("layout", "de").isEmpty());
  EXPECT_EQ(ReadAll(Path("victim")), "[General]\nroot=1\n");
}

TEST(FoldersTest, RelativeXdgFoldersAreIgnored) {
  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  const QByteArray data = qgetenv("XDG_DATA_HOME");
  const QString home = QDir::homePath();
  // The same value goes into both variables. One that is relative or empty falls back to the
  // default under the home folder, so the result never depends on the current directory.
  const struct {
    const char* value;
    QString config;
    QString data;
  } kCases[] = {
      {"/abs/olute", "/abs/olute", "/abs/olute"},
      {"rel", home + "/.config", home + "/.local/share"},
      {"./rel", home + "/.config", home + "/.local/share"},
      {"", home + "/.config", home + "/.local/share"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    qputenv("XDG_CONFIG_HOME", c.value);
    qputenv("XDG_DATA_HOME", c.value);
    EXPECT_EQ(UserConfigFolder(), c.config);
    EXPECT_EQ(UserDataFolder(), c.data);
  }
  qputenv("XDG_CONFIG_HOME", config);
  qputenv("XDG_DATA_HOME", data);
}

// What a window compares before it saves: size and time, and the content where those match.
TEST_F(FileModuleTest, AFileChangedByAnotherProgramIsToldFromOneThatIsNot) {
  const QString path = Path("shop.stp");
  WriteAll(path, "abcd");
  const FileIdentity known = IdentityOf(path);
  EXPECT_FALSE(ChangedSince(known, path));
  const struct {
    const char* what;
    std::function<void()> change;
  } kChanges[] = {
      {"same size, same time, other bytes",
       [&] {
         // The times are taken before the rewrite and put back after it. "abcd" and "abce" have
         // the same size, so comparing the content is the one way left to see the change.
         struct stat before {};
         ::stat(FileNameBytes(path).constData(), &before);
         WriteAll(path, "abce");
         const timespec back[2] = {before.st_atim, before.st_mtim};
         ::utimensat(AT_FDCWD, FileNameBytes(path).constData(), back, 0);
       }},
      {"longer", [&] { WriteAll(path, "abcde"); }},
  };
  for (const auto& c : kChanges) {
    SCOPED_TRACE(c.what);
    // Each round starts from the same content, whatever the change before it left.
    WriteAll(path, "abcd");
    const FileIdentity before = IdentityOf(path);
    c.change();
    EXPECT_TRUE(ChangedSince(before, path));
  }
  EXPECT_TRUE(ChangedSince(IdentityOf(Path("none")), path)) << "a file where there was none";
  QFile::remove(path);
  // Not the mirror of the case above: a file that appeared could be overwritten by a save, while
  // one that vanished cannot.
  EXPECT_FALSE(ChangedSince(known, path)) << "a file that is gone holds nothing to lose";
}

TEST(SystemTextTest, ControlAndFormatCharactersAreShownEscaped) {
  const struct {
    QString given;
    QString shown;
  } kCases[] = {
      {"USB Kardivo III", "USB Kardivo III"},
      {"\x1b]0;owned\x07\x1b[2J", "\\x1B]0;owned\\x07\\x1B[2J"},
      {QStringLiteral("csi\u009b2J"), "csi\\x9B2J"},
      {QStringLiteral("rtl\u202eexe.txt"), "rtl\\u{202E}exe.txt"},
      {"back\\slash\ttab\n", "back\\x5Cslash\\x09tab\\x0A"},
      {QStringLiteral("\u05e7\u05d5\u05e8\u05d0 \U0001F600"),
       QStringLiteral("\u05e7\u05d5\u05e8\u05d0 \U0001F600")},
      {QString(QChar(0xDCFF)), "\\u{DCFF}"},
  };
  for (const auto& c : kCases) EXPECT_EQ(EscapedSystemText(c.given), c.shown);
}

}  // namespace
