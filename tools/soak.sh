#!/usr/bin/env bash
# Soak test: N headless races in a row in one process (`toboggan race --races N`), built with
# AddressSanitizer and UBSan (the asan preset, built first), its resident memory sampled as it
# runs. A finding is: a sanitizer report (leaks included, at exit), a non-zero exit, a race that
# did not end in a completed or failed level, fewer than N races, or memory that keeps growing
# from race to race after the first tenth (least-squares slope of each race's peak resident
# memory above SOAK_SLOPE_KB per race; judged from 6 races on). Prints one summary line and
# exits 1 on a finding; the output of the run is kept in build/asan/soak/.
#
# Environment: SOAK_SEED (default 1), SOAK_SLOPE_KB (default 32), JOBS (build jobs, default nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

usage() {
  echo "usage: tools/soak.sh N   (N races, 1 to 1000)" >&2
  exit 2
}
[ $# -eq 1 ] || usage
races=$1
[[ $races =~ ^[0-9]+$ ]] && [ "$races" -ge 1 ] && [ "$races" -le 1000 ] || usage
seed=${SOAK_SEED:-1}
slope_limit=${SOAK_SLOPE_KB:-32}

bash tools/install-deps.sh >/dev/null
if ! build_log=$({ cmake --preset asan &&
  cmake --build --preset asan -j "${JOBS:-$(nproc)}" --target toboggan; } 2>&1); then
  tail -30 <<<"$build_log" >&2
  echo "soak: the asan build failed"
  exit 1
fi

logs=build/asan/soak
mkdir -p "$logs"
out=$logs/out.txt
err=$logs/err.txt
samples=$logs/memory.txt
data=$(mktemp -d "${TMPDIR:-/tmp}/toboggan-soak-XXXXXX")
trap 'rm -rf "$data"' EXIT

# A small quarantine: the default one (256 MB) fills over the first hundred races and would
# look like growth; use-after-free is still caught for recently freed memory.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=8:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
start=$(date +%s)
build/asan/app/toboggan race --races "$races" --seed "$seed" --data-dir "$data" >"$out" 2>"$err" &
pid=$!

# "race rss_kb" samples; race 0 is the start-up before the first race. The report reaches the
# file in blocks, so a sample may count a race late by a few lines: the trend does not mind.
: >"$samples"
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && echo "$(grep -c '^race [0-9]*:' "$out") $rss" >>"$samples"
  sleep 0.25
done
status=0
wait "$pid" || status=$?
elapsed=$(($(date +%s) - start))

problems=()
[ "$status" -eq 0 ] || problems+=("exit status $status: $(head -c 160 "$err" | head -1)")
if grep -qE '^(SUMMARY: |==[0-9]+==ERROR)|runtime error:' "$err"; then
  problems+=("$(grep -m1 -E '^SUMMARY: |runtime error:' "$err" || grep -m1 'ERROR' "$err")")
fi
started=$(grep -c '^race [0-9]*:' "$out" || true)
completed=$(grep -c '^result: completed' "$out" || true)
failed=$(grep -c '^result: failed' "$out" || true)
unfinished=$(grep -c '^result: timed out' "$out" || true)
[ "$unfinished" -eq 0 ] || problems+=("$unfinished races timed out ($(grep -m1 -B1 '^result: timed out' "$out" | head -1 | cut -c1-60))")
[ "$started" -eq "$races" ] && [ $((completed + failed)) -eq "$races" ] ||
  problems+=("$((completed + failed)) of $races races ended")

# Each race's peak resident memory, then the trend after the warm-up.
memory=$(awk -v races="$races" -v limit="$slope_limit" '
  $1 >= 1 { if ($2 > peak[$1]) peak[$1] = $2 }
  END {
    warm = int(races / 10); if (warm < 1) warm = 1
    n = 0
    for (r = warm + 1; r <= races; ++r) if (r in peak) { ++n; x[n] = r; y[n] = peak[r] }
    if (n < 5) { printf "memory %.0f MB (too few races to judge the trend)|ok", peak[races] / 1024; exit }
    for (i = 1; i <= n; ++i) { sx += x[i]; sy += y[i] }
    mx = sx / n; my = sy / n
    for (i = 1; i <= n; ++i) { sxy += (x[i] - mx) * (y[i] - my); sxx += (x[i] - mx) ^ 2 }
    slope = sxy / sxx
    printf "memory %.1f MB at race %d, %.1f MB at race %d, %+.1f KB per race|%s",
      y[1] / 1024, x[1], y[n] / 1024, x[n], slope, (slope > limit ? "growing" : "ok")
  }' "$samples")
[ "${memory##*|}" = ok ] || problems+=("memory grows by more than $slope_limit KB per race")
memory=${memory%|*}

verdict="0 findings"
[ ${#problems[@]} -eq 0 ] || verdict="FINDINGS: $(IFS=';'; echo "${problems[*]}" | sed 's/;/; /g')"
echo "soak: $races races in one process under ASan+UBSan (seed $seed, ${elapsed} s): $completed completed," \
  "$failed failed, $unfinished unfinished; $memory; $verdict"
[ ${#problems[@]} -eq 0 ]
