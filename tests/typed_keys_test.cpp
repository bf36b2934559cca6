/*
 * Checks how key sequences are previewed on a keyboard layout and how the desktop's own layout is
 * found. A sequence's text is encoded to bytes, and the bytes become typed keys on one layout with
 * the US layout as reference. The keys are then joined into a preview, which also shows keys that
 * type nothing, and a typed text, which holds characters only. Other tests feed in unknown
 * layouts, byte strings cut short, a keyboard file and an environment variable.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <ostream>

#include "keys/sequence_encoder.h"
#include "typing/layout_choices.h"
#include "typing/typed_keys.h"
#include "typing/typing_layout.h"

namespace {

// The first call builds all three layouts and later calls return the same objects, so the
// references stay good for the whole run. A name other than il or de gets us.
const TypingLayout& Layout(const QString& name) {
  static const TypingLayout us(QStringLiteral("us"));
  static const TypingLayout il(QStringLiteral("il"));
  static const TypingLayout de(QStringLiteral("de"));
  if (name == QStringLiteral("il")) return il;
  if (name == QStringLiteral("de")) return de;
  return us;
}

struct PreviewCase {
  const char* layout;
  const char* sequence;
  QString preview;
  QString typed;
  // One letter per key: 'd' where it differs from the US layout, '.' where it does not.
  const char* differs;
};

// Readable in failure messages.
void PrintTo(const PreviewCase& c, std::ostream* out) { *out << c.layout << ": " << c.sequence; }

class TypedPreviewTest : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(TypedPreviewTest, ShowsWhatTheKeysTypeOnTheLayout) {
  const PreviewCase& c = GetParam();
  const TypingLayout& layout = Layout(QString::fromLatin1(c.layout));
  ASSERT_TRUE(layout.IsValid()) << c.layout;
  const QList<TypedKey> keys =
      TypedKeys(EncodeSequenceText(QString::fromUtf8(c.sequence)), layout, Layout("us"));
  EXPECT_EQ(PreviewText(keys), c.preview);
  EXPECT_EQ(TypedText(keys), c.typed);
  QString marks;
  // One mark per key, so the comparison also checks the number of keys:
  // "<CtrlA><AltF4><Ctrl><Shift><ShiftTab><delay>x" has seven parts but six marks, because the
  // delay makes no key.
  for (const TypedKey& key : keys) marks += key.differs ? u'd' : u'.';
  EXPECT_EQ(marks, QString::fromLatin1(c.differs));
}

// Known characters of the layouts: on il the letter keys carry the Hebrew letters of the Israeli
// standard (SI 1452), "/" types "." and "," types "ת"; on de "y" and "z" trade places and the key
// of the US "-" types "ß".
INSTANTIATE_TEST_SUITE_P(
    Layouts, TypedPreviewTest,
    ::testing::Values(PreviewCase{"us", "ab<Enter>", u"ab⏎"_qs, u"ab\n"_qs, "..."},
                      PreviewCase{"us", "<Tab>A1!<Space> ", u"⇥A1!␣"_qs, u"\tA1! "_qs, "....."},
                      PreviewCase{"us", "<Esc><F5><Back><Left><Del>",
                                  u"[Esc][F5][Back][Left][Del]"_qs, u""_qs, "....."},
                      PreviewCase{"us", "<CtrlA><AltF4><Ctrl><Shift><ShiftTab><delay>x",
                                  u"[Ctrl+a][Alt+F4][Ctrl][Shift][Shift+Tab]x"_qs, u"x"_qs,
                                  "......"},
                      PreviewCase{"il", "a", u"ש"_qs, u"ש"_qs, "d"},
                      PreviewCase{"il", "shalom", u"דישךםצ"_qs, u"דישךםצ"_qs, "dddddd"},
                      PreviewCase{"il", "t,./;'<Enter>", u"אתץ.ף,⏎"_qs, u"אתץ.ף,\n"_qs, "dddddd."},
                      PreviewCase{"il", "123<Tab>", u"123⇥"_qs, u"123\t"_qs, "...."},
                      PreviewCase{"il", "<CtrlC>", u"[Ctrl+ב]"_qs, u""_qs, "d"},
                      PreviewCase{"de", "yz-/", u"zyß-"_qs, u"zyß-"_qs, "dddd"},
                      PreviewCase{"de", "Y@;<Enter>", u"Z\"ö⏎"_qs, u"Z\"ö\n"_qs, "ddd."},
                      PreviewCase{"de", "`=", u"[dead_circumflex][dead_acute]"_qs, u""_qs, "dd"},
                      PreviewCase{"de", "ab1<Esc>", u"ab1[Esc]"_qs, u"ab1"_qs, "...."}));

TEST(TypingLayoutTest, AnUnknownLayoutIsNotValidAndTypesNothing) {
  const TypingLayout unknown(QStringLiteral("no-such-layout"));
  EXPECT_FALSE(unknown.IsValid());
  // 0x04 is the USB usage of the A key, pressed here with no modifier.
  EXPECT_TRUE(unknown.Press(0x04, 0).text.isEmpty());
  EXPECT_FALSE(TypingLayout(QString()).IsValid());
  // A list of layouts is not one layout, while a single layout with its variant in parentheses is.
  EXPECT_FALSE(TypingLayout(QStringLiteral("us,il")).IsValid());
  EXPECT_TRUE(TypingLayout(QStringLiteral("de(nodeadkeys)")).IsValid());
  // 0x35 is the key of the US "`". Plain de makes it a dead circumflex with no text of its own;
  // this variant types "^" at once.
  EXPECT_EQ(TypingLayout(QStringLiteral("de(nodeadkeys)")).Press(0x35, 0).text, u"^"_qs);
}

TEST(TypedKeysTest, BytesNoEncoderMakesEndWithoutAFault) {
  // The length is given because the first byte is zero, which would otherwise end the string
  // before it began. The two bytes after the "a" add no key.
  const QByteArray cut("\x00\x04\xF0\x02", 4);
  EXPECT_EQ(PreviewText(TypedKeys(cut, Layout("us"), Layout("us"))), u"a"_qs);
  // A usage without a known key is shown by its number, and reading goes on to the "a" behind it.
  const QByteArray unknown_usage("\x00\x99\xF0\x00\x04", 5);
  EXPECT_EQ(PreviewText(TypedKeys(unknown_usage, Layout("us"), Layout("us"))), u"[0x99]a"_qs);
}

// The preview names a key as a sequence writes it ("<PgUp>" shows as [PgUp]).
TEST(TypedKeysTest, KeysAreNamedAsTheSequenceWritesThem) {
  for (const char* name : {"PgUp", "PgDn", "Ins", "Del", "Esc"}) {
    const QByteArray encoded = EncodeSequenceText(QStringLiteral("<%1>").arg(QLatin1String(name)));
    EXPECT_EQ(PreviewText(TypedKeys(encoded, Layout("us"), Layout("us"))),
              QStringLiteral("[%1]").arg(QLatin1String(name)));
  }
}

TEST(LayoutChoicesTest, TheDesktopLayoutComesFirstAndOnce) {
  const QStringList choices = LayoutChoices(QStringLiteral("de"));
  EXPECT_EQ(choices.first(), u"de"_qs);
  // The desktop's layout must not be listed again among the general choices.
  EXPECT_EQ(choices.count(u"de"_qs), 1);
  for (const char* layout : {"us", "il", "fr", "ru", "ar"})
    EXPECT_TRUE(choices.contains(QString::fromLatin1(layout))) << layout;
  for (const QString& layout : choices)
    EXPECT_TRUE(TypingLayout(layout).IsValid()) << layout.toStdString();
}

TEST(LayoutChoicesTest, TheDesktopLayoutIsReadFromTheEnvironmentOrTheKeyboardFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("keyboard"));
  QFile keyboard(file);
  ASSERT_TRUE(keyboard.open(QIODevice::WriteOnly));
  // Layouts and variants pair up by position: il goes with lyx, us with an empty variant. The
  // first pair gives "il(lyx)".
  ASSERT_GT(keyboard.write("XKBMODEL=\"pc105\"\nXKBLAYOUT=\"il,us\"\nXKBVARIANT=\"lyx,\"\n"), 0);
  // Closing writes out the buffered text before DesktopLayout reads the file.
  keyboard.close();
  // The variable wins over the file, so it has to be gone for the file to count.
  qunsetenv("XKB_DEFAULT_LAYOUT");
  EXPECT_EQ(DesktopLayout(file), u"il(lyx)"_qs);
  EXPECT_EQ(DesktopLayout(dir.filePath(QStringLiteral("missing"))), u"us"_qs);
  qputenv("XKB_DEFAULT_LAYOUT", "fr");
  EXPECT_EQ(DesktopLayout(file), u"fr"_qs);
  qunsetenv("XKB_DEFAULT_LAYOUT");
}

}  // namespace
