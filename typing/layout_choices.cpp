/*
 * Finds the xkb layout the desktop uses and lists the layouts to choose from, with readable names
 * for them. DesktopLayout asks the environment, then the keyboard file, then falls back to "us";
 * LayoutChoices puts the layout it is given ahead of a fixed list. Both DesktopLayout and
 * LayoutDescriptions write a variant as "layout(variant)", so a choice can be looked up among the
 * descriptions as it stands.
 */
#include "typing/layout_choices.h"

#include <xkbcommon/xkbregistry.h>

#include <QFile>
#include <QRegularExpression>
#include <memory>

namespace {

// Bounds the read, so that an unexpectedly large file cannot fill memory; a setting past the first
// 64 KiB is not seen.
constexpr qint64 kLargestKeyboardFile = qint64{64} * 1024;

const QStringList& CommonLayouts() {
  static const QStringList layouts = {
      QStringLiteral("us"), QStringLiteral("il"), QStringLiteral("de"), QStringLiteral("fr"),
      QStringLiteral("ru"), QStringLiteral("ar"), QStringLiteral("gb"), QStringLiteral("es"),
      QStringLiteral("it"), QStringLiteral("pt"), QStringLiteral("ch"), QStringLiteral("be"),
      QStringLiteral("nl"), QStringLiteral("se"), QStringLiteral("pl"), QStringLiteral("cz"),
      QStringLiteral("tr"), QStringLiteral("gr"), QStringLiteral("ua"), QStringLiteral("jp")};
  return layouts;
}

QString FirstOf(const QString& list) { return list.section(u',', 0, 0).trimmed(); }

// Layouts and variants pair up by position, so the first of each belong together: "de,us" with
// "nodeadkeys," gives "de(nodeadkeys)". A variant without a layout gives an empty string, which
// DesktopLayout takes as not set.
QString WithVariant(const QString& layouts, const QString& variants) {
  QString layout = FirstOf(layouts);
  const QString variant = FirstOf(variants);
  if (layout.isEmpty() || variant.isEmpty()) return layout;
  return layout + u'(' + variant + u')';
}

// The value of NAME="value" (or NAME=value) in a shell-style settings file.
QString SettingOf(const QString& contents, const QString& name) {
  // With MultilineOption, ^ and $ match at each line. Only blanks may stand before the name, so a
  // line commented out with # does not match.
  const QRegularExpression line(QStringLiteral("^\\s*") + QRegularExpression::escape(name) +
                                    QStringLiteral("\\s*=\\s*\"?([^\"\\n]*)\"?\\s*$"),
                                QRegularExpression::MultilineOption);
  // The first matching line counts; with no match, captured(1) is empty.
  return line.match(contents).captured(1).trimmed();
}

}  // namespace

QStringList LayoutChoices(const QString& desktop_layout) {
  QStringList choices;
  if (!desktop_layout.isEmpty()) choices << desktop_layout;
  // A common layout that is also the desktop's is not listed twice. "de(nodeadkeys)" is another
  // string than "de", so both are then offered.
  for (const QString& layout : CommonLayouts())
    if (!choices.contains(layout)) choices << layout;
  return choices;
}

QHash<QString, QString> LayoutDescriptions() {
  QHash<QString, QString> descriptions;
  // The context owns the layouts walked below, so they are not released one by one and must not be
  // used after it goes.
  const std::unique_ptr<rxkb_context, decltype(&rxkb_context_unref)> registry(
      rxkb_context_new(RXKB_CONTEXT_NO_FLAGS), &rxkb_context_unref);
  if (!registry || !rxkb_context_parse_default_ruleset(registry.get())) return descriptions;
  for (rxkb_layout* layout = rxkb_layout_first(registry.get()); layout != nullptr;
       layout = rxkb_layout_next(layout)) {
    const char* description = rxkb_layout_get_description(layout);
    if (description == nullptr) continue;
    QString name = QString::fromUtf8(rxkb_layout_get_name(layout));
    if (const char* variant = rxkb_layout_get_variant(layout); variant != nullptr)
      name += u'(' + QString::fromUtf8(variant) + u')';
    descriptions.insert(name, QString::fromUtf8(description));
  }
  return descriptions;
}

QString DesktopLayout(const QString& keyboard_file) {
  // A layout from the environment is never joined with a variant from the file: each source is
  // used whole or passed over.
  QString from_environment = WithVariant(qEnvironmentVariable("XKB_DEFAULT_LAYOUT"),
                                         qEnvironmentVariable("XKB_DEFAULT_VARIANT"));
  if (!from_environment.isEmpty()) return from_environment;
  QFile file(keyboard_file);
  if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    const QString contents = QString::fromUtf8(file.read(kLargestKeyboardFile));
    QString from_file = WithVariant(SettingOf(contents, QStringLiteral("XKBLAYOUT")),
                                    SettingOf(contents, QStringLiteral("XKBVARIANT")));
    if (!from_file.isEmpty()) return from_file;
  }
  return QStringLiteral("us");
}
