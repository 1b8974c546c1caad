#!/usr/bin/env bash
# The program installed into a root-owned prefix, run by ordinary users: each gets a data folder
# of its own under $XDG_DATA_HOME (0700, the file 0600) and two users run at once; a data file
# beside a portable copy is used where it is; an unknown option ends with 2 and writes nothing;
# the query answers as the user. Needs root (to add the users); skipped (77) otherwise.
#   user-install.sh BUILD_DIR
set -euo pipefail
build=$1
[[ $(id -u) -eq 0 ]] || { echo "needs root to add test users"; exit 77; }
root=$(mktemp -d)
chmod 755 "$root"
users=("pl$$a" "pl$$b")
all_started=()
cleanup() {
  for p in "${all_started[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  for u in "${users[@]}"; do userdel "$u" 2>/dev/null || true; done
  rm -rf "$root"
}
trap cleanup EXIT
prefix=$root/usr
cmake --install "$build" --prefix "$prefix" >/dev/null
for u in "${users[@]}"; do useradd -M -d "$root/home-$u" -s /bin/sh "$u"; install -d -o "$u" -m 700 "$root/home-$u"; done
fail() { echo "FAIL: $*"; exit 1; }

# as USER CMD...: runs as that user in its home, with no display and no runtime folder of its own
# (setpriv execs the program, so $! is the program itself and a signal reaches it).
as() {
  local u=$1; shift
  setpriv --reuid="$u" --regid="$u" --init-groups -- env -i HOME="$root/home-$u" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$@"
}
# start_as USER LOG CMD...: the same in the background; $started is the program's ID.
start_as() {
  local u=$1 log=$2; shift 2
  setpriv --reuid="$u" --regid="$u" --init-groups -- env -i HOME="$root/home-$u" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$@" >"$log" 2>&1 &
  started=$!
  all_started+=("$started")
}
wait_for() {  # wait_for FILE PID: the file appears while the program runs
  for _ in $(seq 1 1000); do
    [[ -e $1 ]] && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.02
  done
  return 1
}
mode() { stat -c %a "$1"; }

# Two users at once, each in its own folder.
pids=()
for u in "${users[@]}"; do
  start_as "$u" "$root/$u.log" "$prefix/bin/pellund"
  pids+=("$started")
done
for i in 0 1; do
  u=${users[$i]}
  data=$root/home-$u/.local/share/pellund
  wait_for "$data/data.mdb" "${pids[$i]}" || { cat "$root/$u.log"; fail "$u: no program running on $data"; }
  [[ -e $data/data.mdb.lock ]] || fail "$u: no lock beside the data"
  [[ $(mode "$data") == 700 ]] || fail "$u: data folder mode $(mode "$data")"
  [[ $(mode "$data/data.mdb") == 600 ]] || fail "$u: data file mode $(mode "$data/data.mdb")"
  [[ $(stat -c %U "$data/data.mdb") == "$u" ]] || fail "$u: data file owned by $(stat -c %U "$data/data.mdb")"
  [[ $(mode "$root/home-$u/.config/pellund") == 700 ]] || fail "$u: settings folder mode"
done
[[ -z $(ls -A "$prefix/bin" | grep -v '^pellund$') ]] || fail "something was written beside the installed program: $(ls "$prefix/bin")"
for p in "${pids[@]}"; do kill -TERM "$p"; done
for p in "${pids[@]}"; do wait "$p" || fail "a program ended with $? after SIGTERM"; done

# The query, as the user, on that user's data: no match is 1.
set +e
as "${users[0]}" "$prefix/bin/pellund" query nobody >"$root/query.out" 2>&1
status=$?
set -e
[[ $status == 1 ]] || { cat "$root/query.out"; fail "query status $status"; }

# A portable copy with its data beside it keeps using it; the user's own folder is not made.
u=${users[1]}
stick=$root/stick
install -d -o "$u" "$stick"
install -o "$u" "$prefix/bin/pellund" "$stick/pellund"
cp -p "$root/home-$u/.local/share/pellund/data.mdb" "$stick/"
chown "$u" "$stick/data.mdb"
rm -rf "$root/home-$u/.local" "$root/home-$u/.config"
start_as "$u" "$root/stick.log" "$stick/pellund"
pid=$started
wait_for "$stick/data.mdb.lock" "$pid" || { cat "$root/stick.log"; fail "the portable copy did not use its data file"; }
[[ ! -e $root/home-$u/.local/share/pellund ]] || fail "the portable copy made a per-user folder"
kill -TERM "$pid"; wait "$pid"

# --data-dir names another folder.
start_as "$u" "$root/named.log" "$prefix/bin/pellund" --data-dir "$root/home-$u/throwaway"
pid=$started
wait_for "$root/home-$u/throwaway/data.mdb.lock" "$pid" || { cat "$root/named.log"; fail "--data-dir was not used"; }
[[ ! -e $root/home-$u/.local/share/pellund ]] || fail "--data-dir made the per-user folder too"
kill -TERM "$pid"; wait "$pid"

# An unknown option: status 2, a message on stderr, nothing written.
rm -rf "$root/home-$u"/{.local,.config,throwaway}
set +e
as "$u" "$prefix/bin/pellund" --bogus x.vcf >"$root/bogus.out" 2>"$root/bogus.err"
status=$?
set -e
[[ $status == 2 ]] || fail "unknown option status $status"
[[ ! -s $root/bogus.out ]] || fail "unknown option printed on stdout"
grep -q -- '--bogus' "$root/bogus.err" || fail "unknown option message: $(cat "$root/bogus.err")"
[[ -z $(ls -A "$root/home-$u") ]] || fail "unknown option wrote $(ls -A "$root/home-$u")"
echo "ordinary users run the installed program"
