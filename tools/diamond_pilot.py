#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Drops the bomb onto the diamond in the real game's window, by eye.

tools/record_replays.sh uses it to win rounds in recordings of real play.
It looks at the virtual X screen (the 640x480 picture doubled and
letterboxed: game point (x, y) is screen point (2x, 2y + 32)) and sends
Enter the way xdotool does, as an XTest key event, from this process:
starting a new xdotool for the press would take longer than a frame.

What it reads:
- the diamond: in the flight the only cell of the row of base blocks (game
  rows 452..459) that changes from one frame to the next, as the marker
  takes a new colour in every frame;
- the frame: the carried bomb's grey body (game rows 77..82) sits 40 pixels
  right of the craft, which is drawn at x 16 + 8k in flight frame k.

A press that the game takes in flight frame k drops the bomb at x 64 + 8k,
so the diamond at x D wants it in frame k = (D - 64) / 8. The picture on the
screen runs about a frame behind the game, which takes its input as each
frame is presented: frame k takes the presses made around the time frame
k - 1 shows. The frames come at a steady rate, so the time each one shows is
reckoned from all the frames seen so far (each look comes a little after its
frame, never before, so the earliest-looking one counts), and Enter goes in
`--phase` of a frame after frame k - 1 is reckoned to show. A busy machine
can still make a press land a frame off: the caller checks each take by
replaying it and plays another when it missed.

  diamond_pilot.py [--phase F] [--timeout S] [--aim-off N]
      waits for the next flight on $DISPLAY and presses Enter; prints
      "dmd_x=D frame=K period=MS" and exits 0, or exits 1 when no flight came
      and 3 when the diamond lies too near the start to be reached by eye
      (x 72 to 80). --aim-off N aims N columns right of the diamond (a miss
      on purpose).
  DIAMOND_PILOT_CALIBRATE=1 diamond_pilot.py
      presses A (which the game records and ignores) every 8 ms through the
      first 0.8 s of the flight and prints each press and each frame seen,
      to set --phase against the frames the recording gives the presses.
"""
import argparse
import ctypes
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "lib"))
from game_screen import Screen  # noqa: E402

BASE_ROWS = (452, 460)
BOMB_ROWS = (77, 83)
BOMB_GREY = (217, 217, 217)
CELL = 8
RETURN_KEYSYM = 0xFF0D
A_KEYSYM = 0x61  # a key the game records and does nothing with
NOMINAL_PERIOD = 1 / 60


class Keyboard:
    """XTest key presses on the display the screen reader has open."""

    def __init__(self, screen):
        self.x = screen.x
        self.display = screen.display
        self.xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]

    def press(self, keysym, hold=0.03):
        code = self.x.XKeysymToKeycode(self.display, keysym)
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.x.XFlush(self.display)
        time.sleep(hold)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x.XFlush(self.display)


def cells_changed(old, new):
    """The x of each 8-pixel cell of the base row that differs between two grabs."""
    stride, a = old
    _, b = new
    width = CELL * 2 * 4  # a cell is 16 screen pixels of 4 bytes
    rows = len(a) // stride
    changed = []
    for cell in range(640 // CELL):
        at = cell * width
        if any(a[y * stride + at:y * stride + at + width] != b[y * stride + at:y * stride + at + width]
               for y in range(0, rows, 2)):
            changed.append(cell * CELL)
    return changed


def bomb_x(grab):
    """The carried bomb's left edge in game pixels, or None."""
    stride, data = grab
    grey = bytes((BOMB_GREY[2], BOMB_GREY[1], BOMB_GREY[0]))
    for y in range(0, len(data) // stride, 2):  # one screen row per game row
        row = data[y * stride:(y + 1) * stride]
        at = row.find(grey)
        while at != -1 and at % 8:  # a whole game pixel is 8 bytes
            at = row.find(grey, at + 1)
        if at != -1:
            return at // 8
    return None


class Look:
    """What one look at the screen found."""

    def __init__(self, screen, base_before):
        self.base = screen.grab_rows(*BASE_ROWS)
        self.at = time.monotonic()
        self.bomb = bomb_x(screen.grab_rows(*BOMB_ROWS))
        self.changed = cells_changed(base_before, self.base) if base_before else []


def flight_frame(bomb):
    """The flight frame whose picture carries the bomb at this x (0: the
    approach, while the craft waits at x 16), or None."""
    if bomb is None or (bomb - 56) % CELL or bomb < 56:
        return None
    return (bomb - 56) // CELL


class Clock:
    """When each flight frame shows, from the frames seen so far."""

    def __init__(self):
        self.first_seen = {}

    def saw(self, frame, at):
        self.first_seen.setdefault(frame, at)

    def period(self):
        points = sorted(self.first_seen.items())
        if len(points) < 2 or points[-1][0] - points[0][0] < 4:
            return NOMINAL_PERIOD
        n = len(points)
        mf = sum(f for f, _ in points) / n
        mt = sum(t for _, t in points) / n
        return (sum((f - mf) * (t - mt) for f, t in points) /
                sum((f - mf) ** 2 for f, _ in points))

    def shows(self, frame):
        period = self.period()
        return min(t - f * period for f, t in self.first_seen.items()) + frame * period


def calibrate(screen, keys, clock, base, end):
    stop = min(end, time.monotonic() + 0.8)
    next_press = time.monotonic()
    while time.monotonic() < stop:
        look = Look(screen, None)
        frame = flight_frame(look.bomb)
        if frame is not None:
            clock.saw(frame, look.at)
        if look.at >= next_press:
            keys.press(A_KEYSYM, hold=0.001)
            print(f"press {look.at:.4f}")
            next_press = look.at + 0.008
    for frame, at in sorted(clock.first_seen.items()):
        print(f"look {frame} {at:.4f}")
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--phase", type=float, default=0.5)
    ap.add_argument("--timeout", type=float, default=30.0)
    ap.add_argument("--aim-off", type=int, default=0)
    args = ap.parse_args()
    screen = Screen()
    if not screen.display:
        sys.exit("diamond_pilot: cannot open the X display")
    keys = Keyboard(screen)
    end = time.monotonic() + args.timeout

    # The approach (the craft waiting with its bomb at the left), then the
    # flight: the carried bomb moves, and one cell of the base row (the
    # marker) changes alone in two looks running. The approach must be seen
    # first: the bomb of the round before may still be falling past the
    # rows looked at.
    clock = Clock()
    dmd_x = None
    base = None
    marker = []
    approach = False
    while time.monotonic() < end:
        look = Look(screen, base)
        base = look.base
        frame = flight_frame(look.bomb)
        if frame == 0:
            approach = True
        if not frame or not approach:
            clock = Clock()
            marker = []
            time.sleep(0.002)
            continue
        clock.saw(frame, look.at)
        if len(look.changed) == 1:
            marker.append(look.changed[0])
        elif look.changed:
            marker = []
        if len(marker) >= 2 and marker[-1] == marker[-2] and len(clock.first_seen) >= 2:
            dmd_x = marker[-1]
            break
        time.sleep(0.001)
    if dmd_x is None:
        print("diamond_pilot: no flight began", file=sys.stderr)
        return 1
    if os.environ.get("DIAMOND_PILOT_CALIBRATE"):
        return calibrate(screen, keys, clock, base, end)

    aim = dmd_x + CELL * args.aim_off
    k = (aim - 64) // CELL
    if k <= max(clock.first_seen) + 1:
        print(f"diamond_pilot: the diamond at x {dmd_x} wants the press in flight frame {k}, "
              f"too soon after frame {max(clock.first_seen)} was seen", file=sys.stderr)
        return 3
    while True:
        press_at = clock.shows(k - 1) + args.phase * clock.period()
        if time.monotonic() >= press_at - 0.002 or time.monotonic() > end:
            break
        look = Look(screen, None)
        frame = flight_frame(look.bomb)
        if frame is not None:
            clock.saw(frame, look.at)
        time.sleep(0.0005)
    wait = press_at - time.monotonic()
    if wait > 0:
        time.sleep(wait)
    keys.press(RETURN_KEYSYM)
    print(f"dmd_x={dmd_x} frame={k} period={clock.period() * 1000:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
