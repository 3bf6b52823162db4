#!/usr/bin/env bash
# The two constant blocks of Numbers documents: the generator gives the same
# bytes twice and the committed files; the blocks keep every count, ident,
# identifier, parent and place the documents rely on; two documents of
# different modes carry them byte for byte at their places.
set -uo pipefail
BIN="${DV_BIN:?}/docuvane"
SRC="${DV_SRC:?}"
FIX="${DV_FIXTURES:?}/numbers"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

/usr/bin/python3 "$SRC/tools/gen/make_numbers_templates.py" "$work/a" || fail "generator"
/usr/bin/python3 "$SRC/tools/gen/make_numbers_templates.py" "$work/b" || fail "generator, second run"
for f in default-styles.xml tabular-prototypes.xml; do
  cmp -s "$work/a/$f" "$work/b/$f" || fail "$f differs between two runs"
  cmp -s "$work/a/$f" "$SRC/resources/numbers/$f" || fail "$f differs from the committed file"
done

/usr/bin/python3 - "$SRC/resources/numbers/default-styles.xml" "$SRC/resources/numbers/tabular-prototypes.xml" <<'PY' || fail "template structure"
import re, sys
from collections import Counter
from lxml import etree
NS = {"ls": "http://developer.apple.com/namespaces/ls", "sf": "http://developer.apple.com/namespaces/sf",
      "sfa": "http://developer.apple.com/namespaces/sfa", "xsi": "http://www.w3.org/2001/XMLSchema-instance"}
ID, REF = "{%s}ID" % NS["sfa"], "{%s}IDREF" % NS["sfa"]
SF = "{%s}" % NS["sf"]
errors = []
def check(cond, what):
    if not cond:
        errors.append(what)
def wrap(path):
    raw = open(path, "rb").read()
    check(all(32 <= b < 127 for b in raw), "%s: not printable ASCII" % path)
    check(b"&" not in raw, "%s: holds &" % path)
    root = etree.fromstring(b"<w " + b" ".join(b'xmlns:%s="%s"' % (k.encode(), v.encode()) for k, v in NS.items())
                            + b">" + raw + b"</w>")
    check(not any((e.text or "").strip() or (e.tail or "").strip() for e in root.iter() if e is not root),
          "%s: text content" % path)
    return raw, root
def local(e):
    return e.tag.split("}")[1]
def numbered(root):
    ids = [e.get(ID) for e in root.iter() if e.get(ID)]
    return ids

# ---- the default style sheet
raw, root = wrap(sys.argv[1])
check(len(root) == 1 and local(root[0]) == "styles", "one sf:styles")
styles = root[0]
check(len(styles) == 115, "%d children of sf:styles" % len(styles))
def child_key(e):
    return ("ref " + e.get(REF)) if local(e).endswith("-ref") else e.get(ID)
P, L, C, V, G = "sf:paragraphstyle-", "sf:layoutstyle-", "sf:cell-style-", "sf:vector-style-", "sf:graphic-style-"
order = [P + str(k) for k in range(15)] + ["sf:liststyle-1", L + "0", L + "1", "sf:characterstyle-0", C + "0", C + "1",
         "ls:workspace-style-0", P + "15", G + "0"] + [P + str(k) for k in range(17, 27)] + \
        [V + "0", "sf:chart-series-style-0", "sf:chart-series-style-1", V + "1", "sf:liststyle-3", "ref sf:liststyle-2",
         L + "5", "ref " + P + "16", P + "33", "sf:tabular-style-0"] + ["ref " + L + str(k) for k in (9, 10, 11, 12)] + \
        ["sf:chart-series-style-2"] + ["ref " + L + str(k) for k in (7, 8, 4)] + [P + "42", P + "43",
         "sf:chart-series-style-3"] + ["ref " + V + str(k) for k in (11, 12, 2, 5, 9, 10)] + \
        ["ref " + P + "45", "ref " + P + "44"] + [P + str(k) for k in range(46, 50)] + \
        ["ref " + P + str(k) for k in (32, 29, 34)] + [P + "50", "ref " + P + "38", "ref " + P + "37", P + "51",
         "ref " + V + "6", "ref " + V + "8", G + "1", G + "2", G + "3"] + ["ref " + C + str(k) for k in (4, 5, 7, 8, 2)] + \
        [L + "13", "ref " + V + "7", "sf:chart-series-style-4", "sf:connection-style-0", P + "53", P + "54"] + \
        ["ref " + P + str(k) for k in (35, 31, 30, 52, 40, 39)] + [P + "55", L + "14", "ref sf:liststyle-4",
         "sf:chart-series-style-5", "ref " + L + "3", "ref " + C + "3", "sf:chart-style-0", "ref " + C + "6",
         "ref " + V + "3", "ref " + V + "4"] + ["ref " + P + str(k) for k in (28, 27, 41)] + \
        ["ref " + L + "2", "ref " + L + "6", "ref sf:liststyle-0", G + "4", G + "5", "ref " + P + "36"]
check([child_key(e) for e in styles] == order, "child order: %s" %
      [(i + 1, a, b) for i, (a, b) in enumerate(zip([child_key(e) for e in styles], order)) if a != b][:5])
all_styles = [e for e in styles.iter() if e.get(SF + "ident")]
check(len(all_styles) == 115, "%d styles" % len(all_styles))
kinds = {"paragraphstyle": (56, 38), "layoutstyle": (15, 5), "liststyle": (5, 2), "characterstyle": (1, 1),
         "cell-style": (9, 2), "vector-style": (13, 2), "tabular-style": (1, 1), "graphic-style": (6, 6),
         "connection-style": (1, 1), "chart-style": (1, 1), "chart-series-style": (6, 6), "workspace-style": (1, 1)}
for kind, (total, top) in kinds.items():
    got = [e for e in all_styles if local(e) == kind]
    check(len(got) == total, "%d %s styles, want %d" % (len(got), kind, total))
    check(sum(1 for e in got if e.getparent() is styles) == top, "%s defined at the top: want %d" % (kind, top))
ident = {e.get(SF + "ident"): e for e in all_styles}
for name, sid, parent in (("graphic-textbox-layout-style-default", L + "4", "layout-style-default"),
                          ("graphic-textbox-paragraph-style-default", P + "16", "paragraph-style-default"),
                          ("graphic-textbox-style-default", G + "0", None), ("graphic-shape-style-default", G + "2", None),
                          ("graphic-image-style-default", G + "3", None), ("tabular-default-style-id", "sf:tabular-style-0", None),
                          ("tabular-default-table-name-layout-style-id", L + "12", "layout-style-default"),
                          ("tabular-default-body-cell-style-id", C + "2", None),
                          ("tabular-default-border-vector-style-id", V + "7", None),
                          ("tabular-default-table-name-paragraph-style-id", P + "36", "paragraph-style-default"),
                          ("workspace-style", "ls:workspace-style-0", None), ("Series_0", "sf:chart-series-style-3", None)):
    e = ident.get(name)
    check(e is not None and e.get(ID) == sid and e.get(SF + "parent-ident") == parent, "%s: %s %s" % (
        name, e is not None and e.get(ID), e is not None and e.get(SF + "parent-ident")))
named = sorted(e.get(SF + "ident") for e in all_styles if e.get(SF + "name"))
check(len(named) == 10, "sf:name on %s" % named)
empty = sorted(e.get(SF + "ident") for e in all_styles if len(e) == 1 and len(e[0]) == 0)
check(empty == sorted(["character-style-null", "kSFTCellCommentListStyleID", "tabular-default-table-name-layout-style-id"]),
      "empty maps: %s" % empty)
counts = Counter((local(e), len(e[0])) for e in all_styles if local(e) == "paragraphstyle")
check(counts == Counter({("paragraphstyle", 54): 55, ("paragraphstyle", 7): 1}), "paragraph properties %s" % counts)
check(len(ident["tabular-default-style-id"][0]) == 39, "table style properties")
ws = ident["workspace-style"][0]
check([(local(p), p[0].get("{%s}number" % NS["sfa"])) for p in ws] == [
    ("LSWorkspaceCanvasScaleProperty", "1"), ("LSWorkspaceContentScaleProperty", "0.80214721"),
    ("LSWorkspacePaginagedProperty", "0"), ("LSWorkspacePageOrientationProperty", "0"),
    ("LSWorkspaceTopMarginProperty", "54"), ("LSWorkspaceLeftMarginProperty", "36"),
    ("LSWorkspaceRightMarginProperty", "36"), ("LSWorkspaceBottomMarginProperty", "54"),
    ("LSWorkspacePageNumberOrientationProperty", "0"), ("LSWorkspaceHeaderInsetProperty", "20"),
    ("LSWorkspaceFooterInsetProperty", "20"), ("LSWorkspaceUsePrinterMarginsProperty", "0"),
    ("LSWorkspaceStartPageNumberProperty", "1"), ("LSWorkspaceUseStartPageNumberProperty", "0")], "workspace values")
for e in all_styles:
    if local(e) == "chart-series-style":
        check(len(e[0]) == 89 and all(re.match(r"SFC\w+Property$", local(p)) for p in e[0]), "series properties")
    if local(e) == "chart-style":
        names = [local(p) for p in e[0]]
        check(len(names) == 153 and names[0] == "opacity" and names[-6:] == ["Series_%d" % k for k in range(6)],
              "chart properties")
widths = {ident[k].get(ID): [s.get(SF + "width") for s in ident[k].iter(SF + "stroke")] for k in ident
          if local(ident[k]) == "vector-style"}
check(sorted({w for v in widths.values() for w in v}) == ["0.34999999", "0.75"], "vector widths %s" % widths)
ids = numbered(root)
check(len(ids) == 737 and len(set(ids)) == 737, "%d identifiers, %d distinct" % (len(ids), len(set(ids))))
by_prefix = {}
for i in ids:
    p, n = i.rsplit("-", 1)
    by_prefix.setdefault(p, []).append(int(n))
check(len(by_prefix) == 35 and all(v == list(range(len(v))) for v in by_prefix.values()), "numbering per prefix")
seen = set()
for e in root.iter():
    if e.get(REF):
        check(e.get(REF) in seen, "forward reference %s" % e.get(REF))
    if e.get(ID):
        seen.add(e.get(ID))
default_ids = set(ids)
print("default style sheet: %d characters, %d elements, %d names, %d references" % (
    len(raw), sum(1 for _ in root.iter()) - 1, len({e.tag for e in root.iter()}) - 1,
    sum(1 for e in root.iter() if e.get(REF))))

# ---- the prototypes block
raw, root = wrap(sys.argv[2])
check([local(e) for e in root] == ["tabular-prototypes", "doc-info", "custom-cell-formats"], "top-level elements")
protos = root.findall(".//ls:tabular-prototype", NS)
want = [("Headers", "360", "142.5", "1", "1", "10", "5"), ("Basic", "288", "142.5", "2", "184.5", "10", "4"),
        ("Sums", "288", "159.5", "4", "371.25", "11", "4"), ("Plain", "288", "128.25", "2", "569.125", "9", "4"),
        ("Checklist", "359.921875", "142.5", "2", "716.125", "10", "2"),
        ("Sums Checklist", "359.921875", "159.5", "2", "876.125", "11", "3")]
got = []
for p in protos:
    g = p.find("ls:tabular-info/sf:geometry", NS)
    size, pos = g.find("sf:size", NS), g.find("sf:position", NS)
    grid = p.find(".//sf:grid", NS)
    A = "{%s}" % NS["sfa"]
    got.append((p.find("ls:prototype-name", NS).get(A + "string"), size.get(A + "w"), size.get(A + "h"),
                pos.get(A + "x"), pos.get(A + "y"), grid.get(SF + "numrows"), grid.get(SF + "numcols")))
check(got == want, "prototypes %s" % got)
cells = [Counter(local(c) for c in p.find(".//sf:datasource", NS)) for p in protos]
check(cells == [Counter(g=14), Counter(), Counter(f=4), Counter(), Counter(cb=9), Counter(cb=9, f=1)], "cells %s" % cells)
check([p.find(".//sf:tabular-model", NS).get(SF + "id") for p in protos] == [
    "93CB638A0B9224190023EECE00000000", "93CB638E0B92241B0023EECE00000000", "9C29EDBE0BA891C6002AAECF00000000",
    "93CB63960B9224220023EECE00000000", "93CB639A0B9224250023EECE00000000", "93CB639E0B9224280023EECE00000000"],
      "model ids")
check([len(p.find("ls:stylesheet/sf:styles", NS)) for p in protos] == [47] * 6, "47 entries per sheet")
check([sum(1 for e in p.find("ls:stylesheet/sf:styles", NS) if local(e).endswith("-ref")) for p in protos] == [23] * 6,
      "23 references per sheet")
check([len(p.find("ls:stylesheet/sf:anon-styles", NS)) for p in protos] == [13, 11, 12, 11, 12, 13], "anon entries")
check([e.get(ID) for e in root.iter(SF + "shadow") if e.get(ID)] == ["sf:shadow-12"] and
      [e.get(REF) for e in root.iter(SF + "shadow-ref")] == ["sf:shadow-12"] * 5, "shadows")
ids = numbered(root)
check(len(ids) == 856 and len(set(ids)) == 856, "%d prototype identifiers" % len(ids))
prefixes = {}
for i in ids:
    p, n = i.rsplit("-", 1)
    prefixes.setdefault(p, []).append(int(n))
check(len(prefixes) == 39 and all(v == list(range(v[0], v[0] + len(v))) for v in prefixes.values()), "prototype numbering")
allowed = set(ids)
check(all(e.get(REF) in allowed for e in root.iter() if e.get(REF)), "prototype references resolve")
ss = [e.get(SF + "s") for e in root.iter() if e.get(SF + "s")]
check(len(ss) == 42 and all(s in allowed for s in ss), "%d sf:s" % len(ss))
check(root.find("ls:doc-info/ls:LSFormattingPaperIDProperty/sf:string", NS).get("{%s}string" % NS["sfa"]) == "iso-a4",
      "paper")
check(not (default_ids & allowed), "blocks share identifiers: %s" % sorted(default_ids & allowed)[:5])
for generated in ["sf:geometry-21", "sf:pattern-225", "sf:tabular-model-7", "sf:tabular-style-new-1",
                  "sf:layoutstyle-new-23", "sf:external-text-wrap-6"]:
    check(generated not in default_ids and generated not in allowed, "%s is taken" % generated)
print("prototypes block: %d characters, %d elements, %d references" % (
    len(raw), sum(1 for _ in root.iter()) - 1, sum(1 for e in root.iter() if e.get(REF))))
for e in errors:
    print(e, file=sys.stderr)
sys.exit(1 if errors else 0)
PY

# Two documents of different modes carry the same blocks at their places.
mkdir -p "$work/tmp"
TMPDIR="$work/tmp" "$BIN" convert "$FIX/pictures_shapes.pdf" --to numbers --out "$work/one" > /dev/null 2>&1 || fail "convert"
TMPDIR="$work/tmp" "$BIN" convert "$FIX/text_table.pdf" --to numbers --numbers-one-sheet --numbers-content tables \
  --out "$work/two" > /dev/null 2>&1 || fail "convert, one sheet tables only"
/usr/bin/python3 - "$work/one/pictures_shapes.numbers" "$work/two/text_table.numbers" \
  "$SRC/resources/numbers/default-styles.xml" "$SRC/resources/numbers/tabular-prototypes.xml" <<'PY' || fail "blocks in documents"
import sys, zipfile
styles, protos = open(sys.argv[3], "rb").read(), open(sys.argv[4], "rb").read()
for doc in sys.argv[1:3]:
    x = zipfile.ZipFile(doc).read("index.xml")
    if b'<ls:stylesheet sfa:ID="SFSStylesheet-2">' + styles + b"<sf:anon-styles>" not in x:
        sys.exit("%s: the style sheet block is not in its place" % doc)
    if not x.endswith(b"</ls:workspace-array>" + protos + b"</ls:document>"):
        sys.exit("%s: the prototypes block is not in its place" % doc)
PY
[ $status -eq 0 ] && echo PASS
exit $status
