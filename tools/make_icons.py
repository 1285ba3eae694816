# SPDX-License-Identifier: MIT
"""Draws the desktop icon from the game's own art, at every size the desktop asks for.

The icon is a 64 by 64 pixel corner of a round in play, in game pixels:
the night sky and the ground, eight mountain columns of 8-pixel blocks, one
column dug out by the bomb with its fading trail above it, debris thrown
up, and the diamond waiting at the column's foot. The bomb is the very
picture of assets/ (drawn by make_sprites.py); the colours of the sky, the
blocks, the debris and the ground are the ones the game draws them in.

Each size is the same picture averaged down (or repeated up) by area, so a
block stays a whole number of icon pixels at 16, 32, 48, 64, 128 and 256.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sprites import bomb  # noqa: E402
from pngwrite import write_png  # noqa: E402

SIZES = (16, 32, 48, 64, 128, 256)
SCENE = 64  # game pixels a side
BLOCK = 8

GROUND = (20, 160, 80)
DEBRIS = (200, 180, 10)
# The diamond flashes a fresh colour every frame; the icon keeps a bright one.
DIAMOND = (90, 235, 255)
DIAMOND_GLINT = (230, 255, 255)

# Column heights in blocks, left to right; the base block sits on the ground.
HEIGHTS = (3, 4, 5, 5, 4, 4, 3, 2)
DUG = 3               # the column the bomb is digging
LEFT_STANDING = 1     # blocks still above the diamond in that column
BASE_Y = SCENE - 2 * BLOCK  # top of the base blocks; the ground is below


def sky_colour(row):
    """The game's sky darkens by 2 a band over 46 bands of the screen; the
    icon's block rows span the same range."""
    k = row * 46 // (SCENE // BLOCK)
    return (max(80 - 2 * k, 0), max(80 - 2 * k, 0), max(150 - 2 * k, 0))


def block_colour(k):
    """Block k of a column, counted up from the base: the game's shading
    steps 4 per block over 20 to 30 blocks; the icon's shorter columns step
    three times as fast to show the same range."""
    k2 = 3 * k
    return (180 - 4 * k2, max(100 - 4 * k2, 0), 20)


class Scene:
    def __init__(self):
        self.px = [[(0, 0, 0)] * SCENE for _ in range(SCENE)]

    def fill(self, x, y, w, h, colour, alpha=1.0):
        for yy in range(max(y, 0), min(y + h, SCENE)):
            row = self.px[yy]
            for xx in range(max(x, 0), min(x + w, SCENE)):
                row[xx] = blend(row[xx], colour, alpha)

    def picture(self, canvas, x, y, alpha=1.0):
        """Draws a sprite of make_sprites with black as see-through, as the
        game's masked pictures are."""
        for sy in range(canvas.height):
            for sx in range(canvas.width):
                c = canvas.pixels[sy * canvas.width + sx]
                if c != (0, 0, 0) and 0 <= x + sx < SCENE and 0 <= y + sy < SCENE:
                    self.px[y + sy][x + sx] = blend(self.px[y + sy][x + sx], c, alpha)


def blend(under, over, alpha):
    return tuple(round(u + (o - u) * alpha) for u, o in zip(under, over))


def draw_scene():
    s = Scene()
    for row in range(SCENE // BLOCK):
        s.fill(0, row * BLOCK, SCENE, BLOCK, sky_colour(row))
    s.fill(0, BASE_Y + BLOCK, SCENE, SCENE - BASE_Y - BLOCK, GROUND)
    for col, h in enumerate(HEIGHTS):
        standing = LEFT_STANDING + 1 if col == DUG else h
        for k in range(standing):
            x, y = col * BLOCK, BASE_Y - k * BLOCK
            s.fill(x, y, BLOCK, BLOCK, block_colour(k))
            # A darker seam on the left and top, so the blocks read as blocks.
            s.fill(x, y, 1, BLOCK, (0, 0, 0), 0.25)
            s.fill(x + 1, y, BLOCK - 1, 1, (0, 0, 0), 0.25)

    # The bomb rests on the blocks it has yet to dig, its trail fading above.
    bomb_pic = bomb()
    bomb_x = DUG * BLOCK
    bomb_y = BASE_Y - LEFT_STANDING * BLOCK - bomb_pic.height
    for i in range(2, 0, -1):
        s.picture(bomb_pic, bomb_x, bomb_y - 8 * i, 0.6 - 0.25 * i)
    s.picture(bomb_pic, bomb_x, bomb_y)

    # Debris of the blocks just blasted, thrown up either side of the shaft.
    for dx, y in ((-15, 3), (13, 9), (-22, 17)):
        s.fill(bomb_x + dx, y, BLOCK, BLOCK, DEBRIS)

    # The diamond in place of the column's base block.
    s.fill(bomb_x, BASE_Y, BLOCK, BLOCK, DIAMOND)
    s.fill(bomb_x + 1, BASE_Y + 1, 3, 3, DIAMOND_GLINT)

    return s.px


def scaled(px, size):
    """Area-weighted resampling of the square scene to size by size."""
    src = len(px)
    out = []
    for oy in range(size):
        y0, y1 = oy * src / size, (oy + 1) * src / size
        for ox in range(size):
            x0, x1 = ox * src / size, (ox + 1) * src / size
            acc = [0.0, 0.0, 0.0]
            area = 0.0
            for sy in range(int(y0), min(int(-(-y1 // 1)), src)):
                wy = min(y1, sy + 1) - max(y0, sy)
                if wy <= 0:
                    continue
                for sx in range(int(x0), min(int(-(-x1 // 1)), src)):
                    wx = min(x1, sx + 1) - max(x0, sx)
                    if wx <= 0:
                        continue
                    c = px[sy][sx]
                    w = wx * wy
                    acc[0] += c[0] * w
                    acc[1] += c[1] * w
                    acc[2] += c[2] * w
                    area += w
            out.append(tuple(min(255, int(a / area + 0.5)) for a in acc))
    return out


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    px = draw_scene()
    for size in SIZES:
        write_png(os.path.join(out_dir, "%dx%d.png" % (size, size)), size, size, scaled(px, size))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/icons")
