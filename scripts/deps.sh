#!/usr/bin/env bash
# Installs the Debian packages Pellund needs to build, test and run, when any is missing.
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  libsqlcipher-dev libssl-dev libsodium-dev libuchardet-dev libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  fonts-ipafont-gothic fonts-ipafont-mincho
  libqt6svg6 desktop-file-utils appstream xvfb xauth
  qtkeychain-qt6-dev radicale xandikos curl
  xdg-utils fonts-noto-cjk
  dpkg-dev lintian man-db sqlcipher
  openbox x11-utils python3-gi gir1.2-atspi-2.0 at-spi2-core dbus
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
((${#missing[@]})) || exit 0

sudo=""
[[ $(id -u) -ne 0 ]] && sudo=sudo
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
