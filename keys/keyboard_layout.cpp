/*
 * Answers what a key types without Shift, using keymaps that libxkbcommon compiles from layout
 * names. The constructor compiles once, and a failure leaves the keymap null, which the public
 * queries check before they touch it. Those queries pick a key and a group, then leave the
 * conversion to text to TextAt. The session layout and the US layout are each built on first use
 * and shared from then on.
 */
#include "keys/keyboard_layout.h"

#include <xkbcommon/xkbcommon.h>

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {

constexpr uint32_t kShiftLevel = 1;
constexpr int kUtf8BufferSize = 16;

QString SystemKeyboardSetting(const QString& name) {
  QFile file(QStringLiteral("/etc/default/keyboard"));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  // The name goes into the pattern unescaped, so it must hold no regex characters. Quotes are
  // optional, and a line starting with "#" does not match: XKBLAYOUT="us,il" gives us,il.
  const QRegularExpression line(QStringLiteral("^\\s*%1\\s*=\\s*\"?([^\"]*)\"?\\s*$").arg(name));
  QTextStream stream(&file);
  while (!stream.atEnd()) {
    const QRegularExpressionMatch match = line.match(stream.readLine());
    if (match.hasMatch()) return match.captured(1).trimmed();
  }
  return {};
}

}  // namespace

KeyboardLayout::KeyboardLayout(const QString& layout, const QString& variant) {
  // Names are given in full, so that no XKB_DEFAULT_* variable can change a layout asked for.
  context_ = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
  if (context_ == nullptr) return;
  const QByteArray layout_name = layout.toUtf8();
  const QByteArray variant_name = variant.toUtf8();
  // The struct holds bare pointers into the two byte arrays, which must therefore live until the
  // keymap is compiled.
  const xkb_rule_names names{"evdev", "pc105", layout_name.constData(), variant_name.constData(),
                             ""};
  keymap_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
}

KeyboardLayout::~KeyboardLayout() {
  // Both unref calls accept null, so a construction that failed halfway is released in the same
  // way.
  xkb_keymap_unref(keymap_);
  xkb_context_unref(context_);
}

QString KeyboardLayout::TextAt(uint32_t keycode, uint32_t group, uint32_t level) const {
  const xkb_keysym_t* syms = nullptr;
  // A level with no keysym or with several has no single text and gives an empty result. The
  // keysyms belong to the keymap and are not freed here.
  if (xkb_keymap_key_get_syms_by_level(keymap_, keycode, group, level, &syms) != 1) return {};
  char text[kUtf8BufferSize] = {};
  // Zero means that the keysym has no text, as for Shift, and a negative result that the buffer is
  // too small.
  if (xkb_keysym_to_utf8(syms[0], text, sizeof text) <= 0) return {};
  return QString::fromUtf8(text);
}

bool KeyboardLayout::GroupTypes(uint32_t keycode, uint32_t group, uint32_t keysym) const {
  const uint32_t levels = xkb_keymap_num_levels_for_key(keymap_, keycode, group);
  for (uint32_t level = 0; level < levels; ++level) {
    const xkb_keysym_t* syms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(keymap_, keycode, group, level, &syms);
    for (int i = 0; i < count; ++i)
      if (syms[i] == keysym) return true;
  }
  return false;
}

QString KeyboardLayout::UnshiftedText(uint32_t keycode, uint32_t typed_keysym) const {
  if (!IsValid() || !xkb_keycode_is_legal_x11(keycode)) return {};
  const uint32_t groups = xkb_keymap_num_layouts_for_key(keymap_, keycode);
  // With "us,il", a typed Hebrew keysym is missing from group 0 and found in group 1, so the
  // Hebrew text is returned. Running past the last group falls back to group 0.
  uint32_t group = 0;
  while (typed_keysym != 0 && group < groups && !GroupTypes(keycode, group, typed_keysym)) ++group;
  return TextAt(keycode, group < groups ? group : 0, 0);
}

QString KeyboardLayout::UnshiftedTextOfKeyTyping(char32_t character) const {
  if (!IsValid()) return {};
  const xkb_keysym_t wanted = xkb_utf32_to_keysym(character);
  if (wanted == XKB_KEY_NoSymbol) return {};
  // Main keys come before the extra key of 105-key boards, so "<" is found on the comma key.
  for (uint32_t keycode = xkb_keymap_min_keycode(keymap_);
       keycode <= xkb_keymap_max_keycode(keymap_); ++keycode) {
    // Only the plain and Shift levels are searched: on a US layout "!" is found at level 1 of the
    // "1" key, and the answer is "1".
    for (uint32_t level = 0; level <= kShiftLevel; ++level) {
      const xkb_keysym_t* syms = nullptr;
      if (xkb_keymap_key_get_syms_by_level(keymap_, keycode, 0, level, &syms) == 1 &&
          syms[0] == wanted)
        return TextAt(keycode, 0, 0);
    }
  }
  return {};
}

LayoutNames SessionLayoutNames() {
  // Layout and variant are taken from the same source, so a variant is not paired with a layout it
  // was not set for.
  const QString from_environment = qEnvironmentVariable("XKB_DEFAULT_LAYOUT");
  if (!from_environment.isEmpty())
    return {from_environment, qEnvironmentVariable("XKB_DEFAULT_VARIANT")};
  const QString from_system = SystemKeyboardSetting(QStringLiteral("XKBLAYOUT"));
  if (!from_system.isEmpty())
    return {from_system, SystemKeyboardSetting(QStringLiteral("XKBVARIANT"))};
  return {QStringLiteral("us"), {}};
}

const KeyboardLayout& SessionKeyboardLayout() {
  // Both statics are set once, names first because the layout is built from them; later changes to
  // the settings are not seen.
  static const LayoutNames names = SessionLayoutNames();
  static const KeyboardLayout layout(names.layout, names.variant);
  return layout;
}

const KeyboardLayout& UsKeyboardLayout() {
  static const KeyboardLayout layout(QStringLiteral("us"));
  return layout;
}
