#!/usr/bin/env python3
"""Draws the program's pictures: icon 128 (nestiq.ico), clip 129 (busy.avi)
and bitmap 135 (about.bmp), the last two also at 150 % and 200 %
(busy-150.avi, about-150.bmp ...); for the Linux desktop, the icon at 32
pixels (nestiq.png) and at any size (nestiq.svg), from the same drawing.

Integer arithmetic only, so the bytes are the same on every machine and every
run. The output is committed next to this file; run it again after a change:

    python3 draw_resources.py [--out DIR]
"""
import argparse
import pathlib
import struct
import zlib

# --- shared drawing helpers -------------------------------------------------

VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def palette256():
    """The 16 system colours, a 6x6x6 cube and 24 greys: 256 entries."""
    cube = [(r * 51, g * 51, b * 51)
            for r in range(6) for g in range(6) for b in range(6)]
    greys = [(8 + 10 * i, 8 + 10 * i, 8 + 10 * i) for i in range(24)]
    return VGA16 + cube + greys


def nearest(palette, rgb):
    best, best_d = 0, None
    for i, (r, g, b) in enumerate(palette):
        d = (r - rgb[0]) ** 2 + (g - rgb[1]) ** 2 + (b - rgb[2]) ** 2
        if best_d is None or d < best_d:
            best, best_d = i, d
    return best


def inside(poly, px, py):
    """Point in a convex polygon given clockwise on screen, edges included."""
    n = len(poly)
    for i in range(n):
        ax, ay = poly[i]
        bx, by = poly[(i + 1) % n]
        if (bx - ax) * (py - ay) - (by - ay) * (px - ax) < 0:
            return False
    return True


def line(x0, y0, x1, y1):
    """Bresenham's pixels from (x0, y0) to (x1, y1), both ends included."""
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    while True:
        yield x0, y0
        if x0 == x1 and y0 == y1:
            return
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def blend(back, front, num, den):
    return tuple((b * (den - num) + f * num + den // 2) // den
                 for b, f in zip(back, front))


# --- the box: three faces of a small network box, on a 32-unit grid ----------

BOX_TOP = [(4, 10), (16, 4), (28, 10), (16, 16)]
BOX_LEFT = [(4, 10), (16, 16), (16, 29), (4, 23)]
BOX_RIGHT = [(16, 16), (28, 10), (28, 23), (16, 29)]
BOX_LEDS = [(7, 18), (10, 19), (13, 21)]
BOX_EDGES = [((4, 10), (16, 4)), ((16, 4), (28, 10)), ((28, 10), (28, 23)),
             ((28, 23), (16, 29)), ((16, 29), (4, 23)), ((4, 23), (4, 10)),
             ((4, 10), (16, 16)), ((16, 16), (28, 10)), ((16, 16), (16, 29))]

OUTLINE = (20, 24, 32)
LED = (40, 224, 40)


def face_colour(face, y, shaded):
    """Flat colours for 16 colours, a top-to-bottom shade for 256."""
    base = {"top": (200, 216, 232), "left": (48, 128, 176),
            "right": (24, 72, 128)}[face]
    if not shaded or face == "top":
        return base
    return blend(base, (0, 0, 0), max(0, y - 10), 80)


def draw_box(size, shaded):
    """A size x size grid of RGB tuples, None where transparent."""
    k = 32 // size
    img = [[None] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            p = (x * k, y * k)
            for name, poly in (("top", BOX_TOP), ("left", BOX_LEFT),
                               ("right", BOX_RIGHT)):
                if inside(poly, *p):
                    img[y][x] = face_colour(name, p[1], shaded)
    for (a, b) in BOX_EDGES:
        for x, y in line(a[0] // k, a[1] // k, b[0] // k, b[1] // k):
            img[y][x] = OUTLINE
    leds = BOX_LEDS if size >= 32 else BOX_LEDS[::2]  # room for two at 16
    for lx, ly in leds:
        img[ly // k][lx // k] = LED
    return img


# --- icon 128 -----------------------------------------------------------------

def icon_image(size, bits):
    palette = VGA16 if bits == 4 else palette256()
    img = draw_box(size, shaded=(bits == 8))
    cache = {}

    def index(rgb):
        if rgb not in cache:
            cache[rgb] = nearest(palette, rgb)
        return cache[rgb]

    xor_row = ((size * bits + 31) // 32) * 4
    and_row = ((size + 31) // 32) * 4
    xor, mask = bytearray(), bytearray()
    for y in reversed(range(size)):  # bottom row first
        row = [0 if px is None else index(px) for px in img[y]]
        packed = bytearray(xor_row)
        for x, v in enumerate(row):
            if bits == 8:
                packed[x] = v
            else:
                packed[x // 2] |= v << (4 if x % 2 == 0 else 0)
        xor += packed
        bitsrow = bytearray(and_row)
        for x, px in enumerate(img[y]):
            if px is None:
                bitsrow[x // 8] |= 0x80 >> (x % 8)
        mask += bitsrow
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return header + table + bytes(xor) + bytes(mask)


def make_icon():
    images = [(32, 4), (16, 4), (32, 8)]
    blobs = [icon_image(size, bits) for size, bits in images]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (size, bits), blob in zip(images, blobs):
        colours = 16 if bits == 4 else 0  # 0 stands for 256 and more
        out += struct.pack("<BBBBHHII", size, size, colours, 0, 1, bits,
                           len(blob), offset)
        offset += len(blob)
    return out + b"".join(blobs)


def make_png():
    """The 32 x 32 icon as a PNG, for the Linux desktop entry; stored, not
    compressed, so that every zlib writes the same bytes."""
    img = draw_box(32, shaded=True)
    raw = bytearray()
    for row in img:
        raw.append(0)  # no filter
        for px in row:
            raw += bytes((0, 0, 0, 0)) if px is None else bytes(px) + b"\xff"

    def png_chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", 32, 32, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
            png_chunk(b"IDAT", zlib.compress(bytes(raw), 0)) +
            png_chunk(b"IEND", b""))


def make_svg():
    """The same box as a vector drawing, for software centres and any scale:
    the faces with the 256-colour icon's shade, its outline and its lights."""
    def hexa(rgb):
        return "#%02x%02x%02x" % rgb

    def points(poly):
        return " ".join("%d,%d" % p for p in poly)

    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
             'viewBox="0 0 32 32">', '<defs>']
    for face in ("left", "right"):
        top, bottom = face_colour(face, 10, True), face_colour(face, 29, True)
        lines.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" '
                     'x1="0" y1="10" x2="0" y2="29"><stop offset="0" '
                     'stop-color="%s"/><stop offset="1" stop-color="%s"/>'
                     '</linearGradient>' % (face, hexa(top), hexa(bottom)))
    lines.append('</defs>')
    lines.append('<polygon points="%s" fill="%s"/>'
                 % (points(BOX_TOP), hexa(face_colour("top", 0, True))))
    lines.append('<polygon points="%s" fill="url(#left)"/>' % points(BOX_LEFT))
    lines.append('<polygon points="%s" fill="url(#right)"/>' % points(BOX_RIGHT))
    edges = " ".join("M%d,%dL%d,%d" % (a + b) for a, b in BOX_EDGES)
    lines.append('<path d="%s" fill="none" stroke="%s" stroke-width="1" '
                 'stroke-linejoin="round" stroke-linecap="round"/>'
                 % (edges, hexa(OUTLINE)))
    for x, y in BOX_LEDS:
        lines.append('<circle cx="%d.5" cy="%d.5" r="0.9" fill="%s"/>'
                     % (x, y, hexa(LED)))
    lines.append('</svg>')
    return ("\n".join(lines) + "\n").encode("ascii")


# --- clip 129: eight dots turning, one frame a step ---------------------------

CLIP_SIZE = 32  # at 100 %
CLIP_FRAMES = 8
BUTTON_FACE = (192, 192, 192)  # drawn opaque over the Launch button
DOT = (0, 40, 120)
# Dot centres in eighths of a pixel around the middle (at 100 %), clockwise
# from the top.
DOT_CENTRES = [(0, -80), (57, -57), (80, 0), (57, 57),
               (0, 80), (-57, 57), (-80, 0), (-57, -57)]
DOT_RADIUS = 24
TRAIL = [16, 13, 10, 8, 6, 4, 3, 2]  # strength out of 16, head first


def clip_frame(step, num, den):
    """One frame at num/den times the 100 % size: the same dots, drawn
    again at that size (4 x 4 samples a pixel), not stretched."""
    size = CLIP_SIZE * num // den
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            colour = BUTTON_FACE
            for i, (cx, cy) in enumerate(DOT_CENTRES):
                hits = 0
                for sy in range(4):
                    for sx in range(4):
                        # In eighths of a 100 % pixel, times num.
                        dx = (8 * x + 1 + 2 * sx) * den - (128 + cx) * num
                        dy = (8 * y + 1 + 2 * sy) * den - (128 + cy) * num
                        if dx * dx + dy * dy <= (DOT_RADIUS * num) ** 2:
                            hits += 1
                if hits:
                    strength = TRAIL[(step - i) % CLIP_FRAMES]
                    colour = blend(colour, DOT, hits * strength, 256)
            row.append(colour)
        rows.append(row)
    out = bytearray()
    for row in reversed(rows):  # bottom row first
        for r, g, b in row:
            out += struct.pack("<H", ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))
    assert len(out) == size * size * 2
    return bytes(out)


def chunk(fourcc, data):
    pad = b"\0" if len(data) % 2 else b""
    return fourcc + struct.pack("<I", len(data)) + data + pad


def riff_list(kind, fourcc, body):
    return kind + struct.pack("<I", 4 + len(body)) + fourcc + body


def make_clip(num=1, den=1):
    size = CLIP_SIZE * num // den
    frame_bytes = size * size * 2
    avih = struct.pack("<14I", 100000, frame_bytes * 10, 0,
                       0x10 | 0x800,  # AVIF_HASINDEX | AVIF_TRUSTCKTYPE
                       CLIP_FRAMES, 0, 1, frame_bytes, size, size,
                       0, 0, 0, 0)
    strh = struct.pack("<4s4sIHHIIIIIIII4h", b"vids", b"\0\0\0\0", 0, 0, 0,
                       0, 1, 10, 0, CLIP_FRAMES, frame_bytes, 0, 0,
                       0, 0, size, size)
    cube = [(r * 51, g * 51, b * 51)
            for r in range(6) for g in range(6) for b in range(6)]
    strf = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 16, 0,
                       frame_bytes, 0, 0, len(cube), len(cube))
    strf += b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in cube)
    hdrl = riff_list(b"LIST", b"hdrl", chunk(b"avih", avih) +
                     riff_list(b"LIST", b"strl",
                               chunk(b"strh", strh) + chunk(b"strf", strf)))
    head = b"RIFF....AVI " + hdrl
    # The first frame chunk goes at byte 4096: JUNK header + filler + movi header.
    filler = 4096 - len(head) - 8 - 12
    junk = chunk(b"JUNK", b"\0" * filler)
    frames = [chunk(b"00db", clip_frame(step, num, den))
              for step in range(CLIP_FRAMES)]
    movi = riff_list(b"LIST", b"movi", b"".join(frames))
    index, offset = b"", 4  # counted from the "movi" list type
    for frame in frames:
        index += struct.pack("<4sIII", b"00db", 0x10, offset, frame_bytes)
        offset += len(frame)
    body = head[8:] + junk + movi + chunk(b"idx1", index)
    clip = b"RIFF" + struct.pack("<I", len(body)) + body
    assert clip.index(b"00db") == 4096
    # Zero bytes follow the RIFF form, up to a 512-byte boundary.
    return clip + b"\0" * (-len(clip) % 512)


# --- bitmap 135: the About picture --------------------------------------------

FONT = {
    "N": ["#...#", "##..#", "##..#", "#.#.#", "#..##", "#..##", "#...#"],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "s": [".....", ".....", ".####", "#....", ".###.", "....#", "####."],
    "t": [".#...", ".#...", "####.", ".#...", ".#...", ".#..#", "..##."],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    "q": [".....", ".....", ".####", "#...#", ".####", "....#", "....#"],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "n": [".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    ".": [".....", ".....", ".....", ".....", ".....", ".##..", ".##.."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}

ABOUT_W, ABOUT_H = 150, 55  # at 100 %


def put_text(img, text, left, top, scale, colour, num, den):
    """Text of the 5 x 7 font, scale pixels a cell at 100 %, drawn at num/den
    of that: each cell covers its pixels by 4 x 4 samples, so a size between
    whole pixels is smoothed rather than uneven."""
    height, width = len(img), len(img[0])
    x0 = left
    for ch in text:
        for gy, row in enumerate(FONT[ch]):
            for gx, cell in enumerate(row):
                if cell != "#":
                    continue
                # The cell's edges in 100 % pixels; a sample at pixel
                # x + (2s+1)/8 is inside when 8x + 2s + 1 lies between
                # 8 * edge * num / den: compare both sides times den.
                cx0, cy0 = x0 + gx * scale, top + gy * scale
                cx1, cy1 = cx0 + scale, cy0 + scale
                for y in range(cy0 * num // den, (cy1 * num + den - 1) // den):
                    for x in range(cx0 * num // den, (cx1 * num + den - 1) // den):
                        if not (0 <= x < width and 0 <= y < height):
                            continue
                        hits = 0
                        for sy in range(4):
                            for sx in range(4):
                                px, py = (8 * x + 2 * sx + 1) * den, (8 * y + 2 * sy + 1) * den
                                if (8 * cx0 * num <= px < 8 * cx1 * num and
                                        8 * cy0 * num <= py < 8 * cy1 * num):
                                    hits += 1
                        if hits:
                            img[y][x] = blend(img[y][x], colour, hits, 16)
        x0 += 6 * scale


def make_about(num=1, den=1):
    """The About picture at num/den times its 100 % size, drawn again at that
    size for screens that Windows scales."""
    w, h = ABOUT_W * num // den, (ABOUT_H * num + den - 1) // den
    top, bottom = (28, 72, 124), (8, 24, 56)
    img = [[blend(top, bottom, y, h - 1)] * w for y in range(h)]
    img = [list(row) for row in img]
    # The box, drawn at 1.5 times its icon size (at 100 %), anti-aliased
    # (4x4 samples).
    ox, oy, size = 4 * num // den, 3 * num // den, 48 * num // den
    for y in range(size):
        for x in range(size):
            counts = {}
            for sy in range(4):
                for sx in range(4):
                    # A sample at pixel x + (2s+1)/8 is design unit
                    # (8x + 2s + 1) * den / (12 * num): compare both sides
                    # times 12 * num.
                    px, py = (8 * x + 2 * sx + 1) * den, (8 * y + 2 * sy + 1) * den
                    for name, poly in (("right", BOX_RIGHT), ("left", BOX_LEFT),
                                       ("top", BOX_TOP)):
                        scaled = [(vx * 12 * num, vy * 12 * num) for vx, vy in poly]
                        if inside(scaled, px, py):
                            counts[name] = counts.get(name, 0) + 1
                            break
            colour = img[oy + y][ox + x]
            for name in ("right", "left", "top"):
                if name in counts:
                    face = face_colour(name, (y * 2 * den) // (3 * num), shaded=True)
                    colour = blend(colour, face, counts[name], 16)
            img[oy + y][ox + x] = colour
    led = 2 * num // den
    for lx, ly in BOX_LEDS:
        x, y = ox + lx * 3 * num // (2 * den), oy + ly * 3 * num // (2 * den)
        for dy in range(led):
            for dx in range(led):
                img[y + dy][x + dx] = LED
    put_text(img, "Nestiq", 61, 10, 2, (8, 16, 32), num, den)
    put_text(img, "Nestiq", 60, 9, 2, (255, 255, 255), num, den)
    put_text(img, "Version 3.2", 61, 36, 1, (200, 216, 232), num, den)
    row_bytes = (w * 3 + 3) // 4 * 4
    pixels = bytearray()
    for y in reversed(range(h)):  # bottom row first
        row = bytearray(row_bytes)
        for x, (r, g, b) in enumerate(img[y]):
            row[3 * x:3 * x + 3] = bytes((b, g, r))
        pixels += row
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0,
                       len(pixels), 0, 0, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0,
                         14 + len(info))
    return header + info + bytes(pixels)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=pathlib.Path(__file__).parent,
                        type=pathlib.Path, help="folder to write into")
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)
    # The clip and the About picture also at 150 % and 200 %, for nestiq.exe
    # on a scaled screen.
    for name, data in (("nestiq.ico", make_icon()), ("busy.avi", make_clip()),
                       ("busy-150.avi", make_clip(3, 2)),
                       ("busy-200.avi", make_clip(2, 1)),
                       ("about.bmp", make_about()),
                       ("about-150.bmp", make_about(3, 2)),
                       ("about-200.bmp", make_about(2, 1)),
                       ("nestiq.png", make_png()), ("nestiq.svg", make_svg())):
        (args.out / name).write_bytes(data)


if __name__ == "__main__":
    main()
