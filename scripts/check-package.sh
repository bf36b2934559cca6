#!/usr/bin/env bash
# Proves a Debian package of the utility (scripts/package.sh): validates its files, installs it,
# starts the installed utility as an ordinary user from a read-only working folder, removes the
# package and checks that none of its files is left. Installed, a setup file is known by its MIME
# type and opens with the utility. Needs root: it installs and removes the package and adds the
# user "kardivo-check".
set -euo pipefail
deb=$(realpath "$1")
user=kardivo-check
app_id=io.github.kardivo.Setup
mime_type=application/x-kardivo-setup

fail() {
  echo "check-package: $*" >&2
  exit 1
}

echo "Package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
contents=$(mktemp -d)
workdir=$(mktemp -d)
trap 'rm -rf "$contents" "$workdir"' EXIT
dpkg-deb -x "$deb" "$contents"
installed_files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
for file in /usr/bin/kardivo-setup /usr/bin/kardivo \
  "/usr/share/applications/$app_id.desktop" "/usr/share/metainfo/$app_id.metainfo.xml" \
  "/usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
  "/usr/share/icons/hicolor/48x48/apps/$app_id.png" \
  "/usr/share/mime/packages/$app_id.xml" \
  "/usr/share/icons/hicolor/scalable/mimetypes/${mime_type/\//-}.svg" \
  "/usr/share/icons/hicolor/48x48/mimetypes/${mime_type/\//-}.png" \
  /usr/lib/udev/rules.d/70-kardivo-reader.rules \
  /usr/share/man/man1/kardivo.1.gz /usr/share/man/man1/kardivo-setup.1.gz \
  /usr/share/bash-completion/completions/kardivo /usr/share/doc/kardivo-setup/copyright; do
  grep -qxF "$file" <<<"$installed_files" || fail "the package lacks $file"
done

echo "== desktop-file-validate"
desktop-file-validate "$contents/usr/share/applications/$app_id.desktop"
echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$contents/usr/share/metainfo/$app_id.metainfo.xml"
echo "== lintian"
lintian --fail-on error "$deb"

echo "== Install"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 "$deb" >/dev/null
kardivo --version
kardivo-setup --version
man -w kardivo kardivo-setup

echo "== Start the installed kardivo-setup as $user from a read-only working folder"
id "$user" >/dev/null 2>&1 || useradd --create-home "$user"
home=$(getent passwd "$user" | cut -d: -f6)
config="$home/.config/kardivo-setup"
rm -rf "$config"
chmod 555 "$workdir"
(cd "$workdir" && exec setpriv --reuid="$user" --regid="$user" --init-groups -- \
  env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen kardivo-setup --emulate-reader) &
pid=$!
# Start-up has run when the settings and the default setup file exist in full; it is still up
# once they are there. It is then ended (it keeps no unsaved work).
deadline=$((SECONDS + 60))
until [ "$(stat -c %s "$config/kardivo-setup.INI" 2>/dev/null)" = 10000 ] &&
  [ "$(stat -c %s "$config/default.stp" 2>/dev/null)" = 10001 ]; do
  kill -0 "$pid" 2>/dev/null || fail "kardivo-setup ended during start-up"
  [ "$SECONDS" -lt "$deadline" ] || { kill "$pid"; fail "kardivo-setup did not start in 60 s"; }
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null || fail "kardivo-setup ended after start-up"
kill -TERM "$pid"
wait "$pid" || true
[ "$(stat -c %U "$config/default.stp")" = "$user" ] || fail "default.stp does not belong to $user"
[ -z "$(ls -A "$workdir")" ] || fail "kardivo-setup wrote into its working folder"
echo "kardivo-setup came up with $(ls "$config" | tr '\n' ' ')in $config"

echo "== Setup files are documents of the utility"
probe="$home/x.stp"
cp "$config/default.stp" "$probe"
found=$(xdg-mime query filetype "$probe")
[ "$found" = "$mime_type" ] || fail "xdg-mime names $probe $found, not $mime_type"
opener=$(xdg-mime query default "$mime_type")
[ "$opener" = "$app_id.desktop" ] || fail "$mime_type opens with '$opener', not $app_id.desktop"
echo "xdg-mime query filetype x.stp: $found, opened by $opener"
rm -f "$probe"

echo "== Remove"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 kardivo-setup >/dev/null
left=$(while read -r file; do [ ! -e "$file" ] || echo "$file"; done <<<"$installed_files")
[ -z "$left" ] || fail "left behind after removal: $left"
echo "Removed; none of the package's $(wc -l <<<"$installed_files") files is left"
