#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes each reader of outside input (pictures, sound files, the best-score
# file, the runner's timeline and arguments) with libFuzzer, one target after
# another on one core, each for SECONDS.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]     (default: 60 seconds, every target)
#
# Builds fuzz/ with clang in build-fuzz/ (or $ORLENVAULT_FUZZ_BUILD) and
# fuzzes a scratch copy of each committed corpus (fuzz/corpus/TARGET), so the
# corpus in the tree only changes by hand: look at what a run found, minimise
# it, then add it. Reports per target the inputs run, the coverage, the new
# inputs and any crash, leak, timeout or out-of-memory input, kept with the
# logs under BUILD/runs/.
# The status is 1 when any target stopped on a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source tools/packages.sh
bash tools/deps.sh "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"

seconds=${1:-60}
shift || true
{ [[ "$seconds" =~ ^[0-9]+$ ]] && [ "$seconds" -gt 0 ]; } || {
  echo "usage: $0 [SECONDS] [TARGET...]" >&2
  exit 2
}
all_targets=$(sed -n 's/^ *\([a-z_]*\):ov_[a-z_]*)\{0,1\}$/\1/p' fuzz/targets.cmake)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || read -r -d '' -a targets <<<"$all_targets" || true
for t in "${targets[@]}"; do
  grep -qx "$t" <<<"$all_targets" || { echo "no fuzz target $t (there are: $all_targets)" >&2; exit 2; }
done

build=$(mkdir -p "${ORLENVAULT_FUZZ_BUILD:-build-fuzz}" && cd "${ORLENVAULT_FUZZ_BUILD:-build-fuzz}" && pwd)
CXX=clang++ cmake -S fuzz -B "$build" >/dev/null
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz-}"

# libvorbis keeps a little memory on some damaged chained files; only that
# is let through.
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan_suppressions.txt"
runs="$build/runs/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$runs"
found=0
summary=()
for t in "${targets[@]}"; do
  dir="$runs/$t"
  mkdir -p "$dir/corpus"
  cp fuzz/corpus/"$t"/* "$dir/corpus/"
  seeds=$(find "$dir/corpus" -type f | wc -l)
  # The decoders may take what a large, damaged file makes them allocate,
  # within the limits they set themselves; text readers need little.
  options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$dir/"
           -rss_limit_mb=2048 -malloc_limit_mb=2048 -timeout=30)
  case "$t" in
    timeline) options+=(-max_len=16384 -dict=fuzz/timeline.dict) ;;
    runner_args) options+=(-max_len=4096 -dict=fuzz/runner_args.dict) ;;
  esac
  echo "== $t: $seconds s from $seeds seeds"
  status=0
  "$build/fuzz-$t" "${options[@]}" "$dir/corpus" >"$dir/log" 2>&1 || status=$?
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -n 1)
  coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$dir/log" | tail -n 1 || true)
  inputs=$(find "$dir/corpus" -type f | wc -l)
  findings=$(find "$dir" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' \
    -o -name 'timeout-*' -o -name 'oom-*' -o -name 'slow-unit-*' \) | sort)
  line="$t: ${executed:-?} runs, ${coverage:-cov ?}, corpus $seeds -> $inputs"
  if [ -n "$findings" ] || [ "$status" -ne 0 ]; then
    found=1
    line+=", STOPPED (status $status): ${findings:-see $dir/log}"
    echo "$line"
    grep -m 3 -E 'ERROR|SUMMARY|property broken' "$dir/log" || true
  else
    line+=", no findings"
    echo "$line"
  fi
  summary+=("$line")
done

echo
echo "Fuzzing $seconds s a target; logs, scratch corpora and findings in $runs"
printf '  %s\n' "${summary[@]}"
echo "A finding replays with: $build/fuzz-TARGET FILE; shrink it with -minimize_crash=1 -runs=100000."
echo "New inputs worth keeping: $build/fuzz-TARGET -merge=1 NEW_DIR $runs/TARGET/corpus, then look."
exit "$found"
