#!/usr/bin/env python3
"""Draws the application icon and writes it as a Windows .ico file.

The picture (a processor chip on a blue tile) is computed from geometry, so the same
script always gives the same bytes. Images: 16, 24, 32 and 48 pixels in 4-bit, 8-bit
and 32-bit colour, and 256 pixels in 32-bit colour stored as PNG.

Usage: make_icon.py OUTPUT.ico
"""

import struct
import sys
import zlib

TILE_TOP = (0x3A, 0x8D, 0xE8)
TILE_BOTTOM = (0x17, 0x4A, 0x9A)
TILE_EDGE = (0x0E, 0x32, 0x6E)
CHIP = (0x2B, 0x30, 0x3A)
CHIP_EDGE = (0x55, 0x5E, 0x6E)
PIN = (0xE4, 0xE8, 0xEE)
MARK = (0xF5, 0xC2, 0x42)


def inside_rounded(u, v, lo, hi, radius):
    if u < lo or u > hi or v < lo or v > hi:
        return False
    cu = min(max(u, lo + radius), hi - radius)
    cv = min(max(v, lo + radius), hi - radius)
    return (u - cu) ** 2 + (v - cv) ** 2 <= radius * radius


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def sample(u, v):
    """Colour (r, g, b, a) of the picture at (u, v) in the unit square."""
    if not inside_rounded(u, v, 0.03, 0.97, 0.2):
        return (0, 0, 0, 0)
    colour = mix(TILE_TOP, TILE_BOTTOM, v) + (255,)
    if not inside_rounded(u, v, 0.075, 0.925, 0.16):
        colour = TILE_EDGE + (255,)

    body_lo, body_hi = 0.3, 0.7
    if inside_rounded(u, v, body_lo, body_hi, 0.04):
        if inside_rounded(u, v, body_lo + 0.035, body_hi - 0.035, 0.02):
            if (u - 0.4) ** 2 + (v - 0.4) ** 2 <= 0.045 ** 2:
                return MARK + (255,)
            return CHIP + (255,)
        return CHIP_EDGE + (255,)

    # Four pins on every side of the body.
    pin_half = 0.028
    for centre in (0.36, 0.453, 0.547, 0.64):
        if abs(u - centre) <= pin_half and (0.17 <= v < body_lo or body_hi < v <= 0.83):
            return PIN + (255,)
        if abs(v - centre) <= pin_half and (0.17 <= u < body_lo or body_hi < u <= 0.83):
            return PIN + (255,)
    return colour


def render(size):
    """Rows top to bottom of (r, g, b, a), averaged over a grid of sample points."""
    grid = 3 if size > 64 else 6
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            r = g = b = a = 0
            for sy in range(grid):
                for sx in range(grid):
                    u = (x + (sx + 0.5) / grid) / size
                    v = (y + (sy + 0.5) / grid) / size
                    pr, pg, pb, pa = sample(u, v)
                    r += pr * pa
                    g += pg * pa
                    b += pb * pa
                    a += pa
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / a), round(g / a), round(b / a), round(a / (grid * grid))))
        rows.append(row)
    return rows


def picture_colours(steps):
    """The picture's own colours with the tile's gradient in the given number of steps."""
    gradient = [mix(TILE_TOP, TILE_BOTTOM, i / (steps - 1)) for i in range(steps)]
    return [(0, 0, 0), TILE_EDGE, CHIP, CHIP_EDGE, PIN, MARK, (255, 255, 255)] + gradient


def small_palette():
    return picture_colours(9)


def large_palette():
    levels = (0, 51, 102, 153, 204, 255)
    colours = picture_colours(32) + [(r, g, b) for r in levels for g in levels for b in levels]
    colours += [(v, v, v) for v in range(16, 256, 16)]
    return colours[:256]


def nearest(palette, colour, cache):
    if colour not in cache:
        cache[colour] = min(range(len(palette)),
                            key=lambda i: sum((p - c) ** 2 for p, c in zip(palette[i], colour)))
    return cache[colour]


def row_bytes(bits, width):
    return ((bits * width + 31) // 32) * 4


def pack_rows(rows, bits, values):
    """Bottom-up rows of the given bit depth, each padded to four bytes."""
    out = bytearray()
    for y in reversed(range(len(rows))):
        line = bytearray(row_bytes(bits, len(rows[y])))
        for x in range(len(rows[y])):
            value = values(x, y)
            if bits == 32:
                line[4 * x:4 * x + 4] = bytes(value)
            elif bits == 8:
                line[x] = value
            else:
                shift = (8 // bits - 1 - x % (8 // bits)) * bits
                line[x * bits // 8] |= value << shift
        out += line
    return bytes(out)


def bmp_image(rows, bits):
    size = len(rows)
    transparent = [[pixel[3] < 128 for pixel in row] for row in rows]
    palette = []
    if bits == 32:
        xor = pack_rows(rows, 32, lambda x, y: (rows[y][x][2], rows[y][x][1], rows[y][x][0],
                                                rows[y][x][3]))
    else:
        palette = small_palette() if bits == 4 else large_palette()
        cache = {}
        xor = pack_rows(rows, bits, lambda x, y: 0 if transparent[y][x]
                        else nearest(palette, rows[y][x][:3], cache))
    mask = pack_rows(rows, 1, lambda x, y: 1 if transparent[y][x] else 0)
    header = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, bits, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    colours = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in palette)
    return header + colours + xor + mask


def png_image(rows):
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))

    size = len(rows)
    raw = b''.join(b'\0' + bytes(channel for pixel in row for channel in pixel) for row in rows)
    return (b'\x89PNG\r\n\x1a\n' +
            chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    images = []  # (size, bits, bytes)
    big = render(256)
    images.append((256, 32, png_image(big)))
    for size in (48, 32, 24, 16):
        rows = render(size)
        for bits in (32, 8, 4):
            images.append((size, bits, bmp_image(rows, bits)))

    directory = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b''
    data = b''
    for size, bits, image in images:
        entries += struct.pack('<BBBBHHII', size % 256, size % 256, 16 if bits == 4 else 0, 0, 1,
                               bits, len(image), offset + len(data))
        data += image
    with open(sys.argv[1], 'wb') as out:
        out.write(directory + entries + data)


if __name__ == '__main__':
    main()
