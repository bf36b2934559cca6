#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source of ours in the compile database
# of a build (BUILD_DIR, default build/; build it first so that the generated headers exist), two
# files at a time (TIDY_JOBS). Prints the findings and fails when any file has one. Given sources
# as arguments, checks only those.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${BUILD_DIR:-$root/build}" && pwd)
jobs=${TIDY_JOBS:-2}
database=$build_dir/compile_commands.json
if [ ! -f "$database" ]; then
  echo "tidy.sh: $database is missing: build first (scripts/build.sh)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/logs"

# One command per source of ours: the tests' shared main is compiled into every test, and the
# build's generated sources (moc, qrc) are not ours to check.
python3 - "$root" "$build_dir" "$database" "$work" "$@" <<'EOF'
import json
import os
import sys

root, build_dir, database, work = sys.argv[1:5]
wanted = {os.path.realpath(path) for path in sys.argv[5:]}
commands = {}
with open(database, encoding="utf-8") as source:
    for entry in json.load(source):
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        inside = path.startswith(root + os.sep) and not path.startswith(build_dir + os.sep)
        if inside and (not wanted or path in wanted) and path not in commands:
            commands[path] = entry
with open(os.path.join(work, "compile_commands.json"), "w", encoding="utf-8") as out:
    json.dump(list(commands.values()), out)
with open(os.path.join(work, "files"), "w", encoding="utf-8") as out:
    out.writelines(path + "\n" for path in sorted(commands))
EOF

count=$(wc -l <"$work/files")
if [ "$count" -eq 0 ]; then
  echo "tidy.sh: no source to check in $database" >&2
  exit 2
fi
echo "clang-tidy on $count files, $jobs at a time"
start=$SECONDS
status=0
# Each file's findings go to a log of their own, so that parallel runs do not interleave.
xargs -a "$work/files" -d '\n' -n 1 -P "$jobs" sh -c \
  'clang-tidy --quiet -p "$0" "$1" >"$0/logs/$(echo "$1" | tr / _).log" 2>&1' "$work" ||
  status=$?
for log in "$work"/logs/*.log; do
  grep -Ev '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$log" || true
done
echo "clang-tidy took $((SECONDS - start)) s"
if [ "$status" -ne 0 ]; then
  echo "tidy.sh: clang-tidy found problems (above)" >&2
  exit 1
fi
