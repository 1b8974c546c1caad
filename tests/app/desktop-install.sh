#!/usr/bin/env bash
# Installs the program into a temporary prefix and checks what the desktop reads: the entry, the
# icon and the metainfo are where it looks and pass their validators; --help and --version print
# and end without a window (the display is one that does not exist, so a window would fail).
#   desktop-install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/pellund share/applications/org.pellund.Pellund.desktop \
         share/icons/hicolor/scalable/apps/org.pellund.Pellund.svg share/metainfo/org.pellund.Pellund.metainfo.xml; do
  [[ -f $prefix/$f ]] || { echo "not installed: $f"; exit 1; }
done
desktop-file-validate "$prefix/share/applications/org.pellund.Pellund.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.pellund.Pellund.metainfo.xml" >/dev/null
grep -qx 'Categories=Office;ContactManagement;' "$prefix/share/applications/org.pellund.Pellund.desktop"
grep -q '^Name\[ja\]=' "$prefix/share/applications/org.pellund.Pellund.desktop"
# The file manager offers Pellund for address files and hands it the files chosen.
grep -qx 'Exec=pellund %F' "$prefix/share/applications/org.pellund.Pellund.desktop"
grep -qx 'MimeType=text/vcard;text/x-vcard;text/csv;' "$prefix/share/applications/org.pellund.Pellund.desktop"

help=$(LANGUAGE= LC_ALL= LANG=ja_JP.UTF-8 QT_QPA_PLATFORM=no-such-display "$prefix/bin/pellund" --help)
[[ $help == 使い方:\ pellund* ]] || { echo "unexpected --help under ja: $help"; exit 1; }
help=$(LANGUAGE= LC_ALL=C.UTF-8 QT_QPA_PLATFORM=no-such-display "$prefix/bin/pellund" --help)
[[ $help == Usage:\ pellund* ]] || { echo "unexpected --help under C: $help"; exit 1; }
version=$(QT_QPA_PLATFORM=no-such-display "$prefix/bin/pellund" --version)
[[ $version == "Pellund 1.11" ]] || { echo "unexpected --version: $version"; exit 1; }
# Without them the program does try to open its window, which this display cannot give.
if QT_QPA_PLATFORM=no-such-display timeout 20 "$prefix/bin/pellund" >/dev/null 2>&1; then
  echo "the window started on a display that does not exist"; exit 1
fi
echo "installed and valid"
