#!/usr/bin/env python3
"""Render a picture grid file (world/art/*.txt, or the title's in
presentation/graphics/art/) as one PPM image strip, pictures side by side,
for looking at while drawing.

usage: art_preview.py WIDTH HEIGHT grid.txt out.ppm [scale]
(convert out.ppm out.png to view it as PNG)"""
import sys

COLOURS = {'.': (40, 40, 40), 'c': (0, 255, 255), 'm': (255, 0, 255), 'W': (255, 255, 255)}


def read_grids(path, w, h):
    rows = []
    for line in open(path):
        line = line.rstrip()
        if not line or line.startswith(';') or line.startswith('R"') or line.startswith(')'):
            continue
        if len(line) != w:
            sys.exit(f"{path}: row of width {len(line)}: {line!r}")
        rows.append(line)
    if len(rows) % h:
        sys.exit(f"{path}: {len(rows)} rows is not a whole number of pictures")
    return [rows[i:i + h] for i in range(0, len(rows), h)]


def main():
    w, h, path, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
    scale = int(sys.argv[5]) if len(sys.argv) > 5 else 8
    pics = read_grids(path, w, h)
    gap = 2
    tw = len(pics) * (w + gap)
    img = [[(90, 0, 0)] * tw for _ in range(h)]
    for n, pic in enumerate(pics):
        for r, row in enumerate(pic):
            for c, ch in enumerate(row):
                img[r][n * (w + gap) + c] = COLOURS[ch]
    with open(out, 'wb') as f:
        f.write(b'P6 %d %d 255\n' % (tw * scale, h * scale))
        for row in img:
            line = b''.join(bytes(p) * scale for p in row)
            for _ in range(scale):
                f.write(line)


main()
