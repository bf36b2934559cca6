#!/bin/sh
# Checks that includes run down the layers only, as the table in allowed() says (docs/
# architecture.md shows the same table), that no hidapi or libudev header is included outside
# backends/hidraw/, and that no non-window layer includes a Qt module's header other than Qt Core's.
#   layer_check.sh SOURCE_ROOT   checks the sources; prints each offence and fails if there is one
#   layer_check.sh --self-test   proves on a scratch tree that each kind of offence is caught
set -eu

# What the files of a folder may include besides the folder's own: folders, or single files; "*"
# for anything (tests, benchmarks, fuzz targets).
table='
core:
setup: core
keys: core setup
typing: core setup keys
device: core
protocol: core setup keys device
backends/hidraw: core device
backends/emulated: core device protocol/reader_frame.h
startup: core device backends/hidraw backends/emulated
keyboard: core setup keys typing
testkeys: core setup keys typing keyboard
app: core setup keys typing device protocol backends/emulated startup keyboard testkeys cli/batch_worker.h cli/batch_setup.h cli/worker_budget.h
cli: core setup keys typing device protocol backends/emulated startup
virtual_reader: core setup backends/emulated protocol/reader_frame.h protocol/reader_memory_layout.h
'
# The layers without windows: Qt Core is the only Qt module they may use.
non_window='core setup keys typing device protocol backends/hidraw backends/emulated startup cli virtual_reader'

# Prints one line per offence in the tree at $1.
offences() {
  root=$1
  find "$root" -mindepth 1 -maxdepth 1 -type d | sort | while read -r top; do
    # Build folders inside the tree hold generated sources.
    [ -f "$top/CMakeCache.txt" ] && continue
    find "$top" -type f \( -name '*.cpp' -o -name '*.h' \) | sort
  done | awk -v root="$root/" -v table="$table" -v non_window="$non_window" '
    function folder_of(path, parts, n) {
      n = split(path, parts, "/")
      if (n < 2) return ""
      if (parts[1] == "backends" && n >= 3) return parts[1] "/" parts[2]
      return parts[1]
    }
    BEGIN {
      n = split(table, rows, "\n")
      for (i = 1; i <= n; ++i) {
        if (rows[i] == "") continue
        colon = index(rows[i], ":")
        may[substr(rows[i], 1, colon - 1)] = substr(rows[i], colon + 2)
        listed[substr(rows[i], 1, colon - 1)] = 1
      }
      split(non_window, names, " ")
      for (i in names) windowless[names[i]] = 1
    }
    {
      path = $0
      file = substr(path, length(root) + 1)
      folder = folder_of(file)
      number = 0
      while ((getline line < path) > 0) {
        ++number
        if (line !~ /^[ \t]*#[ \t]*include/) continue
        target = line
        sub(/^[^"<]*[<"]/, "", target)
        sub(/[>"].*$/, "", target)
        where = file ":" number ": includes " target
        if (target ~ /^(hidapi\.h|hidapi\/|libudev\.h)/) {
          if (folder != "backends/hidraw") print where ", which only backends/hidraw/ may use"
          continue
        }
        if (target ~ /^Qt[A-Za-z]*\//) {
          if (target !~ /^QtCore\// && (folder in windowless))
            print where "; " folder "/ uses no Qt module but Qt Core"
          continue
        }
        # System headers, and generated ones (ui_*.h, the version), name no folder of ours.
        if (line !~ /"/ || target !~ /\//) continue
        if (!(folder in listed)) continue
        to = folder_of(target)
        if (to == folder) continue
        ok = 0
        k = split(may[folder], entries, " ")
        for (j = 1; j <= k; ++j) if (entries[j] == to || entries[j] == target) ok = 1
        if (!ok) {
          others = may[folder] == "" ? "" : may[folder] " and "
          print where "; " folder "/ may include only " others "its own files"
        }
      }
      close(path)
    }'
}

self_test() {
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch/device" "$scratch/protocol" "$scratch/backends/emulated" \
    "$scratch/backends/hidraw" "$scratch/cli" "$scratch/setup" "$scratch/tests" "$scratch/build"
  printf '#include "protocol/transactions.h"\n' >"$scratch/device/upward.cpp"
  printf '#include "protocol/programming.h"\n' >"$scratch/backends/emulated/beyond_frame.cpp"
  printf '#include <libudev.h>\n' >"$scratch/cli/udev.cpp"
  printf '#include <hidapi/hidapi.h>\n' >"$scratch/tests/hidapi.cpp"
  printf '#include <QtWidgets/QWidget>\n' >"$scratch/setup/widget.h"
  printf '#include "device/hid_device.h"\n#include "protocol/reader_frame.h"\n' \
    >"$scratch/protocol/fine.cpp"
  printf '#include "protocol/reader_frame.h"\n#include <QtCore/QObject>\n' \
    >"$scratch/backends/emulated/fine.cpp"
  printf '#include <hidapi/hidapi.h>\n#include <libudev.h>\n' >"$scratch/backends/hidraw/fine.cpp"
  printf '#include "app/main_window.h"\n' >"$scratch/tests/fine.cpp"
  : >"$scratch/build/CMakeCache.txt"
  printf '#include "app/main_window.h"\n' >"$scratch/build/generated.cpp"

  found=$(offences "$scratch")
  echo "$found"
  expected="backends/emulated/beyond_frame.cpp cli/udev.cpp device/upward.cpp setup/widget.h tests/hidapi.cpp"
  offenders=$(echo "$found" | cut -d: -f1 | sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$offenders" != "$expected" ]; then
    echo "layer_check: the self-test found offences in: $offenders" >&2
    echo "layer_check: it should have found them in:    $expected" >&2
    exit 1
  fi
}

if [ "${1:-}" = --self-test ]; then
  self_test
  exit 0
fi
found=$(offences "${1:?usage: layer_check.sh SOURCE_ROOT | --self-test}")
if [ -n "$found" ]; then
  echo "$found"
  exit 1
fi
