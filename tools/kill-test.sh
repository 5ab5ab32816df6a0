#!/usr/bin/env bash
# Kill test of the stored settings: N times, starts headless races on one data folder and kills
# the process (SIGKILL) at a random moment, then checks the store as the kill left it:
#   - the game never had to move it aside as unreadable;
#   - a copy of it (main file and write-ahead log) opens, passes SQLite's integrity check and is
#     still marked as a settings store of ours;
#   - no value vanished: every key stored before the run is still there, and the marker rows
#     written at the start (which races never touch) are unchanged;
#   - no value went backwards: the level is at least the last one the run reported stored (a
#     race prints "level N stored" only after the store has committed it); a run that was not
#     killed left exactly the level it reported.
# Prints one summary line and exits 1 on any finding (the details go to stderr).
#
# Environment: KILL_TEST_SEED (the random moments, default from the clock), TOBOGGAN (the
# executable, default the dev build's, built first), JOBS (build jobs, default nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C  # byte order everywhere, as SQLite sorts the keys

usage() {
  echo "usage: tools/kill-test.sh N   (N kills, 1 to 100000)" >&2
  exit 2
}
[ $# -eq 1 ] || usage
runs=$1
[[ $runs =~ ^[0-9]+$ ]] && [ "$runs" -ge 1 ] && [ "$runs" -le 100000 ] || usage

bash tools/install-deps.sh --tools >/dev/null
if [ -z "${TOBOGGAN:-}" ]; then
  if ! build_log=$({ cmake --preset dev &&
    cmake --build --preset dev -j "${JOBS:-$(nproc)}" --target toboggan; } 2>&1); then
    tail -30 <<<"$build_log" >&2
    echo "kill-test: the dev build failed"
    exit 1
  fi
  TOBOGGAN=build/dev/app/toboggan
fi

seed=${KILL_TEST_SEED:-$(( $(date +%s) % 32768 ))}
RANDOM=$seed
races_per_run=2

work=$(mktemp -d "${TMPDIR:-/tmp}/toboggan-kill-test-XXXXXX")
trap 'rm -rf "$work"' EXIT
data=$work/data
store=$data/settings.db
mkdir -p "$data" "$work/tmp"

findings=0
finding() {
  echo "kill-test: run $1: $2" >&2
  findings=$((findings + 1))
}

# One race process on the data folder, its report line-buffered so that what it printed before a
# kill is on file. Its scratch folders go to a folder of our own (a kill leaves them behind).
start_race() {
  TMPDIR=$work/tmp stdbuf -oL "$TOBOGGAN" race --seed "$1" --races "$races_per_run" \
    --data-dir "$data" >"$work/out" 2>"$work/err" &
  race_pid=$!
}

now_ms() { date +%s%3N; }

# "key|kind|value" rows of a copy of the store, or nothing when the copy does not pass.
read_store() {
  local check=$work/check
  rm -rf "$check"
  mkdir -p "$check"
  cp "$store" "$check/settings.db"
  [ -e "$store-wal" ] && cp "$store-wal" "$check/settings.db-wal"
  local integrity marks
  integrity=$(sqlite3 "$check/settings.db" 'PRAGMA integrity_check' 2>&1) || true
  if [ "$integrity" != ok ]; then
    echo "integrity check: $(echo "$integrity" | head -3 | tr '\n' ' ')" >&2
    return 1
  fi
  marks=$(sqlite3 "$check/settings.db" 'PRAGMA application_id; PRAGMA user_version' | tr '\n' ' ')
  if [ "$marks" != "1413631815 1 " ]; then
    echo "header marks are '$marks', not those of a settings store" >&2
    return 1
  fi
  sqlite3 "$check/settings.db" 'SELECT key, kind, value FROM settings ORDER BY key'
}

stored_level() { sed -n 's/^CurrentLevel|0|//p' <<<"$1"; }
reported_level() { grep -ao "level [0-9]* stored" "$work/out" | tail -1 | grep -o '[0-9]*' || true; }

# A first, uncut run creates the store and gives the length of a run; then the marker rows.
t0=$(now_ms)
start_race 1
wait "$race_pid" || { echo "kill-test: the first, uncut race failed:" >&2; cat "$work/err" >&2; exit 1; }
run_ms=$(( $(now_ms) - t0 ))
sqlite3 "$store" "INSERT INTO settings VALUES ('KillTestNumber', 0, 424242), ('KillTestText', 1, 'kept')"
markers="KillTestNumber|0|424242
KillTestText|1|kept"
previous=$(read_store) || { echo "kill-test: the store of the first run does not pass" >&2; exit 1; }

killed=0
finished=0
corrupt=0
lost=0
checked=0  # runs that reported a stored level before they ended
for run in $(seq 1 "$runs"); do
  # Half the kills land in the first half second (opening the store, the start of the race and
  # its first write), the rest anywhere in a run and a little past its usual end.
  if (( RANDOM % 2 )); then
    delay_ms=$(( RANDOM % 500 ))
  else
    delay_ms=$(( (RANDOM * 32768 + RANDOM) % (run_ms * 11 / 10) ))
  fi
  start_race $((RANDOM + 1))
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  # A race that has ended but is not yet reaped still takes signals; it counts as finished.
  if [ "$(cut -d' ' -f3 "/proc/$race_pid/stat" 2>/dev/null)" != Z ] &&
    kill -KILL "$race_pid" 2>/dev/null; then
    wait "$race_pid" 2>/dev/null || true
    killed=$((killed + 1))
    cut=yes
  else
    status=0
    wait "$race_pid" || status=$?
    finished=$((finished + 1))
    cut=no
    if [ "$status" -ne 0 ]; then
      finding "$run" "an uncut race exited with status $status: $(head -3 "$work/err")"
    fi
  fi

  if compgen -G "$store.corrupt-*" >/dev/null; then
    finding "$run" "the game moved the store aside as unreadable (killed after ${delay_ms} ms)"
    corrupt=$((corrupt + 1))
    mkdir -p "$work/aside"
    mv "$store".corrupt-* "$work/aside/"
  fi
  if ! current=$(read_store); then
    finding "$run" "the store does not pass (killed after ${delay_ms} ms)"
    corrupt=$((corrupt + 1))
    continue
  fi

  missing=$(comm -23 <(cut -d'|' -f1 <<<"$previous") <(cut -d'|' -f1 <<<"$current"))
  changed=$(comm -23 <(sort <<<"$markers") <(sort <<<"$current"))
  level=$(stored_level "$current")
  reported=$(reported_level)
  problem=""
  [ -z "$missing" ] || problem+="keys vanished: $(echo $missing); "
  [ -z "$changed" ] || problem+="marker rows changed: $(echo $changed); "
  if [ -n "$reported" ]; then
    checked=$((checked + 1))
    if [ -z "$level" ] || [ "$level" -lt "$reported" ]; then
      problem+="level ${level:-absent} stored after the run reported level $reported; "
    elif [ "$cut" = no ] && [ "$level" -ne "$reported" ]; then
      problem+="level $level stored after an uncut run that reported level $reported; "
    fi
  fi
  if [ -n "$problem" ]; then
    finding "$run" "${problem%; } (killed: $cut, after ${delay_ms} ms)"
    lost=$((lost + 1))
  fi
  previous=$current
done

# The game itself opens what the last kill left, and keeps it.
start_race 1
if ! wait "$race_pid"; then
  finding final "a race on the final store failed: $(head -3 "$work/err")"
fi
if compgen -G "$store.corrupt-*" >/dev/null; then
  finding final "the game moved the final store aside as unreadable"
  corrupt=$((corrupt + 1))
fi

leaked=$(find "$work/tmp" -mindepth 1 -maxdepth 1 | wc -l)
echo "kill-test: $runs runs on one data folder ($killed killed, $finished finished," \
  "$checked after reporting a stored level; seed $seed):" \
  "$corrupt corrupt stores, $lost lost values, $findings findings" \
  "($leaked scratch folders left behind by killed races)"
[ "$findings" -eq 0 ]
