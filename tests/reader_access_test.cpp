// `kardivo doctor`'s facts, read from a made-up system tree, and the advice drawn from them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>

#include "startup/reader_access.h"
#include "tests/support/files.h"

namespace {

// The reader's descriptor: a 4-byte feature report without a report ID.
const QByteArray kReaderDescriptor =
    QByteArray::fromHex("0600FF0901A101150026FF00750895080902810295040903B102C0");
// For nodes that must not be taken for the reader, even when their HID_ID equals the reader's.
const QByteArray kKeyboardDescriptor = QByteArray::fromHex("05010906A101050719E029E7C0");

// An access list: the version, then (tag, permissions, id) entries.
QByteArray Acl(std::initializer_list<std::array<uint32_t, 3>> entries) {
  QByteArray acl;
  auto put = [&acl](uint32_t value, int bytes) {
    // Low byte first: put(1000, 4) appends E8 03 00 00. The shift binds tighter than the &, so no
    // further parentheses are needed.
    for (int i = 0; i < bytes; ++i) acl.append(static_cast<char>(value >> (8 * i) & 0xFF));
  };
  // The version takes 4 bytes and an entry 2 + 2 + 4 = 8, so a list with one entry is 12 bytes
  // long.
  put(2, 4);
  for (const auto& [tag, permissions, id] : entries) {
    put(tag, 2);
    put(permissions, 2);
    put(id, 4);
  }
  return acl;
}

// Tags of Linux access list entries. In the permissions read is 4 and write is 2, so 6 is both.
constexpr uint32_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
// The id of entries that name no particular user or group.
constexpr uint32_t kUndefined = 0xFFFFFFFF;

// User 1000 needs read and write both in the entry with its own id and in the mask: 6 & 6 = 6
// grants, while 6 & 4 = 4 leaves only read. The damaged lists must be refused, not read in part:
// left(9) ends inside the 8-byte entry that starts at byte 4, and the wrong version changes just
// the first byte.
TEST(AclTest, GrantsOnlyANamedEntryWithReadAndWriteThroughTheMask) {
  struct Case {
    const char* name;
    QByteArray acl;
    bool grants;
  } cases[] = {
      {"uaccess entry",
       Acl({{kUserObj, 6, kUndefined},
            {kUser, 6, 1000},
            {kGroupObj, 0, kUndefined},
            {kMask, 6, kUndefined},
            {kOther, 0, kUndefined}}),
       true},
      {"another user", Acl({{kUserObj, 6, kUndefined}, {kUser, 6, 1001}, {kMask, 6, kUndefined}}),
       false},
      {"read only", Acl({{kUser, 4, 1000}, {kMask, 6, kUndefined}}), false},
      {"masked to read", Acl({{kUser, 6, 1000}, {kMask, 4, kUndefined}}), false},
      {"no entries", Acl({}), false},
      {"wrong version", Acl({{kUser, 6, 1000}}).replace(0, 1, "\x01"), false},
      {"cut short", Acl({{kUser, 6, 1000}}).left(9), false},
      {"empty", QByteArray(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(AclGrantsUser(c.acl, 1000), c.grants) << c.name;
}

// The facts of a system where everything is in place but this user cannot open the reader.
AccessFacts RefusedFacts() {
  AccessFacts facts;
  facts.nodes = {{"/dev/hidraw0", "USB Keyboard", false}, {"/dev/hidraw1", "Kardivo III", true}};
  ReaderNodeFacts reader;
  reader.node = "/dev/hidraw1";
  reader.exists = true;
  reader.owner = "root";
  reader.group = "root";
  // Only root may open the node by its mode, so another user depends on an access list entry, and
  // acl_grants_user is not set here.
  reader.mode = 0600;
  reader.open_error = EACCES;
  reader.uaccess_tag = true;
  facts.reader = reader;
  // The flags are masked, then grants: this copy is in force and gives access.
  facts.rule_copies = {{"/usr/lib/udev/rules.d/70-kardivo-reader.rules", false, true}};
  facts.udevd_runs = true;
  facts.hotplug = "udev";
  return facts;
}

// A row changes at most one of the refused facts, so the advice can only come from that change.
// The row that changes nothing has the rule, the tag and udevd but no access list entry for the
// user, which points to a user who is not at the seat. A missing uaccess_tag and a false one lead
// to the same step.
TEST(AdviceTest, NamesTheOneThingThatStandsInTheWay) {
  struct Case {
    const char* name;
    std::function<void(AccessFacts&)> change;
    bool usable;
    QString next_step_has;
  } cases[] = {
      {"usable", [](AccessFacts& f) { f.reader->can_open = true; }, true, "Nothing"},
      {"no reader", [](AccessFacts& f) { f.reader.reset(); }, false, "Plug the reader in."},
      {"node gone", [](AccessFacts& f) { f.reader->exists = false; }, false,
       "Plug the reader in again."},
      {"no rule", [](AccessFacts& f) { f.rule_copies.clear(); }, false,
       "Install the package kardivo-setup"},
      {"rule masked",
       [](AccessFacts& f) {
         // Put in front of the granting copy, which stays in the list: a masked copy must decide
         // even though a good one follows.
         f.rule_copies.insert(f.rule_copies.begin(),
                              {"/etc/udev/rules.d/70-kardivo-reader.rules", true, false});
       },
       false, "Remove /etc/udev/rules.d/70-kardivo-reader.rules"},
      {"no udevd", [](AccessFacts& f) { f.udevd_runs = false; }, false, "Start udevd"},
      {"rule not applied", [](AccessFacts& f) { f.reader->uaccess_tag = false; }, false,
       "sudo udevadm trigger"},
      {"udev has no record", [](AccessFacts& f) { f.reader->uaccess_tag.reset(); }, false,
       "sudo udevadm trigger"},
      {"not the seat's user", [](AccessFacts&) {}, false, "logged in at this computer"},
      {"refused all the same", [](AccessFacts& f) { f.reader->acl_grants_user = true; }, false,
       "Plug the reader in again."},
  };
  for (const Case& c : cases) {
    // Built anew for the row, so no change carries over to the next one.
    AccessFacts facts = RefusedFacts();
    c.change(facts);
    const AccessAdvice advice = AdviseOnAccess(facts);
    EXPECT_EQ(advice.usable, c.usable) << c.name;
    EXPECT_TRUE(advice.next_step.contains(c.next_step_has))
        << c.name << ": " << advice.next_step.toStdString();
    EXPECT_FALSE(advice.finding.isEmpty()) << c.name;
  }
}

// A system tree in a scratch folder: sysfs, /dev, udev's folders and /proc.
class SystemTreeTest : public ::testing::Test {
 protected:
  // The path starts with a slash and is appended to Root(). Parent folders are made first because
  // writing a file does not create them. ASSERT_TRUE leaves only this helper, which therefore has
  // to return void.
  void Put(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Root() + path).path()));
    WriteAll(Root() + path, bytes);
  }
  // Makes the three files that stand for one device. The node under /dev is an ordinary empty
  // file, so its device number is 0:0, which is why the tests put udev's record in c0:0.
  void Hidraw(const QString& name, const QByteArray& uevent, const QByteArray& descriptor) {
    Put("/sys/class/hidraw/" + name + "/device/uevent", uevent);
    Put("/sys/class/hidraw/" + name + "/device/report_descriptor", descriptor);
    Put("/dev/" + name, "");
  }
  QString Root() const { return dir.path(); }

  // googletest builds a new fixture for each test, so a test starts with an empty tree, removed
  // again with the fixture.
  QTemporaryDir dir;
};

TEST_F(SystemTreeTest, FindsTheReaderTheRuleCopiesAndUdevd) {
  Hidraw("hidraw0", "HID_ID=0003:0000046D:0000C31C\nHID_NAME=USB Keyboard\n", kKeyboardDescriptor);
  // Has the reader's HID_ID but another descriptor, so the ID alone must not make it the reader.
  // It also lacks HID_NAME, so its name is made from the ID. The number 10 tests the order: sorted
  // as text, hidraw10 would come before hidraw2.
  Hidraw("hidraw10", "HID_ID=0003:000004D8:00000001\n", kKeyboardDescriptor);
  Hidraw("hidraw2", "HID_ID=0003:000004D8:00000001\nHID_NAME=Orvel USB Kardivo III\n",
         kReaderDescriptor);
  Put("/usr/lib/udev/rules.d/70-kardivo-reader.rules",
      "ENV{HID_NAME}==\"*Kardivo II*\", TAG+=\"uaccess\"\n");
  // The link target is relative, so it stays inside the scratch tree. The rule file can now be
  // reached by two paths and must still count once.
  ASSERT_TRUE(QFile::link("usr/lib", Root() + "/lib"));
  ASSERT_TRUE(QDir().mkpath(Root() + "/etc/udev/rules.d"));
  // A link to /dev/null is udev's way to mask a rules file of the same name in a folder of lower
  // priority.
  ASSERT_TRUE(QFile::link("/dev/null", Root() + "/etc/udev/rules.d/70-kardivo-reader.rules"));
  Put("/run/udev/control", "");
  Put("/proc/1/comm", "init\n");
  Put("/proc/345/comm", "systemd-udevd\n");
  Put("/run/udev/data/c0:0", "E:ID_SERIAL=x\nG:uaccess\n");

  const AccessFacts facts = GatherAccessFacts(Root(), "udev");

  ASSERT_EQ(facts.nodes.size(), 3u);
  EXPECT_EQ(facts.nodes[0].node, "/dev/hidraw0");
  EXPECT_EQ(facts.nodes[0].name, "USB Keyboard");
  EXPECT_EQ(facts.nodes[1].node, "/dev/hidraw2") << "in number order";
  EXPECT_EQ(facts.nodes[1].name, "Orvel USB Kardivo III");
  EXPECT_EQ(facts.nodes[2].name, "Device VID=04D8 PID=0001") << "without a name";
  EXPECT_EQ(std::count_if(facts.nodes.begin(), facts.nodes.end(),
                          [](const HidrawNodeFacts& n) { return n.reader; }),
            1);
  EXPECT_TRUE(facts.nodes[1].reader);
  ASSERT_TRUE(facts.reader);
  EXPECT_EQ(facts.reader->node, "/dev/hidraw2");
  EXPECT_TRUE(facts.reader->exists);
  // The tag is an optional: comparing it with true fails for an absent record as well as for a
  // false one.
  EXPECT_EQ(facts.reader->uaccess_tag, true);
  ASSERT_EQ(facts.rule_copies.size(), 2u) << "/lib is /usr/lib: one copy";
  EXPECT_EQ(facts.rule_copies[0].path, "/etc/udev/rules.d/70-kardivo-reader.rules");
  EXPECT_TRUE(facts.rule_copies[0].masked);
  EXPECT_FALSE(facts.rule_copies[0].grants);
  EXPECT_EQ(facts.rule_copies[1].path, "/usr/lib/udev/rules.d/70-kardivo-reader.rules");
  EXPECT_TRUE(facts.rule_copies[1].grants);
  EXPECT_TRUE(facts.udevd_runs);
  EXPECT_EQ(facts.hotplug, "udev");
}

TEST_F(SystemTreeTest, TheUaccessTagIsTheOneTheRulesSetNow) {
  Hidraw("hidraw0", "HID_NAME=Kardivo III\n", kReaderDescriptor);
  // G lines list tags the device has ever had, Q lines those that are set now. Once there is a Q
  // line, only Q lines count; without one, as in the third row, the G line decides.
  const struct {
    const char* name;
    QByteArray data;
    bool tagged;
  } cases[] = {
      {"set now", "G:seat\nG:uaccess\nQ:seat\nQ:uaccess\n", true},
      {"set before, not now", "G:seat\nG:uaccess\nQ:seat\n", false},
      {"an older udev without current tags", "G:uaccess\n", true},
      {"never", "G:seat\nQ:seat\n", false},
  };
  for (const auto& c : cases) {
    // Overwrites the same record, and the facts are gathered again for each row.
    Put("/run/udev/data/c0:0", c.data);
    EXPECT_EQ(GatherAccessFacts(Root(), "udev").reader->uaccess_tag, c.tagged) << c.name;
  }
}

TEST_F(SystemTreeTest, AnEmptySystemHasNoReaderNoRuleAndNoUdevd) {
  // udev's data and control socket left behind by a daemon that no longer runs.
  Put("/run/udev/data/c0:0", "E:ID_SERIAL=x\n");
  Put("/run/udev/control", "");
  Put("/proc/1/comm", "sh\n");
  // The process name has to match as a whole; this one merely begins with the daemon's name.
  Put("/proc/2/comm", "systemd-udevd-x\n");
  Put("/proc/self/comm", "systemd-udevd\n");  // not a process number
  const AccessFacts facts = GatherAccessFacts(Root(), "kernel uevents");
  EXPECT_TRUE(facts.nodes.empty());
  EXPECT_FALSE(facts.reader);
  EXPECT_TRUE(facts.rule_copies.empty());
  EXPECT_FALSE(facts.udevd_runs);
  EXPECT_EQ(AdviseOnAccess(facts).next_step, "Plug the reader in.");
}

TEST_F(SystemTreeTest, AReaderWhoseNodeIsMissingIsToldSo) {
  Hidraw("hidraw0", "HID_NAME=Kardivo III\n", kReaderDescriptor);
  // Only the node goes; the sysfs entry stays, so the reader is still recognised by its descriptor
  // while opening it fails with ENOENT.
  ASSERT_TRUE(QFile::remove(Root() + "/dev/hidraw0"));
  const AccessFacts facts = GatherAccessFacts(Root(), "udev");
  ASSERT_TRUE(facts.reader);
  EXPECT_FALSE(facts.reader->exists);
  EXPECT_EQ(facts.reader->open_error, ENOENT);
  EXPECT_FALSE(facts.reader->uaccess_tag) << "no node, no record";
}

}  // namespace
