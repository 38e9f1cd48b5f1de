#!/usr/bin/env python3
"""Turn the first picture of a grid file into STEPS headings, each a further
360/STEPS degrees counter-clockwise, and print them as grid text.  The output
is a starting point: the turned pictures are touched up by hand afterwards,
so do not rerun this over an edited file.

usage: art_rotate.py WIDTH HEIGHT STEPS grid.txt [label]"""
import math
import sys


def read_first(path, w, h):
    rows = []
    for line in open(path):
        line = line.rstrip()
        if not line or line.startswith(';') or line.startswith('R"') or line.startswith(')'):
            continue
        rows.append(line)
        if len(rows) == h:
            return rows
    sys.exit("not enough rows")


def turn(src, w, h, angle):
    """Each target pixel is sampled at 4x4 points; it takes the most common
    drawn value when at least 6 of the 16 samples land on drawn pixels."""
    ca, sa = math.cos(angle), math.sin(angle)
    cx, cy = w / 2, h / 2
    out = []
    for r in range(h):
        row = ''
        for c in range(w):
            counts = {}
            for i in range(4):
                for j in range(4):
                    x = c + (j + 0.5) / 4 - cx
                    y = cy - (r + (i + 0.5) / 4)  # upward
                    # back to the source: turn clockwise by the angle
                    sx = x * ca + y * sa
                    sy = -x * sa + y * ca
                    sc = math.floor(sx + cx)
                    sr = math.floor(cy - sy)
                    ch = src[sr][sc] if 0 <= sr < h and 0 <= sc < w else '.'
                    counts[ch] = counts.get(ch, 0) + 1
            drawn = {k: v for k, v in counts.items() if k != '.'}
            if sum(drawn.values()) >= 6:
                row += max(drawn, key=lambda k: (drawn[k], k == 'W'))
            else:
                row += '.'
        out.append(row)
    return out


def main():
    w, h, steps, path = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    label = sys.argv[5] if len(sys.argv) > 5 else 'heading'
    src = read_first(path, w, h)
    for k in range(steps):
        print(f'; {label} {k}')
        pic = src if k == 0 else turn(src, w, h, 2 * math.pi * k / steps)
        print('\n'.join(pic))
        print()


main()
