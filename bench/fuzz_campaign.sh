#!/usr/bin/env bash
# A fuzzing campaign: runs each named target (default: all) for RUNS inputs (default 10 million)
# or SECONDS_LIMIT seconds if that comes first, starting from its committed corpus, then minimises what it found into that
# corpus (tests/fuzz/<name>_corpus) so that CI's short runs start where the campaign ended.
# JOBS=n runs n fuzzing processes side by side (libFuzzer's fork mode), one per core to spare.
# Prints, per target: runs, coverage (edges and features), corpus files before and after, and
# findings (crash, leak, timeout and out-of-memory inputs, kept under the work folder).
#
#   cmake --preset fuzz && cmake --build --preset fuzz
#   bench/fuzz_campaign.sh [target ...]   # RUNS=…, SECONDS_LIMIT=…, JOBS=…, WORK=…, BUILD=… to change
set -euo pipefail
cd "$(dirname "$0")/.."

build="${BUILD:-build/fuzz}/tests/fuzz"
work="${WORK:-$build/campaign}"
runs="${RUNS:-10000000}"
targets=("$@")
[ ${#targets[@]} -gt 0 ] ||
  targets=(records_fuzz assistant_fuzz backup_fuzz session_fuzz request_guard_fuzz reply_body_fuzz)

# The same limits as CI's short runs, so a finding here is a finding there.
limits=(-max_len=65536 -timeout=10 -rss_limit_mb=4096)

campaign() {
  local target="$1"
  local corpus="tests/fuzz/${target%_fuzz}_corpus"
  local found="$work/$target/found" minimised="$work/$target/minimised"
  local artifacts="$work/$target/artifacts/" log="$work/$target/campaign.log"
  rm -rf "$found" "$minimised" "$artifacts"  # findings of an earlier campaign are not this one's
  mkdir -p "$found" "$minimised" "$artifacts"
  # The target's dictionary, as CI's short runs use it.
  local words=()
  [ ! -f "$build/$target.dict" ] || words=(-dict="$build/$target.dict")
  local before
  before=$(find "$corpus" -type f | wc -l)

  # Whichever limit comes first ends the run.
  local length=(-runs="$runs")
  [ -z "${SECONDS_LIMIT:-}" ] || length+=(-max_total_time="$SECONDS_LIMIT")
  [ -z "${JOBS:-}" ] || length+=(-fork="$JOBS")
  # A finding stops libFuzzer; the campaign goes on and counts it.
  "$build/$target" "${length[@]}" "${limits[@]}" "${words[@]}" -print_final_stats=1 \
    -artifact_prefix="$artifacts" "$found" "$corpus" >"$log" 2>&1 || true

  # The committed inputs stay (they carry names a person chose); the merge adds only inputs
  # that reach something the corpus does not.
  cp "$corpus"/* "$minimised"/
  "$build/$target" -merge=1 "${limits[@]}" "$minimised" "$found" >"$log.merge" 2>&1
  rm -f "$corpus"/*
  cp "$minimised"/* "$corpus"/

  local done_runs coverage findings after
  # One process reports its runs in its final statistics, fork mode in its progress lines.
  done_runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+|fuzzed for [0-9]+ iterations|^#[0-9]+:' "$log" |
    grep -oE '[0-9]+' | tail -1)
  coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1)
  findings=$(find "$artifacts" -type f | wc -l)
  after=$(find "$corpus" -type f | wc -l)
  printf '%-15s runs %-10s %-22s corpus %5s -> %5s files   findings %s\n' \
    "$target" "${done_runs:-?}" "${coverage:-?}" "$before" "$after" "$findings"
  [ "$findings" -eq 0 ] || ls "$artifacts"
}

for target in "${targets[@]}"; do campaign "$target"; done
