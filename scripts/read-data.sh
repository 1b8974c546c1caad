#!/usr/bin/env bash
# Reads a Pellund data file with the SQLCipher shell, keyed as the program keys it; the shell
# refuses every write (PRAGMA query_only).
#   scripts/read-data.sh [DATA.mdb] [SQL]
# DATA.mdb defaults to the per-user one ($XDG_DATA_HOME/pellund/data.mdb); without SQL the shell is
# interactive. The key is the [database] password= line of the file's pellund.ini (in
# $XDG_CONFIG_HOME/pellund for the per-user data file, beside any other), else the default key.
# PELLUND_KEY=TEXT gives another key, PELLUND_RAWKEY=HEX the 64 hex digits of a start-up password's
# derived key.
set -euo pipefail
data_home=${XDG_DATA_HOME:-$HOME/.local/share}
config_home=${XDG_CONFIG_HOME:-$HOME/.config}
file=${1:-}
[[ -n $file ]] || file=$data_home/pellund/data.mdb
(($#)) && shift
[[ -f $file ]] || { echo "read-data.sh: no data file $file" >&2; exit 1; }
command -v sqlcipher >/dev/null || { echo "read-data.sh: needs the sqlcipher shell (apt install sqlcipher)" >&2; exit 1; }

dir=$(cd "$(dirname "$file")" && pwd -P)
ini=$dir/pellund.ini
if [[ -d $data_home/pellund && $dir == $(cd "$data_home/pellund" && pwd -P) ]]; then
  ini=$config_home/pellund/pellund.ini
fi

key=Rk4Tp8Nw2Q
if [[ -f $ini ]]; then
  # The first password= of the [database] section, everything after "=" up to the line end; the
  # names in any letter case, blanks before the key name allowed.
  key=$(LC_ALL=C awk '
    NR == 1 { sub(/^\xEF\xBB\xBF/, "") }
    { sub(/\r$/, "") }
    /^[ \t]*\[[ \t]*[^]]*[ \t]*\][ \t]*$/ { s = tolower($0); gsub(/[][ \t]/, "", s); in_db = (s == "database"); next }
    in_db && tolower($0) ~ /^[ \t]*password=/ { sub(/^[ \t]*[^=]*=/, ""); print; found = 1; exit }
    END { if (!found) exit 1 }' "$ini") || { echo "read-data.sh: $ini has no [database] password= line" >&2; exit 1; }
  [[ -n $key ]] || { echo "read-data.sh: $ini gives an empty password" >&2; exit 1; }
fi
[[ -n ${PELLUND_KEY:-} ]] && key=$PELLUND_KEY
keysql="PRAGMA key='${key//\'/\'\'}';"
[[ -n ${PELLUND_RAWKEY:-} ]] && keysql="PRAGMA key=\"x'$PELLUND_RAWKEY'\";"
# The program writes 4096-byte pages; SQLCipher's shell assumes 1024 and cannot read the file
# without being told.
pages="PRAGMA cipher_page_size=4096;"
readonly_sql="PRAGMA query_only=1;"

if (($#)); then
  sqlcipher -batch -cmd "$keysql" -cmd "$pages" -cmd "$readonly_sql" "$file" "$*" | sed '1{/^ok$/d}'
else
  exec sqlcipher -cmd "$keysql" -cmd "$pages" -cmd "$readonly_sql" "$file"
fi
