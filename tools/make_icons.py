# SPDX-License-Identifier: MIT
"""Draws the desktop icon from the game's own art, at every size the desktop asks for.

The icon is a 64 by 64 game-pixel corner of a round in play on a tile with
rounded, see-through corners: the night sky and the ground, eight mountain
columns of 8-pixel blocks, one column dug out by the bomb with its fading
trail above it, debris thrown up, and the diamond waiting at the column's
foot. The bomb is the very picture of assets/ (its rectangles come from
make_sprites.py); the colours of the sky, the blocks, the debris and the
ground are the ones the game draws them in.

The scene is a list of rectangles in game pixels, drawn afresh at each size
with every edge put on a whole icon pixel: a block is 2 pixels at 16, 3 at
24, 4 at 32 and so on, always sharp, never a blurred scaling of a larger
picture. Details too fine for a size (the seams between blocks, the bomb's
trail) are left out of it. The same rectangles make the scalable SVG.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sprites import BOMB_RECTS  # noqa: E402
from pngwrite import write_png  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256)
SCENE = 64  # game pixels a side
BLOCK = 8
CORNER = 12  # the tile's corner radius, in game pixels
BOMB_W, BOMB_H = 8, 21

GROUND = (20, 160, 80)
DEBRIS = (200, 180, 10)
SEAM = (0, 0, 0)
# The diamond flashes a fresh colour every frame; the icon keeps a bright one.
DIAMOND = (90, 235, 255)
DIAMOND_GLINT = (230, 255, 255)

# Column heights in blocks, left to right; the base block sits on the ground.
HEIGHTS = (3, 4, 5, 5, 4, 4, 3, 2)
DUG = 3               # the column the bomb is digging
LEFT_STANDING = 1     # blocks still above the diamond in that column
BASE_Y = SCENE - 2 * BLOCK  # top of the base blocks; the ground is below
SEAMED = 24           # the smallest size that shows the seams between blocks
TRAILED = 32          # ...and the bomb's trail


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


def scene():
    """The icon as rectangles (x, y, w, h, colour, alpha, smallest size),
    in game pixels, drawn in order."""
    ops = []

    def rect(x, y, w, h, colour, alpha=1.0, smallest=0):
        ops.append((x, y, w, h, colour, alpha, smallest))

    for row in range(SCENE // BLOCK):
        rect(0, row * BLOCK, SCENE, BLOCK, sky_colour(row))
    rect(0, BASE_Y + BLOCK, SCENE, SCENE - BASE_Y - BLOCK, GROUND)
    for col, h in enumerate(HEIGHTS):
        standing = LEFT_STANDING + 1 if col == DUG else h
        for k in range(standing):
            x, y = col * BLOCK, BASE_Y - k * BLOCK
            rect(x, y, BLOCK, BLOCK, block_colour(k))
            # A darker seam on the left and top, so the blocks read as blocks.
            rect(x, y, 1, BLOCK, SEAM, 0.25, SEAMED)
            rect(x + 1, y, BLOCK - 1, 1, SEAM, 0.25, SEAMED)

    # The bomb rests on the blocks it has yet to dig, its trail fading above.
    bomb_x = DUG * BLOCK
    bomb_y = BASE_Y - LEFT_STANDING * BLOCK - BOMB_H

    def bomb(y, alpha, smallest=0):
        for x0, x1, y0, y1, colour in BOMB_RECTS:
            rect(bomb_x + x0, y + y0, x1 - x0 + 1, y1 - y0 + 1, colour, alpha, smallest)

    for i in range(2, 0, -1):
        bomb(bomb_y - 8 * i, 0.6 - 0.25 * i, TRAILED)
    bomb(bomb_y, 1.0)

    # Debris of the blocks just blasted, thrown up either side of the shaft.
    for dx, y in ((-15, 3), (13, 9), (-22, 17)):
        rect(bomb_x + dx, y, BLOCK, BLOCK, DEBRIS)

    # The diamond in place of the column's base block.
    rect(bomb_x, BASE_Y, BLOCK, BLOCK, DIAMOND)
    rect(bomb_x + 1, BASE_Y + 1, 3, 3, DIAMOND_GLINT)
    return ops


def blend(under, over, alpha):
    return tuple(round(u + (o - u) * alpha) for u, o in zip(under, over))


def tile_coverage(x, y, size):
    """How much of icon pixel (x, y) lies on the rounded tile, 0..1, from a
    4 by 4 grid of samples: the corners are smooth at every size."""
    r = CORNER * size / SCENE
    inside = 0
    for sy in range(4):
        for sx in range(4):
            px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
            cx = min(max(px, r), size - r)
            cy = min(max(py, r), size - r)
            if (px - cx) ** 2 + (py - cy) ** 2 <= r * r:
                inside += 1
    return inside / 16


def draw(size):
    """The icon at size by size, as RGBA pixels, rows top first."""
    px = [[(0, 0, 0)] * size for _ in range(size)]

    def edge(v):  # a game-pixel coordinate on the icon's pixel grid
        return int(v * size / SCENE + 0.5)

    for x, y, w, h, colour, alpha, smallest in scene():
        if size < smallest:
            continue
        # Whatever a size shows is at least one pixel wide and high.
        x0, y0 = edge(x), edge(y)
        x1, y1 = max(edge(x + w), x0 + 1), max(edge(y + h), y0 + 1)
        for yy in range(max(y0, 0), min(y1, size)):
            row = px[yy]
            for xx in range(max(x0, 0), min(x1, size)):
                row[xx] = blend(row[xx], colour, alpha)
    out = []
    for y in range(size):
        for x in range(size):
            out.append(px[y][x] + (round(255 * tile_coverage(x, y, size)),))
    return out


def svg():
    """The scalable icon: the same rectangles, on a tile with round corners."""
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<!-- SPDX-License-Identifier: MIT -->',
        '<!-- Made by tools/make_icons.py from the game\'s own art. -->',
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d"'
        ' shape-rendering="crispEdges">' % (SCENE * 4, SCENE * 4, SCENE, SCENE),
        '<clipPath id="tile"><rect width="%d" height="%d" rx="%d"/></clipPath>' % (SCENE, SCENE, CORNER),
        '<g clip-path="url(#tile)">',
    ]
    for x, y, w, h, colour, alpha, _ in scene():
        opacity = '' if alpha >= 1.0 else ' fill-opacity="%g"' % round(alpha, 3)
        lines.append('<rect x="%d" y="%d" width="%d" height="%d" fill="#%02x%02x%02x"%s/>' %
                     ((x, y, w, h) + tuple(colour) + (opacity,)))
    lines += ['</g>', '</svg>', '']
    return "\n".join(lines)


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for size in SIZES:
        write_png(os.path.join(out_dir, "%dx%d.png" % (size, size)), size, size, draw(size))
    with open(os.path.join(out_dir, "scalable.svg"), "w", encoding="utf-8") as f:
        f.write(svg())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/icons")
