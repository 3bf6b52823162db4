#!/usr/bin/python3
"""The three constant texts of every Pages '09 document we write.

resources/PagesRes/default_styles.xml      the document's named styles (sf:styles)
resources/PagesRes/section_prototypes.xml  the two page prototypes (sl:section-prototypes)
resources/PagesRes/table_style.xml         the table style "SFTTableStyle-1" (sf:tabular-style)

Each file is one line of ASCII XML without declaration or namespace
declarations: the document element of index.xml declares sf, sfa, sl and xsi.
The build embeds them into the Pages writers (pages/, pagesold/), so there is
one copy of each text in the project.

What the generated XML refers to is fixed here: the order, idents and ids of
the 143 members of sf:styles, which styles stand inside which, the styles the
writers name as parents and the table style's 25 properties. Property values
beyond those are chosen so that LibreOffice and libetonyek read the sheet.

Run from anywhere: /usr/bin/python3 tools/gen/make_pages_resources.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "resources", "PagesRes")


# ---------------------------------------------------------------- XML building blocks

def el(name, attrs=(), content=None):
    text = "<" + name + "".join(' %s="%s"' % kv for kv in attrs)
    if content is None:
        return text + "/>"
    return text + ">" + content + "</" + name + ">"


def f32(value):
    """A colour component as iWork writes it: the float32 value, 17 digits."""
    single = struct.unpack("f", struct.pack("f", value))[0]
    text = "%.17g" % single
    return text


def num(value, kind="f"):
    return el("sf:number", [("sfa:number", str(value)), ("sfa:type", kind)])


def prop(name, inner=None):
    return el("sf:" + name, (), inner)


NULL = "<sf:null/>"


def rgb(red, green, blue, alpha="1"):
    return el("sf:color", [("xsi:type", "sfa:calibrated-rgb-color-type"), ("sfa:r", red), ("sfa:g", green),
                           ("sfa:b", blue), ("sfa:a", alpha)])


def rgb255(red, green, blue):
    return rgb(f32(red / 255.0), f32(green / 255.0), f32(blue / 255.0))


def white(level="0", alpha="1"):
    return el("sf:color", [("xsi:type", "sfa:calibrated-white-color-type"), ("sfa:w", level), ("sfa:a", alpha)])


BLACK = white("0")


def pattern(kind):
    return el("sf:pattern", [("sf:phase", "0"), ("sf:type", kind)], "<sf:pattern/>")


def stroke(width, color, kind="solid", ident=None, cap="butt"):
    attrs = [("sf:miter-limit", "4"), ("sf:width", str(width)), ("sf:cap", cap), ("sf:join", "miter")]
    if ident:
        attrs.append(("sfa:ID", ident))
    return el("sf:stroke", attrs, color + pattern(kind))


def wrap(style, floating, attachment, kind, margin, threshold):
    return prop("externalTextWrap", el("sf:external-text-wrap", [
        ("sf:wrap-style", style), ("sf:floating-wrap-enabled", floating), ("sf:direction", "both"),
        ("sf:attachment-wrap-type", attachment), ("sf:floating-wrap-type", kind), ("sf:margin", str(margin)),
        ("sf:alpha-threshold", str(threshold))]))


def padding(value, ident=None):
    attrs = [("sf:left", str(value)), ("sf:top", str(value)), ("sf:right", str(value)), ("sf:bottom", str(value))]
    if ident:
        attrs.append(("sfa:ID", ident))
    return el("sf:padding", attrs)


def style(element, ident, name, sid, props, parent=None):
    attrs = []
    if ident:
        attrs.append(("sf:ident", ident))
    if name:
        attrs.append(("sf:name", name))
    if parent:
        attrs.append(("sf:parent-ident", parent))
    if sid:
        attrs.append(("sfa:ID", sid))
    return el(element, attrs, el("sf:property-map", (), "".join(props)))


def ref(element, sid):
    return el(element, [("sfa:IDREF", sid)])


# ---------------------------------------------------------------- identifiers

class Ids:
    """Hands out "prefix-n" with the numbers the fixed ids leave free."""

    def __init__(self, reserved):
        self.reserved = set(reserved)
        self.next = {}

    def take(self, prefix):
        number = self.next.get(prefix, 0)
        while "%s-%d" % (prefix, number) in self.reserved:
            number += 1
        self.next[prefix] = number + 1
        sid = "%s-%d" % (prefix, number)
        self.reserved.add(sid)
        return sid


# Fixed ids of the default sheet, and what the prototypes use, so the
# allocator of each text avoids the other's.
FIXED = ["SFTVectorStyle-%d" % k for k in range(13)] + ["SFTCellStyle-%d" % k for k in range(9)] + [
    "SFWPParagraphStyle-%d" % k for k in (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 18)] + [
    "SFWPParagraphStyle-%d" % k for k in range(23, 65)] + [
    "SFWPListStyle-%d" % k for k in (0, 1, 2, 3, 4, 7, 9)] + ["SLTOCParagraphStyle-%d" % k for k in (3, 4, 5)] + [
    "SFWPLayoutStyle-%d" % k for k in range(17)] + ["SFWPSectionStyle-6", "SFCSeriesStyle-0", "SFCSeriesStyle-1",
                                                  "SFCSeriesStyle-2", "SFCSeriesStyle-3", "SFCSeriesStyle-4",
                                                  "SFCSeriesStyle-5", "SFWPPadding-4", "SFRCIFilterDescriptor-0",
                                                  "SFSStylesheet-0", "SFSStylesheet-1", "SFSStylesheet-2",
                                                  "SFTTableStyle-1", "SFRStroke-20"]

# ---------------------------------------------------------------- property sets

PARAGRAPH_PROPS = [
    "alignment", "atsuFontFeatures", "baselineShift", "bold", "capitalization", "decimalTab", "defaultTabStops",
    "dropCap", "firstLineIndent", "firstTopicNumber", "followingParagraphStyle", "fontColor", "fontName",
    "fontSize", "hidden", "hyphenate", "italic", "keepLinesTogether", "keepWithNext", "kerning", "language",
    "leftIndent", "ligatures", "lineSpacing", "listStyle", "outline", "outlineColor", "outlineLevel",
    "outlineStyleType", "pageBreakBefore", "paragraphBorderType", "paragraphFill", "paragraphRuleOffset",
    "paragraphRuleWidth", "paragraphStroke", "rightIndent", "showInTOC", "spaceAfter", "spaceBefore", "strikethru",
    "strikethruColor", "strikethruWidth", "superscript", "tabs", "textBackground", "textShadow", "tocStyle",
    "tracking", "underline", "underlineColor", "underlineWidth", "widowControl", "word_strikethrough",
    "word_underline"]
# Chart paragraph styles leave these out (their text never flows in pages).
CHART_SKIPS = ["dropCap", "firstTopicNumber", "outlineStyleType", "paragraphBorderType"]


def para_props(values, skip=()):
    """Every paragraph property in the fixed order; those not given are empty."""
    out = []
    for name in PARAGRAPH_PROPS:
        if name in skip:
            continue
        out.append(prop(name, values.get(name)))
    return out


def string(value):
    return el("sf:string", [("sfa:string", value)])


def heading(font, size, level, following_ref, extra=None):
    values = {"fontName": prop_string(font), "bold": num(1, "c"), "keepWithNext": num(1, "c"),
              "outlineLevel": num(level, "i"), "showInTOC": num(1, "c"),
              "followingParagraphStyle": following_ref}
    if size:
        values["fontSize"] = num(size)
    if extra:
        values.update(extra)
    return values


def prop_string(value):
    return string(value)


def list_props(kind):
    """Nine levels: label types, geometries, label and text indents."""
    def array(items):
        return el("sf:array", (), el("sf:array-items", (), "".join(items)))

    if kind == "none":
        labels, label_ind, text_ind = ["0"] * 9, [0] * 9, [36 * k for k in range(9)]
    elif kind == "bullet":
        labels, label_ind, text_ind = ["1"] * 9, [18 * k for k in range(9)], [9] * 9
    else:
        labels, label_ind, text_ind = ["3"] * 9, [18 * k for k in range(9)], [18] * 9
    return [
        prop("labelTypes", array([num(x, "i") for x in labels])),
        prop("labelGeometries", array([el("sf:list-label-geometry", [("sf:align", "0"), ("sf:scale", "1"),
                                                                     ("sf:baseline-offset", "0")])
                                       for _ in range(9)])),
        prop("labelIndents", array([num(x) for x in label_ind])),
        prop("textIndents", array([num(x) for x in text_ind])),
    ]


def list_style(ident, name, sid, kind, parent=None, empty=False):
    return style("sf:liststyle", ident, name, sid, [] if empty else list_props(kind), parent)


LAYOUT_PROPS = ["padding", "verticalAlignment", "columns", "layoutMargins", "layoutContinuous",
                "followingLayoutStyle", "layoutParagraphStyle"]


def layout_props(values=None):
    values = values or {}
    out = []
    for name in LAYOUT_PROPS:
        out.append(prop(name, values.get(name, NULL if name in ("followingLayoutStyle", "layoutParagraphStyle")
                                          else None)))
    return out


# ---------------------------------------------------------------- default sheet

def default_styles():
    ids = Ids(FIXED)
    members = []

    def add(text):
        members.append(text)

    # Table vector styles, "SFTVectorStyle-0" .. "-12" in this order.
    vector_roles = ["grl-3", "footer-body", "grl-2", "grl-1", "grl-0", "footer-border", "body", "header-border",
                    "footer-separator", "grl-4", "border", "header-separator", "header-body"]
    stroke_ids = Ids(["SFRStroke-20"])
    stroke_ids.next["SFRStroke"] = 15
    for number, role in enumerate(vector_roles):
        width = 2 if role.startswith("grl") else 1
        sid_stroke = "SFRStroke-20" if role == "border" else stroke_ids.take("SFRStroke")
        props = [prop("SFTStrokeProperty", stroke(width, BLACK, "solid", sid_stroke)),
                 prop("SFTBackgroundProperty", num(0, "c")), prop("opacity", num(1))]
        add(style("sf:vector-style", "tabular-default-%s-vector-style-id" % role, None, "SFTVectorStyle-%d" % number,
                  props))

    body_ref = ref("sf:paragraphstyle-ref", "SFWPParagraphStyle-10")

    def body_style():
        values = {"listStyle": list_style("list-style-default", "None", "SFWPListStyle-4", "none"),
                  "language": NULL, "paragraphFill": NULL, "paragraphStroke": NULL, "underlineColor": NULL,
                  "strikethruColor": NULL, "outlineColor": NULL}
        return style("sf:paragraphstyle", "paragraph-style-32", "Body", "SFWPParagraphStyle-10", para_props(values))

    # Heading 6 carries Body, the list style None and TOC Heading 3.
    toc3 = style("sf:tocstyle", "toc-paragraph-style-3", "TOC Heading 3", "SLTOCParagraphStyle-3",
                 [prop("leftIndent", num(36))])
    add(style("sf:paragraphstyle", "paragraph-style-3185", "Heading 6", ids.take("SFWPParagraphStyle"),
              para_props(heading("Helvetica-Bold", None, 5, body_style(), {"tocStyle": toc3}))))
    add(style("sf:sectionstyle", "section-style-0", "Normal 2", "SFWPSectionStyle-6", section_props(False)))
    add(list_style("list-style-7", "Harvard", ids.take("SFWPListStyle"), "numbered"))
    add(style("sf:connection-style", "graphic-connection-line-style-default", "graphic-connection-line-style-default",
              ids.take("SFDConnectionStyle"), [prop("stroke", stroke(1, BLACK)), prop("opacity", num(1))]))
    add(list_style("list-style-4", "Legal", ids.take("SFWPListStyle"), "numbered"))
    # The error bubble of tables: a layout style with its paragraph style,
    # which holds its list style; its shadow is the prototypes' filter.
    err_list = list_style("kSFTErrorWarningListStyleID", None, "SFWPListStyle-7", "none", "list-style-default",
                          empty=True)
    err_para = style("sf:paragraphstyle", "kSFTErrorWarningParagraphStyleID", None, "SFWPParagraphStyle-11",
                     [prop("fontName", string("LucidaGrande")), prop("fontSize", num(11)),
                      prop("listStyle", err_list)], "paragraph-style-default")
    err_layout = style("sf:layoutstyle", "kSFTErrorWarningLayoutStyleID", None, "SFWPLayoutStyle-12",
                       [prop("padding", padding(4)), prop("layoutParagraphStyle", err_para)], "layout-style-default")
    add(style("sf:graphic-style", "kSFTErrorWarningBubbleStyleID", None, ids.take("SFDGraphicStyle"),
              [prop("layoutStyle", err_layout), prop("fill", rgb("1", "1", "0.8")),
               prop("shadow", ref("sf:core-image-filter-descriptor-ref", "SFRCIFilterDescriptor-0")),
               prop("stroke", stroke(1, BLACK, ident=stroke_ids.take("SFRStroke")))]))

    # Cell styles: all but the body one are grey and use "SFWPParagraphStyle-12".
    heading2_cell = style("sf:paragraphstyle", None, None, "SFWPParagraphStyle-12", [prop("alignment", num(2, "i"))],
                          "paragraph-style-33")
    number_format = el("sf:number-format", [("sf:format-type", "256"), ("sf:format-string", "#,##0.###;-#,##0.###"),
                                            ("sf:format-decimal-places", "2"), ("sfa:ID", ids.take("SFTNumberFormat"))])

    def cell_props(fill, layout, para_ref):
        return [prop("fill", fill), prop("opacity", num(1)), prop("SFTCellTextWrapProperty", num(1, "i")),
                prop("layoutStyle", layout), prop("paragraphStyle", para_ref)]

    grey = prop_fill = rgb255(176, 179, 178)
    layout13 = style("sf:layoutstyle", None, None, "SFWPLayoutStyle-13",
                     [prop("padding", padding(5, "SFWPPadding-4")), prop("layoutParagraphStyle", heading2_cell)],
                     "layout-style-default")
    add(style("sf:cell-style", "tabular-default-grl-3-cell-style-id", None, "SFTCellStyle-0",
              cell_props(grey, layout13, ref("sf:paragraphstyle-ref", "SFWPParagraphStyle-12"))))
    add(list_style("list-style-1", "Numbered List", ids.take("SFWPListStyle"), "numbered"))
    add(body_ref)
    add(style("sf:paragraphstyle", "paragraph-style-37", "Header &amp; Footer", ids.take("SFWPParagraphStyle"),
              para_props({"fontSize": num(10), "fontColor": BLACK})))
    add(style("sf:tocstyle", "toc-paragraph-style-1", "TOC Heading 1", "SLTOCParagraphStyle-4",
              [prop("leftIndent", num(0))]))
    add(style("sf:characterstyle", "character-style-0", "Emphasis", ids.take("SFWPCharacterStyle"),
              [prop("bold", num(1, "c"))]))

    def shape_props():
        return [wrap("tight", "false", "aligned", "directional", 12, 0), prop("stroke", stroke(1, BLACK)),
                prop("fill", rgb255(104, 162, 47)), prop("opacity", num(1))]

    def graphic(ident, name, parent, props):
        return style("sf:graphic-style", ident, name, ids.take("SFDGraphicStyle"), props, parent)

    def variant(base, number):
        return graphic("%s-%d" % (base, number), "%s %d" % (base, number + 1), base, [])

    add(graphic("graphic-shape-style-default", "graphic-shape-style-default", None, shape_props()))
    add(variant("graphic-shape-style-default", 5))
    add(style("sf:cell-style", "tabular-default-grl-1-cell-style-id", None, "SFTCellStyle-1",
              cell_props(grey, NULL, ref("sf:paragraphstyle-ref", "SFWPParagraphStyle-12"))))
    add(variant("graphic-shape-style-default", 4))
    layout14 = style("sf:layoutstyle", None, None, "SFWPLayoutStyle-14",
                     [prop("padding", padding(0)), prop("layoutParagraphStyle", body_ref)], "layout-style-default")
    add(style("sf:cell-style", "tabular-default-body-cell-style-id", None, "SFTCellStyle-2",
              [prop("fill", NULL), prop("opacity", num(1)), prop("SFTCellTextWrapProperty", num(0, "i")),
               prop("layoutStyle", layout14), prop("SFTCellStylePropertyFormatNumber", number_format),
               prop("paragraphStyle", body_ref)]))
    add(style("sf:paragraphstyle", "paragraph-style-3187", "Heading 8", ids.take("SFWPParagraphStyle"),
              para_props(heading("Helvetica-Bold", None, 7, body_ref))))
    add(variant("graphic-shape-style-default", 3))
    add(style("sf:paragraphstyle", "paragraph-style-3182", "Heading 3", ids.take("SFWPParagraphStyle"),
              para_props(heading("Helvetica-Bold", None, 2, body_ref))))
    add(style("sf:cell-style", "tabular-default-footer-row-cell-style-id", None, "SFTCellStyle-3",
              cell_props(grey, NULL, ref("sf:paragraphstyle-ref", "SFWPParagraphStyle-12"))))
    add(graphic("graphic-image-style-default", "graphic-image-style-default", None,
                [wrap("tight", "true", "unaligned", "directional", 12, 0.5),
                 prop("stroke", stroke(1, BLACK, "empty")), prop("fill", NULL), prop("opacity", num(1))]))
    bullet = style("sf:liststyle", "list-style-2", "Bullet", "SFWPListStyle-9", list_props("bullet"))
    add(style("sf:paragraphstyle", "paragraph-style-2", "Body Bullet", ids.take("SFWPParagraphStyle"),
              para_props({"listStyle": bullet, "followingParagraphStyle": body_ref})))
    add(variant("graphic-shape-style-default", 2))
    add(style("sf:cell-style", "tabular-default-grl-4-cell-style-id", None, "SFTCellStyle-4",
              cell_props(grey, NULL, ref("sf:paragraphstyle-ref", "SFWPParagraphStyle-12"))))
    add(style("sf:tocstyle", "toc-paragraph-style-2", "TOC Heading 2", "SLTOCParagraphStyle-5",
              [prop("leftIndent", num(18))]))
    add(style("sf:paragraphstyle", "paragraph-style-35", "Heading 1", ids.take("SFWPParagraphStyle"),
              para_props(heading("Helvetica-Bold", 18, 0, body_ref))))
    add(graphic("graphic-textbox-style-default", "graphic-textbox-style-default", None,
                [wrap("regular", "true", "aligned", "directional", 12, 0), prop("inlineWrapEnabled", num(1, "c")),
                 prop("stroke", stroke(1, BLACK, "empty")), prop("fill", NULL), prop("opacity", num(1))]))
    for number in (3, 1, 5, 7):
        add(variant("graphic-textbox-style-default", number))
    add(variant("graphic-shape-style-default", 1))
    add(variant("graphic-shape-style-default", 9))
    free_form = style("sf:paragraphstyle", "paragraph-style-default", "Free Form", "SFWPParagraphStyle-18",
                      para_props({"fontColor": BLACK, "listStyle": ref("sf:liststyle-ref", "SFWPListStyle-4"),
                                  "language": NULL, "paragraphFill": NULL, "paragraphStroke": NULL}))
    add(style("sf:layoutstyle", "graphic-line-layout-style-default", None, None,
              layout_props({"layoutParagraphStyle": free_form})))
    add(style("sf:characterstyle", "character-style-null", "None", ids.take("SFWPCharacterStyle"), []))
    add(ref("sf:liststyle-ref", "SFWPListStyle-9"))
    add(style("sf:paragraphstyle", "paragraph-style-3184", "Heading 5", ids.take("SFWPParagraphStyle"),
              para_props(heading("Helvetica-Bold", None, 4, body_ref))))
    add(variant("graphic-shape-style-default", 8))
    add(style("sf:characterstyle", "kSLImportStylesHeadingStyleIdentifier", None, ids.take("SFWPCharacterStyle"),
              [prop("fontName", string("LucidaGrande")), prop("fontSize", num(13)),
               prop("fontColor", white("0.5"))], "character-style-null"))
    add(graphic("graphic-movie-style-default", "graphic-movie-style-default", None,
                [wrap("tight", "true", "unaligned", "directional", 12, 0.5),
                 prop("stroke", stroke(1, BLACK, "empty")), prop("opacity", num(1))]))
    add(variant("graphic-movie-style-default", 2))
    add(variant("graphic-movie-style-default", 1))

    # The table's own style holds the cell styles of grouping level 2, the
    # header row, grouping level 0 and the header column.
    layout16 = style("sf:layoutstyle", None, None, "SFWPLayoutStyle-16",
                     [prop("padding", ref("sf:padding-ref", "SFWPPadding-4")),
                      prop("layoutParagraphStyle", ref("sf:paragraphstyle-ref", "SFWPParagraphStyle-12"))],
                     "layout-style-default")
    p12 = ref("sf:paragraphstyle-ref", "SFWPParagraphStyle-12")
    cell5 = style("sf:cell-style", "tabular-default-grl-2-cell-style-id", None, "SFTCellStyle-5",
                  cell_props(grey, NULL, p12))
    cell6 = style("sf:cell-style", "tabular-default-header-row-cell-style-id", None, "SFTCellStyle-6",
                  cell_props(grey, NULL, p12))
    cell7 = style("sf:cell-style", "tabular-default-grl-0-cell-style-id", None, "SFTCellStyle-7",
                  cell_props(grey, NULL, p12))
    cell8 = style("sf:cell-style", "tabular-default-header-column-cell-style-id", None, "SFTCellStyle-8",
                  cell_props(rgb255(220, 222, 221), layout16, p12))
    date_format = el("sf:date-format", [("sf:fmt", "M/d/yy h:mm a"), ("sfa:ID", ids.take("SFTDateTimeFormat"))])
    duration_format = el("sf:duration-format", [("sf:fmt", "hhh mmm sss"), ("sfa:ID", ids.take("SFTDurationFormat"))])
    add(style("sf:tabular-style", "tabular-default-style-id", None, ids.take("SFTTableStyle"), [
        prop("SFTTableNameStylePropertyInternal", None),
        prop("SFTShadowProperty", NULL),
        prop("SFTTableBandedCellFillProperty", white("0.92")),
        prop("SFTTableBandedRowsProperty", num(0, "c")),
        prop("SFTHeaderColumnRepeatsProperty", num(1, "c")),
        prop("SFTDefaultGroupingRow2CellStyleProperty", cell5),
        prop("SFTDefaultHeaderRowCellStyleProperty", cell6),
        prop("SFTDefaultGroupingRow0CellStyleProperty", cell7),
        prop("SFTDefaultHeaderColumnCellStyleProperty", cell8),
        prop("SFTDefaultBodyCellStyleProperty", ref("sf:cell-style-ref", "SFTCellStyle-2")),
        prop("SFTDefaultBorderVectorStyleProperty", ref("sf:vector-style-ref", "SFTVectorStyle-10")),
        prop("SFTDefaultBodyVectorStyleProperty", ref("sf:vector-style-ref", "SFTVectorStyle-6")),
        prop("SFTCellStylePropertyDateTimeFormat", date_format),
        prop("SFTCellStylePropertyDurationFormat", duration_format),
    ]).replace('<sf:SFTTableNameStylePropertyInternal/>',
               '<sf:SFTTableNameStylePropertyInternal>' + string("default") + '</sf:SFTTableNameStylePropertyInternal>')
        .replace('sf:ident="tabular-default-style-id"',
                 'sf:ident="tabular-default-style-id" sf:tabular-style-name-internal="default"'))
    add(ref("sf:liststyle-ref", "SFWPListStyle-4"))
    add(variant("graphic-shape-style-default", 7))
    add(style("sf:tocstyle", "toc-paragraph-style-default", "TOC", ids.take("SLTOCParagraphStyle"),
              [prop("leftIndent", num(0))]))
    add(style("sf:paragraphstyle", "paragraph-style-33", "Heading 2", ids.take("SFWPParagraphStyle"),
              para_props(heading("Helvetica-Bold", None, 1, body_ref))))
    add(ref("sf:tocstyle-ref", "SLTOCParagraphStyle-3"))
    add(style("sf:paragraphstyle", "paragraph-style-38", "Title", ids.take("SFWPParagraphStyle"),
              para_props(heading("Helvetica-Bold", 28, 0, body_ref))))
    add(style("sf:characterstyle", "character-style-2", "Underline", ids.take("SFWPCharacterStyle"),
              [prop("underline", num(1, "i"))]))

    chart_base = "chart-paragraph-style-default"
    add(style("sf:paragraphstyle", chart_base, None, ids.take("SFWPParagraphStyle"),
              para_props({"fontName": string("Helvetica"), "fontSize": num(9)}, CHART_SKIPS[:1])))

    def chart_para(ident, sid):
        return style("sf:paragraphstyle", ident, None, sid, para_props({}, CHART_SKIPS), chart_base)

    first_chart = ["Series_2_SFCBarSeriesValueParagraphStyleProperty",
                   "Series_2_SFCPieSeriesValueParagraphStyleProperty",
                   "Series_1_SFCAreaSeriesValueParagraphStyleProperty",
                   "Series_5_SFCMixedSeriesValueParagraphStyleProperty",
                   "Series_3_SFCMixedSeriesValueParagraphStyleProperty",
                   "Series_1_SFCMixedSeriesValueParagraphStyleProperty",
                   "SFCTrendlineRSquaredParagraphStyleProperty", "Series_4_SFCAreaSeriesValueParagraphStyleProperty",
                   "SFCLegendParagraphStyleProperty", "Series_3_SFCLineSeriesValueParagraphStyleProperty",
                   "Series_1_SFCBarSeriesValueParagraphStyleProperty",
                   "Series_0_SFCAreaSeriesValueParagraphStyleProperty",
                   "Series_1_SFCPieSeriesValueParagraphStyleProperty",
                   "Series_4_SFCMixedSeriesValueParagraphStyleProperty",
                   "Series_2_SFCMixedSeriesValueParagraphStyleProperty",
                   "Series_0_SFCMixedSeriesValueParagraphStyleProperty",
                   "Series_1_SFCLineSeriesValueParagraphStyleProperty", "SFCValueAxisTitleParagraphStyleProperty",
                   "SFCTrendlineEquationParagraphStyleProperty", "SFCValueAxisY2ParagraphStyleProperty",
                   "Series_3_SFCAreaSeriesValueParagraphStyleProperty",
                   "Series_4_SFCPieSeriesValueParagraphStyleProperty", "SFCValueAxisY2TitleParagraphStyleProperty",
                   "SFCValueAxisParagraphStyleProperty", "SFCCategoryAxisTitleParagraphStyleProperty",
                   "SFCCategoryAxisParagraphStyleProperty", "Series_2_SFCLineSeriesValueParagraphStyleProperty"]
    assert len(first_chart) == 27
    for number, ident in enumerate(first_chart):
        add(chart_para(ident, "SFWPParagraphStyle-%d" % (23 + number)))
    later_ids = iter([50, 51, 53, 54, 55, 56, 57, 59, 60, 61])

    def later_chart(ident):
        return chart_para(ident, "SFWPParagraphStyle-%d" % next(later_ids))

    add(variant("graphic-shape-style-default", 6))
    add(ref("sf:paragraphstyle-ref", "SFWPParagraphStyle-18"))
    add(later_chart("Series_0_SFCBarSeriesValueParagraphStyleProperty"))
    add(later_chart("Series_0_SFCPieSeriesValueParagraphStyleProperty"))
    add(style("sf:paragraphstyle", "paragraph-style-3186", "Heading 7", ids.take("SFWPParagraphStyle"),
              para_props(heading("Helvetica-Bold", None, 6, body_ref))))
    add(later_chart("Series_0_SFCLineSeriesValueParagraphStyleProperty"))
    add(later_chart("SFCChartTitleParagraphStyleProperty"))
    add(style("sf:sectionstyle", "section-style-null", "[Null]", ids.take("SFWPSectionStyle"), []))
    add(later_chart("Series_5_SFCBarSeriesValueParagraphStyleProperty"))
    add(later_chart("Series_5_SFCPieSeriesValueParagraphStyleProperty"))
    add(later_chart("Series_5_SFCLineSeriesValueParagraphStyleProperty"))
    add(style("sf:tocstyle", "toc-paragraph-style-4", "TOC Heading 4", ids.take("SLTOCParagraphStyle"),
              [prop("leftIndent", num(54))]))
    add(ref("sf:cell-style-ref", "SFTCellStyle-6"))
    add(style("sf:paragraphstyle", "paragraph-style-36", "Caption", ids.take("SFWPParagraphStyle"),
              para_props({"fontName": string("Helvetica-Oblique"), "fontSize": num(11), "italic": num(1, "c")})))
    add(series_style("Series_0", "SFCSeriesStyle-0", 0))
    add(graphic("graphic-image-style-default-2", "graphic-image-style-default 3", "graphic-image-style-default", []))
    add(later_chart("Series_2_SFCAreaSeriesValueParagraphStyleProperty"))
    add(graphic("graphic-line-style-default", "graphic-line-style-default", None,
                [prop("stroke", stroke(2, BLACK)), prop("headLineEnd", NULL), prop("tailLineEnd", NULL),
                 prop("opacity", num(1))]))
    add(variant("graphic-line-style-default", 2))
    add(variant("graphic-line-style-default", 1))
    add(later_chart("Series_3_SFCBarSeriesValueParagraphStyleProperty"))
    add(later_chart("Series_3_SFCPieSeriesValueParagraphStyleProperty"))
    add(style("sf:characterstyle", "character-style-3", "Strikethrough", ids.take("SFWPCharacterStyle"),
              [prop("strikethru", num(1, "i"))]))
    add(series_style("Series_1", "SFCSeriesStyle-1", 1))
    add(style("sf:layoutstyle", "layout-style-default", "Normal", "SFWPLayoutStyle-9", layout_props()))
    add(style("sf:layoutstyle", "graphic-textbox-layout-style-default", None, "SFWPLayoutStyle-10",
              layout_props({"layoutParagraphStyle": ref("sf:paragraphstyle-ref", "SFWPParagraphStyle-18")}),
              "layout-style-default"))
    add(style("sf:layoutstyle", "graphic-shape-layout-style-default", None, "SFWPLayoutStyle-11",
              layout_props({"padding": padding(8)}), "layout-style-default"))
    add(ref("sf:layoutstyle-ref", "SFWPLayoutStyle-12"))
    # The chart style holds the series styles of series 2 to 5 and three
    # chart paragraph styles.
    chart_props = [prop("SFC2DAreaFillProperty", NULL)]
    for series, sid in ((2, "SFCSeriesStyle-2"), (5, "SFCSeriesStyle-5"), (4, "SFCSeriesStyle-4"),
                        (3, "SFCSeriesStyle-3")):
        chart_props.append(prop("SFCSeriesStyle%d" % series, series_style("Series_%d" % series, sid, series)))
    chart_props.append(prop("SFCSeries4BarParagraphStyle", chart_para("Series_4_SFCBarSeriesValueParagraphStyleProperty",
                                                                      "SFWPParagraphStyle-62")))
    chart_props.append(prop("SFCSeries4LineParagraphStyle", chart_para(
        "Series_4_SFCLineSeriesValueParagraphStyleProperty", "SFWPParagraphStyle-63")))
    chart_props.append(prop("SFCSeries5AreaParagraphStyle", chart_para(
        "Series_5_SFCAreaSeriesValueParagraphStyleProperty", "SFWPParagraphStyle-64")))
    add(style("sf:chart-style", "chart-style-default", None, ids.take("SFCChartStyle"), chart_props))
    add(ref("sf:chart-series-style-ref", "SFCSeriesStyle-2"))
    add(style("sf:layoutstyle", "layout-style-20", "Normal 22", "SFWPLayoutStyle-15", layout_props()))
    add(graphic("graphic-image-style-default-1", "graphic-image-style-default 2", "graphic-image-style-default", []))
    add(variant("graphic-textbox-style-default", 2))
    add(ref("sf:chart-series-style-ref", "SFCSeriesStyle-5"))
    add(variant("graphic-textbox-style-default", 4))
    add(variant("graphic-textbox-style-default", 6))
    add(variant("graphic-textbox-style-default", 8))
    add(ref("sf:chart-series-style-ref", "SFCSeriesStyle-4"))
    add(style("sf:paragraphstyle", "paragraph-style-3188", "Heading 9", ids.take("SFWPParagraphStyle"),
              para_props(heading("Helvetica-Bold", None, 8, body_ref))))
    add(ref("sf:cell-style-ref", "SFTCellStyle-8"))
    add(style("sf:paragraphstyle", "paragraph-style-3183", "Heading 4", ids.take("SFWPParagraphStyle"),
              para_props(heading("Helvetica-Bold", None, 3, body_ref))))
    add(ref("sf:chart-series-style-ref", "SFCSeriesStyle-3"))
    add(ref("sf:cell-style-ref", "SFTCellStyle-5"))
    add(style("sf:paragraphstyle", "kSFWPFootnoteTextStyleIdentifier", "Footnote Text",
              ids.take("SFWPParagraphStyle"), para_props({"fontSize": num(10), "fontColor": BLACK})))
    add(ref("sf:paragraphstyle-ref", "SFWPParagraphStyle-62"))
    add(style("sf:sectionstyle", "section-style-default", "Normal", ids.take("SFWPSectionStyle"),
              section_props(True)))
    add(ref("sf:cell-style-ref", "SFTCellStyle-7"))
    add(ref("sf:paragraphstyle-ref", "SFWPParagraphStyle-64"))
    add(ref("sf:liststyle-ref", "SFWPListStyle-7"))
    add(ref("sf:paragraphstyle-ref", "SFWPParagraphStyle-11"))
    add(ref("sf:paragraphstyle-ref", "SFWPParagraphStyle-63"))
    assert len(members) == 143, len(members)
    return el("sf:styles", (), "".join(members))


def series_style(ident, sid, series):
    shades = [(0.40, 0.60, 0.18), (0.20, 0.40, 0.70), (0.80, 0.30, 0.20), (0.90, 0.70, 0.10), (0.50, 0.30, 0.60),
              (0.30, 0.60, 0.60)]
    red, green, blue = shades[series]
    return style("sf:chart-series-style", ident, None, sid,
                 [prop("SFC2DAreaFillProperty", rgb(f32(red), f32(green), f32(blue))),
                  prop("SFC2DColumnFillProperty", rgb(f32(red), f32(green), f32(blue)))])


def section_props(named):
    def master(name):
        return string(name) if named else string("")

    return [
        prop("SLSectionFirstPageIsDifferentProperty", num(0, "c")),
        prop("SLSectionLeftRightPagesAreDifferentProperty", num(0, "c")),
        prop("SLSectionInheritPreviousHeaderFooterProperty", num(1, "c")),
        prop("SLSectionPageNumberStartsAtProperty", num(1, "i")),
        prop("SLSectionPageNumberKindProperty", num(0, "i")),
        prop("SLSectionStartKindProperty", num(0, "i")),
        prop("SLSectionFirstPageHeaderProperty", master("SFWPDefaultFirstHeaderIdentifier")),
        prop("SLSectionFirstPageFooterProperty", master("SFWPDefaultFirstFooterIdentifier")),
        prop("SLSectionOddPageHeaderProperty", master("SFWPDefaultOddHeaderIdentifier")),
        prop("SLSectionOddPageFooterProperty", master("SFWPDefaultOddFooterIdentifier")),
        prop("SLSectionEvenPageHeaderProperty", master("SFWPDefaultEvenHeaderIdentifier")),
        prop("SLSectionEvenPageFooterProperty", master("SFWPDefaultEvenFooterIdentifier")),
        prop("SLSectionLayoutStyleProperty", NULL),
    ]


# ---------------------------------------------------------------- prototypes

def prototype_sheet(which, ids):
    """The styles of one prototype's own sheet, under the default idents."""
    text_page = which == "Text Page"
    lay = {"Text Page": iter([0, 1, 2, 3]), "Blank": iter([4, 5, 6, 7, 8])}[which]
    para = {"Text Page": iter([0, 1, 2, 3, 4, 5]), "Blank": iter([6, 7, 8, 9])}[which]
    lists = {"Text Page": iter([0, 1]), "Blank": iter([2, 3])}[which]

    def layout(ident, name, props, parent=None, numbered=True):
        sid = "SFWPLayoutStyle-%d" % next(lay) if numbered else None
        return style("sf:layoutstyle", ident, name, sid, props, parent)

    def paragraph(ident, name, values, parent=None):
        return style("sf:paragraphstyle", ident, name, "SFWPParagraphStyle-%d" % next(para), para_props(values),
                     parent)

    def graphic(ident, props):
        return style("sf:graphic-style", ident, ident, ids.take("SFDGraphicStyle"), props)

    items = {}
    items["list-style-default"] = list_style("list-style-default", "None", "SFWPListStyle-%d" % next(lists), "none")
    items["layout-style-default"] = layout("layout-style-default", "Normal", layout_props(), numbered=False)
    items["section-style-default"] = style("sf:sectionstyle", "section-style-default", "Normal",
                                           ids.take("SFWPSectionStyle"), section_props(True))
    err_list_id = "SFWPListStyle-%d" % next(lists)
    err_list = list_style("kSFTErrorWarningListStyleID", None, err_list_id, "none", "list-style-default", empty=True)
    items["kSFTErrorWarningListStyleID"] = err_list
    err_para_id = "SFWPParagraphStyle-%d" % next(para)
    err_para = style("sf:paragraphstyle", "kSFTErrorWarningParagraphStyleID", None, err_para_id,
                     [prop("fontName", string("LucidaGrande")), prop("fontSize", num(11)),
                      prop("listStyle", ref("sf:liststyle-ref", err_list_id))], "paragraph-style-default")
    err_layout_id = "SFWPLayoutStyle-%d" % (3 if text_page else 8)
    err_layout = style("sf:layoutstyle", "kSFTErrorWarningLayoutStyleID", None, err_layout_id,
                       [prop("padding", padding(4)), prop("layoutParagraphStyle", err_para)], "layout-style-default")
    shadow = (el("sf:core-image-filter-descriptor", [("sfa:ID", "SFRCIFilterDescriptor-0"),
                                                      ("sf:filterClassName", "SFIUDropShadow")])
              if text_page else ref("sf:core-image-filter-descriptor-ref", "SFRCIFilterDescriptor-0"))
    items["kSFTErrorWarningBubbleStyleID"] = style(
        "sf:graphic-style", "kSFTErrorWarningBubbleStyleID", None, ids.take("SFDGraphicStyle"),
        [prop("layoutStyle", err_layout), prop("fill", rgb("1", "1", "0.8")), prop("shadow", shadow)])
    items["graphic-textbox-layout-style-default"] = layout(
        "graphic-textbox-layout-style-default", None, layout_props({"padding": padding(0)}), "layout-style-default")
    items["section-style-10"] = style("sf:sectionstyle", "section-style-10", "Normal 8", ids.take("SFWPSectionStyle"),
                                      section_props(False))
    items["section-style-0"] = style("sf:sectionstyle", "section-style-0", "Normal 2", ids.take("SFWPSectionStyle"),
                                     section_props(False))
    items["toc-paragraph-style-1"] = style("sf:tocstyle", "toc-paragraph-style-1", "TOC Heading 1",
                                           ids.take("SLTOCParagraphStyle"), [prop("leftIndent", num(0))])
    items["toc-paragraph-style-2"] = style("sf:tocstyle", "toc-paragraph-style-2", "TOC Heading 2",
                                           ids.take("SLTOCParagraphStyle"), [prop("leftIndent", num(18))])
    items["toc-paragraph-style-3"] = style("sf:tocstyle", "toc-paragraph-style-3", "TOC Heading 3",
                                           ids.take("SLTOCParagraphStyle"), [prop("leftIndent", num(36))])
    items["section-style-null"] = style("sf:sectionstyle", "section-style-null", "[Null]",
                                        ids.take("SFWPSectionStyle"), [])
    items["graphic-shape-layout-style-default"] = layout(
        "graphic-shape-layout-style-default", None, layout_props({"padding": padding(4)}), "layout-style-default",
        numbered=False)
    items["graphic-image-style-default"] = graphic("graphic-image-style-default",
                                                   [prop("stroke", stroke(1, BLACK, "empty")), prop("fill", NULL)])
    items["layout-style-20"] = layout("layout-style-20", "Normal 22", layout_props())
    items["graphic-connection-line-style-default"] = style(
        "sf:connection-style", "graphic-connection-line-style-default", "graphic-connection-line-style-default",
        ids.take("SFDConnectionStyle"), [prop("stroke", stroke(1, BLACK))])
    items["graphic-shape-style-default"] = graphic("graphic-shape-style-default",
                                                   [prop("stroke", stroke(1, BLACK)),
                                                    prop("fill", rgb255(104, 162, 47))])
    free_form = paragraph("paragraph-style-default", "Free Form", {"fontColor": BLACK})
    items["graphic-line-layout-style-default"] = layout(
        "graphic-line-layout-style-default", None, layout_props(), "layout-style-default", numbered=False)
    items["paragraph-style-default"] = free_form
    items["graphic-textbox-style-default"] = graphic("graphic-textbox-style-default",
                                                     [prop("stroke", stroke(1, BLACK, "empty")), prop("fill", NULL)])
    items["graphic-movie-style-default"] = graphic("graphic-movie-style-default", [prop("stroke", stroke(1, BLACK,
                                                                                                        "empty"))])
    items["character-style-null"] = style("sf:characterstyle", "character-style-null", "None",
                                          ids.take("SFWPCharacterStyle"), [])
    items["graphic-line-style-default"] = graphic("graphic-line-style-default", [prop("stroke", stroke(2, BLACK))])
    body_id = "SFWPParagraphStyle-%d" % next(para)
    body = style("sf:paragraphstyle", "paragraph-style-32", "Body", body_id,
                 para_props({"listStyle": ref("sf:liststyle-ref", items_list_id(items))}))
    body_ref = ref("sf:paragraphstyle-ref", body_id)
    if text_page:
        items["paragraph-style-35"] = paragraph("paragraph-style-35", "Heading 1",
                                                heading("Helvetica-Bold", 18, 0, body))
        items["paragraph-style-38"] = paragraph("paragraph-style-38", "Title",
                                                heading("Helvetica-Bold", 28, 0, body_ref))
        items["paragraph-style-33"] = paragraph("paragraph-style-33", "Heading 2",
                                                heading("Helvetica-Bold", None, 1, body_ref))
        order = ["list-style-default", "layout-style-default", "section-style-default", "toc-paragraph-style-1",
                 "toc-paragraph-style-2", "graphic-textbox-layout-style-default", "section-style-10",
                 "toc-paragraph-style-3", "section-style-null", "graphic-shape-layout-style-default",
                 "graphic-image-style-default", "kSFTErrorWarningListStyleID", "kSFTErrorWarningBubbleStyleID",
                 "paragraph-style-35", "layout-style-20", "graphic-connection-line-style-default",
                 ref("sf:layoutstyle-ref", "SFWPLayoutStyle-3"), "graphic-shape-style-default",
                 "graphic-line-layout-style-default", "paragraph-style-default", "graphic-textbox-style-default",
                 "paragraph-style-38", "graphic-movie-style-default", "paragraph-style-33", "character-style-null",
                 "graphic-line-style-default", ref("sf:paragraphstyle-ref", err_para_id),
                 ref("sf:paragraphstyle-ref", body_id)]
    else:
        items["paragraph-style-32"] = body
        order = ["list-style-default", "layout-style-default", "section-style-default", "kSFTErrorWarningListStyleID",
                 "graphic-textbox-layout-style-default", "kSFTErrorWarningBubbleStyleID", "section-style-null",
                 "graphic-shape-layout-style-default", "graphic-image-style-default", "layout-style-20",
                 ref("sf:layoutstyle-ref", "SFWPLayoutStyle-8"), "section-style-0",
                 "graphic-connection-line-style-default", "graphic-shape-style-default",
                 "graphic-line-layout-style-default", "paragraph-style-default", "graphic-textbox-style-default",
                 "graphic-movie-style-default", ref("sf:paragraphstyle-ref", err_para_id), "character-style-null",
                 "graphic-line-style-default", "paragraph-style-32"]
    return "".join(x if x.startswith("<") else items[x] for x in order), len(order)


def items_list_id(items):
    text = items["list-style-default"]
    start = text.index('sfa:ID="') + len('sfa:ID="')
    return text[start:text.index('"', start)]


def thumbnails(number, size):
    path = "Templates/Blank.template/thumbs/PageCapThumbV2-%d.tiff" % number
    return el("sl:thumbnails", (), el("sf:size", [("sfa:w", "45"), ("sfa:h", "56")]) + el("sf:data", [
        ("sf:path", path), ("sf:displayname", path[path.index("thumbs/"):]), ("sf:resource-type", "1"),
        ("sf:sharable", "false"), ("sf:hfs-type", "1414088262"), ("sf:size", str(size)), ("sfa:ID", "SFEData-%d" % number)]))


def ghost(text, br_inside):
    return el("sf:ghost-text", (), text + ("<sf:br/>" if br_inside else ""))


def section_prototypes():
    ids = Ids(FIXED + ["SFDGraphicStyle-%d" % k for k in range(0, 100)])
    ids.next["SFDGraphicStyle"] = 100
    ids.next["SFWPSectionStyle"] = 20
    ids.next["SLTOCParagraphStyle"] = 20
    ids.next["SFWPCharacterStyle"] = 20
    ids.next["SFDConnectionStyle"] = 20
    out = []
    text_styles, text_count = prototype_sheet("Text Page", ids)
    assert text_count == 28
    paragraphs = [
        el("sf:p", [("sf:style", "paragraph-style-38")], ghost("Title of the Document", False) + "<sf:br/>"),
        el("sf:p", [("sf:style", "paragraph-style-35")], ghost("Heading", False) + "<sf:br/>"),
        el("sf:p", [("sf:style", "paragraph-style-32")], ghost("Body text of the page goes here.", True)),
        el("sf:p", [("sf:style", "paragraph-style-32")], "<sf:br/>"),
        el("sf:p", [("sf:style", "paragraph-style-33")], ghost("Subheading", False) + "<sf:br/>"),
        el("sf:p", [("sf:style", "paragraph-style-32")], ghost("More body text follows the subheading.", True)),
        el("sf:p", [("sf:style", "paragraph-style-32")], "<sf:br/>"),
        el("sf:p", [("sf:style", "paragraph-style-33")], ghost("Subheading", False) + "<sf:br/>"),
        el("sf:p", [("sf:style", "paragraph-style-32")], ghost("The last paragraph of body text.", False)),
    ]
    out.append(prototype("Text Page", "SFSStylesheet-0", text_styles, "section-style-10", "".join(paragraphs),
                         thumbnails(1, 10226)))
    blank_styles, blank_count = prototype_sheet("Blank", ids)
    assert blank_count == 22
    out.append(prototype("Blank", "SFSStylesheet-1", blank_styles, "section-style-0",
                         '<sf:p sf:style="paragraph-style-32"/>', thumbnails(2, 6298)))
    return el("sl:section-prototypes", (), "".join(out))


def prototype(name, sheet_id, styles, section_style, paragraphs, thumbs):
    sheet = el("sf:stylesheet", [("sfa:ID", sheet_id)], el("sf:styles", (), styles) + "<sf:anon-styles/>")
    body = el("sf:text-storage", [("sf:kind", "body")],
              el("sf:stylesheet-ref", [("sfa:IDREF", sheet_id)]) + el("sf:text-body", (), el(
                  "sf:section", [("sf:name", name), ("sf:style", section_style)],
                  el("sf:layout", [("sf:style", "layout-style-20")], paragraphs))))
    return el("sl:prototype", [("sl:name", name), ("sl:apl-pageset", "true")],
              sheet + "<sl:drawables/><sf:headers/><sf:footers/>" + body + thumbs)


# ---------------------------------------------------------------- table style

TABLE_REFS = [
    ("SFTDefaultHeaderSeparatorVectorStyleProperty", "v", 11), ("SFTDefaultGroupingLevel0VectorStyleProperty", "v", 4),
    ("SFTDefaultBodyCellStyleProperty", "c", 2), ("SFTDefaultHeaderBodyVectorStyleProperty", "v", 12),
    ("SFTDefaultFooterBodyVectorStyleProperty", "v", 1), ("SFTDefaultBodyVectorStyleProperty", "v", 6),
    ("SFTDefaultGroupingLevel3VectorStyleProperty", "v", 0), None,
    ("SFTDefaultHeaderRowCellStyleProperty", "c", 6), ("SFTDefaultGroupingRow4CellStyleProperty", "c", 4),
    ("SFTDefaultFooterSeparatorVectorStyleProperty", "v", 8), ("SFTDefaultGroupingLevel1VectorStyleProperty", "v", 3),
    ("SFTDefaultGroupingRow3CellStyleProperty", "c", 0), ("SFTDefaultGroupingLevel4VectorStyleProperty", "v", 9),
    ("SFTDefaultGroupingRow2CellStyleProperty", "c", 5), ("SFTDefaultHeaderColumnCellStyleProperty", "c", 8),
    ("SFTDefaultGroupingRow1CellStyleProperty", "c", 1), ("SFTDefaultGroupingLevel2VectorStyleProperty", "v", 2),
    ("SFTDefaultGroupingRow0CellStyleProperty", "c", 7), ("SFTDefaultFooterBorderVectorStyleProperty", "v", 5),
    ("SFTDefaultFooterRowCellStyleProperty", "c", 3), ("SFTDefaultHeaderBorderVectorStyleProperty", "v", 7),
    ("SFTDefaultBorderVectorStyleProperty", "v", 10)]


def table_style():
    props = [prop("fill", NULL)]
    for entry in TABLE_REFS:
        if entry is None:
            props.append(prop("SFTAutoResizeProperty", num(0, "c")))
            continue
        name, kind, number = entry
        if kind == "v":
            props.append(prop(name, ref("sf:vector-style-ref", "SFTVectorStyle-%d" % number)))
        else:
            props.append(prop(name, ref("sf:cell-style-ref", "SFTCellStyle-%d" % number)))
    props.append(wrap("regular", "false", "aligned", "neither", 12, 0))
    assert len(props) == 25
    return el("sf:tabular-style", [("sf:parent-ident", "tabular-default-style-id"), ("sfa:ID", "SFTTableStyle-1")],
              el("sf:property-map", (), "".join(props)))


def main():
    os.makedirs(OUT, exist_ok=True)
    texts = {"default_styles.xml": default_styles(), "section_prototypes.xml": section_prototypes(),
             "table_style.xml": table_style()}
    for name, text in texts.items():
        text.encode("ascii")
        assert "\n" not in text
        with open(os.path.join(OUT, name), "w", encoding="ascii") as out:
            out.write(text)
        print("%s: %d characters" % (name, len(text)))


if __name__ == "__main__":
    main()
