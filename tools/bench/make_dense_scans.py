#!/usr/bin/python3
"""Writes a scanned PDF of text-dense pages for the OCR benchmark: a
two-column article set in 10 pt type on US Letter, drawn at 300 dpi as a
scanner would give it (grey, no text layer) and wrapped page by page.

Usage: make_dense_scans.py OUT.pdf [PAGES]

Dense pages are what a recognising reader costs most on (the engine keeps
every line and blob of a page until it is done), so the readers' memory
bound is measured on them. The words are drawn from a fixed vocabulary with
a fixed seed: every run makes the same file.
"""
import io
import random
import sys

import img2pdf
from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf"
BOLD = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf"
DPI = 300
PAGE_W, PAGE_H = int(8.5 * DPI), int(11 * DPI)
MARGIN = int(0.75 * DPI)
GUTTER = int(0.3 * DPI)
SIZE_PT, LEAD_PT = 10, 12

WORDS = (
    "the of and to in is was for that with as on by at from his her which are this be an or had not "
    "but have were they all their one been has more when there would who will some other into its time "
    "council harbour railway station meeting report committee evidence survey village market bridge "
    "engineer measurement pressure temperature account building parish district century history "
    "merchant shipping cargo weather season harvest river valley county museum library collection "
    "manuscript letter journal record figure table chapter section volume edition printer paper "
    "question answer reason result change growth decline increase average number total value price "
    "against between during before after under above within without through across beyond toward"
).split()


def paragraph(rng):
    words = [rng.choice(WORDS) for _ in range(rng.randint(40, 110))]
    words[0] = words[0].capitalize()
    for i in range(8, len(words) - 1, rng.randint(9, 16)):
        words[i] += rng.choice([",", ",", ".", ";"])
        if words[i].endswith("."):
            words[i + 1] = words[i + 1].capitalize()
    return " ".join(words) + "."


def set_column(draw, font, rng, x, y0, width, bottom):
    """Fills one column with justified-looking paragraphs; returns nothing."""
    line_h = int(LEAD_PT * DPI / 72)
    y = y0
    while y + line_h <= bottom:
        words = paragraph(rng).split()
        line = []
        for w in words:
            trial = " ".join(line + [w])
            if draw.textlength(trial, font=font) > width and line:
                draw.text((x, y), " ".join(line), font=font, fill=20)
                y += line_h
                line = [w]
                if y + line_h > bottom:
                    return
            else:
                line.append(w)
        if line:
            draw.text((x, y), " ".join(line), font=font, fill=20)
            y += line_h
        y += line_h // 2


def page(number, rng):
    img = Image.new("L", (PAGE_W, PAGE_H), 250)
    draw = ImageDraw.Draw(img)
    font = ImageFont.truetype(FONT, size=int(SIZE_PT * DPI / 72))
    head = ImageFont.truetype(BOLD, size=int(16 * DPI / 72))
    draw.text((MARGIN, MARGIN), f"Notes on the survey of the district, part {number}", font=head, fill=10)
    top = MARGIN + int(0.45 * DPI)
    col_w = (PAGE_W - 2 * MARGIN - GUTTER) // 2
    bottom = PAGE_H - MARGIN
    for c in range(2):
        set_column(draw, font, rng, MARGIN + c * (col_w + GUTTER), top, col_w, bottom)
    buf = io.BytesIO()
    img.save(buf, format="PNG", dpi=(DPI, DPI))
    return buf.getvalue()


def main(out, pages=60):
    rng = random.Random(52)
    images = [page(n + 1, rng) for n in range(pages)]
    with open(out, "wb") as f:
        f.write(img2pdf.convert(images, layout_fun=img2pdf.get_fixed_dpi_layout_fun((DPI, DPI))))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 60)
