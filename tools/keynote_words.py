#!/usr/bin/python3
"""Share of a reference text's words that another text holds.

    keynote_words.py REFERENCE.txt CANDIDATE.txt [MIN_PERCENT]

Words are runs of letters and digits, compared case-blind and counted with
their repeats (a word the reference has three times counts three times).
Prints "covered/total percent" and exits 1 when the share is below
MIN_PERCENT (default 95). A reference without words counts as covered.
"""
import collections
import re
import sys

WORD = re.compile(r"\w+", re.UNICODE)


def words(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return collections.Counter(w.lower() for w in WORD.findall(f.read()))


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    reference, candidate = words(sys.argv[1]), words(sys.argv[2])
    minimum = float(sys.argv[3]) if len(sys.argv) > 3 else 95.0
    total = sum(reference.values())
    covered = sum(min(n, candidate[w]) for w, n in reference.items())
    share = 100.0 if total == 0 else 100.0 * covered / total
    print("%d/%d %.1f%%" % (covered, total, share))
    return 0 if share >= minimum else 1


if __name__ == "__main__":
    sys.exit(main())
