#!/bin/sh
# Runs as /init in the test VM (busybox): loads the HID modules, starts systemd-udevd with the
# project's udev rule, and tests kardivo against kardivo-virtual-reader through the kernel's
# uhid, hid and hidraw drivers. Prints "ok"/"not ok" per check and a closing count, then powers off.
/usr/bin/busybox --install -s /usr/bin
export PATH=/usr/bin LANG=C.UTF-8
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs tmpfs /run
mount -t tmpfs tmpfs /tmp
cd /tmp

passed=0
failed=0
# One check, reported either way; a failing one shows what its command left in /tmp/detail.
check() { # DESCRIPTION COMMAND...
  what=$1
  shift
  rm -f /tmp/detail
  if "$@"; then
    passed=$((passed + 1))
    echo "ok - $what"
  else
    failed=$((failed + 1))
    echo "not ok - $what"
    [ -f /tmp/detail ] && sed 's/^/#   /' /tmp/detail
  fi
}
finish() {
  echo "VM tests: $passed passed, $failed failed"
  poweroff -f
}
# Polls COMMAND until it succeeds or SECONDS pass.
wait_for() {
  deadline=$(($(date +%s) + $1))
  shift
  until "$@"; do
    [ "$(date +%s)" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

for module in hid uhid hid-generic evdev; do
  insmod /kardivo/modules/$module.ko || echo "# insmod $module failed"
done
check "systemd-udevd starts" systemd-udevd --daemon
check "/dev/uhid is there" test -c /dev/uhid

# The hidraw node of the HID device with this name, once the kernel has made it.
node_of() {
  for hidraw in /sys/class/hidraw/hidraw*; do
    grep -qx "HID_NAME=$1" "$hidraw/device/uevent" 2>/dev/null &&
      [ -c "/dev/${hidraw##*/}" ] && echo "/dev/${hidraw##*/}" && return 0
  done
  return 1
}
has_node() { node_of "$1" >/dev/null; }

reader_name="USB Kardivo III (virtual)"
reader_pid=
# Plugs in a virtual reader with the given options, its trace in reader.trace.
plug_in() {
  kardivo-virtual-reader --trace --dump /tmp/memory.bin "$@" >/tmp/reader.trace &
  reader_pid=$!
  wait_for 30 has_node "$reader_name" && udevadm settle --timeout=30
}
# As plug_in, for when udevd does not run.
plug_in_bare() {
  kardivo-virtual-reader --trace --dump /tmp/memory.bin "$@" >/tmp/reader.trace &
  reader_pid=$!
  wait_for 30 has_node "$reader_name"
}
# Ended (a zombie until it is waited for).
is_gone() { ! grep -q '^State:[^Z]*$' "/proc/$1/status" 2>/dev/null; }
# Stops the reader if it still runs; its exit status.
unplug() {
  kill "$reader_pid" 2>/dev/null
  wait "$reader_pid"
}

# kardivo list --json, one device object a line, blanks taken out.
list_devices() {
  kardivo list --json >/tmp/detail 2>&1
  tr -d '\n' </tmp/detail | sed 's/}, *{/}\n{/g'
}
listed_as_openable_reader() {
  list_devices | grep "\"name\": *\"$1\"" | grep '"reader": *true' | grep -q '"can_open": *true'
}
hex_of_file() { od -An -v -tx1 "$1" | tr -d ' \n' | tr a-f A-F; }
hex_of_image() { kardivo image "$@" | sed 's/^[0-9A-F]*://' | tr -d ' \n'; }
memory_is_image() { [ "$(hex_of_file /tmp/memory.bin)" = "$(hex_of_image "$@")" ]; }
# The memory on request (SIGUSR1), while the reader stays plugged in.
dump_now() {
  rm -f /tmp/memory.bin
  kill -USR1 "$reader_pid"
  wait_for 10 test -f /tmp/memory.bin
}
program() { # EXPECTED-STATUS ARGUMENTS...
  expected=$1
  shift
  kardivo program "$@" 2>/tmp/program.err
  status=$?
  [ "$status" -eq "$expected" ] || {
    { echo "kardivo program $* exited $status, not $expected:" && cat /tmp/program.err; } >/tmp/detail
    return 1
  }
}
sets() { grep -c '^set ' /tmp/reader.trace; }

echo "# the reader unplugged in the middle of a run"
check "a virtual reader is plugged in" plug_in --unplug-after 50
check "the run fails with no reply (exit 13)" program 13 --fixed 4
check "the virtual reader went away by itself" wait_for 10 is_gone "$reader_pid"
check "and ended cleanly" unplug
check "it took 51 frames" [ "$(sets)" -eq 51 ]
check "its hidraw node is gone" wait_for 10 eval '! has_node "$reader_name"'

echo "# plugged in again"
check "the reader is plugged in again" plug_in
check "kardivo list shows it as the reader, openable" listed_as_openable_reader "$reader_name"
check "program --fixed 4 --verify succeeds" program 0 --fixed 4 --verify --trace /tmp/program.trace
check "the frames that crossed hidraw are the program's own" cmp -s /tmp/program.trace /tmp/reader.trace
check "the reader's memory is image --fixed 4, on request" eval 'dump_now && memory_is_image --fixed 4'
check "program FILE --verify succeeds" program 0 /kardivo/preamble.stp --verify
unplug
check "the reader's memory is the image of the file, on exit" memory_is_image /kardivo/preamble.stp
check "the file has a Track 2 preamble and postamble" \
  eval 'kardivo show /kardivo/preamble.stp >show.txt && grep -q "<F2>abc<Tab>" show.txt &&
    grep -q "<Enter>" show.txt' 

echo "# a reader read back, kept before writing and restored"
check "the reader is plugged in" plug_in
check "program FILE succeeds" program 0 /kardivo/preamble.stp
check "read --setup writes the setup the reader holds" \
  eval 'kardivo read --setup /tmp/read.stp >/tmp/read.txt 2>/tmp/detail'
check "read shows the Track 2 preamble and that it is exact" \
  eval 'grep -q "<F2>abc<Tab>" /tmp/read.txt && grep -q "^Exact: *yes$" /tmp/read.txt'
check "image of the read setup is image of the original" \
  eval '[ "$(hex_of_image /tmp/read.stp)" = "$(hex_of_image /kardivo/preamble.stp)" ]'
check "program --fixed 4 --backup DIR succeeds" program 0 --fixed 4 --backup /tmp/backups
check "read --setup of fixed setup 4 says the file does not keep the number" \
  eval 'kardivo read --setup /tmp/fixed.stp >/dev/null 2>/tmp/detail &&
    grep -q "holds fixed setup 4" /tmp/detail'
backup_of() { ls /tmp/backups/*.bin; }
check "one backup, named after the node and the UTC time" \
  eval 'backup_of | grep -qx "/tmp/backups/hidraw[0-9]*-[0-9]\{8\}T[0-9]\{6\}Z\.bin" 2>/tmp/detail'
check "the backup holds the memory the file had written" \
  eval '[ "$(hex_of_file "$(backup_of)")" = "$(hex_of_image /kardivo/preamble.stp)" ]'
check "program --image BACKUP --verify succeeds" program 0 --image "$(backup_of)" --verify
check "the reader's memory is the previous one, byte for byte" \
  eval 'dump_now && cmp -s /tmp/memory.bin "$(backup_of)"'
unplug

echo "# a CRC error answer at transaction 5"
check "a virtual reader with crc@5 is plugged in" plug_in --faults crc@5
check "the run fails with a CRC error (exit 11)" program 11 --fixed 4
check "nothing is sent after the failure" [ "$(sets)" -eq 6 ]
unplug

echo "# the udev rule"
check "the reader is plugged in" plug_in
other_name="Other HID device"
kardivo-virtual-reader --name "$other_name" 2>/dev/null &
other_pid=$!
check "a device that is not the reader is plugged in" \
  eval 'wait_for 30 has_node "$other_name" && udevadm settle --timeout=30'
tagged() { udevadm info --query=property --name="$1" | grep -q '^TAGS=.*:uaccess:'; }
check "the reader's node has the uaccess tag" tagged "$(node_of "$reader_name")"
check "the other device's node has not" eval '! tagged "$(node_of "$other_name")"'
check "kardivo list shows the other device, not as the reader" \
  eval 'list_devices | grep "\"name\": *\"$other_name\"" | grep -q "\"reader\": *false"'
check "program --device with the other device fails with exit 2" \
  program 2 --fixed 4 --device "$(node_of "$other_name")"
kill "$other_pid"
unplug

echo "# a swipe checked against the setup, on the reader's own keyboard"
mkfifo /tmp/control
# Plugs in a reader that takes swipes on its control input, written through descriptor 3.
plug_in_swiping() {
  kardivo-virtual-reader --trace --dump /tmp/memory.bin </tmp/control >/tmp/reader.trace &
  reader_pid=$!
  exec 3>/tmp/control
  wait_for 30 has_node "$reader_name" && udevadm settle --timeout=30
}
event_node() {
  node=$(node_of "$reader_name") || return 1
  for event in /sys/class/hidraw/${node##*/}/device/input/input*/event*; do
    [ -c "/dev/input/${event##*/}" ] && echo "/dev/input/${event##*/}" && return 0
  done
  return 1
}
card=";4580123456789012=2512?"
# Starts kardivo check-swipe against a setup file, in the background, and waits until it listens.
listen() {
  kardivo check-swipe --expect "$1" --layout us --json >/tmp/swipe.json 2>/tmp/swipe.err &
  swipe_pid=$!
  wait_for 30 grep -q "listening to" /tmp/swipe.err || { cp /tmp/swipe.err /tmp/detail; return 1; }
}
# Swipes the card; the status check-swipe ended with must be the one given.
swipe_ends() {
  echo "swipe $card" >&3
  wait_for 30 is_gone "$swipe_pid" || return 1
  wait "$swipe_pid"
  status=$?
  cat /tmp/swipe.json /tmp/swipe.err >/tmp/detail
  [ "$status" -eq "$1" ]
}
check "a swiping reader is plugged in" plug_in_swiping
check "the reader has a keyboard event device" event_node
check "the event device has the uaccess tag" tagged "$(event_node)"
check "doctor names the reader's event device and that this user can read it" \
  eval 'kardivo doctor --json >/tmp/detail 2>&1;
    grep -qF "\"event_device\":{\"can_read\":true,\"node\":\"$(event_node)\"}" /tmp/detail'
check "program FILE succeeds" program 0 /kardivo/preamble.stp
check "check-swipe grabs the reader's event device" listen /kardivo/preamble.stp
cat "$(event_node)" >/tmp/spy &
spy_pid=$!
check "the swipe passes (exit 0)" swipe_ends 0
check "its JSON says so, with the data's length and not its digits" \
  eval 'grep -q "\"matched\":true" /tmp/swipe.json && grep -q "\"length\":21" /tmp/swipe.json &&
    ! grep -q 4580123456789012 /tmp/swipe.json'
check "another reader of the event device saw nothing while it was grabbed" [ ! -s /tmp/spy ]
echo "swipe $card" >&3
check "without the grab it sees the swipe" wait_for 10 test -s /tmp/spy
kill "$spy_pid"
check "program a setup with another postamble" program 0 /kardivo/tab.stp
check "check-swipe listens again" listen /kardivo/preamble.stp
check "the same swipe fails (exit 1)" swipe_ends 1
check "naming the postamble" \
  eval 'grep -q "\"postamble\":{\"as_expected\":false,\"differences\":\[\"expected <Enter>, came <Tab>\"\]" /tmp/swipe.json'
check "check-swipe --reader passes the same swipe" \
  eval 'kardivo check-swipe --reader --layout us >/tmp/swipe.txt 2>/tmp/swipe.err & swipe_pid=$!;
    wait_for 30 grep -q "listening to" /tmp/swipe.err && swipe_ends 0'
exec 3>&-
unplug

echo "# kardivo doctor, with and without the rule, with udevd stopped"
printf 'root:x:0:0::/root:/usr/bin/sh\ntech:x:1000:1000::/tmp:/usr/bin/sh\n' >>/etc/passwd
printf 'root:x:0:\ntech:x:1000:\n' >>/etc/group
# kardivo doctor --json as root (or as the user tech), on one line in /tmp/doctor.json; its status
# in doctor_status.
doctor() {
  if [ "$1" = tech ]; then
    su -s /usr/bin/sh tech -c "PATH=/usr/bin kardivo doctor --json" >/tmp/detail 2>&1
  else
    kardivo doctor --json >/tmp/detail 2>&1
  fi
  doctor_status=$?
  tr -d '\n' </tmp/detail >/tmp/doctor.json
}
says() { # WHO STATUS PATTERN...: doctor's status, and every pattern found in its JSON
  doctor "$1"
  [ "$doctor_status" -eq "$2" ] || return 1
  shift 2
  for pattern in "$@"; do grep -qF "$pattern" /tmp/doctor.json || return 1; done
}
rule=/etc/udev/rules.d/70-kardivo-reader.rules
check "the reader is plugged in" plug_in
check "doctor as root: usable, the rule used, udev's notices" \
  says root 0 '"usable":true' "\"used\":\"$rule\"" '"udevd_runs":true' '"hotplug":"udev"' \
  '"reader":true' '"uaccess_tag":true'
check "doctor as another user: tagged, but no access list entry without a seat session" \
  says tech 1 '"usable":false' '"can_open":false' '"acl_grants_user":false' '"uaccess_tag":true' \
  '"mode":"0600"' '"owner":"root"' "logged in at this computer"
unplug
mv "$rule" /tmp/rule
udevadm control --reload-rules
check "the reader is plugged in without the rule" plug_in
check "without the rule: not installed, install the package" \
  says tech 1 '"installed":false' "Install the package kardivo-setup"
mv /tmp/rule "$rule"
check "with the rule back, before udev applies it: udevadm trigger" \
  eval 'udevadm control --reload-rules &&
    says tech 1 "\"installed\":true" "sudo udevadm trigger"'
check "once applied: tagged, and only the seat session is missing" \
  eval 'udevadm trigger --subsystem-match=hidraw --action=change && udevadm settle --timeout=30 &&
    says tech 1 "\"uaccess_tag\":true" "logged in at this computer"'
udevd_pid=$(pidof systemd-udevd)
check "udevd stops" eval 'kill $udevd_pid && wait_for 10 eval "! pidof systemd-udevd >/dev/null"'
check "doctor as root without udevd: usable, the kernel's uevents" \
  says root 0 '"udevd_runs":false' '"hotplug":"kernel uevents"'
check "doctor as another user without udevd: start udevd" says tech 1 "Start udevd"
unplug
# A batch waiting for readers hears one plugged in through the kernel's uevents.
kardivo program --fixed 3 --each --count 1 --log /tmp/hotplug.jsonl >/dev/null 2>&1 &
batch_pid=$!
check "without udevd a waiting batch hears a reader arrive and programs it" \
  eval 'plug_in_bare && wait_for 60 is_gone $batch_pid && wait $batch_pid &&
    grep -q "\"status\":0" /tmp/hotplug.jsonl'
unplug
check "systemd-udevd starts again" systemd-udevd --daemon

echo "# an audit of two readers, one holding the expected setup and one not"
audit_pids=
for n in 1 2; do
  kardivo-virtual-reader --trace --dump "/tmp/audit$n.bin" >"/tmp/audit$n.trace" 2>/dev/null &
  audit_pids="$audit_pids $!"
done
reader_nodes() { grep -lx "HID_NAME=$reader_name" /sys/class/hidraw/hidraw*/device/uevent |
  sed 's|^/sys/class/hidraw/\(hidraw[0-9]*\)/.*|/dev/\1|'; }
two_nodes() { [ "$(reader_nodes | wc -l)" -eq 2 ]; }
check "two virtual readers are plugged in" eval 'wait_for 30 two_nodes && udevadm settle --timeout=30'
check "the first is programmed with fixed setup 3" \
  program 0 --fixed 3 --device "$(reader_nodes | sed -n 1p)"
check "the second with fixed setup 4" program 0 --fixed 4 --device "$(reader_nodes | sed -n 2p)"
# Frames each reader took: writes ("set 00 57") and reads ("set 00 52").
frames() { cat /tmp/audit1.trace /tmp/audit2.trace | grep -c "^set 00 $1 "; }
writes_before=$(frames 57)
reads_before=$(frames 52)
kardivo audit --each --fixed 3 --count 2 --log /tmp/audit.jsonl >/tmp/audit.out 2>/tmp/audit.err
audit_status=$?
check "audit --each --fixed 3 exits 8" \
  eval '[ "$audit_status" -eq 8 ] || { cat /tmp/audit.out /tmp/audit.err >/tmp/detail; false; }'
check "one reader matches" [ "$(grep -c '"result":"matches"' /tmp/audit.jsonl)" -eq 1 ]
check "the other differs in the fixed setup only" \
  eval 'grep "\"result\":\"differs\"" /tmp/audit.jsonl | grep -q "\"message\":\"Fixed setup\""'
check "each reader's line names it" [ "$(grep -c '  matches  \|  differs  ' /tmp/audit.out)" -eq 2 ]
for pid in $audit_pids; do kill "$pid" && wait "$pid"; done
check "the audit read both readers whole" [ "$(($(frames 52) - reads_before))" -eq 210 ]
check "no write report reached either reader during the audit" [ "$(frames 57)" -eq "$writes_before" ]
check "and each holds what it was programmed with" \
  eval 'cp /tmp/audit1.bin /tmp/memory.bin && memory_is_image --fixed 3 &&
    cp /tmp/audit2.bin /tmp/memory.bin && memory_is_image --fixed 4 ||
    { cp /tmp/audit2.bin /tmp/memory.bin && memory_is_image --fixed 3 &&
      cp /tmp/audit1.bin /tmp/memory.bin && memory_is_image --fixed 4; }'

echo "# a batch of three readers at once"
batch_pids=
for n in 1 2 3; do
  kardivo-virtual-reader --dump "/tmp/batch$n.bin" >/dev/null 2>&1 &
  batch_pids="$batch_pids $!"
done
three_nodes() { [ "$(grep -lx "HID_NAME=$reader_name" /sys/class/hidraw/hidraw*/device/uevent |
  wc -l)" -eq 3 ]; }
check "three virtual readers are plugged in" eval 'wait_for 30 three_nodes && udevadm settle --timeout=30'
check "program --fixed 3 --each --count 3 succeeds" \
  program 0 --fixed 3 --each --count 3 --log /tmp/batch.jsonl
check "the log holds three verified entries" [ "$(grep -c '"status":0' /tmp/batch.jsonl)" -eq 3 ]
for pid in $batch_pids; do kill "$pid" && wait "$pid"; done
for n in 1 2 3; do
  check "reader $n's memory is image --fixed 3" eval "cp /tmp/batch$n.bin /tmp/memory.bin && memory_is_image --fixed 3"
done

finish
