/*
 * Reports whether this user can use the reader and what to do about it. GatherAccessFacts collects
 * the state of the nodes, the udev rule and udevd, AdviseOnAccess draws a finding from it, and
 * both results go to FactsAsJson or FactsAsText for printing. The facts about the reader's
 * keyboard are not part of that collection: each printer looks them up itself through
 * ReaderEventDeviceFacts. The exit status depends on the advice and on whether a reader was found,
 * not on the output form.
 */
#include <unistd.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

#include "cli/cli_output.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "cli/reader_event_device.h"
#include "core/system_text.h"
#include "startup/reader_access.h"

namespace {

// Writes the mode in octal, filled with zeros to at least four digits: decimal 432 becomes "0660".
// Four is a minimum width and no bits are masked off, so a larger value shows more digits.
QString Mode(unsigned mode) { return QStringLiteral("%1").arg(mode, 4, 8, QChar(u'0')); }

QString YesNo(bool yes) { return yes ? QStringLiteral("yes") : QStringLiteral("no"); }

// Keeps "not known" apart from "no": an empty optional becomes JSON null, not false.
QJsonValue OptionalBool(const std::optional<bool>& value) {
  return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// The reader's keyboard, which check-swipe listens to: the udev rule grants it as it does the
// hidraw node.
struct EventDeviceFacts {
  QString node;
  bool can_read = false;
};

std::optional<EventDeviceFacts> ReaderEventDeviceFacts(const AccessFacts& facts) {
  // The order matters: facts.reader may be empty and is dereferenced only after that has been
  // ruled out. A reader whose node does not exist has no keyboard to look up either.
  if (!facts.reader || !facts.reader->exists) return std::nullopt;
  QString error;
  const ReaderEventDevice device = EventDeviceOfHidraw(facts.reader->node, &error);
  // The error text is not passed on; a keyboard that cannot be found is simply absent, as null in
  // the JSON and as a left-out section in the text.
  if (device.path.isEmpty()) return std::nullopt;
  // access() asks the system about this process's real user without opening the device, so no key
  // events are taken from it.
  return EventDeviceFacts{device.path,
                          access(QFile::encodeName(device.path).constData(), R_OK) == 0};
}

QJsonObject FactsAsJson(const AccessFacts& facts, const AccessAdvice& advice) {
  QJsonArray nodes;
  for (const HidrawNodeFacts& node : facts.nodes)
    nodes.append(QJsonObject{{"node", node.node}, {"name", node.name}, {"reader", node.reader}});
  // The key "reader" is in the object even when no reader was found, with null as its value, so
  // scripts can test the value instead of the key's presence. "event_device" below works the same
  // way.
  QJsonValue reader(QJsonValue::Null);
  if (facts.reader) {
    const ReaderNodeFacts& r = *facts.reader;
    // open_error is turned into text only when the open failed; for a node that can be opened,
    // "open_error" is an empty string.
    reader = QJsonObject{
        {"node", r.node},
        {"exists", r.exists},
        {"owner", r.owner},
        {"group", r.group},
        {"mode", Mode(r.mode)},
        {"can_open", r.can_open},
        {"open_error",
         r.can_open ? QString() : QString::fromLocal8Bit(std::strerror(r.open_error))},
        {"in_group", r.in_group},
        {"acl_grants_user", r.acl_grants_user},
        {"uaccess_tag", OptionalBool(r.uaccess_tag)},
    };
  }
  QJsonValue event_device(QJsonValue::Null);
  if (const std::optional<EventDeviceFacts> keyboard = ReaderEventDeviceFacts(facts))
    event_device = QJsonObject{{"node", keyboard->node}, {"can_read", keyboard->can_read}};
  QJsonArray copies;
  for (const UdevRuleCopy& copy : facts.rule_copies)
    copies.append(
        QJsonObject{{"path", copy.path}, {"masked", copy.masked}, {"grants", copy.grants}});
  // "used" is the path of the first entry in rule_copies, so the list must arrive with the copy
  // that udev uses in front. With no copies, "installed" is false and "used" is null.
  return {
      {"nodes", nodes},
      {"reader", reader},
      {"event_device", event_device},
      {"udev_rule",
       QJsonObject{{"installed", !facts.rule_copies.empty()},
                   {"used", facts.rule_copies.empty() ? QJsonValue(QJsonValue::Null)
                                                      : QJsonValue(facts.rule_copies.front().path)},
                   {"copies", copies}}},
      {"udevd_runs", facts.udevd_runs},
      {"hotplug", facts.hotplug},
      {"usable", advice.usable},
      {"finding", advice.finding},
      {"next_step", advice.next_step},
  };
}

QString FactsAsText(const AccessFacts& facts, const AccessAdvice& advice) {
  QString text = QStringLiteral("hidraw nodes:\n");
  if (facts.nodes.empty()) text += QStringLiteral("  none\n");
  // The three texts go into one arg() call, which fills all places at once. With chained calls, a
  // device name that contains "%3" would have its own text replaced.
  for (const HidrawNodeFacts& node : facts.nodes)
    text += QStringLiteral("  %1  %2%3\n")
                .arg(EscapedSystemText(node.node), EscapedSystemText(node.name),
                     node.reader ? QStringLiteral("  [reader]") : QString());
  if (facts.reader) {
    const ReaderNodeFacts& r = *facts.reader;
    text += QStringLiteral("Reader %1:\n").arg(EscapedSystemText(r.node));
    // For a node that does not exist, only the heading with its path is printed, as owner, mode
    // and the open result would describe nothing. The JSON form gives these members regardless,
    // next to "exists".
    if (r.exists) {
      text += QStringLiteral("  owner %1, group %2, mode %3\n").arg(r.owner, r.group, Mode(r.mode));
      text += QStringLiteral("  this user can open it: %1\n")
                  .arg(r.can_open ? QStringLiteral("yes")
                                  : QStringLiteral("no (%1)").arg(
                                        QString::fromLocal8Bit(std::strerror(r.open_error))));
      text += QStringLiteral("  in the node's group: %1\n").arg(YesNo(r.in_group));
      text += QStringLiteral("  access list entry for this user (from uaccess): %1\n")
                  .arg(YesNo(r.acl_grants_user));
      // Three answers are possible: yes, no, and unknown when the optional is empty.
      text += QStringLiteral("  tagged uaccess by udev: %1\n")
                  .arg(r.uaccess_tag ? YesNo(*r.uaccess_tag)
                                     : QStringLiteral("unknown (udev has no record of it)"));
    }
  }
  if (const std::optional<EventDeviceFacts> keyboard = ReaderEventDeviceFacts(facts))
    text += QStringLiteral(
                "Reader's keyboard %1 (check-swipe listens there; the udev rule grants "
                "it as it does the hidraw node):\n  this user can read it: %2\n")
                .arg(EscapedSystemText(keyboard->node), YesNo(keyboard->can_read));
  text += QStringLiteral("udev rule %1:\n").arg(kUdevRuleName);
  if (facts.rule_copies.empty()) text += QStringLiteral("  not installed\n");
  bool first = true;
  for (const UdevRuleCopy& copy : facts.rule_copies) {
    // Relies on the same order as "used" in the JSON: the first copy counts and later ones are
    // hidden by it. A masking copy in front reads "used, masks the rule"; "grants nothing" is
    // added only to copies that do not mask, since a mask grants nothing anyway.
    QString notes = first ? QStringLiteral("used") : QStringLiteral("hidden by the one above");
    if (copy.masked) notes += QStringLiteral(", masks the rule");
    if (!copy.masked && !copy.grants) notes += QStringLiteral(", grants nothing");
    text += QStringLiteral("  %1  (%2)\n").arg(copy.path, notes);
    first = false;
  }
  text += QStringLiteral("udevd: %1\n")
              .arg(facts.udevd_runs ? QStringLiteral("runs") : QStringLiteral("does not run"));
  text += QStringLiteral("Hotplug heard through: %1\n").arg(facts.hotplug);
  text += QStringLiteral("\n%1\nTo do: %2\n").arg(advice.finding, advice.next_step);
  return text;
}

// The empty progress label marks a command that does not talk to the reader, so it has no --device
// or --emulate-reader option.
class DoctorCommand : public Command {
 public:
  DoctorCommand()
      : Command({QStringLiteral("doctor"),
                 QStringLiteral("[options]"),
                 QStringLiteral("why the reader can or cannot be used, and what to do"),
                 QStringLiteral(
                     "Lists the hidraw nodes and tells which is the reader; for the reader, its "
                     "owner and mode, whether this user can open it and why not (the access list "
                     "that udev's uaccess adds), whether this user can read the reader's keyboard "
                     "event device (for check-swipe), whether the udev rule is installed and which "
                     "copy "
                     "udev uses, whether udevd runs and how device arrivals are heard of; then "
                     "the one thing to do."),
                 {kExitOk, kExitFailure, kExitReaderNotFound},
                 QString()}) {
    AddSwitch(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
  }

 protected:
  int Execute() override {
    if (!Operands().isEmpty()) return UsageError(QStringLiteral("takes no file or other argument"));
    // The facts are gathered once, so the advice, the printed report and the exit status all rest
    // on the same AccessFacts.
    const AccessFacts facts = GatherAccessFacts();
    const AccessAdvice advice = AdviseOnAccess(facts);
    if (IsSet(QStringLiteral("json")))
      Output().Out(QString::fromUtf8(
          QJsonDocument(FactsAsJson(facts, advice)).toJson(QJsonDocument::Compact)));
    else
      Output().Out(FactsAsText(facts, advice));
    // The advice decides first. If the reader is not usable, the status tells a reader that was
    // found but cannot be used (kExitFailure) from none found (kExitReaderNotFound).
    if (advice.usable) return kExitOk;
    return facts.reader ? kExitFailure : kExitReaderNotFound;
  }
};

}  // namespace

std::unique_ptr<Command> MakeDoctorCommand() { return std::make_unique<DoctorCommand>(); }
