/*
 * Judges the keys of one swipe against what a setup should make the reader type. CheckSwipe turns
 * the expected texts into keys, finds where the data begins and ends, has the outer parts compared
 * exactly and the data loosely, and then types each part on the chosen layout. SwipeComplete is a
 * separate, cheaper test for keys still arriving. SwipeCheckLine turns the finished check into one
 * line of text.
 */
#include "typing/swipe_check.h"

#include <QCoreApplication>
#include <algorithm>

#include "core/message_text.h"
#include "keys/sequence_encoder.h"
#include "typing/typed_keys.h"
#include "typing/typing_layout.h"

namespace {

constexpr char16_t kTick = u'\u2714';
constexpr char16_t kCross = u'\u2718';

// The characters of ISO Track 2 as a keyboard types them: digits, the separators and sentinels.
bool IsTrack2Key(const SwipeKey& key, const TypingLayout& us) {
  // Shift is allowed, because some of these characters, such as '?', need it on the US layout.
  if (key.usage == 0 || (key.modifiers & (kReaderCtrl | kReaderAlt)) != 0) return false;
  const QString text = us.Press(key.usage, key.modifiers).text;
  // The range '0' to '?' is sixteen characters in a row: the ten digits and : ; < = > ?. A '%'
  // lies below it and a letter above, so neither counts.
  return text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'?';
}

bool HasTrack2Key(const QList<SwipeKey>& keys, const TypingLayout& us) {
  return std::any_of(keys.begin(), keys.end(),
                     [&](const SwipeKey& key) { return IsTrack2Key(key, us); });
}

// An empty start matches whatever arrived, so without a preamble the data begins at key 0.
bool StartsWith(const QList<SwipeKey>& keys, const QList<SwipeKey>& start) {
  return keys.size() >= start.size() && keys.mid(0, start.size()) == start;
}

// Where the data begins: after the expected preamble when it came; else, for a preamble of no
// Track 2 characters, at the first Track 2 character; else as many keys in as it has.
qsizetype DataStart(const QList<SwipeKey>& arrived, const QList<SwipeKey>& preamble,
                    const TypingLayout& us) {
  if (StartsWith(arrived, preamble)) return preamble.size();
  // If <Tab> was expected and <Esc> came, the data still begins at the first digit, so the wrong
  // key is reported in the preamble and does not shift the data. A preamble that has digits itself
  // cannot be told from the data this way, hence the plain count below.
  if (!HasTrack2Key(preamble, us)) {
    const auto first = std::find_if(arrived.begin(), arrived.end(),
                                    [&](const SwipeKey& key) { return IsTrack2Key(key, us); });
    // If no Track 2 key came, this is the size of the list: all keys go to the preamble and the
    // data is empty.
    return first - arrived.begin();
  }
  return std::min(preamble.size(), arrived.size());
}

// Where the postamble begins, likewise from the end.
qsizetype PostambleStart(const QList<SwipeKey>& arrived, qsizetype data_start,
                         const QList<SwipeKey>& postamble, const TypingLayout& us) {
  // Negative when fewer keys came than the postamble has. The test against data_start comes before
  // mid() for that reason, and also keeps the postamble from overlapping the preamble.
  const qsizetype from_end = arrived.size() - postamble.size();
  if (from_end >= data_start && arrived.mid(from_end) == postamble) return from_end;
  if (!HasTrack2Key(postamble, us)) {
    // Only reached when the expected postamble is not at the end. The data then stops at its first
    // foreign key, and all that follows is judged as postamble.
    const auto end = std::find_if(arrived.begin() + data_start, arrived.end(),
                                  [&](const SwipeKey& key) { return !IsTrack2Key(key, us); });
    return end - arrived.begin();
  }
  // Five keys with data_start 2 and a postamble of four give from_end 1; the maximum makes it 2,
  // so that the data's length cannot be negative.
  return std::max(data_start, from_end);
}

QString Keys(const QList<SwipeKey>& keys) { return IsolatedText(KeysNotation(keys)); }

// What the part typed on the layout, and a difference when the same keys type otherwise on the
// US layout, which the sequence notation is written in.
// The card's characters are counted, never named.
void TypeOnLayout(SwipePartCheck& check, const TypingLayout& layout, const TypingLayout& us) {
  // EncodedKeys drops keys with usage 0, so `typed` covers only keys the reader can type.
  const QList<TypedKey> typed = TypedKeys(EncodedKeys(check.arrived), layout, us);
  check.typed = PreviewText(typed);
  const auto differing = static_cast<int>(
      std::count_if(typed.begin(), typed.end(), [](const TypedKey& key) { return key.differs; }));
  if (differing == 0) return;
  // Right keys can still fail the part here, so this must run after the keys themselves have been
  // judged.
  check.as_expected = false;
  if (check.part == SwipePart::kData) {
    check.differences << QCoreApplication::translate(
                             "SwipeCheck",
                             "%1 of its characters type otherwise on %2 than on the US layout")
                             .arg(differing)
                             .arg(IsolatedText(layout.Name()));
    return;
  }
  QString expected;
  // Joins the US text of the whole part, not just of the differing keys, so that it lines up with
  // check.typed in the message.
  for (const TypedKey& key : typed) expected += key.us_shown;
  check.differences << QCoreApplication::translate("SwipeCheck",
                                                   "types %1 on %2 where the setup expects %3")
                           .arg(IsolatedText(check.typed), IsolatedText(layout.Name()),
                                IsolatedText(expected));
}

SwipePartCheck KeyByKey(SwipePart part, const QList<SwipeKey>& expected,
                        const QList<SwipeKey>& arrived) {
  SwipePartCheck check;
  check.part = part;
  check.expected = expected;
  check.arrived = arrived;
  check.rule = QCoreApplication::translate("SwipeCheck", "checked key by key");
  // Keys are equal by usage and modifiers; names count only for keys with usage 0. Two empty lists
  // are equal too, so below at most one side is empty.
  if (arrived == expected) return check;
  check.as_expected = false;
  if (arrived.isEmpty())
    check.differences << QCoreApplication::translate("SwipeCheck", "expected %1, nothing came")
                             .arg(Keys(expected));
  else if (expected.isEmpty())
    check.differences << QCoreApplication::translate("SwipeCheck", "expected nothing, came %1")
                             .arg(Keys(arrived));
  else
    check.differences << QCoreApplication::translate("SwipeCheck", "expected %1, came %2")
                             .arg(Keys(expected), Keys(arrived));
  return check;
}

// The data is the card's: only its length and its characters are known to the setup. The
// digits themselves are never named, so that a result can be shown or kept without them.
SwipePartCheck LooseData(const SwipeExpectation& expectation, const QList<SwipeKey>& arrived,
                         const TypingLayout& us) {
  SwipePartCheck check;
  check.part = SwipePart::kData;
  check.arrived = arrived;
  // from_pos counts from 1, so 1 skips nothing and 5 skips four characters; 0 also skips nothing.
  const int skipped = std::max(0, expectation.from_pos - 1);
  const int extra = expectation.checksum ? 1 : 0;
  // With chars_to_send 37, max_chars 37, from_pos 5 and a checksum: min(37, 37 - 4) + 1 = 34. The
  // inner maximum stops a start past max_chars from giving a negative count.
  const int most =
      std::min(expectation.chars_to_send, std::max(0, expectation.max_chars - skipped)) + extra;
  // With min_chars 10 and from_pos 5: min(37, 10 - 4) = 6. The lower limit is never below 1 and
  // leaves the checksum character out.
  const int least =
      std::max(1, std::min(expectation.chars_to_send, expectation.min_chars - skipped));
  check.rule = QCoreApplication::translate(
                   "SwipeCheck",
                   "checked loosely, as the reader's firmware decides what it sends of the card: "
                   "%1 to %2 Track 2 characters")
                   .arg(least)
                   .arg(most);
  const auto length = static_cast<int>(arrived.size());
  // At most one of the three length differences is added; the count of foreign characters below
  // may join it.
  if (length == 0)
    check.differences << QCoreApplication::translate("SwipeCheck", "no card data came");
  else if (length < least)
    check.differences << QCoreApplication::translate("SwipeCheck",
                                                     "%1 characters came, at least %2 expected")
                             .arg(length)
                             .arg(least);
  else if (length > most)
    check.differences << QCoreApplication::translate("SwipeCheck",
                                                     "%1 characters came, at most %2 expected")
                             .arg(length)
                             .arg(most);
  const auto foreign = static_cast<int>(std::count_if(
      arrived.begin(), arrived.end(), [&](const SwipeKey& key) { return !IsTrack2Key(key, us); }));
  if (foreign > 0)
    check.differences << QCoreApplication::translate("SwipeCheck",
                                                     "%1 of them not Track 2 characters")
                             .arg(foreign);
  // Comes last, since each difference added above must make the part fail.
  check.as_expected = check.differences.isEmpty();
  return check;
}

}  // namespace

SwipeExpectation ExpectationOfSetup(const T_setup_data& setup, const QString& preamble,
                                    const QString& postamble) {
  SwipeExpectation expectation;
  expectation.preamble = preamble;
  expectation.postamble = postamble;
  expectation.min_chars = setup.min_chars;
  expectation.max_chars = setup.max_chars;
  expectation.from_pos = setup.from_pos;
  expectation.chars_to_send = setup.chars_to_send;
  // Either checksum, or both, allows just one more character in LooseData.
  expectation.checksum = setup.checksum != 0 || setup.bf_checksum != 0;
  return expectation;
}

bool SwipeCheck::Matched() const {
  return std::all_of(parts.begin(), parts.end(),
                     [](const SwipePartCheck& part) { return part.as_expected; });
}

SwipeCheck CheckSwipe(const SwipeExpectation& expectation, const QList<SwipeKey>& arrived,
                      const TypingLayout& layout, const TypingLayout& us) {
  const QList<SwipeKey> preamble = KeysOfEncodedSequence(EncodeSequenceText(expectation.preamble));
  const QList<SwipeKey> postamble =
      KeysOfEncodedSequence(EncodeSequenceText(expectation.postamble));
  // data_start is needed to find data_end, and 0 <= data_start <= data_end <= arrived.size() holds
  // for both. The three mid() calls below therefore put each key in exactly one part.
  const qsizetype data_start = DataStart(arrived, preamble, us);
  const qsizetype data_end = PostambleStart(arrived, data_start, postamble, us);
  SwipeCheck check;
  check.layout = layout.Name();
  // The indices must follow the order of SwipePart, because SwipeCheck::Part uses the enum value
  // as the index.
  check.parts[0] = KeyByKey(SwipePart::kPreamble, preamble, arrived.mid(0, data_start));
  check.parts[1] = LooseData(expectation, arrived.mid(data_start, data_end - data_start), us);
  check.parts[2] = KeyByKey(SwipePart::kPostamble, postamble, arrived.mid(data_end));
  for (SwipePartCheck& part : check.parts) {
    // A layout is judged on keys that are right; wrong keys are told as such.
    if (part.as_expected)
      TypeOnLayout(part, layout, us);
    else
      part.typed = PreviewText(TypedKeys(EncodedKeys(part.arrived), layout, us));
  }
  return check;
}

bool SwipeComplete(const SwipeExpectation& expectation, const QList<SwipeKey>& arrived) {
  const QList<SwipeKey> preamble = KeysOfEncodedSequence(EncodeSequenceText(expectation.preamble));
  const QList<SwipeKey> postamble =
      KeysOfEncodedSequence(EncodeSequenceText(expectation.postamble));
  // At least one data key is required: with one key each for preamble and postamble, a swipe needs
  // three. The preamble is only counted, not compared, so a swipe with a wrong preamble still
  // completes and can be checked.
  if (postamble.isEmpty() || arrived.size() <= preamble.size() + postamble.size()) return false;
  return arrived.mid(arrived.size() - postamble.size()) == postamble;
}

QString SwipePartName(SwipePart part) {
  // Without a default case, a compiler can warn when a new part has no name here; a value outside
  // the enum gives an empty string.
  switch (part) {
    case SwipePart::kPreamble:
      return QCoreApplication::translate("SwipeCheck", "Preamble");
    case SwipePart::kData:
      return QCoreApplication::translate("SwipeCheck", "Data");
    case SwipePart::kPostamble:
      return QCoreApplication::translate("SwipeCheck", "Postamble");
  }
  return {};
}

QString SwipeCheckLine(const SwipeCheck& check) {
  QStringList parts;
  for (const SwipePartCheck& part : check.parts) {
    QString text = QString(part.as_expected ? kTick : kCross) + u' ' + SwipePartName(part.part);
    if (!part.as_expected)
      text += QCoreApplication::translate("SwipeCheck", ": ") +
              part.differences.join(QCoreApplication::translate("SwipeCheck", "; "));
    parts << text;
  }
  // Wide spaces separate the parts, as a single part may hold several differences joined with ";
  // ".
  return parts.join(QStringLiteral("   "));
}
