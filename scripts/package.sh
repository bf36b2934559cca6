#!/usr/bin/env bash
# Builds the Debian package kardivo-setup_<version>_<arch>.deb from the build in BUILD_DIR
# (default build/; brought up to date first, configured only if it never was) and prints its path.
# The package's prefix is /usr whatever the build's (packaging/CMakeLists.txt), so the build is
# packaged as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
if [ -f "$build_dir/CMakeCache.txt" ]; then
  cmake --build "$build_dir" -j2 >&2
else
  BUILD_DIR="$build_dir" "$root/scripts/build.sh" >&2
fi
rm -f "$build_dir"/kardivo-setup_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
ls "$build_dir"/kardivo-setup_*.deb
