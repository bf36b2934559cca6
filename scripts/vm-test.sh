#!/usr/bin/env bash
# End-to-end test through a real Linux HID stack: boots Debian's kernel under QEMU with the built
# kardivo and kardivo-virtual-reader, systemd-udevd and the project's udev rule, and runs
# tests/vm/init.sh inside. Needs the normal build (BUILD_DIR, default build/). The kernel is
# fetched once into a cache folder (KARDIVO_VM_CACHE).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
cache=${KARDIVO_VM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kardivo-vm}
work=$build_dir/vm
# Under the kernel's drivers/, in loading order: uhid and hid-generic need hid; evdev makes the
# event devices of input devices (the reader's keyboard).
modules=(hid/hid hid/uhid hid/hid-generic input/evdev)

fail() {
  echo "VM test FAILED: $*" >&2
  exit 1
}

for tool in qemu-system-x86_64 busybox udevadm cpio xz apt-get dpkg-deb; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done
for program in bin/kardivo bin/kardivo-virtual-reader; do
  [ -x "$build_dir/$program" ] || fail "$build_dir/$program is missing: build first"
done

# The kernel package that linux-image-amd64 stands for, e.g. linux-image-6.1.0-58-amd64.
kernel_package=$(apt-cache depends linux-image-amd64 2>/dev/null |
  sed -n 's/^ *Depends: \(linux-image-[0-9].*\)$/\1/p' | head -n 1)
[ -n "$kernel_package" ] || fail "apt knows no linux-image-amd64 (run apt-get update)"
kernel_dir=$cache/$kernel_package

# Extracting the package's files is much quicker than installing it (its hooks build an
# initramfs), and the kernel is unpacked once: under TCG its XZ decompression costs seconds per boot.
fetch_kernel() {
  local started=$SECONDS temp
  temp=$(mktemp -d)
  echo "== Fetching $kernel_package into $cache"
  (cd "$temp" && apt-get download -q -o APT::Sandbox::User="$(id -un)" "$kernel_package") ||
    fail "apt-get download $kernel_package failed"
  local wanted=('./boot/vmlinuz-*') module
  for module in "${modules[@]}"; do wanted+=("./lib/modules/*/kernel/drivers/$module.ko"); done
  dpkg-deb --fsys-tarfile "$temp"/*.deb | tar -x -C "$temp" --wildcards "${wanted[@]}" ||
    fail "$kernel_package lacks the kernel or one of the modules ${modules[*]}"
  local vmlinuz offset
  vmlinuz=$(ls "$temp"/boot/vmlinuz-*) || fail "$kernel_package holds no vmlinuz"
  offset=$(LC_ALL=C grep -m 1 -obUaP '\xFD7zXZ\x00' "$vmlinuz" | cut -d: -f1)
  offset=${offset%%$'\n'*}
  [ -n "$offset" ] || fail "no XZ payload in $vmlinuz"
  rm -rf "$cache"/linux-image-* && mkdir -p "$kernel_dir"
  for module in "${modules[@]}"; do
    cp "$temp"/lib/modules/*/kernel/drivers/"$module".ko "$kernel_dir/"
  done
  # The ELF image comes last: its presence marks a complete cache.
  tail -c +$((offset + 1)) "$vmlinuz" >"$temp/payload.xz"
  xz -dc --single-stream "$temp/payload.xz" >"$temp/vmlinux"
  [ "$(head -c 4 "$temp/vmlinux" | od -An -c | tr -d ' ')" = '177ELF' ] ||
    fail "the unpacked kernel is not an ELF image"
  mv "$temp/vmlinux" "$kernel_dir/vmlinux"
  rm -rf "$temp"
  echo "   kernel fetched in $((SECONDS - started)) s"
}
# A cache from before a module was added lacks it: fetched again.
for module in "${modules[@]}"; do
  [ -f "$kernel_dir/${module##*/}.ko" ] || rm -f "$kernel_dir/vmlinux"
done
[ -f "$kernel_dir/vmlinux" ] || fetch_kernel

# A program into /usr/bin, and the libraries ldd names at their own paths (merged /usr).
copy_program() {
  local library target
  install -D -m 0755 "$1" "$image/usr/bin/$(basename "$1")"
  for library in $(ldd "$1" | grep -o '/[^ ]*'); do
    case $library in /usr/*) target=$image$library ;; *) target=$image/usr$library ;; esac
    [ -e "$target" ] || install -D -m 0755 "$(readlink -f "$library")" "$target"
  done
}

# A setup file with a Track 2 preamble and postamble: the default settings, written field by field.
write_setup_file() {
  local file=$1
  head -c 10001 /dev/zero >"$file"
  put() { printf "$2" | dd of="$file" bs=1 seek="$1" conv=notrunc status=none; }
  put 0 '\004\0041.00'      # version compare length, then the short string "1.00"
  put 258 '\001'            # Track 2
  put 264 '\001\045\001\045' # min 1, max 37, from position 1, 37 characters to send
  put 526 '\014<F2>abc<Tab>' # slot 1, the Track 2 preamble
  put 1297 '\007<Enter>'     # slot 4, the Track 2 postamble
}

echo "== Building the VM's initramfs"
image=$work/initramfs
rm -rf "$image" && mkdir -p "$image"/{usr/bin,usr/sbin,usr/lib,usr/lib64,dev,proc,sys,run,tmp}
mkdir -p "$image"/{etc/udev/rules.d,kardivo/modules}
for link in bin sbin lib lib64; do ln -s usr/$link "$image/$link"; done
install -m 0755 "$(command -v busybox)" "$image/usr/bin/busybox"
ln -s busybox "$image/usr/bin/sh"
for program in "$build_dir/bin/kardivo" "$build_dir/bin/kardivo-virtual-reader" \
  "$(readlink -f "$(command -v udevadm)")"; do
  copy_program "$program"
done
ln -s udevadm "$image/usr/bin/systemd-udevd" # one program, chosen by the name it is called by
mkdir -p "$image/usr/lib/locale" "$image/usr/share/X11"
cp -r /usr/lib/locale/C.utf8 "$image/usr/lib/locale/"
# The keyboard layouts that check-swipe types the keys on.
cp -r /usr/share/X11/xkb "$image/usr/share/X11/"
cp "$kernel_dir"/*.ko "$image/kardivo/modules/"
cp "$root/scripts/70-kardivo-reader.rules" "$image/etc/udev/rules.d/"
write_setup_file "$image/kardivo/preamble.stp"
# The same setup with another postamble: <Tab>.
cp "$image/kardivo/preamble.stp" "$image/kardivo/tab.stp"
printf '\005<Tab>' | dd of="$image/kardivo/tab.stp" bs=1 seek=1297 conv=notrunc status=none
install -m 0755 "$root/tests/vm/init.sh" "$image/init"
# Uncompressed: the kernel unpacks it faster under TCG than a gzip one.
(cd "$image" && find . | LC_ALL=C sort | cpio -o -H newc --quiet) >"$work/initramfs.cpio"
rm -rf "$image"
echo "   $(du -m "$work/initramfs.cpio" | cut -f1) MB"

echo "== Booting $kernel_package under QEMU (TCG) and running tests/vm/init.sh"
log=$work/console.log
started=$SECONDS
timeout 600 qemu-system-x86_64 -accel tcg -m 1G -smp 1 -nographic -no-reboot \
  -kernel "$kernel_dir/vmlinux" -initrd "$work/initramfs.cpio" \
  -append "console=ttyS0 quiet panic=-1 rdinit=/init" </dev/null 2>&1 |
  stdbuf -oL tr -d '\r' | tee "$log" | grep --line-buffered -E '^(ok|not ok|#) ' || true
echo "   the VM ran $((SECONDS - started)) s"
result=$(grep -E '^VM tests: [0-9]+ passed, [0-9]+ failed$' "$log" | tail -n 1) || true
[ -n "$result" ] || fail "the VM ended without a result (console in $log)"
echo "$result"
case $result in *", 0 failed") ;; *) fail "see $log" ;; esac
