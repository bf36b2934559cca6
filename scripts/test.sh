#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test headless twice: in a normal build and
# in an AddressSanitizer + UndefinedBehaviorSanitizer build; runs each fuzz target briefly and the
# end-to-end test under QEMU. clang-tidy checks the normal build's sources. The normal build is
# also packaged, and the package validated, installed, started and removed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export QT_QPA_PLATFORM=offscreen
"$root/scripts/install-deps.sh"

echo "== Style (clang-format)"
git -C "$root" ls-files '*.cpp' '*.h' | (cd "$root" && xargs clang-format --dry-run --Werror)

echo "== Sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer)"
BUILD_DIR="$root/build-asan" BUILD_TYPE=Debug "$root/scripts/build.sh" -DKARDIVO_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$root/tests/lsan.supp" \
  ctest --test-dir "$root/build-asan" --output-on-failure -j2

echo "== Fuzz targets (libFuzzer, clang): a short fixed run of each"
"$root/scripts/fuzz.sh" --all 3000

echo "== Normal build"
"$root/scripts/build.sh"

echo "== Static check (clang-tidy) over the normal build's sources"
"$root/scripts/tidy.sh"

echo "== End-to-end test through a real kernel (QEMU)"
"$root/scripts/vm-test.sh"

echo "== Debian package: build, validate, install, start, remove"
deb=$("$root/scripts/package.sh" | tail -n 1)
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" "$root/scripts/check-package.sh" "$deb"

echo "== Normal build: tests"
ctest --test-dir "$root/build" --output-on-failure -j2
