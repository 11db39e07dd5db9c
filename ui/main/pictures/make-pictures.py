#!/usr/bin/env python3
"""Draws the main window's three 16-colour pictures and writes them as XPM files, which are C source:
the window compiles them in. Run it again after changing the art; its output is committed.

GridImage 80 x 60: red 1-pixel frame; yellow + blue 2-pixel dividers at columns 25-26 and 52-53 and rows
19-20 and 39-40 (yellow first, blue beside it); white elsewhere. Enlarged four times it falls into the gaps
between the cells.
XImage 88 x 64: a red X on white.  OImage 88 x 64: a green O on white.
"""
import math
import os

PALETTE = {"w": "#FFFFFF", "r": "#FF0000", "y": "#FFFF00", "b": "#0000FF", "g": "#008000"}


def canvas(width, height):
    return [["w"] * width for _ in range(height)]


def grid():
    width, height = 80, 60
    img = canvas(width, height)
    for column in (25, 52):
        for y in range(height):
            img[y][column] = "y"
            img[y][column + 1] = "b"
    for row in (19, 39):
        for x in range(width):
            img[row][x] = "y"
            img[row + 1][x] = "b"
    for x in range(width):
        img[0][x] = img[height - 1][x] = "r"
    for y in range(height):
        img[y][0] = img[y][width - 1] = "r"
    return img


def x_mark():
    width, height = 88, 64
    img = canvas(width, height)
    margin_x, margin_y, half_thickness = 14, 6, 4.5
    x0, y0, x1, y1 = margin_x, margin_y, width - 1 - margin_x, height - 1 - margin_y
    length = math.hypot(x1 - x0, y1 - y0)
    for y in range(height):
        for x in range(width):
            if not (x0 - 2 <= x <= x1 + 2 and y0 <= y <= y1):
                continue
            # distance to each diagonal of the box
            d1 = abs((y1 - y0) * (x - x0) - (x1 - x0) * (y - y0)) / length
            d2 = abs((y1 - y0) * (x - x0) + (x1 - x0) * (y - y1)) / length
            if min(d1, d2) <= half_thickness:
                img[y][x] = "r"
    return img


def o_mark():
    width, height = 88, 64
    img = canvas(width, height)
    cx, cy = (width - 1) / 2, (height - 1) / 2
    outer_a, outer_b, thickness = 30, 26, 8
    inner_a, inner_b = outer_a - thickness, outer_b - thickness
    for y in range(height):
        for x in range(width):
            outer = ((x - cx) / outer_a) ** 2 + ((y - cy) / outer_b) ** 2
            inner = ((x - cx) / inner_a) ** 2 + ((y - cy) / inner_b) ** 2
            if outer <= 1.0 and inner > 1.0:
                img[y][x] = "g"
    return img


def write_xpm(path, name, img):
    used = sorted({c for row in img for c in row})
    lines = [f'"{len(img[0])} {len(img)} {len(used)} 1"']
    lines += [f'"{c} c {PALETTE[c]}"' for c in used]
    lines += ['"' + "".join(row) + '"' for row in img]
    with open(path, "w", newline="\n") as out:
        out.write("/* XPM */\n")
        out.write(f"/* Made by make-pictures.py; edit the script, not this file. */\n")
        out.write(f"static const char* const {name}[] = {{\n")
        out.write(",\n".join(lines))
        out.write("};\n")


here = os.path.dirname(os.path.abspath(__file__))
write_xpm(os.path.join(here, "GridImage.xpm"), "GridImage_xpm", grid())
write_xpm(os.path.join(here, "XImage.xpm"), "XImage_xpm", x_mark())
write_xpm(os.path.join(here, "OImage.xpm"), "OImage_xpm", o_mark())
