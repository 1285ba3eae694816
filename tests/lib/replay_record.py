#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Expected records of the stored recordings (tests/replays/NAME.rec).

A recording's expected record (NAME.expected) is plain text: a summary a
person reads (what the recording shows, its length, the final score, level
and best score, and the moments that matter), then the game frame by frame
as the headless runner's trace gives it, each frame's line holding only the
trace fields that changed since the frame before. The mountain is written
as its first column's x ("mtn_x=328") and one letter per column height
("mtn=lmlk..."), and from frame to frame as the columns that were dug
("mtn.h=36:12"). Each number is taken to go on by the step it took from
the frame before (the craft, the clouds, the scrolling mountain, the
falling bomb) and is written only where it does not.

Since the frames before the first difference are equal, the record says for
that frame exactly which fields differ and what each should hold.

  replay_record.py make REC TRACE SHOWS > NAME.expected
  replay_record.py check REC TRACE EXPECTED
      exit 1 naming the first frame that differs, the fields and both values
  replay_record.py summary REC TRACE
      the summary alone (tools/record_replays.sh checks new takes with it)
  replay_record.py compare OLD NEW
      what a refresh changed: the summaries' diff and the frames that differ
"""
import difflib
import json
import struct
import sys

HEIGHT_DIGITS = "0123456789abcdefghijklmnopqrstuvwxyz"
COLUMN_WRAP = 648  # a column leaving at the left comes back at the right
TRACE_MARK = "trace:"
MODES = {0: "intro", 2: "play", 3: "pause menu", 4: "title menu"}
KEY_NAMES = {13: "Enter", 27: "Esc", 32: "Space", 40: "cursor down", 162: "left Control"}


def mountain(columns):
    """The mountain as (first column's x, one letter per column height), or
    ("null", its JSON) when the columns do not lie 8 pixels apart."""
    x0 = columns[0][0]
    if all(x == (x0 + 8 * i) % COLUMN_WRAP and 0 <= h < len(HEIGHT_DIGITS)
           for i, (x, h) in enumerate(columns)):
        return str(x0), "".join(HEIGHT_DIGITS[h] for _, h in columns)
    return "null", json.dumps(columns, separators=(",", ":"))


def mountain_columns(state):
    x0, text = state.get("mtn_x", "null"), state.get("mtn", "[]")
    if x0 == "null":
        return json.loads(text)
    return [[(int(x0) + 8 * i) % COLUMN_WRAP, HEIGHT_DIGITS.index(h)] for i, h in enumerate(text)]


def frame_state(line):
    """A trace line as (frame, {field: text}), each value in one canonical text."""
    fields = json.loads(line)
    frame = fields.pop("frame")
    state = {}
    for name, value in fields.items():
        if name == "mtn":
            state["mtn_x"], state["mtn"] = mountain(value)
        elif type(value) is float:
            state[name] = float_text(value)
        else:
            state[name] = json.dumps(value, separators=(",", ":"))
    return frame, state


def read_trace(path):
    with open(path) as f:
        for line in f:
            if line.strip():
                yield frame_state(line)


def number(text):
    """The value when it is a number, else None."""
    if text is None or not text or text[0] not in "-0123456789":
        return None
    try:
        value = json.loads(text)
    except ValueError:
        return None  # the mountain's letters may start with a digit
    return value if type(value) in (int, float) else None


def predict(before, earlier):
    """This frame's state as the last two frames foretell it: each number
    goes on by the step it took last (the craft, the clouds, the scrolling
    mountain, the falling bomb), anything else stays as it was."""
    state = dict(before)
    for name, value in before.items():
        a, b = number(value), number(earlier.get(name))
        if a is not None and b is not None and type(a) is type(b):
            if type(a) is int:
                state[name] = str(a + (a - b))
            else:  # the game's floats are 32-bit: so is the foretelling
                state[name] = float_text(single(a + single(a - b)))
    return state


def single(v):
    """v rounded to a 32-bit float."""
    return struct.unpack("<f", struct.pack("<f", v))[0]


def float_text(v):
    """A 32-bit float as the trace writes it: the shortest text that reads
    back as the same float."""
    for digits in range(6, 10):
        text = f"{v:.{digits}g}"
        if single(float(text)) == v:
            break
    if not any(c in text for c in ".en"):
        text += ".0"
    return text


def changes(foretold, now):
    """The tokens of one frame's line: the fields that are not as foretold."""
    tokens = []
    for name, value in now.items():
        old = foretold.get(name)
        if old == value:
            continue
        if name == "mtn" and old and now.get("mtn_x") != "null" and len(old) == len(value):
            dug = [i for i, (a, b) in enumerate(zip(old, value)) if a != b]
            if len(dug) <= 8:
                tokens.append("mtn.h=" + ",".join(f"{i}:{HEIGHT_DIGITS.index(value[i])}"
                                                  for i in dug))
                continue
        tokens.append(f"{name}={value}")
    return tokens


def apply_changes(state, tokens):
    for token in tokens:
        name, value = token.split("=", 1)
        if name == "mtn.h":
            heights = list(state["mtn"])
            for part in value.split(","):
                i, h = part.split(":")
                heights[int(i)] = HEIGHT_DIGITS[int(h)]
            state["mtn"] = "".join(heights)
        else:
            state[name] = value


def read_events(rec_path):
    """The recording's input events as (frame, words)."""
    events = []
    with open(rec_path) as f:
        for line in f:
            words = line.split()
            if words and words[0].isdigit():
                events.append((int(words[0]), words[1:]))
    return events


def describe_input(events):
    """The recording's input in a few words."""
    counts = {}
    for _, words in events:
        kind = words[0]
        if kind == "key":
            code = int(words[1])
            what = "key " + KEY_NAMES.get(code, str(code))
        elif kind == "mouse":
            what = {"1": "left click", "2": "right click", "3": "middle click"}.get(words[1],
                                                                                  "click")
        elif kind == "joy":
            what = f"joystick button {words[1]}"
        elif kind == "axis":
            what = f"joystick axis {words[1]} moves"
        elif kind == "move":
            what = "pointer moves"
        else:
            what = {"plug": "joystick plugged in", "unplug": "joystick pulled out"}.get(kind, kind)
        counts[what] = counts.get(what, 0) + 1
    return ", ".join(f"{what} x{n}" if n > 1 else what for what, n in counts.items())


def last_input(events):
    if not events:
        return "none"
    return f"{describe_input(events[-1:])} for frame {events[-1][0]}"


def story(states):
    """The moments that matter, from the frames' states, as (frame, text)."""
    told = []
    before = None
    for frame, s in states:
        v = {k: json.loads(x) for k, x in s.items() if k != "mtn"}
        if before is None:
            told.append((frame, f"starts in the {MODES.get(v['game_mode'], v['game_mode'])}"))
        else:
            b = before
            if v["game_mode"] != b["game_mode"]:
                text = MODES.get(v["game_mode"], f"mode {v['game_mode']}")
                if v["game_mode"] == 2 and b["game_mode"] == 4:
                    text = "a new game"
                elif v["game_mode"] == 2 and b["game_mode"] == 3:
                    text = "play resumes"
                elif v["game_mode"] == 3 and v["bomb_on"] and v["round_phase"] == 1:
                    text = f"pause menu with the bomb falling at y {v['bomb_y']}"
                told.append((frame, text))
            if v["round_phase"] == 1 and b["round_phase"] == 0:
                told.append((frame, f"level {v['level']}: the diamond is at x {v['dmd_x']}"))
            if v["bomb_on"] and not b["bomb_on"]:
                told.append((frame, f"bomb dropped over x {v['bomb_x']}"))
            if v["round_result"] != b["round_result"] and v["round_result"]:
                text = {1: "diamond found", 2: "poison gas", 3: "flown away with the bomb"}.get(
                    v["round_result"], f"round result {v['round_result']}")
                told.append((frame, f"{text}: score {v['score']}, level {v['level']}"))
            for name, words in (("retro_fx", "Retro FX"), ("sound_lvl", "sound volume"),
                                ("music_lvl", "music volume")):
                if v[name] != b[name]:
                    told.append((frame, f"{words} {v[name]}"))
            if v["quit_game"] and not b["quit_game"]:
                told.append((frame, "the game leaves"))
        before = v
    return told


def summary(rec_path, states, shows):
    last = json.loads(states[-1][1]["score"]), json.loads(states[-1][1]["level"])
    best = json.loads(states[-1][1]["best_sc"])
    start_best = 0
    with open(rec_path) as f:
        for line in f:
            if line.startswith("best "):
                start_best = int(line.split()[1])
    lines = [
        "# What orlenvault-headless --input on the recording beside this file plays,",
        "# checked frame by frame by tests/replays.sh. Made by tools/refresh_replays.sh:",
        "# look at what changed before committing a new one.",
        f"shows: {shows}",
        f"frames: {len(states)}",
        f"score: {last[0]}",
        f"level: {last[1]}",
        f"best: {best} (from {start_best})",
        f"input: {describe_input(read_events(rec_path))}",
        f"last input: {last_input(read_events(rec_path))}",
        "moments:",
    ]
    lines += [f"  {frame} {text}" for frame, text in story(states)]
    return lines


def make(rec_path, trace_path, shows):
    states = list(read_trace(trace_path))
    out = summary(rec_path, states, shows)
    out.append(TRACE_MARK)
    before, earlier = {}, {}
    expected_frame = 1
    for frame, state in states:
        if frame != expected_frame:
            sys.exit(f"replay_record: {trace_path}: frame {frame} where {expected_frame} was due")
        expected_frame += 1
        tokens = changes(predict(before, earlier), state)
        if tokens:
            out.append(f"{frame} " + " ".join(tokens))
        before, earlier = state, before
    return "\n".join(out) + "\n"


def read_expected(path):
    """(summary lines, {field: value} for the frames one after another, frames)."""
    with open(path) as f:
        lines = f.read().splitlines()
    at = lines.index(TRACE_MARK)
    head, body = lines[:at], lines[at + 1:]
    frames = int(next(line.split()[1] for line in head if line.startswith("frames:")))
    by_frame = {}
    for line in body:
        words = line.split(" ")
        by_frame[int(words[0])] = words[1:]
    return head, by_frame, frames


def expected_states(by_frame, frames):
    before, earlier = {}, {}
    for frame in range(1, frames + 1):
        state = predict(before, earlier)
        apply_changes(state, by_frame.get(frame, []))
        yield frame, state
        before, earlier = state, before


def field_differences(expected, actual, words=("expected", "got")):
    """One line per field that differs, with both values."""
    lines = []
    for name in list(expected) + [n for n in actual if n not in expected]:
        want, got = expected.get(name, "(none)"), actual.get(name, "(none)")
        if want == got or (name == "mtn_x" and "mtn" in expected and "mtn" in actual):
            continue
        if name == "mtn" and want != "(none)" and got != "(none)":
            a, b = mountain_columns(expected), mountain_columns(actual)
            if a == b:
                continue
            cols = [i for i in range(max(len(a), len(b)))
                    if i >= len(a) or i >= len(b) or a[i] != b[i]]
            shown = [f"column {i}: {words[0]} {a[i] if i < len(a) else '(none)'}, "
                     f"{words[1]} {b[i] if i < len(b) else '(none)'}" for i in cols[:6]]
            more = f" (and {len(cols) - 6} more columns)" if len(cols) > 6 else ""
            lines.append(f"  mtn: {'; '.join(shown)}{more}")
        else:
            lines.append(f"  {name}: {words[0]} {want}, {words[1]} {got}")
    return lines


def check(rec_path, trace_path, expected_path):
    name = rec_path.rsplit("/", 1)[-1]
    _, by_frame, frames = read_expected(expected_path)
    events = read_events(rec_path)
    actual = read_trace(trace_path)
    for frame, want in expected_states(by_frame, frames):
        got = next(actual, None)
        if got is None:
            print(f"FAIL: {name}: the replay ended after {frame - 1} frames; "
                  f"the expected record has {frames}")
            return 1
        if got[0] != frame:
            print(f"FAIL: {name}: the replay's trace gives frame {got[0]} where {frame} was due")
            return 1
        if got[1] != want:
            print(f"FAIL: {name}: frame {frame} differs from the expected record:")
            print("\n".join(field_differences(want, got[1])))
            g = {k: got[1][k] for k in ("game_mode", "round_phase", "score", "level")}
            print(f"  (the replay there: game_mode {g['game_mode']}, round_phase "
                  f"{g['round_phase']}, score {g['score']}, level {g['level']})")
            recent = [f"{f} {' '.join(w)}" for f, w in events if f <= frame][-3:]
            if recent:
                print(f"  last input up to that frame: {'; '.join(recent)}")
            print(f"  if the change is meant, look at it and run tools/refresh_replays.sh")
            return 1
    extra = sum(1 for _ in actual)
    if extra:
        print(f"FAIL: {name}: the replay went on for {extra} frames past the expected {frames}")
        return 1
    return 0


def compare(old_path, new_path):
    """What a refresh changed, for a person to look at."""
    old_head, old_frames, old_n = read_expected(old_path)
    new_head, new_frames, new_n = read_expected(new_path)
    diff = list(difflib.unified_diff(old_head, new_head, "before", "after", lineterm="", n=1))
    first, differing = None, 0
    old_states = expected_states(old_frames, old_n)
    for frame, new_state in expected_states(new_frames, new_n):
        old = next(old_states, None)
        if old is None or old[1] != new_state:
            differing += 1
            if first is None:
                first = (frame, field_differences(old[1] if old else {}, new_state,
                                                  ("before", "now")))
    differing += sum(1 for _ in old_states)
    if not diff and not differing:
        print("  unchanged")
        return 0
    for line in diff[2:]:
        print("  " + line)
    if first:
        print(f"  {differing} frames differ, the first is frame {first[0]}:")
        print("\n".join("  " + line for line in first[1][:8]))
    return 1


def main(args):
    if len(args) == 4 and args[0] == "make":
        sys.stdout.write(make(args[1], args[2], args[3]))
        return 0
    if len(args) == 4 and args[0] == "check":
        return check(args[1], args[2], args[3])
    if len(args) == 3 and args[0] == "summary":
        print("\n".join(summary(args[1], list(read_trace(args[2])), "")))
        return 0
    if len(args) == 3 and args[0] == "compare":
        compare(args[1], args[2])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
