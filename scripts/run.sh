#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop utility. Arguments go to the program
# (for example --emulate-reader to try it without a reader).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/install-udev-rule.sh"
"$root/scripts/build.sh"
exec "$root/build/bin/kardivo-setup" "$@"
