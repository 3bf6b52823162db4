#!/usr/bin/python3
"""Word error rate of a recognised text against the text a fixture was made from.

Usage: tools/compare/wer.py REFERENCE.txt HYPOTHESIS.txt [MAX]
Prints the rate; with MAX (e.g. 0.05) exits 1 when the rate is above it.
Words are compared case-sensitively after splitting on white space, so a lost
space, a split word or a wrong accent all count as errors.
"""
import sys


def words(path):
    with open(path, encoding="utf-8-sig") as f:
        return f.read().split()


def distance(ref, hyp):
    prev = list(range(len(hyp) + 1))
    for i, r in enumerate(ref, 1):
        cur = [i] + [0] * len(hyp)
        for j, h in enumerate(hyp, 1):
            cur[j] = min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (r != h))
        prev = cur
    return prev[-1]


def main():
    ref, hyp = words(sys.argv[1]), words(sys.argv[2])
    rate = distance(ref, hyp) / max(len(ref), 1)
    print(f"{rate:.4f}")
    if len(sys.argv) > 3 and rate > float(sys.argv[3]):
        sys.exit(1)


if __name__ == "__main__":
    main()
