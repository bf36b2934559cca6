#!/usr/bin/env bash
# Runs clang-tidy (CLANG_TIDY, default clang-tidy-22) with the checks of .clang-tidy over every
# source of ours in the compile database of a build (BUILD_DIR, default build/; build it first so
# that the generated headers exist and the recorded dependencies are current), the longest files
# first, two at a time (TIDY_JOBS). Files whose last check was clean and whose inputs are unchanged
# are not checked again (scripts/tidy.py says what counts). Prints the findings and fails when any
# file has one. Given sources as arguments, checks only those.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${BUILD_DIR:-$root/build}" && pwd)
if [ ! -f "$build_dir/compile_commands.json" ]; then
  echo "tidy.sh: $build_dir/compile_commands.json is missing: build first (scripts/build.sh)" >&2
  exit 2
fi
exec python3 "$root/scripts/tidy.py" "$root" "$build_dir" "${TIDY_JOBS:-2}" "$@"
