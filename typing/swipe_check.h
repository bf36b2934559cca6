#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "setup/records.h"
#include "typing/swipe_keys.h"

class TypingLayout;

// What a setup has the reader type for a card: the Track 2 preamble and postamble texts and the
// fields that shape the card's data.
struct SwipeExpectation {
  QString preamble;
  QString postamble;
  int min_chars = 1;
  int max_chars = 37;
  // Counted from 1, as the window shows it.
  int from_pos = 1;
  int chars_to_send = 37;
  // A checksum (or the BF checksum) adds a character after the data.
  bool checksum = false;
};

// The expectation of a setup record with its Track 2 sequence texts (a setup file's, the window's,
// or a reader's memory read back into a setup).
SwipeExpectation ExpectationOfSetup(const T_setup_data& setup, const QString& preamble,
                                    const QString& postamble);

enum class SwipePart { kPreamble, kData, kPostamble };

// One part of a swipe: what came, what was expected, and what it typed.
struct SwipePartCheck {
  SwipePart part = SwipePart::kPreamble;
  bool as_expected = true;
  // The keys expected (none for the data: it is the card's) and the keys that came.
  QList<SwipeKey> expected;
  QList<SwipeKey> arrived;
  // What the keys that came typed on the chosen layout (the typed preview's text).
  QString typed;
  // Each difference as a sentence in the user's language; empty when as expected.
  QStringList differences;
  // How the part was judged, in the user's language (the data's is loose and says so).
  QString rule;
};

struct SwipeCheck {
  std::array<SwipePartCheck, 3> parts;
  QString layout;
  bool Matched() const;
  const SwipePartCheck& Part(SwipePart part) const { return parts.at(static_cast<int>(part)); }
};

// Splits the keys of one swipe into preamble, data and postamble and checks each: the preamble
// and postamble key by key; the data loosely (its length against the Track 2 limits and window,
// one more character with a checksum; its characters as Track 2 characters), because what the
// reader makes of the card lies with its firmware. Each part is also typed on `layout`, and a
// part whose keys are right but type on `layout` what they do not type on `us` is a difference
// of the layout, named as one.
SwipeCheck CheckSwipe(const SwipeExpectation& expectation, const QList<SwipeKey>& arrived,
                      const TypingLayout& layout, const TypingLayout& us);

// A pause this long after the last key ends a swipe that no postamble ended.
inline constexpr int kSwipePauseMs = 500;

// Whether the keys so far make a whole swipe: data after the preamble, ended by the whole
// postamble. With an empty postamble only a pause ends a swipe.
bool SwipeComplete(const SwipeExpectation& expectation, const QList<SwipeKey>& arrived);

// The name of a part, in the user's language.
QString SwipePartName(SwipePart part);
// One line for the swipe: a tick or a cross per part, with its differences.
QString SwipeCheckLine(const SwipeCheck& check);
