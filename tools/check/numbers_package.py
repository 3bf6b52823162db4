#!/usr/bin/python3
"""Checks a Numbers '09 document written by docuvane.

    tools/check/numbers_package.py FILE.numbers [--quiet]

Exit status 0 when every check passes; otherwise one line per fault on
standard error and status 1. Checks: the package entries, the head bytes of
index.xml, well-formedness, unique and resolving identifiers, the sheets and
their z-order, the picture files and their sizes, and (when the document
carries the built-in style sheet) the parents of the generated styles.
"""
import re
import struct
import sys
import zipfile

from lxml import etree

NS = {
    "ls": "http://developer.apple.com/namespaces/ls",
    "sf": "http://developer.apple.com/namespaces/sf",
    "sfa": "http://developer.apple.com/namespaces/sfa",
}
SFA_ID = "{%s}ID" % NS["sfa"]
SFA_IDREF = "{%s}IDREF" % NS["sfa"]
SF = "{%s}" % NS["sf"]
LS = "{%s}" % NS["ls"]
HEAD = b'<?xml version="1.0" ?><ls:document ls:version="92008102400"'
PICTURE = re.compile(r"picture-(\d+)\.jpeg$")
# Identifiers that the closing prototypes block shares with generated
# pictures and tables by design.
SHARED_WITH_PROTOTYPES = re.compile(r"sf:(data|grid|datasource)-[1-6]$")


def jpeg_size(data):
    """(width, height) from the first frame header of a JPEG, or None."""
    if data[:2] != b"\xff\xd8":
        return None
    pos = 2
    while pos + 4 <= len(data):
        if data[pos] != 0xFF:
            return None
        marker = data[pos + 1]
        if marker == 0xFF:
            pos += 1
            continue
        if marker in (0xD8, 0x01) or 0xD0 <= marker <= 0xD7:
            pos += 2
            continue
        length = struct.unpack(">H", data[pos + 2:pos + 4])[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            height, width = struct.unpack(">HH", data[pos + 5:pos + 9])
            return width, height
        pos += 2 + length
    return None


def check(path):
    errors = []
    try:
        z = zipfile.ZipFile(path)
    except (zipfile.BadZipFile, OSError) as e:
        return ["not a zip archive: %s" % e]
    names = z.namelist()
    if "index.xml" not in names:
        return ["no index.xml in the package"]
    pictures = sorted(int(PICTURE.match(n).group(1)) for n in names if PICTURE.match(n))
    if pictures != list(range(len(pictures))):
        errors.append("picture files are not numbered 0..N-1: %s" % pictures)
    extra = [n for n in names if n != "index.xml" and not PICTURE.match(n)]
    if extra:
        errors.append("unexpected package entries: %s" % extra)
    if len(set(names)) != len(names):
        errors.append("duplicate package entries")

    raw = z.read("index.xml")
    if raw.startswith(b"\xef\xbb\xbf"):
        errors.append("index.xml begins with a byte-order mark")
    if not raw.startswith(HEAD):
        errors.append("index.xml does not begin with %r: %r" % (HEAD, raw[:70]))
    if b"\n" in raw or b"\r" in raw:
        errors.append("index.xml holds a line break")
    try:
        root = etree.fromstring(raw)
    except etree.XMLSyntaxError as e:
        errors.append("index.xml is not well-formed: %s" % e)
        return errors

    # Where the closing block starts: everything after the workspace array.
    array = root.find("ls:workspace-array", NS)
    if array is None:
        errors.append("no ls:workspace-array")
        return errors
    array_index = root.index(array)

    def in_block(e):
        top = e
        while top.getparent() is not None and top.getparent() is not root:
            top = top.getparent()
        return top.getparent() is root and root.index(top) > array_index

    ids = {}
    for e in root.iter():
        value = e.get(SFA_ID)
        if value is None:
            continue
        if value in ids:
            first = ids[value]
            shared = SHARED_WITH_PROTOTYPES.match(value) and (in_block(e) != in_block(first))
            if not shared:
                errors.append("sfa:ID %s is used twice" % value)
        else:
            ids[value] = e
    for e in root.iter():
        ref = e.get(SFA_IDREF)
        if ref is not None and ref not in ids:
            errors.append("sfa:IDREF %s names no sfa:ID" % ref)
        style = e.get(SF + "style")
        if style is not None and style not in ids:
            errors.append("sf:style %s names no sfa:ID" % style)
        cell_style = e.get(SF + "s")
        if cell_style is not None and cell_style not in ids:
            errors.append("sf:s %s names no sfa:ID" % cell_style)

    styles = root.find("ls:stylesheet/sf:styles", NS)
    if styles is not None and len(styles):
        idents = {e.get(SF + "ident") for e in styles.iter() if e.get(SF + "ident")}
        anon = root.find("ls:stylesheet/sf:anon-styles", NS)
        for e in (anon.iter() if anon is not None else []):
            parent = e.get(SF + "parent-ident")
            if parent is not None and parent not in idents:
                errors.append("%s names the parent %s, which the default style sheet lacks" % (e.get(SFA_ID), parent))

    last_index = 0
    for sheet in array.findall("ls:workspace", NS):
        name = sheet.get(LS + "workspace-name") or ""
        m = re.match(r"Sheet (\d+)$", name)
        if not m:
            errors.append("sheet name %r is not 'Sheet i'" % name)
            continue
        i = int(m.group(1))
        if i <= last_index:
            errors.append("sheet %d follows sheet %d" % (i, last_index))
        last_index = i
        want = {
            "ls:workspace": "ls:workspace-%d" % (i - 1),
            "ls:page-info": "ls:page-info-%d" % (i - 1),
            "sf:layers": "sf:layers-%d" % (i - 1),
            "ls:z-order": "ls:z-order-%d" % (i - 1),
            "ls:workspace-id": "ls:workspace-id-%d" % (i - 1),
        }
        if sheet.get(SFA_ID) != want["ls:workspace"]:
            errors.append("%s has sfa:ID %s" % (name, sheet.get(SFA_ID)))
        for path, tag in (("ls:page-info", "ls:page-info"), ("ls:page-info/sf:layers", "sf:layers"),
                          ("ls:z-order", "ls:z-order"), ("ls:workspace-id", "ls:workspace-id")):
            e = sheet.find(path, NS)
            if e is None or e.get(SFA_ID) != want[tag]:
                errors.append("%s: %s is not %s" % (name, tag, want[tag]))
        layers = sheet.findall("ls:page-info/sf:layers/sf:layer", NS)
        if [l.get(SFA_ID) for l in layers] != ["sf:layer-%d" % (2 * i - 2), "sf:layer-%d" % (2 * i - 1)]:
            errors.append("%s: layers %s" % (name, [l.get(SFA_ID) for l in layers]))
        wid = sheet.find("ls:workspace-id", NS)
        if wid is not None and not re.match(r"[0-9A-F]{32}$", wid.get(SF + "global-id-string") or ""):
            errors.append("%s: global id %r" % (name, wid.get(SF + "global-id-string")))
        drawables = sheet.find("ls:page-info/sf:layers/sf:layer[2]/sf:drawables", NS)
        own = [d.get(SFA_ID) for d in (drawables if drawables is not None else [])]
        refs = [r.get(SFA_IDREF) for r in sheet.find("ls:z-order", NS) if isinstance(r.tag, str)] \
            if sheet.find("ls:z-order", NS) is not None else []
        for r in refs:
            if r not in own:
                errors.append("%s: z-order names %s, which is no drawable of the sheet" % (name, r))
        for d in own:
            if refs.count(d) != 1:
                errors.append("%s: drawable %s is referenced %d times in the z-order" % (name, d, refs.count(d)))

    # Tables: replaying sf:ct must put one element on every grid position.
    CT_ROW = 256
    for grid in root.iter(SF + "grid"):
        if in_block(grid):
            continue
        gid = grid.get(SFA_ID)
        try:
            rows, cols, ocnt = int(grid.get(SF + "numrows")), int(grid.get(SF + "numcols")), int(grid.get(SF + "ocnt"))
        except (TypeError, ValueError):
            errors.append("%s: numrows, numcols or ocnt missing" % gid)
            continue
        cells = [c for c in grid.find("sf:datasource", NS) if isinstance(c.tag, str)] \
            if grid.find("sf:datasource", NS) is not None else []
        if rows * cols != ocnt or ocnt != len(cells):
            errors.append("%s: %d x %d grid, ocnt %d, %d elements" % (gid, rows, cols, ocnt, len(cells)))
        if cols > CT_ROW:
            continue  # the step encoding cannot address such a table
        at, seen_positions = None, set()
        for cell in cells:
            ct = cell.get(SF + "ct")
            if at is None:
                at = 0 if ct is None else int(ct)
            else:
                at = at + 1 if ct is None else at + int(ct)
            r, c = divmod(at, CT_ROW)
            if not (0 <= r < rows and 0 <= c < cols) or (r, c) in seen_positions:
                errors.append("%s: an element lands on %s, outside the grid or twice" % (gid, (r + 1, c + 1)))
                break
            seen_positions.add((r, c))

    for data in root.iter(SF + "data"):
        entry = data.get(SF + "path")
        if entry is None:
            continue
        # The prototypes' thumbnails are named but never shipped.
        if entry not in names and not in_block(data):
            errors.append("sf:data names %s, which the package lacks" % entry)
    for media in root.iter(SF + "media"):
        natural = media.find("sf:geometry/sf:naturalSize", NS)
        data = media.find(".//sf:unfiltered/sf:data", NS)
        if natural is None or data is None or data.get(SF + "path") not in names:
            continue
        size = jpeg_size(z.read(data.get(SF + "path")))
        if size is None:
            errors.append("%s is not a JPEG" % data.get(SF + "path"))
            continue
        got = (float(natural.get("{%s}w" % NS["sfa"])), float(natural.get("{%s}h" % NS["sfa"])))
        if got != (float(size[0]), float(size[1])):
            errors.append("%s: natural size %s, JPEG is %s" % (media.get(SFA_ID), got, size))
    return errors


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    errors = check(argv[1])
    for e in errors:
        print("%s: %s" % (argv[1], e), file=sys.stderr)
    if not errors and "--quiet" not in argv:
        print("%s: ok" % argv[1])
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
