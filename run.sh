#!/usr/bin/env bash
# Installs what is missing, builds Pellund and starts it. The program keeps its data in the
# per-user folder (~/.local/share/pellund), never in build/, so cleaning the build loses nothing;
# arguments go to the program (./run.sh --data-dir /tmp/try for a throw-away address book).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target pellund
# An address book left in build/ by an earlier version moves to the per-user folders once.
data=${XDG_DATA_HOME:-$HOME/.local/share}/pellund
config=${XDG_CONFIG_HOME:-$HOME/.config}/pellund
if [[ -f build/data.mdb && ! -e $data/data.mdb && ! -e $data/bkup.mdb ]]; then
  mkdir -p -m 0700 "$data" "$config"
  for f in data.mdb data.mdb.key bkup.mdb bkup.mdb.key; do
    [[ -e build/$f ]] && mv -n "build/$f" "$data/"
  done
  [[ -e build/pellund.ini && ! -e $config/pellund.ini ]] && mv -n build/pellund.ini "$config/"
  echo "run.sh: moved the address book from build/ to $data"
fi
# Named, so that a data file an earlier version left in build/ is not used in its place; a
# --data-dir among the arguments comes later and wins.
exec ./build/pellund --data-dir "$data" "$@"
