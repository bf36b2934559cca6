#pragma once

#include <QString>
#include <optional>
#include <vector>

// Why the reader can or cannot be used on this system, as `kardivo doctor` tells it: the facts
// are gathered from sysfs, /dev, udev's rule folders and database, and /proc; the advice is drawn
// from the facts alone.

struct HidrawNodeFacts {
  QString node;  // /dev/hidrawN
  QString name;  // the HID device's name, as the reader is recognised by
  bool reader = false;
};

struct ReaderNodeFacts {
  QString node;
  bool exists = false;
  QString owner;
  QString group;
  unsigned mode = 0;  // permission bits
  bool can_open = false;
  int open_error = 0;  // errno of the access check
  bool in_group = false;
  // An access list entry gives this user reading and writing (what uaccess adds).
  bool acl_grants_user = false;
  // udev's database marks the node with the uaccess tag; empty when udev has no record of it.
  std::optional<bool> uaccess_tag;
};

struct UdevRuleCopy {
  QString path;
  // Masked by a link to /dev/null or an empty file.
  bool masked = false;
  // Grants the reader to the logged-in user (TAG+="uaccess").
  bool grants = false;
};

struct AccessFacts {
  std::vector<HidrawNodeFacts> nodes;
  std::optional<ReaderNodeFacts> reader;
  // Every copy of the rule, the one udev uses first.
  std::vector<UdevRuleCopy> rule_copies;
  bool udevd_runs = false;
  // How a device list hears of devices coming and going: "udev", "kernel uevents" or a rescan.
  QString hotplug;
  bool root_user = false;
};

struct AccessAdvice {
  bool usable = false;
  QString finding;    // what stands in the way, or that nothing does
  QString next_step;  // the one thing to do
};

inline const QString kUdevRuleName = QStringLiteral("70-kardivo-reader.rules");

// The facts of the system under `root` ("" for this one; tests give a folder of their own).
AccessFacts GatherAccessFacts(const QString& root, const QString& hotplug);
// The facts of this system, with the hotplug source a device list would use now.
AccessFacts GatherAccessFacts();

AccessAdvice AdviseOnAccess(const AccessFacts& facts);

// Reads an access list as the kernel keeps it (the system.posix_acl_access attribute): whether
// it lets user `uid` read and write.
bool AclGrantsUser(const QByteArray& acl, unsigned uid);
