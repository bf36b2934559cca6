#!/bin/sh
# The Hebrew translation is complete and up to date: lupdate, run on a copy, finds no new or
# vanished window text and the copy has no unfinished string; each translation keeps its source's
# placeholders and line breaks.
# Usage: translation_check.sh LUPDATE SOURCE_DIR
set -eu
lupdate=$1
root=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
ts="$root/translations/kardivo-setup_he.ts"
python3 "$root/tests/translation_placeholders.py" "$ts"
cp "$ts" "$scratch/he.ts"
cd "$root"
"$lupdate" -locations none app keyboard keys typing testkeys core device protocol backends startup setup forms -ts "$scratch/he.ts" 2>/dev/null |
  tail -n 1
if grep -q 'type="unfinished"' "$scratch/he.ts"; then
  echo "unfinished strings in $ts:"
  grep -B 2 'type="unfinished"' "$scratch/he.ts" | grep '<source>'
  exit 1
fi
if ! cmp -s "$ts" "$scratch/he.ts"; then
  echo "$ts is not up to date with the sources (refresh it with lupdate):"
  diff "$ts" "$scratch/he.ts" || true
  exit 1
fi
