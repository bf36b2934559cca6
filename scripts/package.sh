#!/usr/bin/env bash
# Builds the Debian package kardivo-setup_<version>_<arch>.deb from the build in BUILD_DIR
# (default build/; brought up to date first) and prints its path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
# Installed programs know their folder (they keep no files there), so the prefix is set here.
BUILD_DIR="$build_dir" "$root/scripts/build.sh" -DCMAKE_INSTALL_PREFIX=/usr
rm -f "$build_dir"/kardivo-setup_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
ls "$build_dir"/kardivo-setup_*.deb
