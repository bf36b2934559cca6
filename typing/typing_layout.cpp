/*
 * Compiles one named keyboard layout with libxkbcommon in the constructor, then answers what a
 * single key press gives on it. A press goes from HID usage to evdev code to X keycode, is looked
 * up in a fresh state that holds just the wanted modifiers, and comes back as keysym, name and
 * text. When the constructor gives up early the keymap stays null, and presses then give an empty
 * result.
 */
#include "typing/typing_layout.h"

#include <xkbcommon/xkbcommon.h>

#include <QByteArray>
#include <memory>

#include "typing/hid_to_evdev.h"

namespace {

// X keycodes are the evdev codes plus 8.
constexpr uint32_t kEvdevToXkb = 8;
constexpr int kTextBufferSize = 16;
constexpr int kNameBufferSize = 64;

struct StateFree {
  void operator()(xkb_state* state) const { xkb_state_unref(state); }
};

// A modifier the keymap does not know is left out, since XKB_MOD_INVALID would be far too large a
// shift count.
xkb_mod_mask_t MaskOf(xkb_keymap* keymap, uint8_t modifiers) {
  xkb_mod_mask_t mask = 0;
  const auto add = [&](uint8_t bit, const char* name) {
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
    if ((modifiers & bit) != 0 && index != XKB_MOD_INVALID) mask |= 1u << index;
  };
  add(kReaderCtrl, XKB_MOD_NAME_CTRL);
  add(kReaderShift, XKB_MOD_NAME_SHIFT);
  add(kReaderAlt, XKB_MOD_NAME_ALT);
  return mask;
}

}  // namespace

TypingLayout::TypingLayout(const QString& name) : name_(name) {
  // Names are given in full, so that no XKB_DEFAULT_* variable changes the layout asked for; an
  // unknown name is told by IsValid, not by libxkbcommon's own log.
  context_ = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
  if (context_ == nullptr) return;
  xkb_context_set_log_level(context_, XKB_LOG_LEVEL_CRITICAL);
  QString layout = name.trimmed();
  QString variant;
  // For "de(nodeadkeys)" the parenthesis is at 2 and the size is 14, so the variant is the 10
  // characters from 3 and the layout is cut to "de".
  if (const qsizetype open = layout.indexOf(u'('); open > 0 && layout.endsWith(u')')) {
    variant = layout.mid(open + 1, layout.size() - open - 2);
    layout.truncate(open);
  }
  // A comma would make XKB load several layouts at once, while one object stands for one.
  const bool plain = !layout.isEmpty() && !layout.contains(u',') && !variant.contains(u',');
  if (!plain) return;
  // These arrays must outlive the compile call, because the names hold bare pointers into them.
  const QByteArray layout_name = layout.toUtf8();
  const QByteArray variant_name = variant.toUtf8();
  const xkb_rule_names names{"evdev", "pc105", layout_name.constData(), variant_name.constData(),
                             ""};
  keymap_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
}

TypingLayout::~TypingLayout() {
  xkb_keymap_unref(keymap_);
  xkb_context_unref(context_);
}

KeyResult TypingLayout::Press(uint8_t usage, uint8_t modifiers) const {
  KeyResult result;
  const uint32_t evdev = EvdevCodeOfUsage(usage);
  if (!IsValid() || evdev == 0) return result;
  const std::unique_ptr<xkb_state, StateFree> state(xkb_state_new(keymap_));
  if (state == nullptr) return result;
  // The mask goes in as held down; nothing is latched or locked, so Caps Lock plays no part.
  xkb_state_update_mask(state.get(), MaskOf(keymap_, modifiers), 0, 0, 0, 0, 0);
  result.keysym = xkb_state_key_get_one_sym(state.get(), evdev + kEvdevToXkb);
  char name[kNameBufferSize] = {};
  if (xkb_keysym_get_name(result.keysym, name, sizeof name) > 0)
    result.keysym_name = QString::fromUtf8(name);
  result.dead = result.keysym_name.startsWith(QStringLiteral("dead_"));
  char text[kTextBufferSize] = {};
  if (!result.dead && xkb_keysym_to_utf8(result.keysym, text, sizeof text) > 0)
    result.text = QString::fromUtf8(text);
  return result;
}
