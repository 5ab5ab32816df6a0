#!/usr/bin/env bash
# Runs every fuzz target of tests/fuzz for SECONDS each, side by side: the scene loader with the
# game's components, the scenario runner, the stored-settings loader over arbitrary database
# files, and the notification schedule (with the date reader) over arbitrary files. Builds them
# first (the fuzz preset: clang, libFuzzer, AddressSanitizer and UBSan).
#
# Each run starts from the seeds: content/ and tests/scenarios/ and, for the store, stores
# written by the store code itself (a corpus kept from run to run would make the first pass over
# it, which comes before the timed part, grow without bound). A crash, a leak, a sanitizer
# report, a timeout or running out of memory is a finding: its input is kept in
# build/fuzz/findings/TARGET/ and the script exits 1. Prints one summary line at the end.
#
# Environment: JOBS (build jobs, default nproc), FUZZ_TIMEOUT (seconds one input may take,
# default 25), FUZZ_TARGETS (a subset, e.g. "scene settings").
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: tools/fuzz.sh SECONDS   (each target runs for SECONDS, 1 to 86400)" >&2
  exit 2
}
[ $# -eq 1 ] || usage
seconds=$1
[[ $seconds =~ ^[0-9]+$ ]] && [ "$seconds" -ge 1 ] && [ "$seconds" -le 86400 ] || usage

bash tools/install-deps.sh --fuzz >/dev/null
command -v clang++ >/dev/null || { echo "fuzz: clang++ is not on the PATH" >&2; exit 1; }

jobs=${JOBS:-$(nproc)}
timeout=${FUZZ_TIMEOUT:-25}
targets=(${FUZZ_TARGETS:-scene scenario settings notifications})
build=build/fuzz

mkdir -p "$build/logs"
if ! { cmake --preset fuzz && cmake --build --preset fuzz -j "$jobs" --target fuzz_settings_seeds \
  $(printf 'fuzz_%s ' "${targets[@]}"); } >"$build/logs/build.log" 2>&1; then
  tail -30 "$build/logs/build.log" >&2
  echo "fuzz: the fuzz build failed (log $build/logs/build.log)"
  exit 1
fi

# Seeds: copies, so that nothing the fuzzer does can touch the tree.
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds/scene" "$seeds/scenario"
# Every scene, level and template of the content (named by their path, so none hides another).
while IFS= read -r file; do
  cp "$file" "$seeds/scene/${file//\//_}"
done < <(find content tests/scenarios/scenes -name '*.json')
cp tests/scenarios/*.json "$seeds/scenario/"
"$build/tests/fuzz/fuzz_settings_seeds" "$seeds/settings"
# A schedule as the game writes it, and dates in the forms the game reads.
mkdir -p "$seeds/notifications"
printf '%s' '{"notifications": [{"identifier": "day3_3", "title": "Toboggan", "text": "Come back",
 "smallIcon": "icon_0", "largeIcon": "notif_day3_3", "data": "", "fireTime": "2026-12-28T14:32:28Z"},
 {"identifier": "day3_6", "title": "Toboggan", "text": "Race!", "smallIcon": "icon_0",
 "largeIcon": "notif_day3_6", "data": "", "fireTime": "2026-12-31T14:32:28Z"}]}' \
  >"$seeds/notifications/schedule.json"
i=0
for date in "2026-12-25T14:32:28Z" "12/25/2026 2:32:28 PM" "25.12.2026 14:32" \
            "2026/12/25 14:32:28" "2026-12-25 14:32:28+05:30" "2026-12-25T14:32:28.5-0500"; do
  printf '%s' "$date" >"$seeds/notifications/date$((i++))"
done

# One dictionary for the JSON targets: every name the content and the scenarios use (keys,
# component types, object paths), so mutations speak the files' own words.
dict=$build/json.dict
{
  printf '"%s"\n' '{' '}' '[' ']' ':' ',' 'true' 'false' 'null' '-1' '1e308' '"'
  grep -ohE '"[A-Za-z_/][A-Za-z0-9_./:]{0,60}"' -r content tests/scenarios | sort -u |
    sed 's/"/\\"/g; s/^/"/; s/$/"/'
} >"$dict"

# Scratch folders of the targets live in memory when possible: every store write is synced.
scratch_root=/dev/shm
[ -d "$scratch_root" ] && [ -w "$scratch_root" ] || scratch_root=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$scratch_root/toboggan-fuzz-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

pids=()
for target in "${targets[@]}"; do
  mkdir -p "$scratch/corpus/$target" "$build/findings/$target" "$scratch/$target"
  options=(-max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048
           -print_final_stats=1 -artifact_prefix="$build/findings/$target/")
  [ "$target" = settings ] || options+=(-dict="$dict")
  TMPDIR="$scratch/$target" "$build/tests/fuzz/fuzz_$target" "${options[@]}" \
    "$scratch/corpus/$target" "$seeds/$target" >"$build/logs/$target.log" 2>&1 &
  pids+=($!)
done

failed=()
parts=()
total=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  log=$build/logs/$target.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  runs=${runs:-0}
  total=$((total + runs))
  if [ "$status" -ne 0 ]; then
    artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
    # The sanitizer's summary when there is one, else libFuzzer's own verdict (timeout,
    # out-of-memory, a deadly signal).
    kind=$(sed -n 's/^SUMMARY: \([A-Za-z]*Sanitizer: [^(]*\).*/\1/p; s/^SUMMARY: \(libFuzzer: .*\)/\1/p' "$log" | head -1)
    [ -n "$kind" ] || kind=$(grep -m1 -oE 'ERROR: libFuzzer: [a-z -]+' "$log" | sed 's/^ERROR: //') || true
    [ -n "$kind" ] || kind="exit status $status"
    failed+=("$target: ${kind% } (input ${artifact:-not kept}; log $log)")
    parts+=("$target FAILED after $runs runs")
  else
    parts+=("$target $runs runs")
  fi
done

summary=$(IFS=,; echo "${parts[*]}" | sed 's/,/, /g')
if [ ${#failed[@]} -gt 0 ]; then
  for f in "${failed[@]}"; do echo "fuzz: finding in $f" >&2; done
  echo "fuzz: ${#targets[@]} targets × ${seconds} s, $total runs: ${#failed[@]} finding(s) — $summary"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets × ${seconds} s, $total runs, 0 findings — $summary"
