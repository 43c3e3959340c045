#!/usr/bin/python3
"""Draws the program's icon, a passport-style portrait on a blue ground with
red crop marks, as 16-colour PNGs of 32x32 and 16x16 pixels.

Run it from this folder after changing the drawing; the PNGs are committed.
ombrel.svg is the same drawing on the same 32-pixel grid, from which the build
renders the larger icons: change both together.
"""
from PIL import Image, ImageDraw

# The classic 16-colour palette; index 0 stands for transparent.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
TRANSPARENT, BLACK, NAVY, SILVER, GREY, RED, BLUE, WHITE, YELLOW = 0, 0, 4, 7, 8, 9, 12, 15, 11
CLEAR = 5  # purple is not used in the drawing; it marks the transparent pixels


def new_canvas(size):
    img = Image.new("P", (size, size), CLEAR)
    flat = [c for rgb in PALETTE for c in rgb]
    img.putpalette(flat)
    return img, ImageDraw.Draw(img)


def draw32():
    img, d = new_canvas(32)
    d.rectangle([4, 1, 27, 30], fill=WHITE, outline=GREY)        # the photo card
    d.rectangle([6, 3, 25, 26], fill=BLUE)                       # blue ground
    d.pieslice([7, 18, 24, 36], 180, 360, fill=NAVY)             # shoulders
    d.polygon([(13, 19), (18, 19), (15, 23)], fill=WHITE)        # collar
    d.rectangle([14, 16, 17, 19], fill=SILVER)                   # neck
    d.ellipse([11, 6, 20, 17], fill=YELLOW)                      # face
    d.chord([11, 5, 20, 12], 180, 360, fill=BLACK)               # hair
    for x0, y0, dx, dy in ((1, 1, 1, 1), (30, 30, -1, -1)):      # red crop marks
        d.line([(x0, y0), (x0 + 5 * dx, y0)], fill=RED, width=1)
        d.line([(x0, y0), (x0, y0 + 5 * dy)], fill=RED, width=1)
    return img


def draw16():
    img, d = new_canvas(16)
    d.rectangle([2, 0, 13, 15], fill=WHITE, outline=GREY)
    d.rectangle([3, 1, 12, 13], fill=BLUE)
    d.pieslice([3, 9, 12, 18], 180, 360, fill=NAVY)
    d.point([(7, 10), (8, 10), (7, 11), (8, 11)], fill=WHITE)
    d.ellipse([5, 3, 10, 9], fill=YELLOW)
    d.line([(6, 3), (9, 3)], fill=BLACK)
    d.line([(5, 4), (10, 4)], fill=BLACK)
    d.line([(0, 0), (2, 0)], fill=RED)
    d.line([(0, 0), (0, 2)], fill=RED)
    d.line([(13, 15), (15, 15)], fill=RED)
    d.line([(15, 13), (15, 15)], fill=RED)
    return img


for size, img in ((32, draw32()), (16, draw16())):
    img.save(f"ombrel-{size}.png", transparency=CLEAR)
