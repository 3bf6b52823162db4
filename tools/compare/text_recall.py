#!/usr/bin/python3
"""Per-page word recall of Word output against pdftotext.

For every page of every PDF given, converts that page alone to .docx with
the given docuvane binary, reads the words of the document back (text boxes
and tables included) and counts how many of pdftotext's words of the page
come out at all and how many in the same order (longest common
subsequence; pdftotext reads tables column by column, so the order figure
is low wherever a table is). The minimum applies to the first figure. Words hyphenated at
a line end are joined on both sides first, and words are compared without
surrounding punctuation, since a writer may set a comma apart from its word.

pdftotext's words are read with their boxes (-bbox-layout), and two words
that follow each other with boxes touching on one baseline count as one:
pdftotext starts a new word wherever the font or size changes, even with no
gap at all (small capitals "P RECISION", subscripts "D p", a Korean word
and the Latin bracket after it), and at a line end it drops a hyphen and
glues the next line's first word on, even from another table cell. A gap
under a tenth of the line's height is narrower than a thin space (a sixth
of an em), so no reader sees a word break there in any document; the
tightest justified word space is about twice that, so words run together in
the output still count as lost.

Usage: tools/compare/text_recall.py DOCUVANE PDF... [--min 0.98]
Prints one line per page and one per document; exits 1 when a page is
below the minimum.
"""
import os
import re
import subprocess
import sys
import tempfile
import zipfile

PUNCT = "\"'()[]{}.,;:!?«»“”‘’"
# Two of pdftotext's words closer than this share of the smaller box height
# are one word on the page (see above).
TOUCH_GAP_OF_HEIGHT = 0.1
# Boxes must share at least this share of the smaller height to lie on one
# baseline; a subscript still shares most of its letter's height.
MIN_SHARED_HEIGHT = 0.5
# Boxes whose heights differ by less than this share are of one size; a
# size change (small capitals, a subscript) is what makes pdftotext split.
SAME_SIZE_RATIO = 0.9
# Words of one size must also share a baseline (box bottoms this close, as
# a share of the height): labels of a chart that collide are apart.
BASELINE_SLACK = 0.05
WORD_BOX = re.compile(r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>')


def norm_words(text):
    words = []
    for w in text.split():
        w = w.strip(PUNCT)
        if w:
            words.append(w)
    # A word cut at a line end joins the next one.
    out = []
    for w in words:
        if out and out[-1].endswith("-") and len(out[-1]) > 1 and w[:1].islower():
            out[-1] = out[-1][:-1] + w
        else:
            out.append(w)
    return out


def docx_text(path):
    """The text a reader sees: the characters of w:t elements, with tabs,
    breaks and paragraph ends as separators. The writer indents its XML, so
    the white space between two runs of one word is markup, not text; reading
    it as text would split every word the writer set in two runs."""
    xml = zipfile.ZipFile(path).read("word/document.xml").decode("utf-8")
    parts = []
    for m in re.finditer(r"<w:t(?:\s[^>]*)?>([^<]*)</w:t>|<w:t(?:\s[^>]*)?/>|<w:tab\s*/>|<w:br\b[^>]*/>|</w:p>", xml):
        parts.append(m.group(1) if m.group(1) is not None else " ")
    text = "".join(parts)
    for a, b in (("&lt;", "<"), ("&gt;", ">"), ("&quot;", '"'), ("&apos;", "'"), ("&amp;", "&")):
        text = text.replace(a, b)
    return text


def lcs(a, b):
    # Row-by-row dynamic programme; pages are a few thousand words at most.
    prev = [0] * (len(b) + 1)
    for x in a:
        cur = [0]
        for j, y in enumerate(b):
            cur.append(prev[j] + 1 if x == y else max(prev[j + 1], cur[j]))
        prev = cur
    return prev[-1]


def bag_hits(ref, hyp):
    """Words found at all, in any order: glued words ("Foranadditional")
    still count as lost, since the comparison is word for word."""
    have = {}
    for w in hyp:
        have[w] = have.get(w, 0) + 1
    hits = 0
    for w in ref:
        if have.get(w, 0) > 0:
            have[w] -= 1
            hits += 1
    return hits


def unescape(text):
    for a, b in (("&lt;", "<"), ("&gt;", ">"), ("&quot;", '"'), ("&apos;", "'"), ("&amp;", "&")):
        text = text.replace(a, b)
    return text


def touching(a, b):
    (ax0, ay0, ax1, ay1), (bx0, by0, bx1, by1) = a, b
    height = min(ay1 - ay0, by1 - by0)
    if height <= 0:
        return False
    gap = bx0 - ax1
    shared = min(ay1, by1) - max(ay0, by0)
    if not (-TOUCH_GAP_OF_HEIGHT * height <= gap < TOUCH_GAP_OF_HEIGHT * height and shared >= MIN_SHARED_HEIGHT * height):
        return False
    if height >= SAME_SIZE_RATIO * max(ay1 - ay0, by1 - by0):
        return abs(ay1 - by1) <= BASELINE_SLACK * height
    return True


def reference_text(pdf, page):
    """pdftotext's words of the page in its reading order, words whose boxes
    touch joined, one space between the others."""
    xml = subprocess.run(["pdftotext", "-bbox-layout", "-f", str(page), "-l", str(page), pdf, "-"],
                         capture_output=True, text=True).stdout
    tokens, last = [], None
    for m in WORD_BOX.finditer(xml):
        box = tuple(float(v) for v in m.groups()[:4])
        text = unescape(m.group(5))
        if tokens and last and touching(last, box):
            tokens[-1] += text
        else:
            tokens.append(text)
        last = box
    return " ".join(tokens)


def pages_of(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    m = re.search(r"^Pages:\s+(\d+)", info, re.M)
    return int(m.group(1)) if m else 0


def main(argv):
    minimum = 0.98
    if "--min" in argv:
        i = argv.index("--min")
        minimum = float(argv[i + 1])
        del argv[i:i + 2]
    binary, pdfs = argv[1], argv[2:]
    low = False
    with tempfile.TemporaryDirectory() as work:
        for pdf in pdfs:
            total_ref = total_hit = total_order = 0
            for page in range(1, pages_of(pdf) + 1):
                ref = norm_words(reference_text(pdf, page))
                out = os.path.join(work, "%s-%d" % (os.path.basename(pdf), page))
                os.makedirs(out, exist_ok=True)
                subprocess.run([binary, "convert", pdf, "--to", "docx", "--pages", str(page), "--out", out, "-q"],
                               capture_output=True)
                files = [f for f in os.listdir(out) if f.endswith(".docx")]
                hyp = norm_words(docx_text(os.path.join(out, files[0]))) if files else []
                hit = bag_hits(ref, hyp)
                order = lcs(ref, hyp)
                r = hit / len(ref) if ref else 1.0
                total_ref += len(ref)
                total_hit += hit
                total_order += order
                flag = "" if r >= minimum else "  below %.2f" % minimum
                low = low or r < minimum
                print("%s page %d: %.3f found, %.3f in order (%d of %d words)%s" %
                      (os.path.basename(pdf), page, r, order / max(len(ref), 1), hit, len(ref), flag))
            print("%s: %.3f found, %.3f in order (%d of %d words)" %
                  (os.path.basename(pdf), total_hit / max(total_ref, 1), total_order / max(total_ref, 1), total_hit,
                   total_ref))
    return 1 if low else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
