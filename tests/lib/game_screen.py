#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reads the game's picture off the virtual X screen for the real-window tests.

The 640x480 picture is doubled and letterboxed on the 1280x1024 desktop, so
game point (x, y) is screen point (2x, 2y + 32). The rows looked at are
grabbed with libX11 through ctypes: a look takes well under a tenth of a
second, where `import` takes a good part of a second on a busy machine, too
slow to catch a banner.

The best score in the middle of the score line is read digit by digit
against a frame from the headless runner that shows the best score
1234567890 (REF_PNG), so the digits come from the game's own font.

  game_screen.py best REF_PNG
      prints the best score shown now
  game_screen.py serve REF_PNG|--fresh
      answers requests, one a line on stdin: "ID WHAT SECONDS DISPLAY" waits
      until DISPLAY shows WHAT and answers "ID shown BEST" with the best
      score in that same picture, or "ID missed (...)" when SECONDS pass
      first, with what the last look saw, or
      "ID dropped" when a new request comes in before either. Kept running
      by a test: a new Python for each look is too slow on a busy machine to
      catch a banner that is up for under two seconds. WHAT is one of
        intro     the intro: a lit picture with neither score line nor menu
        play      play: the score line without a menu
        scoring   a best score above 0
        banner    the round's outcome banner in play, with points scored
        title     the title menu
        pause     the pause menu
      With GAME_SCREEN_LOG=FILE set, every look is logged there.
      With --fresh instead of REF_PNG (a player without a best score yet,
      where no headless runner is at hand, as with an installed game), the
      digits are not known: the first score line seen shows only zeros
      ("00"), and the best score reads 0 while it still does and ">0" once
      another digit shows.
"""
import ctypes
import os
import select
import struct
import sys
import time
import zlib

GAME_W, GAME_H = 640, 480
SCALE, TOP_BAR = 2, 32
# Only the rows looked at are grabbed (game rows, end excluded): the banner's
# band, the menus' last row and their footer, and the score line last. The
# strips are grabbed one by one and a frame may come between them: the score
# line, read last, is then from the newer frame, so a pause menu or a banner
# seen is never read with the best score of a frame before it. (Holding the
# X server grabbed across the strips stalled it for many seconds now and then.)
STRIPS = [(95, 125), (405, 432), (462, 480), (0, 22)]


class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
        ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
        ("blue_mask", ctypes.c_ulong),
    ]


class Screen:
    """The game picture as last grabbed from the X screen."""

    def __init__(self, display=None):
        self.x = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.display = self.x.XOpenDisplay(display.encode() if display else None)
        if self.display:
            self.root = self.x.XDefaultRootWindow(self.display)

    def close(self):
        if self.display:
            self.x.XCloseDisplay(self.display)
            self.display = None

    def grab(self):
        self.strips = [(y0, y1, self.grab_rows(y0, y1)) for y0, y1 in STRIPS]

    def grab_rows(self, y0, y1):
        """Game rows y0..y1-1 as (bytes per screen row, screen pixels)."""
        z_pixmap, all_planes = 2, 0xFFFFFFFF
        w, h = GAME_W * SCALE, (y1 - y0) * SCALE
        img = self.x.XGetImage(self.display, self.root, 0, TOP_BAR + y0 * SCALE, w, h,
                               all_planes, z_pixmap)
        if not img:
            sys.exit("game_screen: the screen could not be read")
        i = img.contents
        if i.bits_per_pixel != 32 or i.byte_order != 0 or i.red_mask != 0xFF0000:
            sys.exit("game_screen: unexpected screen format")
        rows = (i.bytes_per_line, ctypes.string_at(i.data, i.bytes_per_line * h))
        self.x.XDestroyImage(img)
        return rows

    def rgb(self, gx, gy):
        for y0, y1, (stride, data) in self.strips:
            if y0 <= gy < y1:
                at = (gy - y0) * SCALE * stride + gx * SCALE * 4
                b, g, r = data[at], data[at + 1], data[at + 2]
                return r, g, b
        raise ValueError(f"game row {gy} is not grabbed")


class Png:
    """An RGB picture from the headless runner (8-bit, not interlaced)."""

    def __init__(self, path, rows):
        data = open(path, "rb").read()
        at, idat = 8, b""
        while at < len(data):
            (n,) = struct.unpack(">I", data[at:at + 4])
            kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + n]
            if kind == b"IHDR":
                width, _, depth, colour = struct.unpack(">IIBB", body[:10])
                if depth != 8 or colour != 2:
                    sys.exit(f"game_screen: {path} is not 8-bit RGB")
            elif kind == b"IDAT":
                idat += body
            at += 12 + n
        raw, stride, self.rows = zlib.decompress(idat), width * 3, []
        prev = bytearray(stride)
        for y in range(rows):  # only the rows asked for: pure Python is slow
            start = y * (stride + 1)
            kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
            for x in range(stride):
                a = line[x - 3] if x >= 3 else 0
                b = prev[x]
                c = prev[x - 3] if x >= 3 else 0
                if kind == 1:
                    line[x] = (line[x] + a) & 255
                elif kind == 2:
                    line[x] = (line[x] + b) & 255
                elif kind == 3:
                    line[x] = (line[x] + (a + b) // 2) & 255
                elif kind == 4:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                    line[x] = (line[x] + pred) & 255
            self.rows.append(bytes(line))
            prev = line

    def rgb(self, gx, gy):
        at = gx * 3
        return tuple(self.rows[gy][at:at + 3])


# The best score is drawn in (200, 200, 10) with darker bevel edges: its
# face alone is matched, which no backdrop of the game comes near.
BEST_AREA = (200, 440, 0, 22)  # x0, x1, y0, y1


def best_face(r, g, b):
    return r >= 180 and g >= 180 and b < 60 and abs(r - g) < 30


def glyphs(picture):
    """The best score's digits as masks, left to right."""
    x0, x1, y0, y1 = BEST_AREA
    cols = [tuple(best_face(*picture.rgb(x, y)) for y in range(y0, y1)) for x in range(x0, x1)]
    found, run = [], []
    for col in cols + [tuple()]:
        if any(col):
            run.append(col)
        elif run:
            found.append(tuple(run))
            run = []
    return found


class AboveZero(int):
    """A best score known only to be above 0."""

    def __new__(cls):
        return super().__new__(cls, 1)

    def __str__(self):
        return ">0"


class FreshDigits:
    """The best score's digits for a player who has none yet: the zero is
    learnt from the first score line seen, which shows it alone ("00")."""

    def __init__(self):
        self.zero = None

    def read(self, found):
        if self.zero is None:
            # Two glyphs at least, all alike: a lone blob is no score line.
            if len(found) < 2 or len(set(found)) != 1:
                return None
            self.zero = found[0]
        return 0 if all(g == self.zero for g in found) else AboveZero()


def read_best(picture, templates):
    if isinstance(templates, FreshDigits):
        return templates.read(glyphs(picture))
    digits = ""
    for g in glyphs(picture):
        if g not in templates:
            return None
        digits += templates[g]
    return int(digits) if digits else None


def load_templates(ref_png):
    found = glyphs(Png(ref_png, BEST_AREA[3]))
    if len(found) != 10:
        sys.exit(f"game_screen: {ref_png} does not show ten digits of best score")
    return dict(zip(found, "1234567890"))


def count(picture, x0, x1, y0, y1, test):
    return sum(1 for y in range(y0, y1, 2) for x in range(x0, x1, 2) if test(*picture.rgb(x, y)))


def yellow(r, g, b):
    return r >= 150 and g >= 150 and b < 60 and abs(r - g) < 30


def on_menu(picture):
    # The yellow footer line, under the title menu and the pause menu alike.
    return count(picture, 40, 600, 462, 480, yellow) > 50


def menu_kind(picture):
    # The last row reads "Exit Game" on the title and "Quit This Game" on the
    # pause menu, which starts further left.
    def menu_text(r, g, b):
        return b >= 160 and g >= 130 and r < 140

    for x in range(120, 320):
        if any(menu_text(*picture.rgb(x, y)) for y in range(405, 432)):
            return "pause" if x < 215 else "title"
    return None


def shows(what, picture, best):
    if what == "intro":
        lit = count(picture, 0, 640, 0, 22, lambda r, g, b: r + g + b > 24) > 100
        return lit and best is None and not on_menu(picture)
    if what == "play":
        return best is not None and not on_menu(picture)  # the intro has no score line
    if what == "scoring":
        return best is not None and best > 0
    if what == "banner":
        # "Get Ready!" stands in the same place, before any points.
        lit = count(picture, 100, 540, 95, 125, yellow) > 40
        return lit and best is not None and best > 0 and not on_menu(picture)
    if what in ("title", "pause"):
        return on_menu(picture) and menu_kind(picture) == what
    sys.exit(f"game_screen: nothing called {what}")


# The most one look may add to a wait: a look takes well under this, unless
# the machine stood still meanwhile.
AWAKE_STEP = 0.5


class Requests:
    """Lines from stdin, read without blocking longer than asked."""

    def __init__(self):
        self.buffer = b""
        self.ended = False

    def line(self, timeout):
        while b"\n" not in self.buffer:
            if self.ended:
                return None
            ready, _, _ = select.select([0], [], [], timeout)
            if not ready:
                return None
            data = os.read(0, 4096)
            if not data:
                self.ended = True
            self.buffer += data
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode()


def serve(templates):
    log = open(os.environ["GAME_SCREEN_LOG"], "a") if os.environ.get("GAME_SCREEN_LOG") else None
    requests = Requests()
    request = None
    while True:
        if request is None:
            request = requests.line(None)
            if request is None:
                return 0
        ident, what, seconds, display = request.split()
        request = None
        screen = Screen(display)
        # Only time the reader was awake counts towards SECONDS: when the
        # machine or the X server stalls, the game stalls too, and a wait
        # measured on the wall clock would run out while the game stood still.
        waited, last = 0.0, time.monotonic()
        answer = "missed (no display)"
        while screen.display:
            screen.grab()
            now = time.monotonic()
            waited, last = waited + min(now - last, AWAKE_STEP), now
            best = read_best(screen, templates)
            look = (f"best={best} menu={on_menu(screen)} kind={menu_kind(screen)} "
                    f"band={count(screen, 100, 540, 95, 125, yellow)}")
            if log:
                print(f"{time.monotonic():.2f} {ident} {what} {look}", file=log, flush=True)
            if shows(what, screen, best):
                answer = f"shown {best if best is not None else '?'}"
                break
            if waited > float(seconds):
                answer = f"missed (last look: {look})"
                break
            request = requests.line(0.03)
            if request is not None:
                answer = "dropped"
                break
            if requests.ended:
                return 0
        screen.close()
        print(f"{ident} {answer}", flush=True)


def main(args):
    if len(args) == 2 and args[0] == "best":
        screen = Screen()
        if not screen.display:
            sys.exit("game_screen: cannot open the X display")
        screen.grab()
        best = read_best(screen, load_templates(args[1]))
        print(best if best is not None else "?")
        return 0 if best is not None else 1
    if len(args) == 2 and args[0] == "serve":
        return serve(FreshDigits() if args[1] == "--fresh" else load_templates(args[1]))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
