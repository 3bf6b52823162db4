#!/usr/bin/python3
"""Where a reader puts the words of one page, against where they stood.

    tools/compare/word_places.py REFERENCE.pdf OUTPUT [--page N] [--tolerance PT]
                         [--min SHARE] [--reference-page N]

OUTPUT is a document (.rtf, .doc, .docx, ...) that LibreOffice prints to
PDF here, or a PDF already printed. The words of the reference page that
occur there exactly once are looked up on the output page; a word counts
as in place when it occurs once there too and its box's left end and
baseline lie within the tolerance (default 15 pt) of where they were. The
reference may itself be a printed document (a .docx that reads right),
where the source draws words twice.

Prints the share in place and the words out of place; exits 1 when the
share is below --min (default 0: report only).
"""
import argparse
import collections
import math
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pdf_words import composed  # noqa: E402

from lxml import etree  # noqa: E402

# A word further than this from its place no longer reads as in place.
DEFAULT_TOLERANCE = 15.0
# LibreOffice needs well under this for the corpus's one-page documents.
SOFFICE_TIMEOUT = 300


def page_words(pdf, page):
    """pdftotext's words of one page: [(text, xMin, yMax)]."""
    out = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), pdf, "-"],
                         capture_output=True, check=True).stdout
    if not out.strip():
        return []
    doc = etree.fromstring(out, etree.HTMLParser(encoding="utf-8"))
    words = []
    for w in doc.iter("word"):
        text = composed("".join(w.itertext()))
        words.append((text, float(w.get("xmin")), float(w.get("ymax"))))
    return words


def printed(document, work):
    """The document printed to PDF by LibreOffice (a PDF is taken as it is)."""
    if document.lower().endswith(".pdf"):
        return document
    if not shutil.which("soffice"):
        sys.exit("word_places: soffice is not installed")
    profile = os.path.join(work, "profile")
    out = os.path.join(work, "printed")
    # A copy under a plain name: LibreOffice names its PDF after the input.
    name = "document" + os.path.splitext(document)[1]
    os.makedirs(out, exist_ok=True)
    shutil.copy(document, os.path.join(work, name))
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", "pdf",
                    "--outdir", out, os.path.join(work, name)],
                   capture_output=True, timeout=SOFFICE_TIMEOUT, check=True)
    pdf = os.path.join(out, "document.pdf")
    if not os.path.exists(pdf):
        sys.exit("word_places: LibreOffice printed nothing for " + document)
    return pdf


def compare(reference, output, tolerance):
    """(in place, counted, [(word, distance or None)] out of place)."""
    ref_count = collections.Counter(t for t, _, _ in reference)
    out_count = collections.Counter(t for t, _, _ in output)
    out_at = {t: (x, y) for t, x, y in output}
    counted, placed, misplaced = 0, 0, []
    for text, x, y in reference:
        if ref_count[text] != 1:
            continue
        counted += 1
        if out_count[text] != 1:
            misplaced.append((text, None))
            continue
        ox, oy = out_at[text]
        distance = math.hypot(ox - x, oy - y)
        if distance <= tolerance:
            placed += 1
        else:
            misplaced.append((text, distance))
    return placed, counted, misplaced


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("reference")
    parser.add_argument("output")
    parser.add_argument("--page", type=int, default=1)
    parser.add_argument("--reference-page", type=int)
    parser.add_argument("--tolerance", type=float, default=DEFAULT_TOLERANCE)
    parser.add_argument("--min", type=float, default=0.0)
    parser.add_argument("--show", type=int, default=12, help="out-of-place words listed")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="word-places.")
    try:
        ref_pdf = printed(args.reference, os.path.join(work, "ref"))
        out_pdf = printed(args.output, os.path.join(work, "out"))
        reference = page_words(ref_pdf, args.reference_page or args.page)
        output = page_words(out_pdf, args.page)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    placed, counted, misplaced = compare(reference, output, args.tolerance)
    share = placed / counted if counted else 0.0
    print("%s: %d of %d words in place (%.1f %%)" % (args.output, placed, counted, 100 * share))
    for text, distance in misplaced[: args.show]:
        print("  %-24s %s" % (text, "missing or repeated" if distance is None else "%.1f pt off" % distance))
    sys.exit(1 if share < args.min else 0)


if __name__ == "__main__":
    main()
