#!/usr/bin/python3
"""Table check of a Pages '09 package: for every sf:grid, numrows x numcols
equals sf:ocnt, its data source holds at most ocnt cells, and its column
widths add up to the table's width within 0.01.

Usage: tools/check/pages_tables.py DOC.pages
Prints "grids N bad [...]"; exits 1 when any grid is bad.
"""
import sys
import zipfile

from lxml import etree


def local(e):
    return etree.QName(e).localname


def attr(e, name):
    for k, v in e.attrib.items():
        if etree.QName(k).localname == name:
            return v
    return None


def elements(node, name):
    return [e for e in node.iter() if isinstance(e.tag, str) and local(e) == name]


def main(path):
    root = etree.fromstring(zipfile.ZipFile(path).read("index.xml"), etree.XMLParser(huge_tree=True))
    bad = []
    grids = elements(root, "grid")
    for g in grids:
        n, rows, cols = int(attr(g, "ocnt")), int(attr(g, "numrows")), int(attr(g, "numcols"))
        if rows * cols != n:
            bad.append("ocnt %d != %d x %d" % (n, rows, cols))
        sources = elements(g, "datasource")
        if not sources or len(sources[0]) > n:
            bad.append("%s cells > ocnt %d" % (len(sources[0]) if sources else "no", n))
        widths = sum(float(attr(e, "width")) for e in elements(g, "grid-column"))
        info = g.getparent().getparent()  # tabular-info > tabular-model > grid
        sizes = [e for e in elements(info, "size") if e.getparent() is not None and local(e.getparent()) == "geometry"]
        if not sizes or abs(widths - float(attr(sizes[0], "w"))) > 0.01:
            bad.append("widths %g != %s" % (widths, attr(sizes[0], "w") if sizes else "no size"))
    print("grids", len(grids), "bad", bad)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
