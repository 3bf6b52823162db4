#!/usr/bin/python3
"""Checks an RTF file the way a reader depends on it: every byte is ASCII
and the groups balance (escaped braces and backslashes are no groups).

    tools/check/rtf_file.py FILE...

Prints one line per bad file and exits 1 when any is bad.
"""
import sys


def check(path):
    data = open(path, "rb").read()
    for i, b in enumerate(data):
        if b > 0x7F:
            return "byte %d is not ASCII (0x%02x)" % (i, b)
    depth, i = 0, 0
    while i < len(data):
        c = data[i]
        if c == 0x5C:  # backslash: the next character is escaped or starts a word
            i += 2
            continue
        if c == 0x7B:
            depth += 1
        elif c == 0x7D:
            depth -= 1
            if depth < 0:
                return "a group closes early at byte %d" % i
        i += 1
    if depth != 0:
        return "%d groups are never closed" % depth
    if not data.startswith(b"{\\rtf1"):
        return "does not start with {\\rtf1"
    return None


def main():
    bad = 0
    for path in sys.argv[1:]:
        why = check(path)
        if why:
            print("%s: %s" % (path, why))
            bad += 1
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
