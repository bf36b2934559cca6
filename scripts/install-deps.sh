#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing and running the utility needs.
# Quick when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkg-config clang-format clang-tidy-22
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-l10n-tools qt6-tools-dev qt6-translations-l10n libgl-dev librsvg2-bin
  libhidapi-dev libudev-dev libxkbcommon-dev libxkbregistry-dev
  googletest libgtest-dev libgmock-dev
  umockdev libumockdev-dev
  xvfb xauth fonts-dejavu-core fonts-liberation2
  clang libclang-rt-14-dev
  qemu-system-x86 busybox-static udev cpio xz-utils xkb-data
  dpkg-dev file lintian desktop-file-utils appstream man-db xdg-utils libfile-mimeinfo-perl
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
# Waits for another apt or dpkg run to finish instead of failing.
lock_wait=(-o DPkg::Lock::Timeout=600)
"${sudo_cmd[@]}" apt-get "${lock_wait[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${lock_wait[@]}" install -y -qq \
  --no-install-recommends "${missing[@]}"
