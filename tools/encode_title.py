#!/usr/bin/env python3
"""Encode the title card grid into the stored run-length stream.

usage: encode_title.py [presentation/graphics/art/title.txt [presentation/graphics/title_picture_data.cpp]]

The grid is 200 rows of 320 characters: '.' black, 'c' cyan, 'm' magenta,
'W' white (lines starting with ';' are comments).  The picture is packed 4
pixels a byte, leftmost in the top bits, 80 bytes a row, and split into two
banks of 8000 bytes: the even rows, then the odd rows.  Each bank is coded
on its own as runs: a control byte with bit 7 set and a count of 1-127 is
followed by one byte that repeats count times; with bit 7 clear, count bytes
follow as they are."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
VALUES = {'.': 0, 'c': 1, 'm': 2, 'W': 3}


def read_grid(path):
    rows = [line.rstrip('\r\n') for line in open(path) if not line.startswith(';')]
    rows = [r for r in rows if r]
    if len(rows) != 200 or any(len(r) != 320 for r in rows):
        sys.exit(f"{path}: the title card must be 200 rows of 320 pixels")
    for n, r in enumerate(rows):
        bad = set(r) - set(VALUES)
        if bad:
            sys.exit(f"{path}: row {n}: unknown pixel characters {sorted(bad)}")
    return rows


def pack_row(row):
    out = []
    for b in range(80):
        v = 0
        for k in range(4):
            v = (v << 2) | VALUES[row[4 * b + k]]
        out.append(v)
    return out


def encode_bank(data):
    out = []
    i = 0
    n = len(data)

    def run_at(j):
        r = 1
        while j + r < n and r < 127 and data[j + r] == data[j]:
            r += 1
        return r

    while i < n:
        r = run_at(i)
        if r >= 3:
            out += [0x80 | r, data[i]]
            i += r
            continue
        start = i
        while i < n and i - start < 127 and run_at(i) < 3:
            i += 1
        out += [i - start] + data[start:i]
    return out


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'presentation/graphics/art/title.txt')
    dst = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, 'presentation/graphics/title_picture_data.cpp')
    rows = read_grid(src)
    stream = []
    for bank in (0, 1):
        data = []
        for r in range(bank, 200, 2):
            data += pack_row(rows[r])
        stream += encode_bank(data)
    lines = []
    for i in range(0, len(stream), 16):
        lines.append('    ' + ', '.join(f'0x{b:02X}' for b in stream[i:i + 16]) + ',')
    with open(dst, 'w') as f:
        f.write('// Made by tools/encode_title.py from presentation/graphics/art/title.txt;\n')
        f.write('// edit the grid and rerun the tool rather than changing these bytes.\n')
        f.write('#include "presentation/graphics/title_picture.h"\n\n')
        f.write(f'const unsigned char title_picture_data[{len(stream)}] = {{\n')
        f.write('\n'.join(lines) + '\n};\n')
        f.write('const std::size_t title_picture_size = sizeof title_picture_data;\n')
    print(f"{dst}: {len(stream)} bytes")


main()
