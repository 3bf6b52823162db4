#!/usr/bin/python3
"""Share of a reference text's words that another text holds.

    tools/compare/keynote_words.py [--password PW] REFERENCE CANDIDATE.txt [MIN_PERCENT]

REFERENCE is a text file, or a PDF whose words pdftotext reads; from a PDF,
text painted twice at one place counts once (tools/compare/pdf_words.py says why).
Words are runs of letters and digits, compared case-blind in composed
form (pdf_words.composed) and counted with
their repeats (a word the reference has three times counts three times).
Prints "covered/total percent" and exits 1 when the share is below
MIN_PERCENT (default 95). A reference without words counts as covered.
With --missing, the most frequent missing words follow on a second line.
"""
import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

WORD = re.compile(r"\w+", re.UNICODE)
# How many missing words --missing lists.
MISSING_SHOWN = 30


def count(text):
    from pdf_words import composed
    return collections.Counter(w.lower() for w in WORD.findall(composed(text)))


def words(path, password=None):
    if path.lower().endswith(".pdf"):
        from pdf_words import reference_words
        return count("\n".join(reference_words(path, password)))
    with open(path, encoding="utf-8", errors="replace") as f:
        return count(f.read())


def main(argv):
    password = None
    missing = "--missing" in argv
    if missing:
        argv.remove("--missing")
    if "--password" in argv:
        i = argv.index("--password")
        password = argv[i + 1]
        del argv[i:i + 2]
    if len(argv) < 3:
        print(__doc__)
        return 2
    reference, candidate = words(argv[1], password), words(argv[2])
    minimum = float(argv[3]) if len(argv) > 3 else 95.0
    total = sum(reference.values())
    covered = sum(min(n, candidate[w]) for w, n in reference.items())
    share = 100.0 if total == 0 else 100.0 * covered / total
    print("%d/%d %.1f%%" % (covered, total, share))
    if missing:
        lost = collections.Counter({w: n - candidate[w] for w, n in reference.items() if n > candidate[w]})
        print(" ".join("%s×%d" % (w, n) for w, n in lost.most_common(MISSING_SHOWN)))
    return 0 if share >= minimum else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
