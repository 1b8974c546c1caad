#!/bin/bash
# The core job by keys alone, counted: three people found, picked and copied, on a data file the
# program made at its first start. Runs the pellund binary $1 on an X display with a window manager
# (e.g. Xvfb :128 and openbox; DISPLAY, default :128) with xdotool and xclip, and prints the keys
# pressed and what the clipboard got. $2 is the key sequence: "after" (Ctrl+F, the name, Alt+→ for
# each, then Ctrl+Shift+C) or "before" (Enter after each name, and the delimiter typed in after the
# first copy is refused).
set -u
BIN=$1; MODE=$2
export DISPLAY=${DISPLAY:-:128}
T=$(mktemp -d /tmp/pellund-keys.XXXX)
cp "$BIN" "$T/pellund"
"$T/pellund" & P=$!
for i in $(seq 50); do xdotool search --name "Pellund" >/dev/null 2>&1 && break; sleep 0.2; done
sleep 1; kill -TERM $P; wait $P
"${SQLC:-../shared/tools/sqlc}" "$T/data.mdb" "INSERT INTO メール (名前,アドレス,ふりがな,キー) VALUES('佐藤','sato@x.jp','さとう',' '),('鈴木','suzuki@x.jp','すずき',' '),('田中','tanaka@x.jp','たなか',' '),('加藤','kato@x.jp','かとう',' '),('佐々木','sasaki@x.jp','ささき',' ');"
"${SQLC:-../shared/tools/sqlc}" "$T/data.mdb" "SELECT 'delimiter row: [' || IFNULL((SELECT 値 FROM パラメータ WHERE コード='char'),'(none)') || ']';"
"$T/pellund" & P=$!
for i in $(seq 50); do W=$(xdotool search --name "Pellund" 2>/dev/null | head -1); [ -n "$W" ] && break; sleep 0.2; done
sleep 1.5; xdotool windowactivate --sync $W 2>/dev/null; xdotool windowfocus --sync $W; for i in $(seq 20); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$W" ] && break; sleep 0.2; done; echo "active: $(xdotool getactivewindow) window: $W"; sleep 0.5
echo -n "" | xclip -selection clipboard
N=0
key() { xdotool key --delay 60 "$@"; N=$((N+$#)); sleep 0.3; }
typ() { xdotool type --delay 60 "$1"; N=$((N+${#1})); }
for name in sato suzuki tanaka; do
  key ctrl+f; typ $name
  [ "$MODE" = before ] && key Return
  key alt+Right
done
key ctrl+shift+c
if [ "$MODE" = before ]; then
  sleep 0.5; xdotool search --name "メッセージ" >/dev/null && echo "message box shown"
  key Return
  key Tab Tab Tab Tab Tab Tab Tab Tab
  key comma
  key ctrl+shift+c
fi
sleep 0.5
echo "keys: $N"
echo "clipboard: [$(xclip -o -selection clipboard)]"
sleep 1.5; kill -TERM $P; wait $P; rm -rf "$T"
