#!/usr/bin/python3
"""Draws the main window's pictures and writes its help document.

Writes, under resources/:
  skins/<name>-normal.png, -down.png, -disable.png for every skinned button,
  images/back-left.png, images/lock.png, images/docuvane.png (the icon),
  help/Docuvane Help.pdf.
Run it again after changing a drawing; the outputs are committed.
"""
import os
import sys

from PIL import Image, ImageDraw
from reportlab.lib.pagesizes import A4
from reportlab.pdfgen import canvas

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")

# Button faces on the dark top band, on the light panes, and in the navigation bar.
BAND = 36
PANE = 24
NAV = 20

WHITE = (255, 255, 255, 255)
ACCENT = (46, 125, 210, 255)
DARK = (60, 60, 60, 255)


def plus(d, s, c):
    w = max(2, s // 9)
    d.rectangle([s * 0.28, s / 2 - w / 2, s * 0.72, s / 2 + w / 2], fill=c)
    d.rectangle([s / 2 - w / 2, s * 0.28, s / 2 + w / 2, s * 0.72], fill=c)


def minus(d, s, c):
    w = max(2, s // 9)
    d.rectangle([s * 0.28, s / 2 - w / 2, s * 0.72, s / 2 + w / 2], fill=c)


def arrow_right(d, s, c):
    d.polygon([(s * 0.36, s * 0.25), (s * 0.72, s * 0.5), (s * 0.36, s * 0.75)], fill=c)


def arrow_left(d, s, c):
    d.polygon([(s * 0.64, s * 0.25), (s * 0.28, s * 0.5), (s * 0.64, s * 0.75)], fill=c)


def cross(d, s, c):
    w = max(2, s // 10)
    d.line([(s * 0.3, s * 0.3), (s * 0.7, s * 0.7)], fill=c, width=w)
    d.line([(s * 0.7, s * 0.3), (s * 0.3, s * 0.7)], fill=c, width=w)


def folder(d, s, c):
    d.rectangle([s * 0.18, s * 0.34, s * 0.82, s * 0.74], outline=c, width=max(1, s // 12))
    d.rectangle([s * 0.18, s * 0.26, s * 0.45, s * 0.34], fill=c)


def dots(d, s, c):
    r = max(1, s // 14)
    for x in (0.3, 0.5, 0.7):
        d.ellipse([s * x - r, s * 0.5 - r, s * x + r, s * 0.5 + r], fill=c)


def gear(d, s, c):
    d.ellipse([s * 0.28, s * 0.28, s * 0.72, s * 0.72], outline=c, width=max(1, s // 10))
    d.ellipse([s * 0.44, s * 0.44, s * 0.56, s * 0.56], fill=c)


def letters_ocr(d, s, c):
    d.rectangle([s * 0.22, s * 0.3, s * 0.78, s * 0.7], outline=c, width=max(1, s // 14))
    for i in range(3):
        y = s * (0.4 + 0.1 * i)
        d.line([(s * 0.3, y), (s * 0.7, y)], fill=c, width=max(1, s // 18))


def lens(plus_sign):
    def draw(d, s, c):
        d.ellipse([s * 0.2, s * 0.2, s * 0.62, s * 0.62], outline=c, width=max(1, s // 10))
        d.line([(s * 0.58, s * 0.58), (s * 0.82, s * 0.82)], fill=c, width=max(2, s // 8))
        w = max(1, s // 14)
        d.rectangle([s * 0.3, s * 0.41 - w / 2, s * 0.52, s * 0.41 + w / 2], fill=c)
        if plus_sign:
            d.rectangle([s * 0.41 - w / 2, s * 0.3, s * 0.41 + w / 2, s * 0.52], fill=c)
    return draw


def play(d, s, c):
    d.polygon([(s * 0.36, s * 0.26), (s * 0.76, s * 0.5), (s * 0.36, s * 0.74)], fill=c)


TOOL = 24
TOOL_BACK = (236, 236, 236, 255)


def grid(d, s, c):
    for k in (0.25, 0.5, 0.75):
        d.line([(s * 0.2, s * k), (s * 0.8, s * k)], fill=c, width=1)
        d.line([(s * k, s * 0.2), (s * k, s * 0.8)], fill=c, width=1)
    d.rectangle([s * 0.2, s * 0.2, s * 0.8, s * 0.8], outline=c, width=2)


def picture(d, s, c):
    d.rectangle([s * 0.2, s * 0.25, s * 0.8, s * 0.75], outline=c, width=2)
    d.polygon([(s * 0.25, s * 0.7), (s * 0.45, s * 0.45), (s * 0.6, s * 0.6), (s * 0.75, s * 0.4), (s * 0.75, s * 0.7)], fill=c)


def row_line(d, s, c):
    d.rectangle([s * 0.2, s * 0.2, s * 0.8, s * 0.8], outline=c, width=1)
    d.line([(s * 0.2, s * 0.5), (s * 0.8, s * 0.5)], fill=c, width=3)


def column_line(d, s, c):
    d.rectangle([s * 0.2, s * 0.2, s * 0.8, s * 0.8], outline=c, width=1)
    d.line([(s * 0.5, s * 0.2), (s * 0.5, s * 0.8)], fill=c, width=3)


def struck_line(d, s, c):
    d.line([(s * 0.2, s * 0.5), (s * 0.8, s * 0.5)], fill=c, width=2)
    d.line([(s * 0.35, s * 0.3), (s * 0.65, s * 0.7)], fill=(200, 40, 40, c[3]), width=2)
    d.line([(s * 0.65, s * 0.3), (s * 0.35, s * 0.7)], fill=(200, 40, 40, c[3]), width=2)


def struck_frame(d, s, c):
    d.rectangle([s * 0.2, s * 0.2, s * 0.8, s * 0.8], outline=c, width=2)
    d.line([(s * 0.35, s * 0.35), (s * 0.65, s * 0.65)], fill=(200, 40, 40, c[3]), width=2)
    d.line([(s * 0.65, s * 0.35), (s * 0.35, s * 0.65)], fill=(200, 40, 40, c[3]), width=2)


def merged(d, s, c):
    d.rectangle([s * 0.2, s * 0.2, s * 0.8, s * 0.8], outline=c, width=2)
    d.polygon([(s * 0.3, s * 0.4), (s * 0.45, s * 0.5), (s * 0.3, s * 0.6)], fill=c)
    d.polygon([(s * 0.7, s * 0.4), (s * 0.55, s * 0.5), (s * 0.7, s * 0.6)], fill=c)


def split(d, s, c):
    d.rectangle([s * 0.2, s * 0.2, s * 0.8, s * 0.8], outline=c, width=2)
    d.line([(s * 0.5, s * 0.2), (s * 0.5, s * 0.8)], fill=c, width=1)
    d.polygon([(s * 0.45, s * 0.4), (s * 0.3, s * 0.5), (s * 0.45, s * 0.6)], fill=c)
    d.polygon([(s * 0.55, s * 0.4), (s * 0.7, s * 0.5), (s * 0.55, s * 0.6)], fill=c)


def turn(clockwise):
    def draw(d, s, c):
        d.arc([s * 0.25, s * 0.25, s * 0.75, s * 0.75], 200 if clockwise else -20, 520 if clockwise else 160, fill=c, width=2)
        if clockwise:
            d.polygon([(s * 0.7, s * 0.2), (s * 0.8, s * 0.45), (s * 0.55, s * 0.4)], fill=c)
        else:
            d.polygon([(s * 0.3, s * 0.2), (s * 0.2, s * 0.45), (s * 0.45, s * 0.4)], fill=c)
    return draw


def question(d, s, c):
    d.arc([s * 0.33, s * 0.2, s * 0.67, s * 0.52], 180, 90, fill=c, width=2)
    d.line([(s * 0.5, s * 0.52), (s * 0.5, s * 0.65)], fill=c, width=2)
    d.ellipse([s * 0.46, s * 0.72, s * 0.54, s * 0.8], fill=c)


# name: (size, background, glyph colour, glyph)
SKINS = {
    "draw-table": (TOOL, TOOL_BACK, DARK, grid),
    "draw-image": (TOOL, TOOL_BACK, DARK, picture),
    "add-horiline": (TOOL, TOOL_BACK, DARK, row_line),
    "add-vertline": (TOOL, TOOL_BACK, DARK, column_line),
    "delete-line": (TOOL, TOOL_BACK, DARK, struck_line),
    "remove-frame": (TOOL, TOOL_BACK, DARK, struck_frame),
    "show-table": (TOOL, TOOL_BACK, ACCENT, grid),
    "merge-cells": (TOOL, TOOL_BACK, DARK, merged),
    "split-cells": (TOOL, TOOL_BACK, DARK, split),
    "rotate-left": (TOOL, TOOL_BACK, DARK, turn(False)),
    "rotate-right": (TOOL, TOOL_BACK, DARK, turn(True)),
    "help": (TOOL, TOOL_BACK, DARK, question),
    "Add": (BAND, ACCENT, WHITE, plus),
    "Remove": (BAND, ACCENT, WHITE, minus),
    "Convert": (BAND, (40, 160, 90, 255), WHITE, play),
    "Cancel": (BAND, (190, 50, 50, 255), WHITE, cross),
    "ocr": (BAND, ACCENT, WHITE, letters_ocr),
    "open": (PANE, (230, 230, 230, 255), DARK, folder),
    "browse": (PANE, (230, 230, 230, 255), DARK, dots),
    "output-option": (PANE, (230, 230, 230, 255), DARK, gear),
    "prev": (NAV, (80, 80, 80, 255), WHITE, arrow_left),
    "next": (NAV, (80, 80, 80, 255), WHITE, arrow_right),
    "zoom-in": (NAV, (80, 80, 80, 255), WHITE, lens(True)),
    "zoom-out": (NAV, (80, 80, 80, 255), WHITE, lens(False)),
}


def face(size, back, fore, glyph, shade=1.0, alpha=1.0):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    b = tuple(int(v * shade) for v in back[:3]) + (int(255 * alpha),)
    f = fore[:3] + (int(255 * alpha),)
    d.rounded_rectangle([0, 0, size - 1, size - 1], radius=max(3, size // 6), fill=b)
    glyph(d, size, f)
    return img


def save(img, *parts):
    path = os.path.join(ROOT, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)


def lock_image():
    s = 20
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.arc([5, 2, 15, 12], 180, 360, fill=(120, 90, 20, 255), width=2)
    d.line([(5, 7), (5, 10)], fill=(120, 90, 20, 255), width=2)
    d.line([(14, 7), (14, 10)], fill=(120, 90, 20, 255), width=2)
    d.rounded_rectangle([3, 9, 16, 18], radius=2, fill=(220, 170, 40, 255))
    d.ellipse([8, 12, 11, 15], fill=(90, 60, 10, 255))
    return img


def back_left():
    img = Image.new("RGBA", (200, 58), (46, 46, 46, 255))
    d = ImageDraw.Draw(img)
    for x in range(0, 200, 4):
        d.line([(x, 57), (x + 2, 57)], fill=(70, 70, 70, 255))
    return img


def icon():
    s = 256
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([16, 16, 240, 240], radius=40, fill=ACCENT)
    d.polygon([(70, 50), (160, 50), (190, 80), (190, 206), (70, 206)], fill=WHITE)
    for i in range(5):
        y = 100 + 20 * i
        d.line([(90, y), (170, y)], fill=(120, 120, 120, 255), width=6)
    return img


def help_pdf(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    c = canvas.Canvas(path, pagesize=A4, invariant=1)
    c.setTitle("Docuvane Help")
    width, height = A4
    sections = [
        ("Docuvane OCR Help", 20, []),
        ("Adding files", 14, [
            "Click Add, choose File > Add Files (Ctrl+O) or drop PDF files on the list.",
            "Each file shows its page count and size. Damaged files are named in one alert.",
        ]),
        ("Protected files", 14, [
            "A locked file shows a lock. Select it and type its password in the red panel,",
            "or click the lock to enter the password in a sheet. Passwords are never stored.",
        ]),
        ("Pages, output type and folder", 14, [
            "Choose All Pages or type a page range such as 1,3-5,8.",
            "Pick the output type in the popup and the output folder with Browse.",
        ]),
        ("Converting without the window", 14, [
            "docuvane convert FILE... --to docx --out FOLDER converts from a terminal.",
        ]),
    ]
    y = height - 72
    for title, size, lines in sections:
        c.setFont("Helvetica-Bold", size)
        c.drawString(72, y, title)
        y -= size + 10
        c.setFont("Helvetica", 11)
        for line in lines:
            c.drawString(72, y, line)
            y -= 16
        y -= 12
    c.showPage()
    c.save()


def disappearing_cursor():
    # A small struck-out line: the line under the pointer goes on a click.
    img = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.line([(1, 8), (14, 8)], fill=(0, 0, 0, 255), width=3)
    d.line([(4, 3), (11, 13)], fill=(200, 30, 30, 255), width=2)
    d.line([(11, 3), (4, 13)], fill=(200, 30, 30, 255), width=2)
    return img


def tips_picture(table):
    # A page with a marked area, as the tips sheet explains it.
    img = Image.new("RGBA", (120, 80), (255, 255, 255, 255))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, 119, 79], outline=(160, 160, 160, 255))
    for y in range(8, 76, 8):
        d.line([(8, y), (112, y)], fill=(200, 200, 200, 255))
    frame = (0, 0, 255, 255) if table else (128, 0, 128, 255)
    d.rectangle([20, 16, 100, 64], outline=frame, width=2)
    if table:
        for x in (47, 73):
            d.line([(x, 16), (x, 64)], fill=frame)
        d.line([(20, 40), (100, 40)], fill=frame)
    else:
        d.polygon([(26, 60), (50, 30), (66, 48), (80, 34), (94, 60)], fill=(128, 0, 128, 160))
    return img


def main():
    for name, (size, back, fore, glyph) in SKINS.items():
        save(face(size, back, fore, glyph), "skins", name + "-normal.png")
        save(face(size, back, fore, glyph, shade=0.75), "skins", name + "-down.png")
        save(face(size, back, fore, glyph, alpha=0.4), "skins", name + "-disable.png")
    save(lock_image(), "images", "lock.png")
    save(disappearing_cursor(), "images", "cursor-disappearing.png")
    save(tips_picture(False), "images", "tips-image-areas.png")
    save(tips_picture(True), "images", "tips-table-areas.png")
    save(back_left(), "images", "back-left.png")
    save(icon(), "images", "docuvane.png")
    help_pdf(os.path.join(ROOT, "help", "Docuvane Help.pdf"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
