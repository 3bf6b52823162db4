"""The words of a PDF as a reader sees them, for the word-share scripts.

pdftotext reads text that a PDF paints twice at one place (a shadow, a
fake-bold second pass, a clipped copy) as two sets of words, and often cuts
the second copy into pieces ("Hefty" over "H ft"). A reader of the page, and
every writer of ours after the page model dropped the copy, sees the words
once. `reference_words` therefore reads pdftotext's word boxes and leaves out
a word whose box lies almost wholly inside the box of a word at least as
long; of two equal words at one place the first is kept.

`number_key` lets a number be matched by its value, so that "1,234.50" on
the page and a number cell of 1234.5 shown by a reader count as the same
word, while "1,23" (no number) stays text; values are compared to six
significant digits, as numbers2csv prints them. It compares text in composed
form (`composed`): pdftotext gives an accent drawn over its letter as a
letter and a combining mark, and TeX's accented i as a dotless i with one,
where the page model and a reader have the one accented letter.

`tokens` splits text at white space and takes the punctuation off both ends
of a word, as tools/compare/text_recall.py does: pdftotext cuts "(13.9)" into three
words where its font size changes inside, a writer may set a bracket or a
comma against its word or apart from it, and a reader sees the same text.
"""
import re
import subprocess
import unicodedata

from lxml import etree

# Share of a word's box that must lie inside another word's box for it to
# count as painted over that word; neighbouring words of a tight table
# overlap by a few percent at most.
OVERPRINT_SHARE = 0.8

_NUMBER = re.compile(r"[-+]?(?:\d+(?:,\d{3})+|\d+)?(?:\.\d+)?(?:[eE][-+]?\d+)?")
# numbers2csv prints a value with six significant digits ("1.09126e+06" for
# 1091255); numbers are told apart by as many.
NUMBER_DIGITS = 6


def _boxes(pdf, password=None):
    args = ["pdftotext", "-bbox"]
    if password:
        args += ["-upw", password]
    out = subprocess.run(args + [pdf, "-"], capture_output=True).stdout
    if not out.strip():
        return []
    doc = etree.fromstring(out, etree.HTMLParser(encoding="utf-8"))
    pages = []
    for page in doc.iter("page"):
        words = []
        for w in page.iter("word"):
            text = "".join(w.itertext())
            box = tuple(float(w.get(k)) for k in ("xmin", "ymin", "xmax", "ymax"))
            words.append((box, text))
        pages.append(words)
    return pages


def _inside_share(a, b):
    """The share of box a's area that lies inside box b."""
    area = (a[2] - a[0]) * (a[3] - a[1])
    if area <= 0:
        return 0.0
    w = min(a[2], b[2]) - max(a[0], b[0])
    h = min(a[3], b[3]) - max(a[1], b[1])
    return (w * h) / area if w > 0 and h > 0 else 0.0


def reference_words(pdf, password=None):
    """pdftotext's words of the PDF in page order, overprinted copies left out."""
    kept = []
    for words in _boxes(pdf, password):
        for i, (box, text) in enumerate(words):
            covered = False
            for j, (other, longer) in enumerate(words):
                if j == i or len(longer) < len(text) or (len(longer) == len(text) and j > i):
                    continue
                if _inside_share(box, other) >= OVERPRINT_SHARE:
                    covered = True
                    break
            if not covered:
                kept.append(text)
    return kept


# Marks taken off the ends of a word (tools/compare/text_recall.py takes the same).
PUNCT = "\"'()[]{}.,;:!?«»“”‘’"


def tokens(text):
    """The words of a text: white space apart, end punctuation off, empties dropped."""
    out = []
    for word in text.split():
        word = word.strip(PUNCT)
        if word:
            out.append(word)
    return out


_DOTLESS_I_ACCENTED = re.compile("\u0131(?=[\u0300-\u036f])")


def composed(text):
    """The text in Unicode's composed form, a dotless i under an accent as i."""
    return unicodedata.normalize("NFC", _DOTLESS_I_ACCENTED.sub("i", text))


def number_key(token):
    """The composed token, or for a decimal number a key of its value."""
    token = composed(token)
    if any(c.isdigit() for c in token) and _NUMBER.fullmatch(token):
        try:
            return "#%.*g" % (NUMBER_DIGITS, float(token.replace(",", "")))
        except ValueError:
            return token
    return token
