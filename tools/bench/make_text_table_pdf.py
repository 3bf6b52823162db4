#!/usr/bin/python3
"""Writes an N-page benchmark PDF: every page has a heading, two paragraphs
of body text and a ruled 6 x 4 table of figures, the same layout on every
page with different words and numbers, so that the page count is the only
thing that changes between two sizes of the document.

Usage: make_text_table_pdf.py PAGES OUT.pdf
"""
import sys

from reportlab.lib.pagesizes import A4
from reportlab.pdfgen import canvas

WORDS = ("the harbour office keeps records of every ferry crossing with its departure time "
         "passenger count cargo weight and the weather observed by the crew on deck").split()


def line_text(seed, count):
    return " ".join(WORDS[(seed * 7 + k * 3) % len(WORDS)] for k in range(count))


def main(pages, out):
    c = canvas.Canvas(out, pagesize=A4, invariant=1)
    width, height = A4
    for p in range(pages):
        c.setFont("Helvetica-Bold", 15)
        c.drawString(60, height - 70, "Crossing report %d" % (p + 1))
        y = height - 100
        for para in range(2):
            t = c.beginText(60, y)
            t.setFont("Helvetica", 10.5)
            t.setLeading(14)
            for line in range(9):
                t.textLine(line_text(p + para * 11 + line, 13))
            c.drawText(t)
            y -= 9 * 14 + 12
        top, rows, cols, cw, rh = y - 20, 6, 4, 118, 22
        c.setLineWidth(0.8)
        for r in range(rows + 1):
            c.line(60, top - r * rh, 60 + cols * cw, top - r * rh)
        for k in range(cols + 1):
            c.line(60 + k * cw, top, 60 + k * cw, top - rows * rh)
        c.setFont("Helvetica", 10)
        for r in range(rows):
            for k in range(cols):
                text = ["Route", "Passengers", "Cargo t", "Delay min"][k] if r == 0 else \
                    ("Line %d" % (r + p) if k == 0 else "%d.%02d" % ((p * 31 + r * 17 + k * 7) % 900, (r * k) % 100))
                c.drawString(60 + k * cw + 5, top - r * rh - 15, text)
        c.showPage()
    c.save()


if __name__ == "__main__":
    main(int(sys.argv[1]), sys.argv[2])
