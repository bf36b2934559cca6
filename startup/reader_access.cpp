/*
 * Explains in two stages why a HID reader can or cannot be opened. GatherAccessFacts collects
 * facts from sysfs, the device node and udev's rules and database, all below a root folder.
 * AdviseOnAccess then turns them into one finding and one next step without touching the system.
 * Files that cannot be read leave empty or default facts instead of stopping the gathering.
 */
#include "startup/reader_access.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "backends/hidraw/report_descriptor.h"
#include "backends/hidraw/udev_monitor.h"
#include "device/device_identity.h"

namespace {

// Where udev looks for rules, the folder it prefers first; a file of the same name in an earlier
// folder hides the later ones.
const QStringList kRuleFolders = {
    QStringLiteral("/etc/udev/rules.d"), QStringLiteral("/run/udev/rules.d"),
    QStringLiteral("/usr/local/lib/udev/rules.d"), QStringLiteral("/usr/lib/udev/rules.d"),
    QStringLiteral("/lib/udev/rules.d")};

// An unreadable file and an empty one give the same result.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A KEY=value line of a uevent file.
QString UeventValue(const QByteArray& uevent, const QByteArray& key) {
  // The '=' is part of the match, so a longer key that merely begins with this one is not taken
  // for it.
  for (const QByteArray& line : uevent.split('\n'))
    if (line.startsWith(key + '=')) return QString::fromUtf8(line.mid(key.size() + 1));
  return {};
}

HidrawNodeFacts NodeFacts(const QString& root, const QString& name) {
  const QString device =
      root + QStringLiteral("/sys/class/hidraw/") + name + QStringLiteral("/device/");
  const QByteArray uevent = ReadFile(device + QStringLiteral("uevent"));
  // HID_ID is bus:vendor:product, each in hexadecimal.
  const QStringList id = UeventValue(uevent, "HID_ID").split(u':');
  // An id of 0003:00001234:0000ABCD gives vendor 0x1234 and product 0xABCD. When the line is
  // missing or has too few parts, value() returns an empty text and the number becomes 0.
  const auto vendor = static_cast<uint16_t>(id.value(1).toUInt(nullptr, 16));
  const auto product = static_cast<uint16_t>(id.value(2).toUInt(nullptr, 16));
  const QByteArray descriptor = ReadFile(device + QStringLiteral("report_descriptor"));
  const int feature_length = FeatureReportByteLength(
      {reinterpret_cast<const uint8_t*>(descriptor.constData()), size_t(descriptor.size())});
  HidrawNodeFacts facts;
  facts.node = QStringLiteral("/dev/") + name;
  facts.name = DeviceName(UeventValue(uevent, "HID_NAME"), vendor, product);
  facts.reader = LooksLikeReader(facts.name, feature_length);
  return facts;
}

bool InGroup(gid_t group) {
  // The effective group need not be among the supplementary groups that getgroups lists, so it is
  // tested by itself.
  if (getegid() == group) return true;
  // A size of 0 asks for the number of groups only. Should the second call fail, it returns -1,
  // the loop does not run and the answer is false.
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int got = getgroups(count, groups.data());
  for (int i = 0; i < got; ++i)
    if (groups[static_cast<size_t>(i)] == group) return true;
  return false;
}

// When stat fails, only the node's name and the error are filled in and the other facts keep their
// defaults. AdviseOnAccess relies on this: can_open can be true only for a node that exists.
ReaderNodeFacts ReaderFacts(const QString& root, const QString& node) {
  ReaderNodeFacts facts;
  facts.node = node;
  const QByteArray path = QFile::encodeName(root + node);
  struct stat status {};
  if (::stat(path.constData(), &status) != 0) {
    facts.open_error = errno;
    return facts;
  }
  facts.exists = true;
  // Drops the file type and keeps the permission, set-id and sticky bits.
  facts.mode = status.st_mode & 07777;
  // An id without an account entry gives null and is shown as a number; the group is handled
  // alike.
  const passwd* owner = getpwuid(status.st_uid);
  facts.owner =
      owner != nullptr ? QString::fromLocal8Bit(owner->pw_name) : QString::number(status.st_uid);
  const group* node_group = getgrgid(status.st_gid);
  facts.group = node_group != nullptr ? QString::fromLocal8Bit(node_group->gr_name)
                                      : QString::number(status.st_gid);
  facts.in_group = InGroup(status.st_gid);
  facts.can_open = ::access(path.constData(), R_OK | W_OK) == 0;
  // errno has to be kept at once, before the calls below change it.
  if (!facts.can_open) facts.open_error = errno;
  QByteArray acl(1024, '\0');
  const ssize_t acl_size = ::getxattr(path.constData(), "system.posix_acl_access", acl.data(),
                                      static_cast<size_t>(acl.size()));
  // Without such an attribute getxattr returns -1 and the fact stays false. Only the bytes
  // received are passed on, since the zeros behind them would be read as further entries.
  if (acl_size > 0) facts.acl_grants_user = AclGrantsUser(acl.left(acl_size), geteuid());
  // udev files the record of a character device under its numbers: major 240 and minor 3 are
  // looked up as c240:3.
  const QString data =
      root +
      QStringLiteral("/run/udev/data/c%1:%2").arg(major(status.st_rdev)).arg(minor(status.st_rdev));
  QFile database(data);
  if (database.open(QIODevice::ReadOnly)) {
    // Tags stay among udev's G: lines once set; Q: lines (systemd 247 on) hold those the rules
    // set now.
    const QList<QByteArray> lines = database.readAll().split('\n');
    const bool has_current_tags = std::any_of(
        lines.begin(), lines.end(), [](const QByteArray& line) { return line.startsWith("Q:"); });
    // When there are Q: lines, a G:uaccess left from earlier does not count.
    facts.uaccess_tag = lines.contains(has_current_tags ? "Q:uaccess" : "G:uaccess");
  }
  return facts;
}

// Walks the folders in udev's order of preference, so the first copy in the result is the one that
// takes effect.
std::vector<UdevRuleCopy> RuleCopies(const QString& root) {
  std::vector<UdevRuleCopy> copies;
  QStringList seen;
  for (const QString& folder : kRuleFolders) {
    const QFileInfo file(root + folder + u'/' + kUdevRuleName);
    // exists() follows links and is false when the target is missing; the second test keeps such a
    // link in the list.
    if (!file.exists() && !file.isSymLink()) continue;
    // On a merged /usr, /lib is /usr/lib: one file, found twice.
    const QString canonical = file.canonicalFilePath();
    // A link without a target has an empty canonical path. Comparing those would drop a second
    // such link as a duplicate of the first.
    if (!canonical.isEmpty() && seen.contains(canonical)) continue;
    seen << canonical;
    UdevRuleCopy copy;
    // The path is kept without the root, as the advice shows it in commands.
    copy.path = folder + u'/' + kUdevRuleName;
    const QByteArray text = ReadFile(file.filePath());
    copy.masked = (file.isSymLink() && file.symLinkTarget() == QStringLiteral("/dev/null")) ||
                  text.trimmed().isEmpty();
    copy.grants = !copy.masked && text.contains("TAG+=\"uaccess\"");
    copies.push_back(copy);
  }
  return copies;
}

}  // namespace

// Looks only for an entry naming this user and limits it by the mask; owner and group entries do
// not count. An entry of 6 (read and write) under a mask of 4 leaves 4, so the answer is false.
// Without a mask entry the starting value of 6 lets the entry through whole.
bool AclGrantsUser(const QByteArray& acl, unsigned uid) {
  // A version word, then entries of tag (16 bits), permissions (16 bits) and id (32 bits).
  constexpr uint16_t kUser = 0x02, kMask = 0x10, kRead = 4, kWrite = 2;
  constexpr int kHeader = 4, kEntry = 8;
  auto word = [&acl](int at, int bytes) {
    uint32_t value = 0;
    // The numbers are little-endian, so the bytes are taken from the last to the first: 06 00
    // gives 6. The cast keeps a byte above 127 from being extended with its sign. Bounds are not
    // checked here; the callers do that.
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(acl[at + i]);
    return value;
  };
  if (acl.size() < kHeader || word(0, 4) != 2) return false;
  uint32_t user_permissions = 0;
  uint32_t mask = kRead | kWrite;
  bool named = false;
  // An incomplete entry at the end is ignored: 30 bytes hold entries at 4, 12 and 20, and the last
  // two bytes are skipped.
  for (int at = kHeader; at + kEntry <= acl.size(); at += kEntry) {
    const uint32_t tag = word(at, 2);
    if (tag == kUser && word(at + 4, 4) == uid) {
      user_permissions = word(at + 2, 2);
      named = true;
    }
    if (tag == kMask) mask = word(at + 2, 2);
  }
  const uint32_t wanted = kRead | kWrite;
  return named && (user_permissions & mask & wanted) == wanted;
}

AccessFacts GatherAccessFacts(const QString& root, const QString& hotplug) {
  AccessFacts facts;
  const QDir hidraw(root + QStringLiteral("/sys/class/hidraw"));
  QStringList names = hidraw.entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
  // hidraw10 after hidraw9.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    // Plain text order would put hidraw10 first; comparing lengths puts the 7 characters of
    // hidraw9 ahead of the 8 of hidraw10.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  for (const QString& name : names) facts.nodes.push_back(NodeFacts(root, name));
  // Only the first reader in this order is examined for access; further ones appear in the node
  // list alone.
  for (const HidrawNodeFacts& node : facts.nodes)
    if (node.reader) {
      facts.reader = ReaderFacts(root, node.node);
      break;
    }
  facts.rule_copies = RuleCopies(root);
  facts.udevd_runs = UdevDaemonRuns(root);
  facts.hotplug = hotplug;
  facts.root_user = geteuid() == 0;
  return facts;
}

AccessFacts GatherAccessFacts() {
  // An empty root makes the paths start at the real /. The monitor is created just to learn which
  // hotplug source it gets.
  const UdevMonitor monitor;
  return GatherAccessFacts(QString(), HotplugSourceName(monitor.Source()));
}

// The first check that applies decides, so the order runs from the reader itself through the rule
// and udevd to the tag and the access list. Later checks rely on the earlier ones having passed,
// and moving one changes which cause is reported.
AccessAdvice AdviseOnAccess(const AccessFacts& facts) {
  const QString trigger =
      QStringLiteral("sudo udevadm trigger --subsystem-match=hidraw --action=change");
  if (!facts.reader)
    return {false, QStringLiteral("No reader is attached."), QStringLiteral("Plug the reader in.")};
  const ReaderNodeFacts& reader = *facts.reader;
  if (reader.can_open)
    return {true, QStringLiteral("This user can open the reader."), QStringLiteral("Nothing.")};
  if (!reader.exists)
    return {false,
            QStringLiteral("The reader's node %1 is missing: %2.")
                .arg(reader.node, QString::fromLocal8Bit(std::strerror(reader.open_error))),
            QStringLiteral("Plug the reader in again.")};
  if (facts.rule_copies.empty())
    return {false, QStringLiteral("The udev rule %1 is not installed.").arg(kUdevRuleName),
            QStringLiteral("Install the package kardivo-setup (or run "
                           "scripts/install-udev-rule.sh as root), then plug the reader in "
                           "again.")};
  // The list is known not to be empty here. Only its first copy counts: one that grants nothing
  // hides a later copy that would.
  const UdevRuleCopy& winner = facts.rule_copies.front();
  if (!winner.grants)
    return {false,
            QStringLiteral("%1 hides the package's rule and grants nothing%2.")
                .arg(winner.path, winner.masked ? QStringLiteral(" (it masks it)") : QString()),
            QStringLiteral("Remove %1 (sudo rm %1), then run: %2").arg(winner.path, trigger)};
  if (!facts.udevd_runs)
    return {false, QStringLiteral("udevd does not run, so no udev rule is applied."),
            QStringLiteral("Start udevd (sudo systemctl start systemd-udevd), then plug the "
                           "reader in again.")};
  // The comparison holds for false and for an empty value alike, so a node udev has no record of
  // gets the same advice as one without the tag.
  if (reader.uaccess_tag != true)
    return {false,
            QStringLiteral("The rule is installed but udev has not applied it to %1 (the reader "
                           "was there before the rule).")
                .arg(reader.node),
            QStringLiteral("Run: %1 (or plug the reader in again).").arg(trigger)};
  if (!reader.acl_grants_user)
    return {false,
            QStringLiteral("udev tagged %1 for uaccess, but no access list entry gives it to "
                           "this user: uaccess gives the reader to the user of the active "
                           "local session only (not to a remote login).")
                .arg(reader.node),
            QStringLiteral("Run the program as the user logged in at this computer's own "
                           "screen.")};
  // Reached when the rule, the tag and the access list all look right and the access check failed
  // nonetheless, so the system's error is all there is to report.
  return {false,
          QStringLiteral("%1 cannot be opened: %2.")
              .arg(reader.node, QString::fromLocal8Bit(std::strerror(reader.open_error))),
          QStringLiteral("Plug the reader in again.")};
}
