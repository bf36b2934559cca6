#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test headless twice: in a normal build and
# in an AddressSanitizer + UndefinedBehaviorSanitizer build; runs each fuzz target briefly and the
# end-to-end test under QEMU. clang-tidy checks the normal build's sources. The normal build is
# also packaged as it is, and the package validated, installed, started and removed. Each step's
# time is printed after it and again before the normal build's tests, which run last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export QT_QPA_PLATFORM=offscreen
step_times=()

# step TITLE COMMAND...: runs one step and keeps its time.
step() {
  local title=$1 start=$SECONDS
  shift
  echo "== $title"
  "$@"
  step_times+=("$(printf '%6d s  %s' $((SECONDS - start)) "$title")")
  echo "== $title: $((SECONDS - start)) s"
}

style() {
  git -C "$root" ls-files '*.cpp' '*.h' | (cd "$root" && xargs clang-format --dry-run --Werror)
}

sanitizer_build() {
  BUILD_DIR="$root/build-asan" BUILD_TYPE=Debug "$root/scripts/build.sh" -DKARDIVO_SANITIZE=ON
}

sanitizer_tests() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions="$root/tests/lsan.supp" \
    ctest --test-dir "$root/build-asan" --output-on-failure -j2
}

package() {
  local deb sudo_cmd=()
  deb=$("$root/scripts/package.sh" | tail -n 1)
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" "$root/scripts/check-package.sh" "$deb"
}

step "Dependencies" "$root/scripts/install-deps.sh"
step "Style (clang-format)" style
step "Normal build" "$root/scripts/build.sh"
step "Static check (clang-tidy) over the normal build's sources" "$root/scripts/tidy.sh"
step "Sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer)" sanitizer_build
step "Sanitizer build: tests" sanitizer_tests
step "Fuzz targets (libFuzzer, clang): a short fixed run of each" "$root/scripts/fuzz.sh" --all 3000
step "End-to-end test through a real kernel (QEMU)" "$root/scripts/vm-test.sh"
step "Debian package: build, validate, install, start, remove" package

echo "== Step times"
printf '%s\n' "${step_times[@]}"

# Last, so that the run ends with CTest's summary.
echo "== Normal build: tests"
ctest --test-dir "$root/build" --output-on-failure -j2
