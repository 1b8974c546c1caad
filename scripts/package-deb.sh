#!/usr/bin/env bash
# Builds the Debian package pellund_<version>_<arch>.deb from this tree:
#   scripts/package-deb.sh [OUT_DIR]        (default build-deb/)
# The program is built in OUT_DIR/build (Release, Debian's hardening flags; PACKAGE_BUILD=DIR packs
# the program of an existing build folder instead, as the tests do), installed into a staging root under /usr,
# stripped, and packed with Depends computed from its shared libraries (dpkg-shlibdeps) and
# Recommends for the mail launcher and the fonts of rare characters. Needs dpkg-dev; check the
# result with `lintian OUT_DIR/pellund_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
out=$(realpath -m "${1:-build-deb}")
build=${PACKAGE_BUILD:-$out/build}
stage=$out/stage
mkdir -p "$out"

if [[ -z ${PACKAGE_BUILD:-} ]]; then
  # Debian's hardening flags (fortified functions, read-only relocations bound at start).
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" LDFLAGS=$(dpkg-buildflags --get LDFLAGS) \
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
fi
cmake --build "$build" --target pellund -j "${PACKAGE_JOBS:-5}" >/dev/null
version=$(QT_QPA_PLATFORM=offscreen "$build/pellund" --version | sed -n 's/^Pellund //p')
arch=$(dpkg --print-architecture)
[[ -n $version ]] || { echo "package-deb.sh: the program gave no version" >&2; exit 1; }

rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$stage/usr/bin/pellund"
doc=$stage/usr/share/doc/pellund
install -d -m 755 "$doc"
install -m 644 packaging/copyright "$doc/copyright"
gzip -9n "$stage/usr/share/man/man1/pellund.1"
changes=$(mktemp)
trap 'rm -f "$changes"' EXIT
cat >"$changes" <<CHANGES
pellund ($version) unstable; urgency=medium

  * Packaged from the Pellund tree.

 -- Pellund developers <pellund@example.org>  $(date -R -d @"${SOURCE_DATE_EPOCH:-$(git -C "$src" log -1 --format=%ct 2>/dev/null || date +%s)}")
CHANGES
gzip -9nc "$changes" >"$doc/changelog.gz"
find "$stage" -type d -exec chmod 755 {} +
find "$stage/usr/share" -type f -exec chmod 644 {} +

# dpkg-shlibdeps reads the package's name from a control file in a debian/ folder.
shlib=$out/shlibdeps
rm -rf "$shlib"
mkdir -p "$shlib/debian"
printf 'Source: pellund\n\nPackage: pellund\nArchitecture: any\n' >"$shlib/debian/control"
depends=$(cd "$shlib" && dpkg-shlibdeps -O "$stage/usr/bin/pellund" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[[ -n $depends ]] || { echo "package-deb.sh: dpkg-shlibdeps gave no Depends" >&2; exit 1; }
# What Qt loads at run time and no library names: the window system plugins, the SVG icon, and the
# metric-compatible Japanese fonts the windows are laid out for.
depends="$depends, qt6-qpa-plugins, libqt6svg6, fonts-ipafont-gothic, fonts-ipafont-mincho"

install -d -m 755 "$stage/DEBIAN"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 644 "$stage/DEBIAN/md5sums"
cat >"$stage/DEBIAN/control" <<CONTROL
Package: pellund
Version: $version
Architecture: $arch
Maintainer: Pellund developers <pellund@example.org>
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends
Recommends: xdg-utils, fonts-noto-cjk, qt6-translations-l10n
Section: mail
Priority: optional
Description: e-mail address book with a Japanese user interface
 Pellund keeps names, e-mail addresses and readings (furigana) in an
 encrypted local data file, files each address into nested folders, and
 copies a chosen selection of addresses as one line for a mail's recipient
 field. Its search ignores what a Japanese reader ignores (hiragana and
 katakana, full and half width, letter case) and finds kana readings by
 romaji. It imports and exports CSV and vCard, syncs with a CardDAV server,
 and answers mail programs such as mutt, neomutt and aerc through
 "pellund query".
CONTROL
chmod 644 "$stage/DEBIAN/control"
deb=$out/pellund_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
