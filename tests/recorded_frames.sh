#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A game recorded in the real window replays frame for frame. The window
# writes its own trace as it plays (ORLENVAULT_TRACE), the same one the
# headless runner writes, and the game is played where one frame decides
# the outcome: Space pressed again and again across the intro's last frame
# and the title's first (the frame that notices it ends the intro, a frame
# later the title ignores it), the pointer moved on nearly every frame, and
# Enter pressed again and again as the ship flies (it moves one mountain
# column a frame, so a drop one frame early or late falls in the next column,
# and each further press plays the drop sound in the frame that took it).
# The runner's replay of the recording must give the live trace, line for
# line: same frames, same fields, same values.
# Usage: recorded_frames.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:?usage: recorded_frames.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
source "$(dirname "$0")/lib/x_session.sh"
source "$(dirname "$0")/lib/real_play.sh"

# A field of the live trace's last line (whole numbers only), empty before
# the first line. Cheap: it is polled while the game plays.
traced() {
  tail -n 1 "$work/live.trace" 2>/dev/null | grep -o "\"$1\": -\?[0-9]*" | grep -o -- '-\?[0-9]*$'
}

# await_trace SECONDS FIELD OP VALUE: polls the live trace until its last
# line's FIELD is = or >= VALUE. Returns 1 when SECONDS pass first or the
# game ends.
await_trace() {
  local deadline=$((SECONDS + $1)) now
  while [ "$SECONDS" -lt "$deadline" ]; do
    now=$(traced "$2")
    if [ -n "$now" ]; then
      case $3 in
        =) [ "$now" = "$4" ] && return 0 ;;
        '>=') [ "$now" -ge "$4" ] && return 0 ;;
      esac
    fi
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.02
  done
  return 1
}

# xdotool words: N rounds of a pointer move along the Play Game row (game y
# 240, where the title's pointer chooses Play Game) and a press of key $2,
# a little under a frame apart.
presses() {
  local i words=()
  for ((i = 0; i < $1; i++)); do
    words+=(mousemove $((560 + (i * 37) % 160)) 512 key "$2" sleep 0.006)
  done
  echo "${words[@]}"
}

start_x_session
program_folder "$work/game"
export SDL_AUDIODRIVER=dummy

# --- Played in the window, recorded and traced -----------------------------
start_game ORLENVAULT_TRACE="$work/live.trace" "$work/game/orlenvault" --record "$work/game.rec"
focus_game
# Left alone the intro lasts 326 frames: the presses begin well before its
# end, and the first Space the game notices ends it.
await_trace 60 frame '>=' 200 || fail "the intro did not run (trace: frame $(traced frame))"
# shellcheck disable=SC2046  # one word each
timeout 20 xdotool $(presses 40 space) 2>/dev/null
await_trace 20 game_mode = 4 || fail "no title after the intro (trace: frame $(traced frame), mode $(traced game_mode))"
timeout 5 xdotool mousemove 640 512 sleep 0.3 key Return 2>/dev/null
await_trace 20 game_mode = 2 || fail "Enter on Play Game started no game (trace: frame $(traced frame), mode $(traced game_mode))"
await_trace 30 round_phase = 1 || fail "the ship never took off (trace: frame $(traced frame), phase $(traced round_phase))"
# One press at a time while the ship flies, each as soon as the one before
# is through: a press left over for the outcome would start a game from
# the title.
for ((i = 0; i < 60; i++)); do
  [ "$(traced round_phase)" = 1 ] || break
  timeout 5 xdotool mousemove $((560 + (i * 37) % 160)) 512 key Return 2>/dev/null
done
# The round ends, and with it the game unless the bomb found the diamond;
# then the ship flies away with the next bomb and that ends it.
await_trace 90 game_mode = 4 || fail "the game did not end on the title (trace: frame $(traced frame), mode $(traced game_mode))"
timeout 5 xdotool key Escape 2>/dev/null
await_exit 200 || fail "the game did not leave on Esc from the title"
end_game
[ "${game_status:-}" = 0 ] || { fail "the game left with status ${game_status:-none}"; game_stderr; }
sanitizer_free || { fail "the game's stderr holds a sanitizer report"; game_stderr; }
[ "$failures" -eq 0 ] || finish recorded_frames

# --- Replayed by the runner -------------------------------------------------
mkdir -p "$work/replay" && cp -r "$build/data" "$work/replay/" &&
  rm -f "$work/replay/data/hiscore.dat" "$work/replay/data/settings.txt" || exit 1
timeout 120 "$build/orlenvault-headless" --dir "$work/replay" --input "$work/game.rec" \
  --trace "$work/replay.trace" 2>"$work/replay.err" ||
  fail "the replay failed: $(head -c 500 "$work/replay.err")"

# What the comparison rests on: the presses reached the recording and the
# game where they were meant to, or equal traces would prove nothing.
python3 - "$work/live.trace" "$work/game.rec" <<'EOF' || fail "the game was not played as this test needs"
import json, sys
live = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
rec = open(sys.argv[2]).read().split("\n")
bad = []
if sum(1 for l in rec if l.split()[1:] == ["key", "32"]) < 2:
    bad.append("fewer than two Space presses recorded")
if sum(1 for l in rec if l.split()[1:] == ["key", "13"]) < 3:
    bad.append("fewer than three Enter presses recorded")
if sum(1 for l in rec if l.split()[1:2] == ["move"]) < 20:
    bad.append("fewer than twenty pointer moves recorded")
# The intro ended on a Space, before its own end.
title = next((t["frame"] for t in live if t["game_mode"] == 4), None)
if title is None or title > 326:
    bad.append(f"the intro was not cut short by Space (title from frame {title})")
else:
    # A Space for the frame after the intro's last, which ended it, and
    # more once the title was up, where they change nothing.
    spaces = [int(l.split()[0]) for l in rec if l.split()[1:] == ["key", "32"]]
    if title not in spaces or max(spaces) <= title:
        bad.append(f"no Space both ending the intro and on the title (Space in frames {spaces[:8]})")
drops = [t["frame"] for t in live if any("dbomb" in s["name"] for s in t["sounds"])]
if len(drops) < 2:
    bad.append(f"the bomb's sound came in {len(drops)} frames, not two or more")
for b in bad:
    print("not as played:", b, file=sys.stderr)
print(f"live game: {len(live)} frames, title from frame {title}, drop sounds in frames {drops[:6]}")
sys.exit(1 if bad else 0)
EOF

# Frame for frame: the first frame that differs, with its fields.
python3 - "$work/live.trace" "$work/replay.trace" <<'EOF' || fail "the replay differs from the live game"
import json, sys
live = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
replay = [json.loads(l) for l in open(sys.argv[2]) if l.strip()]
for a, b in zip(live, replay):
    if a != b:
        fields = [k for k in a if a[k] != b.get(k)]
        shown = "; ".join(f"{k}: live {a[k]}, replay {b.get(k)}" for k in fields[:4])
        print(f"frame {a['frame']} differs: {shown}", file=sys.stderr)
        sys.exit(1)
if len(live) != len(replay):
    print(f"the live game showed {len(live)} frames, the replay {len(replay)}", file=sys.stderr)
    sys.exit(1)
print(f"replay: all {len(replay)} frames as the live game's")
EOF
finish recorded_frames
