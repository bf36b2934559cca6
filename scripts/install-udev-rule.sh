#!/usr/bin/env bash
# Installs the udev rule that lets the logged-in user program the reader, where udev runs (a
# machine without it, such as a build container, needs no rule: it is skipped quietly).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rule="$root/scripts/70-kardivo-reader.rules"
target=/etc/udev/rules.d/70-kardivo-reader.rules

[ -S /run/udev/control ] && command -v udevadm >/dev/null 2>&1 || exit 0
cmp -s "$rule" "$target" && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing the udev rule for the reader: $target"
"${sudo_cmd[@]}" install -m 0644 "$rule" "$target"
"${sudo_cmd[@]}" udevadm control --reload-rules
# A reader already plugged in gets the rule now, not at its next plugging.
"${sudo_cmd[@]}" udevadm trigger --subsystem-match=hidraw --action=change
