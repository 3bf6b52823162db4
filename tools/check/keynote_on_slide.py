#!/usr/bin/python3
"""Every text box of a Keynote file, as key2raw (the reader LibreOffice
imports through) places it, starts on its slide.

usage: tools/check/keynote_on_slide.py FILE.key
Prints the number of text boxes; exit status 1, with one line per box that
starts off its slide, when any does.
"""
import re
import subprocess
import sys

# A box may start this far outside its slide (points): the rounding of the
# reader's inch figures.
TOLERANCE = 1.0


def points(value):
    return float(value[:-2]) * 72 if value.endswith("in") else float(value)


def main():
    raw = subprocess.run(["key2raw", sys.argv[1]], capture_output=True, text=True, check=True).stdout
    width = height = None
    slide = 0
    boxes = 0
    off = []
    for line in raw.splitlines():
        if "startSlide(" in line:
            slide += 1
            size = dict(re.findall(r"(svg:width|svg:height): (-?[\d.]+in)", line))
            width, height = points(size["svg:width"]), points(size["svg:height"])
        elif "startTextObject(" in line:
            place = dict(re.findall(r"(svg:x|svg:y): (-?[\d.]+in)", line))
            x, y = points(place.get("svg:x", "0in")), points(place.get("svg:y", "0in"))
            boxes += 1
            if not (-TOLERANCE <= x <= width + TOLERANCE and -TOLERANCE <= y <= height + TOLERANCE):
                off.append("slide %d: a text box at (%.0f, %.0f) on a slide of %.0f x %.0f" % (slide, x, y, width, height))
    print("%d text boxes" % boxes)
    for message in off:
        print(message, file=sys.stderr)
    return 1 if off else 0


if __name__ == "__main__":
    sys.exit(main())
