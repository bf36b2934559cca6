#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ (FUZZ_BUILD_DIR), then either runs one
# target for a while, its corpus growing in build-fuzz/corpus/TARGET from the seeds in
# fuzz/corpus/TARGET:
#   scripts/fuzz.sh TARGET [SECONDS]      (default 300 seconds; TARGET as in fuzz/, e.g. encoder)
# or runs every target for a fixed number of inputs, as the test command does:
#   scripts/fuzz.sh --all RUNS
# A failing input is kept in build-fuzz/crashes/. Exits non-zero when a target fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${FUZZ_BUILD_DIR:-$root/build-fuzz}
targets=(setup_file general_settings encoder delete report_descriptor emulate_option
  emulated_reader reader_memory)

usage() {
  echo "usage: scripts/fuzz.sh TARGET [SECONDS] | scripts/fuzz.sh --all RUNS" >&2
  echo "targets: ${targets[*]}" >&2
  exit 2
}

[ $# -ge 1 ] || usage
CC=clang CXX=clang++ cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKARDIVO_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build_dir" --target fuzz -j2

# The file targets write and rename files for every input: keep them off the disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# run TARGET LIBFUZZER-OPTIONS...
run() {
  local target=$1
  shift
  local corpus="$build_dir/corpus/$target" crashes="$build_dir/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  local max_len=4096
  # The two files hold records of 10001 and 10000 bytes.
  case $target in setup_file | general_settings) max_len=12000 ;; esac
  "$build_dir/bin/${target}_fuzzer" -max_len="$max_len" -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$@" "$corpus" "$root/fuzz/corpus/$target"
}

if [ "$1" = "--all" ]; then
  [ $# -eq 2 ] || usage
  for target in "${targets[@]}"; do
    log="$build_dir/$target.log"
    if ! run "$target" -runs="$2" >"$log" 2>&1; then
      tail -n 40 "$log" >&2
      echo "fuzz target $target failed (whole output: $log)" >&2
      exit 1
    fi
    echo "$target: $(grep -h '^stat::number_of_executed_units' "$log" | tr -s ' ' | cut -d' ' -f2) runs, nothing found"
  done
  exit 0
fi

target=$1
[[ " ${targets[*]} " == *" $target "* ]] || usage
run "$target" -max_total_time="${2:-300}"
