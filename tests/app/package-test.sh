#!/usr/bin/env bash
# Packs the program of BUILD_DIR as a .deb, checks it with lintian (no error), unpacks it into a
# temporary root (dpkg -x) and runs the unpacked program: --version, and a query on a data file
# it made.
#   package-test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
src=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

deb=$(PACKAGE_BUILD=$build "$src/scripts/package-deb.sh" "$out/pack" | tail -1)
[[ -f $deb && $(basename "$deb") =~ ^pellund_[0-9.]+_[a-z0-9]+\.deb$ ]] || fail "no package: $deb"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6widgets6* && $depends == *libsqlcipher* ]] || fail "Depends not from the libraries: $depends"
[[ $(dpkg-deb -f "$deb" Recommends) == *xdg-utils*fonts-noto-cjk* ]] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"

tags=$(lintian "$deb" 2>/dev/null) || true
echo "lintian: ${tags:-(no tags)}"
! grep -q '^E:' <<<"$tags" || fail "lintian reports errors"

root=$out/root
dpkg -x "$deb" "$root"
for f in usr/bin/pellund usr/share/man/man1/pellund.1.gz usr/share/applications/org.pellund.Pellund.desktop \
         usr/share/metainfo/org.pellund.Pellund.metainfo.xml usr/share/icons/hicolor/scalable/apps/org.pellund.Pellund.svg \
         usr/share/doc/pellund/copyright; do
  [[ -f $root/$f ]] || fail "not in the package: $f"
done
program=$root/usr/bin/pellund
[[ $(QT_QPA_PLATFORM=no-such-display "$program" --version) == "Pellund $(dpkg-deb -f "$deb" Version)" ]] || fail "--version"

# A data file made by the unpacked program, one address written into it with the SQLCipher shell.
data=$out/data
QT_QPA_PLATFORM=offscreen "$program" --data-dir "$data" >"$out/window.log" 2>&1 &
pid=$!
for _ in $(seq 1 1000); do [[ -e $data/data.mdb.lock && -e $data/data.mdb ]] && break; kill -0 $pid || break; sleep 0.02; done
[[ -e $data/data.mdb ]] || { cat "$out/window.log"; fail "the unpacked program made no data file"; }
kill -TERM $pid
wait $pid || fail "the unpacked program ended with $? after SIGTERM"
printf "%s\n" "PRAGMA key='Rk4Tp8Nw2Q';" "PRAGMA cipher_page_size=4096;" \
  "INSERT INTO メール (名前,アドレス,ふりがな,キー) VALUES('田中 太郎','taro@example.jp','タナカ タロウ',' ');" |
  sqlcipher -batch "$data/data.mdb" >/dev/null
answer=$(LANG=C.UTF-8 "$program" query --data-dir "$data" たなか)
[[ $(sed -n 2p <<<"$answer") == $'taro@example.jp\t田中 太郎\t' ]] || fail "query answered: $answer"
echo "packed, lintian without errors, the unpacked program runs"
