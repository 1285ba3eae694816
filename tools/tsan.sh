#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Looks for data races where the game shares memory between threads: the
# mixer, which SDL's audio thread pulls while the game changes channels, and
# the music, which decodes on a worker during start-up.
#
#   tools/tsan.sh [BUILD_DIR]     (default: build-tsan beside the sources)
#
# Builds the game, the headless runner and the tests with gcc's
# ThreadSanitizer, then runs
#   - the mixer, sound loading and music tests, SDL's sound output through its
#     disk driver, and whole start-up runs of the headless runner;
#   - the real program with SDL's dummy video and disk audio drivers through
#     the intro into the title menu (the music playing on SDL's audio
#     thread), ended by SIGTERM, which saves the best score on the way out.
# Any report from any of these processes fails the run; the reports are
# printed.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-tsan}
source "$src/tools/packages.sh"
bash "$src/tools/deps.sh" "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

# The sanitizers of the ordinary test build cannot be combined with this one.
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ \
  -DORLENVAULT_SANITIZE=OFF -DORLENVAULT_TESTS=ON \
  "-DCMAKE_CXX_FLAGS=-fsanitize=thread -fno-omit-frame-pointer" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" >/dev/null
cmake --build "$build" -j2 --target orlenvault-tests orlenvault-headless orlenvault

logs=$(mktemp -d /tmp/orlenvault-tsan-XXXXXX)
work=$(mktemp -d /tmp/orlenvault-tsan-run-XXXXXX)
game_pid=""
cleanup() {
  if [ -n "$game_pid" ]; then
    kill -KILL "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  rm -rf "$logs" "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Every process started from here on (the runners the tests start too)
# writes its reports to a file of its own in $logs.
export TSAN_OPTIONS="log_path=$logs/report second_deadlock_stack=1 history_size=4"
failed=0

tests=(
  'Mixer.*' 'SharedMixer.*' 'SdlAudio.*' 'Vorbis.*' 'SoundFileTest.*'
  'MusicStates/SuspendCheckTest.*' 'MusicRun.*' 'Intro.*' 'IntroLeftAlone.*' 'Program.*'
  'Reliability*'
)
# One process for each group, as ctest gives each test its own: the games
# run in-process leave their globals behind.
for pattern in "${tests[@]}"; do
  echo "== tests $pattern"
  (cd "$build" && ./orlenvault-tests --gtest_filter="$pattern" --gtest_brief=1) || failed=1
done

echo "== the program: intro and title with sound on SDL's audio thread, then SIGTERM"
cp "$build/orlenvault" "$work/"
cp -r "$build/data" "$work/data"
rm -f "$work/data/hiscore.dat" "$work/data/settings.txt"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw" \
  "$work/orlenvault" >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
# The intro lasts about six seconds; the title comes after it.
sleep 8
kill -TERM "$game_pid" 2>/dev/null || true
status=""
for _ in $(seq 100); do
  if ! kill -0 "$game_pid" 2>/dev/null; then
    status=0
    wait "$game_pid" || status=$?
    game_pid=""
    break
  fi
  sleep 0.1
done
if [ -z "$status" ]; then
  echo "FAIL: the program did not end within ten seconds of SIGTERM" >&2
  failed=1
elif [ "$status" -ne 0 ]; then
  echo "FAIL: the program ended with status $status" >&2
  cat "$work/game.err" >&2
  failed=1
elif [ ! -f "$work/data/hiscore.dat" ]; then
  echo "FAIL: no best-score file after SIGTERM" >&2
  failed=1
elif ! [ -s "$work/out.raw" ] ||
  cmp -s -n "$(stat -c %s "$work/out.raw")" "$work/out.raw" /dev/zero; then
  echo "FAIL: no sound reached the output" >&2
  failed=1
else
  echo "the program played, saved its best score and ended"
fi

reports=("$logs"/report.*)
if [ -e "${reports[0]}" ]; then
  echo "FAIL: ThreadSanitizer reported ${#reports[@]} time(s):" >&2
  cat "${reports[@]}" >&2
  failed=1
fi
if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "ThreadSanitizer: no reports"
