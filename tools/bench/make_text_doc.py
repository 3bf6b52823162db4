#!/usr/bin/python3
"""Writes a generated text document for the benchmarks: N pages of
paragraphs, every fifth page with a ruled table. Usage: make_text_doc.py OUT N"""
import sys

from reportlab.lib import colors
from reportlab.lib.pagesizes import A4
from reportlab.lib.styles import getSampleStyleSheet
from reportlab.platypus import PageBreak, Paragraph, SimpleDocTemplate, Table, TableStyle

out, pages = sys.argv[1], int(sys.argv[2])
styles = getSampleStyleSheet()
story = []
text = ("The committee reviewed the figures for the period and found that the results "
        "matched the plan in most regions, with small differences in the west. ") * 3
for p in range(pages):
    story.append(Paragraph(f"Section {p + 1}", styles["Heading2"]))
    for k in range(6):
        story.append(Paragraph(f"{p + 1}.{k + 1} " + text, styles["BodyText"]))
    if p % 5 == 4:
        t = Table([[f"r{r}c{c}" for c in range(4)] for r in range(5)])
        t.setStyle(TableStyle([("GRID", (0, 0), (-1, -1), 0.5, colors.black)]))
        story.append(t)
    story.append(PageBreak())
SimpleDocTemplate(out, pagesize=A4, invariant=1).build(story)
