#!/usr/bin/env python3
"""Draws Kakiro's own button images and window icon.

The images are committed; run this only to change them:
    python3 resources/draw_icons.py resources
Shapes are described as functions of a point and rendered with 4x4
supersampling, so no imaging library is needed.
"""
import math
import os
import struct
import sys
import zlib

INK = (51, 51, 51)        # bars and arrows
GUIDE = (30, 100, 200)    # the line things are aligned to
SS = 4                    # supersampling per axis
HICOLOR_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def render(size, layers):
    """layers: list of (inside(x, y) -> bool, rgb); later layers paint over."""
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = px + (sx + 0.5) / SS
                    y = py + (sy + 0.5) / SS
                    colour = None
                    for inside, rgb in layers:
                        if inside(x, y):
                            colour = rgb
                    if colour is not None:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            n = acc[3]
            if n == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(acc[0] / n), round(acc[1] / n), round(acc[2] / n),
                            round(255 * n / (SS * SS))))
        pixels.append(row)
    return pixels


def png_bytes(pixels):
    size_y = len(pixels)
    size_x = len(pixels[0])
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size_x, size_y, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico_bytes(images):
    """A classic ICO of 32-bit BGRA bitmaps with their AND masks."""
    entries = []
    blobs = []
    for pixels in images:
        size = len(pixels)
        bmp_header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        xor = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
        mask_stride = ((size + 31) // 32) * 4
        mask = b""
        for row in reversed(pixels):
            bits = 0
            line = bytearray(mask_stride)
            for x, (_, _, _, a) in enumerate(row):
                if a == 0:
                    line[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(line)
            del bits
        blobs.append(bmp_header + xor + mask)
        entries.append(size)
    offset = 6 + 16 * len(images)
    out = struct.pack("<HHH", 0, 1, len(images))
    for size, blob in zip(entries, blobs):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blobs)


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def transposed(shape):
    return lambda x, y: shape(y, x)


def mirrored(shape, size=16):
    return lambda x, y: shape(size - x, y)


def flipped(shape, size=16):
    return lambda x, y: shape(x, size - y)


# Align icons: a guide line and two bars of different lengths.
ALIGN_LEFT = [(box(1, 1, 3, 15), GUIDE), (box(4, 3, 15, 7), INK), (box(4, 9, 11, 13), INK)]
ALIGN_HCENTER = [(box(4, 3, 13, 7), INK), (box(6, 9, 11, 13), INK), (box(7.5, 1, 9.5, 15), GUIDE)]


def align_variant(layers, change):
    return [(change(shape), rgb) for shape, rgb in layers]


# A thick arrow pointing up; the other directions are mirrors and transposes.
ARROW_UP = [(polygon([(8, 1.5), (14.5, 8), (10.5, 8), (10.5, 14.5), (5.5, 14.5), (5.5, 8), (1.5, 8)]), INK)]


def curved_arrow(size=30):
    """Undo: an arc open at the bottom right, ending in a head at the left."""
    cx, cy, r_in, r_out = 16.0, 18.0, 6.0, 10.5

    def arc(x, y):
        d = math.hypot(x - cx, y - cy)
        if not r_in <= d <= r_out:
            return False
        angle = math.degrees(math.atan2(y - cy, x - cx))  # y down: -90 is up
        return -180 <= angle <= 60
    head = polygon([(0.5, 18), (11.5, 18), (6, 26.5)])
    return [(arc, INK), (head, INK)]


def seal_document(size):
    s = size / 32.0

    def sc(points):
        return [(x * s, y * s) for x, y in points]
    page = polygon(sc([(5, 2), (21, 2), (27, 8), (27, 30), (5, 30)]))
    inner = polygon(sc([(6.5, 3.5), (20.4, 3.5), (25.5, 8.6), (25.5, 28.5), (6.5, 28.5)]))
    fold = polygon(sc([(21, 2), (21, 8), (27, 8)]))
    lines = [box(9 * s, (8 + 4 * i) * s, (19 if i == 0 else 23) * s, (9.5 + 4 * i) * s) for i in range(3)]
    cx, cy, r = 21 * s, 23 * s, 7.5 * s
    ring = lambda x, y: (r - 1.8 * s) <= math.hypot(x - cx, y - cy) <= r
    mark = polygon(sc([(18, 20.5), (24, 20.5), (24, 22), (21.8, 22), (21.8, 26.5), (20.2, 26.5), (20.2, 22), (18, 22)]))
    red = (200, 30, 40)
    layers = [(page, (90, 90, 90)), (inner, (255, 255, 255)), (fold, (200, 200, 200))]
    layers += [(ln, (120, 120, 120)) for ln in lines]
    layers += [(lambda x, y: math.hypot(x - cx, y - cy) <= r, (255, 255, 255)), (ring, red), (mark, red)]
    return render(size, layers)


def main(out_dir):
    icons = {
        "left": ALIGN_LEFT,
        "right": align_variant(ALIGN_LEFT, mirrored),
        "hcenter": ALIGN_HCENTER,
        "top": align_variant(ALIGN_LEFT, transposed),
        "bottom": align_variant(align_variant(ALIGN_LEFT, transposed), flipped),
        "vcenter": align_variant(ALIGN_HCENTER, transposed),
        "mv_up": ARROW_UP,
        "mv_down": align_variant(ARROW_UP, flipped),
        "mv_left": align_variant(ARROW_UP, transposed),
        "mv_right": align_variant(align_variant(ARROW_UP, transposed), mirrored),
    }
    os.makedirs(os.path.join(out_dir, "icon"), exist_ok=True)
    for key, layers in icons.items():
        with open(os.path.join(out_dir, "icon", key + ".png"), "wb") as f:
            f.write(png_bytes(render(16, layers)))
    undo = curved_arrow()
    for key, layers in (("undo", undo), ("redo", align_variant(undo, lambda s: mirrored(s, 30)))):
        with open(os.path.join(out_dir, "icon", key + ".png"), "wb") as f:
            f.write(png_bytes(render(30, layers)))
    with open(os.path.join(out_dir, "app.ico"), "wb") as f:
        f.write(ico_bytes([seal_document(n) for n in (16, 32, 48)]))
    # The desktop's icon theme, in the sizes it looks for.
    os.makedirs(os.path.join(out_dir, "hicolor"), exist_ok=True)
    for n in HICOLOR_SIZES:
        with open(os.path.join(out_dir, "hicolor", "%dx%d.png" % (n, n)), "wb") as f:
            f.write(png_bytes(seal_document(n)))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
