#!/usr/bin/python3
"""Checks a Pages '09 document (a .pages zip or a folder holding index.xml).

    tools/check/pages_package.py FILE.pages [--quiet]

Prints one line per fault and exits 1 when there is any:
- index.xml is missing or not well-formed;
- an sfa:IDREF names no sfa:ID standing earlier in the document;
- an sfa:ID occurs twice;
- an sf:parent-ident names no sf:ident;
- an sf:style or sf:s value, or an sf:layoutstyle of sf:text, names no style
  the document defines (by sf:ident or sfa:ID);
- the package holds a "tempStyle" entry, or lacks a file an sf:data names
  (the thumbnails of the page prototypes excepted: no package carries them).

Also importable: check(path) returns the list of faults.
"""
import os
import sys
import zipfile

from lxml import etree

SF = "http://developer.apple.com/namespaces/sf"
SFA = "http://developer.apple.com/namespaces/sfa"
SL = "http://developer.apple.com/namespaces/sl"

ID = "{%s}ID" % SFA
IDREF = "{%s}IDREF" % SFA
IDENT = "{%s}ident" % SF
PARENT = "{%s}parent-ident" % SF
STYLE = "{%s}style" % SF
SHORT_STYLE = "{%s}s" % SF
LAYOUTSTYLE = "{%s}layoutstyle" % SF
DATA = "{%s}data" % SF
PATH = "{%s}path" % SF
PROTOTYPE = "{%s}prototype" % SL

# The page prototypes name template thumbnails that no written document holds.
THUMBNAIL_PREFIX = "Templates/"


def read_package(path):
    """(index.xml bytes or None, set of entry names)."""
    if os.path.isdir(path):
        names = set()
        for root, folders, files in os.walk(path):
            for name in files:
                names.add(os.path.relpath(os.path.join(root, name), path).replace(os.sep, "/"))
            for name in folders:
                names.add(os.path.relpath(os.path.join(root, name), path).replace(os.sep, "/") + "/")
        index = os.path.join(path, "index.xml")
        return (open(index, "rb").read() if os.path.isfile(index) else None), names
    with zipfile.ZipFile(path) as archive:
        names = set(archive.namelist())
        return (archive.read("index.xml") if "index.xml" in names else None), names


def check(path):
    faults = []
    try:
        index, names = read_package(path)
    except (OSError, zipfile.BadZipFile) as err:
        return ["cannot open the package: %s" % err]
    if index is None:
        return ["no index.xml in the package"]
    for name in names:
        if "tempStyle" in name:
            faults.append("the package holds a work entry: %s" % name)
    try:
        root = etree.fromstring(index, etree.XMLParser(huge_tree=True))
    except etree.XMLSyntaxError as err:
        return faults + ["index.xml is not well-formed: %s" % err]

    seen_ids = set()
    idents = set()
    style_names = set()
    for node in root.iter():
        if not isinstance(node.tag, str):
            continue
        if node.get(IDENT) is not None:
            idents.add(node.get(IDENT))
            style_names.add(node.get(IDENT))
        if node.get(ID) is not None:
            style_names.add(node.get(ID))
    for node in root.iter():
        if not isinstance(node.tag, str):
            continue
        ref = node.get(IDREF)
        if ref is not None and ref not in seen_ids:
            faults.append("sfa:IDREF %s on %s names no earlier sfa:ID" % (ref, etree.QName(node).localname))
        sid = node.get(ID)
        if sid is not None:
            if sid in seen_ids:
                faults.append("sfa:ID %s occurs twice" % sid)
            seen_ids.add(sid)
        parent = node.get(PARENT)
        if parent is not None and parent not in idents:
            faults.append("sf:parent-ident %s names no sf:ident" % parent)
        for attr in (STYLE, SHORT_STYLE, LAYOUTSTYLE):
            value = node.get(attr)
            if value is not None and value not in style_names:
                faults.append("%s=%s on %s names no style" % (etree.QName(attr).localname, value,
                                                              etree.QName(node).localname))
        if node.tag == DATA:
            target = node.get(PATH) or ""
            if target.startswith(THUMBNAIL_PREFIX) and any(a.tag == PROTOTYPE for a in node.iterancestors()):
                continue
            if target not in names:
                faults.append("sf:data names %s, which the package lacks" % target)
    return faults


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    faults = check(argv[1])
    for fault in faults:
        print("%s: %s" % (argv[1], fault))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
