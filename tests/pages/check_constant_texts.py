#!/usr/bin/python3
"""Checks the three constant texts of the Pages documents.

    check_constant_texts.py DEFAULT_STYLES PROTOTYPES TABLE_STYLE

Prints one line per fault; exit status 1 when there is any. Run by
ConstantTextsTest.cpp on the texts the writer hands out.
"""
import re
import sys

from lxml import etree

NS = {"sf": "http://developer.apple.com/namespaces/sf", "sfa": "http://developer.apple.com/namespaces/sfa",
      "sl": "http://developer.apple.com/namespaces/sl", "xsi": "http://www.w3.org/2001/XMLSchema-instance"}
SF, SFA = "{%s}" % NS["sf"], "{%s}" % NS["sfa"]
faults = []


def fault(text):
    faults.append(text)


def parse(text, what):
    for line_break in ("\n", "\r"):
        if line_break in text:
            fault("%s: holds a line break" % what)
    if any(ord(c) > 127 for c in text):
        fault("%s: holds a character above ASCII" % what)
    wrapper = "<w %s>%s</w>" % (" ".join('xmlns:%s="%s"' % kv for kv in NS.items()), text)
    try:
        return etree.fromstring(wrapper.encode("ascii", "replace"))[0]
    except etree.XMLSyntaxError as err:
        fault("%s: not well-formed: %s" % (what, err))
        return None


def ref(kind, sid):
    return ("ref", kind, sid)


# The members of sf:styles in order: an ident, or a reference to an id.
PARA_REF, LIST_REF, CELL_REF, SERIES_REF = "paragraphstyle-ref", "liststyle-ref", "cell-style-ref", "chart-series-style-ref"
CHART_27 = ["Series_2_SFCBarSeriesValueParagraphStyleProperty", "Series_2_SFCPieSeriesValueParagraphStyleProperty",
            "Series_1_SFCAreaSeriesValueParagraphStyleProperty", "Series_5_SFCMixedSeriesValueParagraphStyleProperty",
            "Series_3_SFCMixedSeriesValueParagraphStyleProperty", "Series_1_SFCMixedSeriesValueParagraphStyleProperty",
            "SFCTrendlineRSquaredParagraphStyleProperty", "Series_4_SFCAreaSeriesValueParagraphStyleProperty",
            "SFCLegendParagraphStyleProperty", "Series_3_SFCLineSeriesValueParagraphStyleProperty",
            "Series_1_SFCBarSeriesValueParagraphStyleProperty", "Series_0_SFCAreaSeriesValueParagraphStyleProperty",
            "Series_1_SFCPieSeriesValueParagraphStyleProperty", "Series_4_SFCMixedSeriesValueParagraphStyleProperty",
            "Series_2_SFCMixedSeriesValueParagraphStyleProperty", "Series_0_SFCMixedSeriesValueParagraphStyleProperty",
            "Series_1_SFCLineSeriesValueParagraphStyleProperty", "SFCValueAxisTitleParagraphStyleProperty",
            "SFCTrendlineEquationParagraphStyleProperty", "SFCValueAxisY2ParagraphStyleProperty",
            "Series_3_SFCAreaSeriesValueParagraphStyleProperty", "Series_4_SFCPieSeriesValueParagraphStyleProperty",
            "SFCValueAxisY2TitleParagraphStyleProperty", "SFCValueAxisParagraphStyleProperty",
            "SFCCategoryAxisTitleParagraphStyleProperty", "SFCCategoryAxisParagraphStyleProperty",
            "Series_2_SFCLineSeriesValueParagraphStyleProperty"]
ORDER = ["tabular-default-%s-vector-style-id" % r for r in (
    "grl-3", "footer-body", "grl-2", "grl-1", "grl-0", "footer-border", "body", "header-border", "footer-separator",
    "grl-4", "border", "header-separator", "header-body")] + [
    "paragraph-style-3185", "section-style-0", "list-style-7", "graphic-connection-line-style-default", "list-style-4",
    "kSFTErrorWarningBubbleStyleID", "tabular-default-grl-3-cell-style-id", "list-style-1",
    ref(PARA_REF, "SFWPParagraphStyle-10"), "paragraph-style-37", "toc-paragraph-style-1", "character-style-0",
    "graphic-shape-style-default", "graphic-shape-style-default-5", "tabular-default-grl-1-cell-style-id",
    "graphic-shape-style-default-4", "tabular-default-body-cell-style-id", "paragraph-style-3187",
    "graphic-shape-style-default-3", "paragraph-style-3182", "tabular-default-footer-row-cell-style-id",
    "graphic-image-style-default", "paragraph-style-2", "graphic-shape-style-default-2",
    "tabular-default-grl-4-cell-style-id", "toc-paragraph-style-2", "paragraph-style-35",
    "graphic-textbox-style-default", "graphic-textbox-style-default-3", "graphic-textbox-style-default-1",
    "graphic-textbox-style-default-5", "graphic-textbox-style-default-7", "graphic-shape-style-default-1",
    "graphic-shape-style-default-9", "graphic-line-layout-style-default", "character-style-null",
    ref(LIST_REF, "SFWPListStyle-9"), "paragraph-style-3184", "graphic-shape-style-default-8",
    "kSLImportStylesHeadingStyleIdentifier", "graphic-movie-style-default", "graphic-movie-style-default-2",
    "graphic-movie-style-default-1", "tabular-default-style-id", ref(LIST_REF, "SFWPListStyle-4"),
    "graphic-shape-style-default-7", "toc-paragraph-style-default", "paragraph-style-33",
    ref("tocstyle-ref", "SLTOCParagraphStyle-3"), "paragraph-style-38", "character-style-2",
    "chart-paragraph-style-default"] + CHART_27 + [
    "graphic-shape-style-default-6", ref(PARA_REF, "SFWPParagraphStyle-18"),
    "Series_0_SFCBarSeriesValueParagraphStyleProperty", "Series_0_SFCPieSeriesValueParagraphStyleProperty",
    "paragraph-style-3186", "Series_0_SFCLineSeriesValueParagraphStyleProperty", "SFCChartTitleParagraphStyleProperty",
    "section-style-null", "Series_5_SFCBarSeriesValueParagraphStyleProperty",
    "Series_5_SFCPieSeriesValueParagraphStyleProperty", "Series_5_SFCLineSeriesValueParagraphStyleProperty",
    "toc-paragraph-style-4", ref(CELL_REF, "SFTCellStyle-6"), "paragraph-style-36", "Series_0",
    "graphic-image-style-default-2", "Series_2_SFCAreaSeriesValueParagraphStyleProperty", "graphic-line-style-default",
    "graphic-line-style-default-2", "graphic-line-style-default-1", "Series_3_SFCBarSeriesValueParagraphStyleProperty",
    "Series_3_SFCPieSeriesValueParagraphStyleProperty", "character-style-3", "Series_1", "layout-style-default",
    "graphic-textbox-layout-style-default", "graphic-shape-layout-style-default",
    ref("layoutstyle-ref", "SFWPLayoutStyle-12"), "chart-style-default", ref(SERIES_REF, "SFCSeriesStyle-2"),
    "layout-style-20", "graphic-image-style-default-1", "graphic-textbox-style-default-2",
    ref(SERIES_REF, "SFCSeriesStyle-5"), "graphic-textbox-style-default-4", "graphic-textbox-style-default-6",
    "graphic-textbox-style-default-8", ref(SERIES_REF, "SFCSeriesStyle-4"), "paragraph-style-3188",
    ref(CELL_REF, "SFTCellStyle-8"), "paragraph-style-3183", ref(SERIES_REF, "SFCSeriesStyle-3"),
    ref(CELL_REF, "SFTCellStyle-5"), "kSFWPFootnoteTextStyleIdentifier", ref(PARA_REF, "SFWPParagraphStyle-62"),
    "section-style-default", ref(CELL_REF, "SFTCellStyle-7"), ref(PARA_REF, "SFWPParagraphStyle-64"),
    ref(LIST_REF, "SFWPListStyle-7"), ref(PARA_REF, "SFWPParagraphStyle-11"), ref(PARA_REF, "SFWPParagraphStyle-63")]

FAMILIES = {"paragraphstyle": 59, "characterstyle": 5, "liststyle": 6, "tocstyle": 5, "sectionstyle": 3,
            "layoutstyle": 9, "graphic-style": 29, "connection-style": 1, "vector-style": 13, "cell-style": 9,
            "tabular-style": 1, "chart-style": 1, "chart-series-style": 6}

NESTED = {  # ident or id -> the top-level ident it stands inside
    "SFWPListStyle-4": "paragraph-style-3185", "SLTOCParagraphStyle-3": "paragraph-style-3185",
    "SFWPParagraphStyle-10": "paragraph-style-3185", "SFWPLayoutStyle-12": "kSFTErrorWarningBubbleStyleID",
    "SFWPParagraphStyle-11": "kSFTErrorWarningBubbleStyleID", "SFWPListStyle-7": "kSFTErrorWarningBubbleStyleID",
    "SFWPListStyle-9": "paragraph-style-2", "SFWPParagraphStyle-18": "graphic-line-layout-style-default",
    "SFTCellStyle-5": "tabular-default-style-id", "SFTCellStyle-6": "tabular-default-style-id",
    "SFTCellStyle-7": "tabular-default-style-id", "SFTCellStyle-8": "tabular-default-style-id",
    "SFCSeriesStyle-2": "chart-style-default", "SFCSeriesStyle-3": "chart-style-default",
    "SFCSeriesStyle-4": "chart-style-default", "SFCSeriesStyle-5": "chart-style-default",
    "SFWPParagraphStyle-62": "chart-style-default", "SFWPParagraphStyle-63": "chart-style-default",
    "SFWPParagraphStyle-64": "chart-style-default", "SFWPLayoutStyle-13": "tabular-default-grl-3-cell-style-id",
    "SFWPLayoutStyle-14": "tabular-default-body-cell-style-id", "SFWPLayoutStyle-16": "tabular-default-style-id",
    "SFWPParagraphStyle-12": "tabular-default-grl-3-cell-style-id"}

TABLE_PROPS = ["fill", "SFTDefaultHeaderSeparatorVectorStyleProperty", "SFTDefaultGroupingLevel0VectorStyleProperty",
               "SFTDefaultBodyCellStyleProperty", "SFTDefaultHeaderBodyVectorStyleProperty",
               "SFTDefaultFooterBodyVectorStyleProperty", "SFTDefaultBodyVectorStyleProperty",
               "SFTDefaultGroupingLevel3VectorStyleProperty", "SFTAutoResizeProperty",
               "SFTDefaultHeaderRowCellStyleProperty", "SFTDefaultGroupingRow4CellStyleProperty",
               "SFTDefaultFooterSeparatorVectorStyleProperty", "SFTDefaultGroupingLevel1VectorStyleProperty",
               "SFTDefaultGroupingRow3CellStyleProperty", "SFTDefaultGroupingLevel4VectorStyleProperty",
               "SFTDefaultGroupingRow2CellStyleProperty", "SFTDefaultHeaderColumnCellStyleProperty",
               "SFTDefaultGroupingRow1CellStyleProperty", "SFTDefaultGroupingLevel2VectorStyleProperty",
               "SFTDefaultGroupingRow0CellStyleProperty", "SFTDefaultFooterBorderVectorStyleProperty",
               "SFTDefaultFooterRowCellStyleProperty", "SFTDefaultHeaderBorderVectorStyleProperty",
               "SFTDefaultBorderVectorStyleProperty", "externalTextWrap"]
TABLE_REFS = ["SFTVectorStyle-11", "SFTVectorStyle-4", "SFTCellStyle-2", "SFTVectorStyle-12", "SFTVectorStyle-1",
              "SFTVectorStyle-6", "SFTVectorStyle-0", None, "SFTCellStyle-6", "SFTCellStyle-4", "SFTVectorStyle-8",
              "SFTVectorStyle-3", "SFTCellStyle-0", "SFTVectorStyle-9", "SFTCellStyle-5", "SFTCellStyle-8",
              "SFTCellStyle-1", "SFTVectorStyle-2", "SFTCellStyle-7", "SFTVectorStyle-5", "SFTCellStyle-3",
              "SFTVectorStyle-7", "SFTVectorStyle-10"]


def local(node):
    return etree.QName(node).localname


def by_ident(root, ident):
    found = root.xpath(".//*[@sf:ident=$i]", namespaces=NS, i=ident)
    return found[0] if found else None


def check_styles(styles):
    children = list(styles)
    if len(children) != 143:
        fault("sf:styles has %d children, not 143" % len(children))
    for place, (node, want) in enumerate(zip(children, ORDER)):
        if isinstance(want, tuple):
            _, kind, sid = want
            if local(node) != kind or node.get(SFA + "IDREF") != sid:
                fault("child %d: %s %s, not %s to %s" % (place, local(node), node.get(SFA + "IDREF"), kind, sid))
        elif node.get(SF + "ident") != want:
            fault("child %d: ident %s, not %s" % (place, node.get(SF + "ident"), want))
    for place in range(13):
        if children[place].get(SFA + "ID") != "SFTVectorStyle-%d" % place:
            fault("child %d has id %s" % (place, children[place].get(SFA + "ID")))
    counts = {}
    for node in styles.iter():
        if isinstance(node.tag, str) and node.tag.startswith(SF) and not local(node).endswith("-ref"):
            if local(node) in FAMILIES and node.getparent() is not None and (
                    node.getparent() is styles or node.getparent().getparent().tag == SF + "property-map" or
                    local(node.getparent().getparent()) == "property-map"):
                counts[local(node)] = counts.get(local(node), 0) + 1
    for family, want in FAMILIES.items():
        if counts.get(family, 0) != want:
            fault("%d %s definitions, not %d" % (counts.get(family, 0), family, want))
    idents = [n.get(SF + "ident") for n in styles.iter() if isinstance(n.tag, str) and n.get(SF + "ident")]
    repeated = sorted({i for i in idents if idents.count(i) > 1})
    if repeated:
        fault("idents repeat in sf:styles: %s" % repeated[:5])
    for inner, outer in NESTED.items():
        node = styles.xpath(".//*[@sfa:ID=$i]", namespaces=NS, i=inner)
        if not node:
            fault("%s is not defined" % inner)
            continue
        top = node[0]
        while top.getparent() is not styles:
            top = top.getparent()
        if top.get(SF + "ident") != outer:
            fault("%s stands in %s, not %s" % (inner, top.get(SF + "ident"), outer))
    shape = by_ident(styles, "graphic-shape-style-default")
    colour = shape.find(".//sf:fill/sf:color", NS) if shape is not None else None
    if colour is None or (colour.get(SFA + "r"), colour.get(SFA + "g"), colour.get(SFA + "b")) != (
            "0.40784314274787903", "0.63529413938522339", "0.18431372940540314"):
        fault("graphic-shape-style-default lacks its green fill")
    wrap = shape.find(".//sf:external-text-wrap", NS) if shape is not None else None
    if wrap is None or wrap.get(SF + "wrap-style") != "tight" or wrap.get(SF + "margin") != "12":
        fault("graphic-shape-style-default lacks its tight wrap")
    named = {"character-style-null": ("characterstyle", "None", None), "paragraph-style-32": ("paragraphstyle", "Body", "SFWPParagraphStyle-10"),
             "paragraph-style-default": ("paragraphstyle", "Free Form", "SFWPParagraphStyle-18"),
             "paragraph-style-33": ("paragraphstyle", "Heading 2", None),
             "section-style-0": ("sectionstyle", "Normal 2", "SFWPSectionStyle-6"),
             "layout-style-20": ("layoutstyle", "Normal 22", None), "layout-style-default": ("layoutstyle", "Normal", None),
             "tabular-default-body-cell-style-id": ("cell-style", None, "SFTCellStyle-2"),
             "tabular-default-border-vector-style-id": ("vector-style", None, "SFTVectorStyle-10")}
    for ident, (family, name, sid) in named.items():
        node = by_ident(styles, ident)
        if node is None or local(node) != family or (name and node.get(SF + "name") != name) or (
                sid and node.get(SFA + "ID") != sid):
            fault("%s is not the %s %s %s" % (ident, family, name, sid))
    if len(by_ident(styles, "character-style-null").find("sf:property-map", NS)) != 0:
        fault("character-style-null has properties")
    heading = by_ident(styles, "paragraph-style-33")
    if heading is None or heading.find(".//sf:fontName/sf:string", NS).get(SFA + "string") != "Helvetica-Bold":
        fault("Heading 2 is not Helvetica-Bold")
    body_cell = by_ident(styles, "tabular-default-body-cell-style-id")
    fmt = body_cell.find(".//sf:number-format", NS) if body_cell is not None else None
    if fmt is None or fmt.get(SF + "format-string") != "#,##0.###;-#,##0.###":
        fault("the body cell style lacks its number format")
    border = by_ident(styles, "tabular-default-border-vector-style-id")
    if border is None or border.find(".//sf:stroke", NS).get(SFA + "ID") != "SFRStroke-20":
        fault("the border vector style lacks its stroke SFRStroke-20")
    padding = styles.xpath(".//*[@sfa:ID='SFWPLayoutStyle-13']//sf:padding[@sf:left]", namespaces=NS)
    if not padding or padding[0].get(SF + "left") != "5" or padding[0].get(SFA + "ID") != "SFWPPadding-4":
        fault("SFWPLayoutStyle-13 lacks its padding of 5")


def check_table(table):
    if table.get(SF + "parent-ident") != "tabular-default-style-id" or table.get(SFA + "ID") != "SFTTableStyle-1":
        fault("the table style is not SFTTableStyle-1 under tabular-default-style-id")
    props = list(table.find("sf:property-map", NS))
    if [local(p) for p in props] != TABLE_PROPS:
        fault("table style properties: %s" % [local(p) for p in props])
        return
    for prop, want in zip(props[1:24], TABLE_REFS):
        got = prop[0].get(SFA + "IDREF") if len(prop) else None
        if want is not None and got != want:
            fault("%s names %s, not %s" % (local(prop), got, want))
    wrap = props[24][0]
    if (wrap.get(SF + "wrap-style"), wrap.get(SF + "floating-wrap-enabled"), wrap.get(SF + "floating-wrap-type")) != (
            "regular", "false", "neither"):
        fault("the table style's text wrap")


def check_document_order(prototypes, styles, table):
    seen = set()
    ids = []
    for part, root in (("prototypes", prototypes), ("styles", styles), ("table style", table)):
        for node in root.iter():
            if not isinstance(node.tag, str):
                continue
            target = node.get(SFA + "IDREF")
            if target is not None and target not in seen:
                fault("%s: IDREF %s names no earlier ID" % (part, target))
            sid = node.get(SFA + "ID")
            if sid is not None:
                if sid in seen:
                    fault("ID %s occurs twice" % sid)
                seen.add(sid)
                ids.append(sid)
    if "SFSStylesheet-2" in seen:
        fault("SFSStylesheet-2 is taken by a constant text")
    if not prototypes.xpath(".//*[@sfa:ID='SFRCIFilterDescriptor-0']", namespaces=NS):
        fault("SFRCIFilterDescriptor-0 is not defined in the prototypes")
    layouts = [int(m.group(1)) for m in (re.match(r"SFWPLayoutStyle-(\d+)$", i) for i in ids) if m]
    if max(layouts) != 16:
        fault("the highest SFWPLayoutStyle number is %d" % max(layouts))


def check_prototypes(prototypes):
    protos = prototypes.findall("sl:prototype", NS)
    names = [(p.get("{%s}name" % NS["sl"]), p.get("{%s}apl-pageset" % NS["sl"])) for p in protos]
    if names != [("Text Page", "true"), ("Blank", "true")]:
        fault("prototypes: %s" % names)
        return
    for proto, sheet, count, section in ((protos[0], "SFSStylesheet-0", 28, "section-style-10"),
                                         (protos[1], "SFSStylesheet-1", 22, "section-style-0")):
        stylesheet = proto.find("sf:stylesheet", NS)
        if stylesheet.get(SFA + "ID") != sheet or len(stylesheet.find("sf:styles", NS)) != count:
            fault("%s: style sheet %s with %d styles" % (sheet, stylesheet.get(SFA + "ID"),
                                                          len(stylesheet.find("sf:styles", NS))))
        sect = proto.find(".//sf:text-storage/sf:text-body/sf:section", NS)
        if sect is None or sect.get(SF + "style") != section:
            fault("%s: body section style" % sheet)
        if proto.find("sl:thumbnails/sf:data", NS) is None:
            fault("%s: no thumbnail entry" % sheet)
    paragraphs = protos[0].findall(".//sf:layout/sf:p", NS)
    if [p.get(SF + "style") for p in paragraphs] != ["paragraph-style-%d" % k for k in (38, 35, 32, 32, 33, 32, 32, 33, 32)]:
        fault("Text Page paragraphs: %s" % [p.get(SF + "style") for p in paragraphs])


def main(argv):
    texts = [open(path, encoding="ascii", errors="replace").read() for path in argv[1:4]]
    styles, prototypes, table = (parse(t, w) for t, w in zip(texts, ("default styles", "prototypes", "table style")))
    if styles is not None:
        check_styles(styles)
    if table is not None:
        check_table(table)
    if prototypes is not None:
        check_prototypes(prototypes)
    if None not in (styles, prototypes, table):
        check_document_order(prototypes, styles, table)
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
