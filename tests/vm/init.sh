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

for module in hid uhid hid-generic; do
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
