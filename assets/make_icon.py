#!/usr/bin/env python3
"""Draws Velmora's stopwatch icon and writes every picture of it that the builds install:

    assets/velmora.ico        one 128x128 32-bit image: the resource DEFAULT_ICON, the window's
                              icon on both builds
    assets/velmora-shell.ico  16, 32, 48 (DIB) and 256 (PNG) pixels: the Windows shell's icon
    assets/hicolor/NxN.png    16 to 256 pixels for the freedesktop hicolor theme
    assets/velmora.svg        the same drawing as vectors, for hicolor/scalable

Standard library only, so the icon can be rebuilt on any machine with Python 3:
    python3 assets/make_icon.py
The output is the same bytes on every run: the drawing is pure arithmetic and
zlib at a fixed level is deterministic.
"""

import math
import os
import struct
import zlib

SIZE = 128  # the drawing's own units; other sizes are the same drawing scaled
THEME_SIZES = (16, 24, 32, 48, 64, 128, 256)
SHELL_SIZES = (16, 32, 48, 256)
SAMPLES = 4  # 4x4 sub-samples per pixel give the edges their anti-aliasing

# Geometry in pixel units of the 128x128 image; y grows downwards.
CX, CY = 64.0, 74.0
RIM_OUTER = 50.0
RIM_INNER = 40.0  # a 10 px rim is still a full pixel once Windows shrinks us to 16x16
HAND_ANGLE = 60.0  # degrees clockwise from 12 o'clock: about 2 o'clock

RIM = (38, 50, 56, 255)
RIM_EDGE = (24, 32, 36, 255)
FACE = (250, 250, 246, 255)
TICK = (55, 71, 79, 255)
BUTTON = (69, 90, 100, 255)
HAND = (230, 74, 25, 255)
HUB_CENTRE = (38, 50, 56, 255)


def circle(px, py, cx, cy, r):
    return (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def box(px, py, cx, cy, half_w, half_h, radius, angle_deg=0.0):
    """Rounded rectangle centred on (cx, cy), turned clockwise by angle_deg."""
    a = math.radians(-angle_deg)
    dx, dy = px - cx, py - cy
    lx = dx * math.cos(a) - dy * math.sin(a)
    ly = dx * math.sin(a) + dy * math.cos(a)
    qx = abs(lx) - (half_w - radius)
    qy = abs(ly) - (half_h - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) <= radius


def capsule(px, py, ax, ay, bx, by, r):
    """Segment from a to b with round ends of radius r."""
    vx, vy = bx - ax, by - ay
    t = ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)
    t = min(max(t, 0.0), 1.0)
    return (px - ax - t * vx) ** 2 + (py - ay - t * vy) ** 2 <= r * r


def polar(r, angle_deg):
    a = math.radians(angle_deg)
    return CX + r * math.sin(a), CY - r * math.cos(a)


TICKS = []
for hour in range(12):
    major = hour % 3 == 0
    length = 9.0 if major else 5.0
    outer = RIM_INNER - 3.5
    TICKS.append((polar(outer, hour * 30), polar(outer - length, hour * 30), 2.2 if major else 1.3))

HAND_TIP = polar(RIM_INNER - 8.0, HAND_ANGLE)
HAND_TAIL = polar(-7.0, HAND_ANGLE)
SIDE_BUTTON = polar(RIM_OUTER + 2.0, 45.0)


def sample(px, py):
    """Colour of one sub-sample; later shapes paint over earlier ones."""
    colour = (0, 0, 0, 0)
    if box(px, py, SIDE_BUTTON[0], SIDE_BUTTON[1], 6.0, 7.0, 1.5, 45.0):
        colour = BUTTON
    if box(px, py, CX, 18.0, 6.0, 8.0, 0.0):
        colour = BUTTON
    if box(px, py, CX, 10.0, 15.0, 6.0, 3.0):
        colour = RIM
    if circle(px, py, CX, CY, RIM_OUTER):
        colour = RIM_EDGE if not circle(px, py, CX, CY, RIM_OUTER - 2.0) else RIM
    if circle(px, py, CX, CY, RIM_INNER):
        colour = FACE
        for a, b, r in TICKS:
            if capsule(px, py, a[0], a[1], b[0], b[1], r):
                colour = TICK
                break
        if capsule(px, py, HAND_TAIL[0], HAND_TAIL[1], HAND_TIP[0], HAND_TIP[1], 4.5):
            colour = HAND
        if circle(px, py, CX, CY, 7.5):
            colour = HAND
        if circle(px, py, CX, CY, 2.5):
            colour = HUB_CENTRE
    return colour


def render(size=SIZE):
    """Rows of straight (not premultiplied) RGBA pixels, top row first, size x size."""
    n = SAMPLES * SAMPLES
    scale = SIZE / size
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            r = g = b = a = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    cr, cg, cb, ca = sample((x + (sx + 0.5) / SAMPLES) * scale,
                                            (y + (sy + 0.5) / SAMPLES) * scale)
                    r += cr * ca
                    g += cg * ca
                    b += cb * ca
                    a += ca
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                # Integer rounding keeps the bytes identical across runs and machines.
                row.append(((r + a // 2) // a, (g + a // 2) // a, (b + a // 2) // a, (a + n // 2) // n))
        rows.append(row)
    return rows


def png_bytes(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter type None
        for pixel in row:
            raw.extend(pixel)
    size = len(rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA, no interlace
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def dib_bytes(rows):
    # An uncompressed DIB is the one icon image form every Windows version and Wine load;
    # the height counts the colour rows and the AND-mask rows together, hence 2 * size.
    size = len(rows)
    pixels = bytearray()
    mask = bytearray()
    mask_stride = ((size + 31) // 32) * 4
    for row in reversed(rows):  # DIB rows run bottom-up
        bits = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            pixels.extend((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask.extend(bits)
    info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return info + bytes(pixels) + bytes(mask)


def ico_bytes(images):
    """An icon file of (size, image bytes) pairs, smallest first."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, image in images:
        # The one-byte width and height fields say 0 for 256.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + entries + b"".join(image for _, image in images)


def svg_text():
    """The drawing as vectors in the same 128-unit frame, shapes in the same painting order."""
    def hexa(c):
        return "#%02x%02x%02x" % c[:3]

    def rect(cx, cy, half_w, half_h, radius, colour, angle=0.0):
        turn = ' transform="rotate(%g %g %g)"' % (angle, cx, cy) if angle else ""
        return ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"%s/>'
                % (cx - half_w, cy - half_h, 2 * half_w, 2 * half_h, radius, hexa(colour), turn))

    def line(a, b, r, colour):
        return ('<line x1="%.3f" y1="%.3f" x2="%.3f" y2="%.3f" stroke="%s" stroke-width="%g" '
                'stroke-linecap="round"/>' % (a[0], a[1], b[0], b[1], hexa(colour), 2 * r))

    def disc(r, colour):
        return '<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (CX, CY, r, hexa(colour))

    shapes = [
        rect(SIDE_BUTTON[0], SIDE_BUTTON[1], 6.0, 7.0, 1.5, BUTTON, 45.0),
        rect(CX, 18.0, 6.0, 8.0, 0.0, BUTTON),
        rect(CX, 10.0, 15.0, 6.0, 3.0, RIM),
        disc(RIM_OUTER, RIM_EDGE),
        disc(RIM_OUTER - 2.0, RIM),
        disc(RIM_INNER, FACE),
    ]
    shapes += [line(a, b, r, TICK) for a, b, r in TICKS]
    shapes += [line(HAND_TAIL, HAND_TIP, 4.5, HAND), disc(7.5, HAND), disc(2.5, HUB_CENTRE)]
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            % (SIZE, SIZE, SIZE, SIZE)
            + "".join("  %s\n" % shape for shape in shapes) + "</svg>\n")


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    renders = {size: render(size) for size in sorted(set(THEME_SIZES) | set(SHELL_SIZES))}
    write(os.path.join(here, "velmora.ico"), ico_bytes([(SIZE, dib_bytes(renders[SIZE]))]))
    # The shell shows 256 from a PNG image (as Windows' own icons do) and the small sizes from DIBs.
    write(os.path.join(here, "velmora-shell.ico"),
          ico_bytes([(size, png_bytes(renders[size]) if size == 256 else dib_bytes(renders[size]))
                     for size in SHELL_SIZES]))
    os.makedirs(os.path.join(here, "hicolor"), exist_ok=True)
    for size in THEME_SIZES:
        write(os.path.join(here, "hicolor", "%dx%d.png" % (size, size)), png_bytes(renders[size]))
    write(os.path.join(here, "velmora.svg"), svg_text().encode("ascii"))


if __name__ == "__main__":
    main()
