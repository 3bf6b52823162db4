#!/usr/bin/python3
"""Writes the two constant blocks of every Numbers document:

    resources/numbers/default-styles.xml      the built-in style sheet (sf:styles)
    resources/numbers/tabular-prototypes.xml  the table prototypes, the document
                                              information and the custom cell formats

    tools/gen/make_numbers_templates.py [OUTPUT_DIR]

Standard library only and deterministic: the same run gives the same bytes.
The data below is a transcription of what the writer's documents rely on: the
child order of sf:styles, every style's ident, identifier, parent and place
of definition, the property order of every style kind, and the values of the
styles the generated document names and of their roots.

Neutral choices where nothing is prescribed (each marked "choice:" below):
the chart, chart-series and chart-paragraph styles carry plain values of the
right kinds, in the numbers that keep the identifier counts; the cell
comment, line, connection-line and movie styles carry the values of the
text-box defaults; the prototypes' style values beyond the stated ones are
empty; the printer queue name is a fixed neutral word.

Form: no whitespace between tags, no text content, ASCII only, no "&",
attributes in ascending order of their qualified names, empty elements in
the short form, no namespace declaration.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "..", "resources", "numbers")


# ----------------------------------------------------------------- builders

class Ids:
    """sfa:ID numbers per prefix, handed out in document order."""

    def __init__(self, start=None):
        self.next = dict(start or {})

    def new(self, prefix):
        n = self.next.get(prefix, 0)
        self.next[prefix] = n + 1
        return "%s-%d" % (prefix, n)


def el(name, attrs=None, content=""):
    attrs = attrs or {}
    text = "<" + name + "".join(' %s="%s"' % (k, attrs[k]) for k in sorted(attrs))
    if content:
        return text + ">" + content + "</" + name + ">"
    return text + "/>"


def num(value, kind="f", array=False):
    a = {"sfa:number": value, "sfa:type": kind}
    if array:
        a["sfa:sfclass"] = "number"
    return el("sf:number", a)


def string(value):
    return el("sf:string", {"sfa:string": value})


def color(r, g, b, a="1"):
    return el("sf:color", {"sfa:r": r, "sfa:g": g, "sfa:b": b, "sfa:a": a, "sfa:sfclass": "color",
                           "xsi:type": "sfa:calibrated-rgb-color-type"})


def white(w, a="1"):
    return el("sf:color", {"sfa:w": w, "sfa:a": a, "sfa:sfclass": "color", "xsi:type": "sfa:calibrated-white-color-type"})


NULL = "<sf:null/>"
BLACK = ("0", "0", "0", "1")


def ref(kind, target):
    return el(kind + "-ref", {"sfa:IDREF": target})


def prop_map(order, values):
    """The property map of a style kind: every property in order, empty
    unless given."""
    unknown = set(values) - set(order)
    assert not unknown, unknown
    if not order:
        return "<sf:property-map/>"
    return el("sf:property-map", {}, "".join(el("sf:" + p, {}, values.get(p, "")) for p in order))


def style(kind, ids, ident, order, values, parent=None, name=None, extra=None, sid=None):
    """A style; its identifier is drawn before its content is built, so the
    caller passes a function for values that hold nested definitions."""
    sid = sid or ids.new(kind)
    a = {"sf:ident": ident, "sfa:ID": sid}
    if parent:
        a["sf:parent-ident"] = parent
    if name:
        a["sf:name"] = name
    a.update(extra or {})
    v = values() if callable(values) else values
    return el(kind, a, prop_map(order, v)), sid


# ------------------------------------------------------------- style kinds

PARAGRAPH = ("fontName fontSize fontColor bold italic capitalization underline underlineWidth underlineColor "
             "word_underline strikethru strikethruWidth strikethruColor word_strikethrough hidden outline "
             "outlineColor baselineShift kerning tracking superscript textBackground language textShadow ligatures "
             "atsuFontFeatures writingDirection firstLineIndent leftIndent rightIndent defaultTabStops tabs "
             "lineSpacing alignment spaceBefore spaceAfter keepLinesTogether keepWithNext pageBreakBefore "
             "widowControl hyphenate paragraphFill followingParagraphStyle listStyle firstTopicNumber decimalTab "
             "tocStyle showInTOC paragraphBorderType paragraphStroke paragraphRuleWidth paragraphRuleOffset "
             "outlineLevel outlineStyleType").split()
assert len(PARAGRAPH) == 54
COMMENT_PARAGRAPH = "fontName fontSize bold italic alignment keepLinesTogether listStyle".split()
CELL_LAYOUT = ["padding", "verticalAlignment"]
BOX_LAYOUT = ["layoutParagraphStyle", "padding", "columns", "verticalAlignment"]
ROOT_LAYOUT = ("layoutParagraphStyle layoutMargins padding minimumHorizontalInset columns verticalAlignment "
               "followingLayoutStyle layoutContinuous verticalText shrinkTextToFit").split()
LIST = ["listTextIndents", "listLabelIndents", "listLabelTypes", "listLabelGeometries"]
CELL = ("fill opacity SFTCellTextWrapProperty SFTCellStylePropertyLayoutStyle SFTCellStylePropertyParagraphStyle "
        "SFTCellStylePropertyNumberFormat SFTCellStylePropertyDateTimeFormat SFTCellStylePropertyDurationFormat "
        "SFTCellStylePropertyFormatType SFTCellStylePropertyImplicitFormatType").split()
VECTOR = ["opacity", "SFTStrokeProperty"]
BOX_GRAPHIC = "padding columns verticalAlignment verticalText fill stroke opacity externalTextWrap layoutStyle filters".split()
IMAGE_GRAPHIC = "fill stroke opacity externalTextWrap layoutStyle filters".split()
LINE_GRAPHIC = "padding verticalAlignment fill stroke opacity externalTextWrap layoutStyle filters".split()
MOVIE_GRAPHIC = ["opacity"]
COMMENT_GRAPHIC = "fill opacity layoutStyle filters".split()
CONNECTION = ("padding verticalAlignment fill stroke opacity externalTextWrap layoutStyle filters headOffset "
              "tailOffset").split()
GROUPING = ["SFTDefaultGroupingRow%dCellStyleProperty" % k for k in range(5)]
GROUPING_VECTORS = ["SFTDefaultGroupingLevel%dVectorStyleProperty" % k for k in range(5)]
TABLE = (["fill", "externalTextWrap", "SFTTableBandedRowsProperty", "SFTTableBandedCellFillProperty",
          "SFTDefaultBodyCellStyleProperty", "SFTDefaultHeaderRowCellStyleProperty",
          "SFTDefaultHeaderColumnCellStyleProperty", "SFTDefaultFooterRowCellStyleProperty"] + GROUPING +
         ["SFTDefaultHeaderBorderVectorStyleProperty", "SFTDefaultHeaderBodyVectorStyleProperty",
          "SFTDefaultHeaderSeparatorVectorStyleProperty", "SFTDefaultFooterBorderVectorStyleProperty",
          "SFTDefaultFooterSeparatorVectorStyleProperty", "SFTDefaultFooterBodyVectorStyleProperty",
          "SFTDefaultBodyVectorStyleProperty", "SFTDefaultBorderVectorStyleProperty"] + GROUPING_VECTORS +
         ["SFTHeaderRowRepeatsProperty", "SFTHeaderColumnRepeatsProperty", "SFTTableNameStylePropertyLayoutStyle",
          "SFTTableNameStylePropertyParagraphStyle", "SFTAutoResizeProperty", "SFTDefaultGeometryProperty",
          "SFTDefaultInlineGeometryProperty", "SFTDefaultRowCountProperty", "SFTDefaultColumnCountProperty",
          "SFTDefaultHeaderRowCountProperty", "SFTDefaultHeaderColumnCountProperty",
          "SFTDefaultFooterRowCountProperty", "SFTDefaultTableNameIsDisplayedProperty"])
assert len(TABLE) == 39
WORKSPACE = [("LSWorkspaceCanvasScaleProperty", "1", "f"), ("LSWorkspaceContentScaleProperty", "0.80214721", "f"),
             ("LSWorkspacePaginagedProperty", "0", "i"), ("LSWorkspacePageOrientationProperty", "0", "i"),
             ("LSWorkspaceTopMarginProperty", "54", "f"), ("LSWorkspaceLeftMarginProperty", "36", "f"),
             ("LSWorkspaceRightMarginProperty", "36", "f"), ("LSWorkspaceBottomMarginProperty", "54", "f"),
             ("LSWorkspacePageNumberOrientationProperty", "0", "i"), ("LSWorkspaceHeaderInsetProperty", "20", "f"),
             ("LSWorkspaceFooterInsetProperty", "20", "f"), ("LSWorkspaceUsePrinterMarginsProperty", "0", "i"),
             ("LSWorkspaceStartPageNumberProperty", "1", "i"), ("LSWorkspaceUseStartPageNumberProperty", "0", "i")]

ROOT_NULLS = ["underlineColor", "strikethruColor", "outlineColor", "textBackground", "language", "textShadow",
              "paragraphFill", "followingParagraphStyle", "listStyle", "tocStyle", "paragraphStroke"]

# choice: the chart series and chart style property names, of the stated form.
# The series value paragraph styles, in the order a series style holds them.
VALUE_KINDS = ("Pie", "Bar", "Area", "Line", "Mixed")
SERIES_KINDS = ["Area", "Bar", "Column", "Line", "Mixed", "Pie", "Scatter", "TwoAxis", "Stacked"]


def series_property_names():
    names = ["SFC%sSeriesValueParagraphStyleProperty" % k for k in VALUE_KINDS]
    names += ["SFC2D%sFillProperty" % k for k in ("Area", "Bar", "Column", "Mixed", "Pie", "TwoAxis")]
    names += ["SFC3D%sFillProperty" % k for k in ("Area", "Bar", "Column", "Pie", "Line")]
    names += ["SFC%s%sStrokeProperty" % (d, k) for d in ("2D", "3D") for k in SERIES_KINDS]
    names += ["SFCErrorBarLineEndProperty", "SFCErrorBarScatterLineEndProperty", "SFCSeriesValueLabelFormatProperty",
              "SFCSeriesLabelShadowProperty", "SFCSeriesLabelOpacityProperty", "SFCPieFormatTypeProperty",
              "SFCPieNumberFormatStringProperty", "SFCSeriesDateFormatProperty", "SFCSeriesDurationFormatProperty",
              "SFCSeriesFormatTypeProperty"]
    names += ["SFC%sShowValueLabelProperty" % k for k in SERIES_KINDS]
    names += ["SFC%sValueLabelPositionProperty" % k for k in SERIES_KINDS]
    names += ["SFC%sSymbolTypeProperty" % k for k in SERIES_KINDS]
    names += ["SFC%sSymbolSizeProperty" % k for k in SERIES_KINDS]
    names += ["SFC%sDataPointOpacityProperty" % k for k in SERIES_KINDS]
    names += ["SFCPieWedgeExplosionProperty", "SFCSeriesShadowTypeProperty", "SFCSeriesHiddenProperty", "SFCSeriesTrendlineTypeProperty",
              "SFCSeriesTrendlineOrderProperty", "SFCSeriesErrorBarTypeProperty"]
    names = names[:89]
    assert len(names) == 89 and len(set(names)) == 89, len(names)
    return names


def chart_property_names():
    names = ["opacity", "SFCNumberOfDefinedSeriesStylesProperty"]
    names += ["SFCValueAxis%sNumberFormatProperty" % k for k in ("", "Y2", "Percent")]
    names += ["SFCAxisDateFormatProperty", "SFCChartBackgroundStrokeProperty", "SFCSeriesColorsProperty",
              "SFCPieWedgeGroupingsProperty"]
    names += ["SFC3D%sProperty" % k for k in ("Rotation", "Scale", "LightPosition", "ViewPoint", "BevelScale",
                                               "ShadowOffset", "ChartScale")]
    names += ["SFC%sParagraphStyleProperty" % k for k in (
        "TrendlineEquation", "Legend", "ChartTitle", "CategoryAxisTitle", "TrendlineRSquared", "ValueAxisY2Title",
        "ValueAxis", "ValueAxisY2", "ValueAxisTitle", "CategoryAxis")]
    names += ["SFC%sShadowProperty" % k for k in ("Legend", "ChartTitle", "Axis", "Gridline", "Background")]
    names += ["SFC%sLightingPackageProperty" % k for k in ("Default", "Column", "Bar", "Area", "Line", "Pie")]
    parts = ["ValueAxis", "ValueAxisY2", "CategoryAxis", "Legend", "ChartTitle", "ChartBody", "Gridline",
             "MinorGridline", "TickMark", "Border", "Trendline"]
    for p in parts:
        for q in ("Show", "Opacity", "Position", "Spacing", "Width", "Style", "Count", "Scale", "Offset", "Visible"):
            names.append("SFC%s%sProperty" % (p, q))
    names = names[:147] + ["Series_%d" % k for k in range(6)]
    assert len(names) == 153 and len(set(names)) == 153, len(names)
    return names


# ------------------------------------------------------- the default sheet

def default_styles():
    ids = Ids()
    out = []          # children of sf:styles, in order
    made = {}         # ident -> sfa:ID

    def keep(text_and_id, ident):
        text, sid = text_and_id
        made[ident] = sid
        return text

    # --- value objects
    def stroke(width, pattern="solid", rgb=BLACK, cap="butt", dash=None):
        sid = ids.new("sf:stroke")
        pid = ids.new("sf:pattern")
        inner = "".join(el("sf:element", {"sf:val": v}) for v in dash) if dash else ""
        pat = el("sf:pattern", {"sf:phase": "0", "sf:type": pattern, "sfa:ID": pid},
                 el("sf:pattern", {}, inner) if inner else "<sf:pattern/>")
        return el("sf:stroke", {"sf:cap": cap, "sf:join": "miter", "sf:miter-limit": "4", "sf:width": width,
                                "sfa:ID": sid}, pat + color(*rgb))

    def padding(v):
        return el("sf:padding", {"sf:bottom": v, "sf:left": v, "sf:right": v, "sf:top": v,
                                 "sfa:ID": ids.new("sf:padding")})

    def wrap(floating="true", kind="directional", margin="0", style_="regular", alpha="0"):
        return el("sf:external-text-wrap", {"sf:alpha-threshold": alpha, "sf:attachment-wrap-type": "aligned",
                                            "sf:direction": "both", "sf:floating-wrap-enabled": floating,
                                            "sf:floating-wrap-type": kind, "sf:inline-wrap-enabled": "false",
                                            "sf:margin": margin, "sf:wrap-style": style_,
                                            "sfa:ID": ids.new("sf:external-text-wrap")})

    def mutable(content=""):
        return el("sf:mutable-array", {"sfa:ID": ids.new("sf:mutable-array")}, content)

    def array(values):
        return el("sf:array", {"sfa:ID": ids.new("sf:array")}, "".join(num(v, "d", True) for v in values))

    def shadow_null():
        return el("sf:shadow", {"sf:is-null": "true", "sfa:ID": ids.new("sf:shadow")})

    def shadow(angle="45", offset="1.8896551", opacity="0.31034482", radius="2", disabled="false"):
        sid = ids.new("sf:shadow")
        return el("sf:shadow", {"sf:angle": angle, "sf:disabled": disabled, "sf:offset": offset,
                                "sf:opacity": opacity, "sf:radius": radius, "sfa:ID": sid}, color(*BLACK))

    def number_format(currency="CNY", places="0", thousands="true", fmt="#,##0.###;-#,##0.###", kind="0"):
        return el("sf:number-format", {"sf:format-currency-code": currency, "sf:format-decimal-places": places,
                                       "sf:format-fraction-accuracy": "-1", "sf:format-negative-style": "0",
                                       "sf:format-show-thousands-separator": thousands, "sf:format-string": fmt,
                                       "sf:format-type": kind, "sf:format-use-accounting-style": "false",
                                       "sfa:ID": ids.new("sf:number-format")})

    def gradient(angle, c1, c2):
        gid = ids.new("sf:angle-gradient")
        sid = ids.new("sf:stops")
        s1 = el("sf:gradient-stop", {"sf:fraction": "0", "sf:inflection": "0.5", "sfa:ID": ids.new("sf:gradient-stop")},
                color(*c1))
        s2 = el("sf:gradient-stop", {"sf:fraction": "1", "sf:inflection": "0.5", "sfa:ID": ids.new("sf:gradient-stop")},
                color(*c2))
        return el("sf:angle-gradient", {"sf:angle": angle, "sf:opacity": "1", "sf:type": "linear", "sfa:ID": gid},
                  el("sf:stops", {"sfa:ID": sid}, s1 + s2))

    def list_arrays(text_indents, label_indents, first_type_ref=False):
        """The four list properties of nine levels."""
        types = []
        if first_type_ref:
            tid = ids.new("sf:list-label-typeinfo")
            types = [el("sf:list-label-typeinfo", {"sf:type": "none", "sfa:ID": tid})] + [
                ref("sf:list-label-typeinfo", tid)] * 8
        else:
            types = [el("sf:list-label-typeinfo", {"sf:type": "none", "sfa:ID": ids.new("sf:list-label-typeinfo")})
                     for _ in range(9)]
        v = {"listTextIndents": text_indents(), "listLabelIndents": label_indents()}
        v["listLabelTypes"] = mutable("".join(types))
        v["listLabelGeometries"] = mutable("".join(
            el("sf:list-label-geometry", {"sf:align": "left", "sf:offset": "0", "sf:scale": "1",
                                          "sf:scale-with-text": "true", "sfa:ID": ids.new("sf:list-label-geometry")})
            for _ in range(9)))
        return v

    def nulls(names):
        return {p: NULL for p in names}

    cell_nulls = [n for n in ROOT_NULLS if n != "textShadow"]
    array0 = {}

    def para(ident, values, parent="paragraph-style-default", order=PARAGRAPH, name=None):
        return keep(style("sf:paragraphstyle", ids, ident, order, values, parent=parent, name=name), ident)

    def cell_para(ident, bold, shadow_maker):
        def values():
            v = nulls(cell_nulls)
            if bold:
                v.update({"fontName": string("Helvetica-Bold"), "bold": num("1", "i")})
            v.update({"fontSize": num("10"), "alignment": num("4", "i")})
            v["textShadow"] = shadow_maker()
            return v
        return para(ident, values)

    def chart_para(ident):
        return para(ident, {"fontSize": num("13"), "alignment": num("2", "i")}, parent="chart-paragraph-style-default")

    def layout(ident, order, values, parent="layout-style-default", name=None):
        return keep(style("sf:layoutstyle", ids, ident, order, values, parent=parent, name=name), ident)

    def cell_layout(ident, pad):
        return layout(ident, CELL_LAYOUT, lambda: {"padding": padding(pad)})

    def liststyle(ident, values, parent="list-style-default", order=LIST):
        return keep(style("sf:liststyle", ids, ident, order, values, parent=parent), ident)

    def cell_style(ident, fill, wrap_, layout_, para_):
        def values():
            v = {"fill": fill, "opacity": num("1"), "SFTCellTextWrapProperty": num(wrap_, "i")}
            v["SFTCellStylePropertyLayoutStyle"] = layout_()
            v["SFTCellStylePropertyParagraphStyle"] = para_()
            v["SFTCellStylePropertyNumberFormat"] = number_format()
            v["SFTCellStylePropertyDateTimeFormat"] = el("sf:date-format", {"sf:fmt": "MMM d, y h:mm a",
                                                                            "sfa:ID": ids.new("sf:date-format")})
            v["SFTCellStylePropertyDurationFormat"] = el("sf:duration-format", {"sf:fmt": "hhh mmm sss",
                                                                                "sfa:ID": ids.new("sf:duration-format")})
            v["SFTCellStylePropertyFormatType"] = num("255", "i")
            v["SFTCellStylePropertyImplicitFormatType"] = num("255", "i")
            return v
        return keep(style("sf:cell-style", ids, ident, CELL, values), ident)

    def vector_style(ident, width):
        return keep(style("sf:vector-style", ids, ident, VECTOR,
                          lambda: {"opacity": num("1"), "SFTStrokeProperty": stroke(width)}), ident)

    header_fill = color("0.69019621610641479", "0.70196086168289185", "0.69803911447525024")
    column_fill = color("0.83000355958938599", "0.82997870445251465", "0.82999277114868164")
    THIN, WIDE = "0.34999999", "0.75"

    # choice: chart series content, the same kinds in every series.
    def series(ident, index, defined, fills):
        """A chart series style; the value paragraph styles of the kinds in
        `defined` are defined inside it, the others named by reference."""
        def values():
            v = {}
            names = series_property_names()
            for prop, kind in zip(names[:5], VALUE_KINDS):
                para_ident = "%s_SFC%sSeriesValueParagraphStyleProperty" % (ident, kind)
                v[prop] = chart_para(para_ident) if kind in defined else ref("sf:paragraphstyle", made[para_ident])
            for prop, (c1, c2) in zip(names[5:11], fills):
                v[prop] = gradient("4.7123889923095703", c1, c2)
            for prop in names[11:16]:
                v[prop] = el("sf:texture-fill", {"sfa:ID": ids.new("sf:texture-fill")},
                             el("sf:fillname", {"sfa:string": "Fill"}) + el("sf:seriesname", {"sfa:string": ident}) +
                             el("sf:texturesetid", {"sfa:string": "Bright"}))
            for k, prop in enumerate(names[16:34]):
                v[prop] = stroke("4" if k == 3 else "1", rgb=fills[0][1])
            for prop in names[34:36]:
                lid = ids.new("sf:line-end")
                v[prop] = el("sf:line-end", {"sf:filled": "false", "sf:identifier": "line", "sf:scale": "1",
                                             "sfa:ID": lid},
                             el("sf:path", {"sfa:ID": ids.new("NSBezierPath"),
                                            "sfa:path": "M 0.000000 0.000000 L 6.000000 0.000000"}) +
                             el("sf:end-point", {"sfa:x": "0", "sfa:y": "0"}))
            v[names[36]] = number_format(kind="255")
            v[names[37]] = ref("sf:shadow", "sf:shadow-0")
            v[names[38]] = num("1")
            for prop in names[44:54]:
                v[prop] = num("0", "i")
            v["SFCPieFormatTypeProperty"] = num("258", "i")
            v["SFCPieNumberFormatStringProperty"] = string("#,##0%;-#,##0%")
            v["SFCSeriesDateFormatProperty"] = string("M/d/yy")
            v["SFCSeriesDurationFormatProperty"] = string("hhh mmm sss")
            v["SFCSeriesFormatTypeProperty"] = num("255", "i")
            return v
        return keep(style("sf:chart-series-style", ids, ident, series_property_names(), values, name=ident,
                          extra={"sf:seriesIndex": str(index)}), ident)

    def cell_shadow():
        return shadow(disabled="true")

    green = (("0.37529423832893372", "0.71423977613449097", "0.19628405570983887", "1"),
             ("0.06177782267332077", "0.47138708829879761", "0.12690891325473785", "1"))
    palette = [green, (("0.2", "0.4", "0.8", "1"), ("0.1", "0.2", "0.5", "1")),
               (("0.9", "0.6", "0.1", "1"), ("0.6", "0.3", "0.05", "1")),
               (("0.8", "0.2", "0.2", "1"), ("0.5", "0.1", "0.1", "1")),
               (("0.5", "0.5", "0.5", "1"), ("0.3", "0.3", "0.3", "1")),
               (("0.6", "0.3", "0.7", "1"), ("0.35", "0.15", "0.45", "1"))]

    def fills(k):
        return [palette[k]] * 6

    # 1 to 15
    out.append(cell_para("tabular-default-footer-cell-paragraph-style-id", True, shadow_null))
    out.append(chart_para("SFCTrendlineEquationParagraphStyleProperty"))

    def line_para():
        def values():
            v = nulls([n for n in ROOT_NULLS if n not in ("listStyle", "textShadow")])
            v.update({"fontSize": num("11"), "outlineStyleType": num("1", "i"), "textShadow": cell_shadow()})
            v["listStyle"] = liststyle("graphic-line-list-style-default", lambda: list_arrays(
                lambda: mutable("".join(num("0", "d", True) for _ in range(9))),
                lambda: array([str(18 * k) for k in range(9)])))
            array0["id"] = "sf:array-0"
            return v
        return para("graphic-line-paragraph-style-default", values)
    out.append(line_para())
    for ident in ("Series_4_SFCBarSeriesValueParagraphStyleProperty", "Series_4_SFCPieSeriesValueParagraphStyleProperty",
                  "Series_4_SFCMixedSeriesValueParagraphStyleProperty",
                  "Series_2_SFCMixedSeriesValueParagraphStyleProperty", "SFCLegendParagraphStyleProperty",
                  "Series_0_SFCMixedSeriesValueParagraphStyleProperty", "Series_0_SFCBarSeriesValueParagraphStyleProperty",
                  "Series_0_SFCPieSeriesValueParagraphStyleProperty"):
        out.append(chart_para(ident))
    out.append(cell_para("tabular-default-header-row-cell-paragraph-style-id", True, cell_shadow))
    out.append(cell_para("tabular-default-header-col-cell-paragraph-style-id", True, cell_shadow))
    out.append(chart_para("Series_1_SFCBarSeriesValueParagraphStyleProperty"))
    out.append(chart_para("Series_1_SFCPieSeriesValueParagraphStyleProperty"))
    # 16 to 22
    out.append(liststyle("kSFTCellCommentListStyleID", {}, order=[]))
    out.append(layout("graphic-line-layout-style-default", BOX_LAYOUT, lambda: {
        "layoutParagraphStyle": ref("sf:paragraphstyle", made["graphic-line-paragraph-style-default"]),
        "padding": padding("4")}))
    out.append(cell_layout("tabular-default-body-cell-layout-style-id", "0"))
    out.append(keep(style("sf:characterstyle", ids, "character-style-null", [], {}, name="None"), "character-style-null"))
    out.append(cell_style("tabular-default-header-row-cell-style-id", header_fill, "1",
                          lambda: cell_layout("tabular-default-header-row-cell-layout-style-id", "4"),
                          lambda: ref("sf:paragraphstyle", made["tabular-default-header-row-cell-paragraph-style-id"])))
    out.append(cell_style("tabular-default-footer-row-cell-style-id", NULL, "1",
                          lambda: cell_layout("tabular-default-footer-cell-layout-style-id", "4"),
                          lambda: ref("sf:paragraphstyle", made["tabular-default-footer-cell-paragraph-style-id"])))
    out.append(keep(style("ls:workspace-style", ids, "workspace-style", [w[0] for w in WORKSPACE],
                          {w[0]: num(w[1], w[2]) for w in WORKSPACE}, name="workspace-style"), "workspace-style"))
    # 23, 24
    out.append(chart_para("SFCChartTitleParagraphStyleProperty"))

    def textbox_style():
        def values():
            v = {"padding": padding("4"), "fill": NULL, "stroke": stroke("1", "empty"), "opacity": num("1"),
                 "externalTextWrap": wrap()}

            def layout_values():
                def para_values():
                    p = nulls([n for n in ROOT_NULLS if n not in ("listStyle", "textShadow")])
                    p.update({"fontSize": num("11"), "outlineStyleType": num("1", "i")})
                    p["listStyle"] = liststyle("graphic-textbox-list-style-default", lambda: list_arrays(
                        lambda: mutable("".join(num("0", "d", True) for _ in range(9))),
                        lambda: ref("sf:array", array0["id"])))
                    return p
                return {"layoutParagraphStyle": para("graphic-textbox-paragraph-style-default", para_values),
                        "padding": padding("0")}
            v["layoutStyle"] = layout("graphic-textbox-layout-style-default", BOX_LAYOUT, layout_values)
            v["filters"] = mutable()
            return v
        return keep(style("sf:graphic-style", ids, "graphic-textbox-style-default", BOX_GRAPHIC, values),
                    "graphic-textbox-style-default")
    out.append(textbox_style())
    # 25 to 34
    for ident in ("Series_5_SFCBarSeriesValueParagraphStyleProperty", "Series_5_SFCPieSeriesValueParagraphStyleProperty",
                  "SFCCategoryAxisTitleParagraphStyleProperty", "Series_5_SFCLineSeriesValueParagraphStyleProperty",
                  "Series_5_SFCAreaSeriesValueParagraphStyleProperty"):
        out.append(chart_para(ident))
    out.append(para("paragraph-style-default", nulls(ROOT_NULLS), parent=None, name="Free Form"))
    for k in range(4):
        out.append(cell_para("tabular-default-grl-%d-cell-paragraph-style-id" % k, True, cell_shadow))
    # 35 to 38
    out.append(vector_style("tabular-default-footer-border-vector-style-id", THIN))
    out.append(series("Series_1", 1, ("Area", "Line", "Mixed"), fills(1)))
    out.append(series("Series_4", 4, ("Area", "Line"), fills(4)))
    out.append(vector_style("tabular-default-header-border-vector-style-id", THIN))
    # 39 to 44
    out.append(liststyle("list-style-default", lambda: list_arrays(
        lambda: array([str(36 * k) for k in range(9)]), lambda: array(["0"] * 9), first_type_ref=True), parent=None))
    out.append(ref("sf:liststyle", made["graphic-textbox-list-style-default"]))

    def shape_layout_values():
        def para_values():
            p = {"fontColor": color("1", "0.99997437000274658", "0.99999123811721802"), "alignment": num("2", "i"),
                 "textShadow": shadow()}
            p["listStyle"] = liststyle("graphic-shape-list-style-default", lambda: list_arrays(
                lambda: mutable("".join(num("0", "d", True) for _ in range(9))),
                lambda: ref("sf:array", array0["id"])))
            return p
        return {"layoutParagraphStyle": para("graphic-shape-paragraph-style-default", para_values),
                "padding": padding("4"), "verticalAlignment": num("1", "i")}
    out.append(layout("graphic-shape-layout-style-default", BOX_LAYOUT, shape_layout_values))
    out.append(ref("sf:paragraphstyle", made["graphic-textbox-paragraph-style-default"]))
    out.append(para("kSFTCellCommentParagraphStyleID", lambda: {
        "fontName": string("LucidaGrande"), "fontSize": num("11"), "keepLinesTogether": num("1", "i"),
        "listStyle": ref("sf:liststyle", made["kSFTCellCommentListStyleID"])}, order=COMMENT_PARAGRAPH))

    def table_style():
        def values():
            v = {"fill": color("1", "1", "1"), "externalTextWrap": wrap(kind="neither", margin="12"),
                 "SFTTableBandedRowsProperty": num("1", "i"),
                 "SFTTableBandedCellFillProperty": color("0.950003981590271", "0.94997555017471313",
                                                         "0.94999170303344727")}
            v["SFTDefaultBodyCellStyleProperty"] = cell_style(
                "tabular-default-body-cell-style-id", NULL, "0",
                lambda: ref("sf:layoutstyle", made["tabular-default-body-cell-layout-style-id"]),
                lambda: cell_para("tabular-default-body-cell-paragraph-style-id", False, cell_shadow))
            v["SFTDefaultHeaderRowCellStyleProperty"] = ref("sf:cell-style", made["tabular-default-header-row-cell-style-id"])
            v["SFTDefaultHeaderColumnCellStyleProperty"] = cell_style(
                "tabular-default-header-column-cell-style-id", column_fill, "1",
                lambda: cell_layout("tabular-default-header-col-cell-layout-style-id", "4"),
                lambda: ref("sf:paragraphstyle", made["tabular-default-header-col-cell-paragraph-style-id"]))
            v["SFTDefaultFooterRowCellStyleProperty"] = ref("sf:cell-style", made["tabular-default-footer-row-cell-style-id"])
            for k in range(5):
                para_ = (lambda k=k: ref("sf:paragraphstyle", made["tabular-default-grl-%d-cell-paragraph-style-id" % k])) \
                    if k < 4 else (lambda: cell_para("tabular-default-grl-4-cell-paragraph-style-id", True, cell_shadow))
                v[GROUPING[k]] = cell_style("tabular-default-grl-%d-cell-style-id" % k, header_fill, "1",
                                            lambda k=k: cell_layout("tabular-default-grl-%d-cell-layout-style-id" % k, "4"),
                                            para_)
            roles = [("SFTDefaultHeaderBorderVectorStyleProperty", "header-border", None),
                     ("SFTDefaultHeaderBodyVectorStyleProperty", "header-body", THIN),
                     ("SFTDefaultHeaderSeparatorVectorStyleProperty", "header-separator", WIDE),
                     ("SFTDefaultFooterBorderVectorStyleProperty", "footer-border", None),
                     ("SFTDefaultFooterSeparatorVectorStyleProperty", "footer-separator", WIDE),
                     ("SFTDefaultFooterBodyVectorStyleProperty", "footer-body", THIN),
                     ("SFTDefaultBodyVectorStyleProperty", "body", THIN),
                     ("SFTDefaultBorderVectorStyleProperty", "border", THIN)]
            for prop, role, width in roles:
                ident = "tabular-default-%s-vector-style-id" % role
                v[prop] = ref("sf:vector-style", made[ident]) if width is None else vector_style(ident, width)
            for k in range(5):
                v[GROUPING_VECTORS[k]] = vector_style("tabular-default-grl-%d-vector-style-id" % k, WIDE)
            v["SFTHeaderRowRepeatsProperty"] = num("0", "i")
            v["SFTHeaderColumnRepeatsProperty"] = num("0", "i")
            v["SFTTableNameStylePropertyLayoutStyle"] = layout("tabular-default-table-name-layout-style-id", [], {})

            def name_para():
                p = nulls(cell_nulls)
                p.update({"alignment": num("2", "i"), "spaceAfter": num("6"), "textShadow": cell_shadow()})
                return p
            v["SFTTableNameStylePropertyParagraphStyle"] = para("tabular-default-table-name-paragraph-style-id", name_para)
            v["SFTAutoResizeProperty"] = num("1", "i")
            gid = ids.new("sf:geometry")
            v["SFTDefaultGeometryProperty"] = el("sf:geometry", {"sfa:ID": gid},
                                                 el("sf:naturalSize", {"sfa:h": "125", "sfa:w": "288"}) +
                                                 el("sf:size", {"sfa:h": "125", "sfa:w": "288"}) +
                                                 el("sf:position", {"sfa:x": "0", "sfa:y": "0"}))
            v["SFTDefaultInlineGeometryProperty"] = ref("sf:geometry", gid)
            for prop, value in (("SFTDefaultRowCountProperty", "5"), ("SFTDefaultColumnCountProperty", "5"),
                                ("SFTDefaultHeaderRowCountProperty", "1"), ("SFTDefaultHeaderColumnCountProperty", "0"),
                                ("SFTDefaultFooterRowCountProperty", "0"),
                                ("SFTDefaultTableNameIsDisplayedProperty", "0")):
                v[prop] = num(value, "i")
            return v
        return keep(style("sf:tabular-style", ids, "tabular-default-style-id", TABLE, values, name="Default",
                          extra={"sf:tabular-style-name-internal": "default"}), "tabular-default-style-id")
    out.append(table_style())
    # 45 to 52
    for k in (9, 10, 11, 12):
        out.append(ref("sf:layoutstyle", "sf:layoutstyle-%d" % k))
    out.append(series("Series_3", 3, VALUE_KINDS, fills(3)))
    for k in (7, 8, 4):
        out.append(ref("sf:layoutstyle", "sf:layoutstyle-%d" % k))
    # 53 to 63
    out.append(chart_para("SFCTrendlineRSquaredParagraphStyleProperty"))
    out.append(chart_para("SFCValueAxisY2TitleParagraphStyleProperty"))
    out.append(series("Series_0", 0, ("Area", "Line"), fills(0)))
    for k in (11, 12, 2, 5, 9, 10):
        out.append(ref("sf:vector-style", "sf:vector-style-%d" % k))
    for k in (45, 44):
        out.append(ref("sf:paragraphstyle", "sf:paragraphstyle-%d" % k))
    # 64 to 76
    out.append(chart_para("SFCValueAxisParagraphStyleProperty"))
    out.append(para("chart-paragraph-style-default", dict(nulls(ROOT_NULLS), fontSize=num("13"),
                                                          alignment=num("2", "i")), parent=None))
    out.append(chart_para("Series_2_SFCBarSeriesValueParagraphStyleProperty"))
    out.append(chart_para("Series_2_SFCPieSeriesValueParagraphStyleProperty"))
    for k in (32, 29, 34):
        out.append(ref("sf:paragraphstyle", "sf:paragraphstyle-%d" % k))
    out.append(chart_para("SFCValueAxisY2ParagraphStyleProperty"))
    for k in (38, 37):
        out.append(ref("sf:paragraphstyle", "sf:paragraphstyle-%d" % k))
    out.append(chart_para("SFCValueAxisTitleParagraphStyleProperty"))
    for k in (6, 8):
        out.append(ref("sf:vector-style", "sf:vector-style-%d" % k))
    # 77 to 79: movie, shape, picture
    out.append(keep(style("sf:graphic-style", ids, "graphic-movie-style-default", MOVIE_GRAPHIC,
                          {"opacity": num("1")}), "graphic-movie-style-default"))

    def shape_style():
        def values():
            v = {"padding": padding("4"), "verticalAlignment": num("1", "i"), "fill": NULL,
                 "stroke": stroke("1", "empty"), "opacity": num("1"), "externalTextWrap": wrap(),
                 "layoutStyle": ref("sf:layoutstyle", made["graphic-shape-layout-style-default"])}
            info = ids.new("sf:core-image-filter-info")
            desc = ids.new("sf:core-image-filter-descriptor")
            v["filters"] = mutable(el("sf:core-image-filter-info", {"filter_visibility": "false", "sfa:ID": info},
                                      el("sf:core-image-filter-descriptor", {"sf:filterClassName": "SFIUDropShadow",
                                                                             "sfa:ID": desc}) +
                                      el("sf:overrides", {}, el("sf:inputColor", {}, color(*BLACK)) +
                                         el("sf:inputAngle", {}, num("90", array=True)) +
                                         el("sf:inputOpacity", {}, num("0.5", array=True)) +
                                         el("sf:inputDistance", {}, num("2", array=True)) +
                                         el("sf:inputRadius", {}, num("3", array=True)))))
            return v
        return keep(style("sf:graphic-style", ids, "graphic-shape-style-default", BOX_GRAPHIC, values),
                    "graphic-shape-style-default")
    out.append(shape_style())
    out.append(keep(style("sf:graphic-style", ids, "graphic-image-style-default", IMAGE_GRAPHIC, lambda: {
        "fill": NULL, "stroke": stroke("1", "empty"), "opacity": num("1"), "externalTextWrap": wrap(),
        "layoutStyle": NULL, "filters": mutable()}), "graphic-image-style-default"))
    # 80 to 88
    for k in (4, 5, 7, 8, 2):
        out.append(ref("sf:cell-style", "sf:cell-style-%d" % k))
    out.append(layout("layout-style-default", ROOT_LAYOUT, nulls(["layoutParagraphStyle", "followingLayoutStyle"]),
                      parent=None))
    out.append(ref("sf:vector-style", "sf:vector-style-7"))
    out.append(series("Series_5", 5, ("Mixed",), fills(5)))
    out.append(keep(style("sf:connection-style", ids, "graphic-connection-line-style-default", CONNECTION, lambda: {
        "padding": padding("4"), "verticalAlignment": num("1", "i"), "fill": NULL, "stroke": stroke("0.5"),
        "opacity": num("1"), "externalTextWrap": wrap(), "layoutStyle": NULL, "filters": NULL,
        "headOffset": num("0"), "tailOffset": num("0")}), "graphic-connection-line-style-default"))
    # 89 to 102
    out.append(chart_para("Series_2_SFCLineSeriesValueParagraphStyleProperty"))
    out.append(chart_para("Series_2_SFCAreaSeriesValueParagraphStyleProperty"))
    for k in (35, 31, 30, 52, 40, 39):
        out.append(ref("sf:paragraphstyle", "sf:paragraphstyle-%d" % k))
    out.append(chart_para("SFCCategoryAxisParagraphStyleProperty"))
    out.append(layout("kSFTCellCommentLayoutStyleID", ROOT_LAYOUT, {}))
    out.append(ref("sf:liststyle", "sf:liststyle-4"))
    out.append(series("Series_2", 2, (), fills(2)))
    out.append(ref("sf:layoutstyle", "sf:layoutstyle-3"))
    out.append(ref("sf:cell-style", "sf:cell-style-3"))

    # 103: choice: the chart style's values.
    def chart_values():
        names = chart_property_names()
        v = {"opacity": num("1"), "SFCNumberOfDefinedSeriesStylesProperty": num("6", "i")}
        for prop in names[2:5]:
            v[prop] = number_format(places="65534", thousands="false", fmt="#,##0.###;-#,##0.###")
        v["SFCAxisDateFormatProperty"] = string("M/d/yy h:mm a")
        v["SFCChartBackgroundStrokeProperty"] = stroke("1")
        v["SFCSeriesColorsProperty"] = array(["0", "1", "2", "3", "4", "5"])
        v["SFCPieWedgeGroupingsProperty"] = el("sf:set", {"sfa:ID": ids.new("sf:set")})
        for k, prop in enumerate(names[9:16]):
            v[prop] = el("sf:vector3d", {"sf:x": "0", "sf:y": "0", "sf:z": str(k), "sfa:ID": ids.new("sf:vector3d")})
        for prop in names[16:26]:
            v[prop] = ref("sf:paragraphstyle", made[prop])
        for prop in names[26:31]:
            v[prop] = ref("sf:shadow", "sf:shadow-0")
        for prop, package in zip(names[31:37], ("Default", "Soft Light", "Medium Left", "Default", "Default",
                                                "Default")):
            v[prop] = string(package)
        for prop in names[37:147]:
            v[prop] = num("1" if prop.endswith("ShowProperty") or prop.endswith("OpacityProperty") else "0",
                          "i" if not prop.endswith("OpacityProperty") else "f")
        for k in range(6):
            v["Series_%d" % k] = ref("sf:chart-series-style", made["Series_%d" % k])
        return v
    out.append(keep(style("sf:chart-style", ids, "chart-style-default", chart_property_names(), chart_values),
                    "chart-style-default"))
    # 104 to 115
    out.append(ref("sf:cell-style", "sf:cell-style-6"))
    for k in (3, 4):
        out.append(ref("sf:vector-style", "sf:vector-style-%d" % k))
    for k in (28, 27, 41):
        out.append(ref("sf:paragraphstyle", "sf:paragraphstyle-%d" % k))
    for k in (2, 6):
        out.append(ref("sf:layoutstyle", "sf:layoutstyle-%d" % k))
    out.append(ref("sf:liststyle", "sf:liststyle-0"))
    out.append(keep(style("sf:graphic-style", ids, "graphic-line-style-default", LINE_GRAPHIC, lambda: {
        "padding": padding("4"), "verticalAlignment": num("1", "i"), "fill": NULL, "stroke": stroke("0.5"),
        "opacity": num("1"), "externalTextWrap": wrap(),
        "layoutStyle": ref("sf:layoutstyle", made["graphic-line-layout-style-default"]),
        "filters": mutable()}), "graphic-line-style-default"))
    out.append(keep(style("sf:graphic-style", ids, "kSFTCellCommentStyleID", COMMENT_GRAPHIC, lambda: {
        "fill": gradient("1.5707963705062866",
                         ("0.98418563604354858", "0.92395651340484619", "0.3821711540222168", "0.95999999999999996"),
                         ("0.98508149385452271", "0.96862077713012695", "0.6747133731842041", "0.95999999999999996")),
        "opacity": num("1"), "layoutStyle": ref("sf:layoutstyle", made["kSFTCellCommentLayoutStyleID"]),
        "filters": mutable(el("sf:core-image-filter-info", {"filter_visibility": "false",
                                                            "sfa:ID": ids.new("sf:core-image-filter-info")},
                              ref("sf:core-image-filter-descriptor", "sf:core-image-filter-descriptor-0") +
                              el("sf:overrides", {}, el("sf:inputColor", {}, color(*BLACK)) +
                                 el("sf:inputAngle", {}, num("90", array=True)) +
                                 el("sf:inputOpacity", {}, num("0.3", array=True)) +
                                 el("sf:inputDistance", {}, num("2", array=True)) +
                                 el("sf:inputRadius", {}, num("2", array=True)))))}), "kSFTCellCommentStyleID"))
    out.append(ref("sf:paragraphstyle", "sf:paragraphstyle-36"))
    assert len(out) == 115, len(out)
    return el("sf:styles", {}, "".join(out)), made, ids


EXPECTED_DEFAULT_IDS = {
    "ls:workspace-style": 1, "NSBezierPath": 12, "sf:angle-gradient": 37, "sf:array": 4, "sf:cell-style": 9,
    "sf:characterstyle": 1, "sf:chart-series-style": 6, "sf:chart-style": 1, "sf:connection-style": 1,
    "sf:core-image-filter-descriptor": 1, "sf:core-image-filter-info": 2, "sf:date-format": 9,
    "sf:duration-format": 9, "sf:external-text-wrap": 6, "sf:geometry": 1, "sf:gradient-stop": 74,
    "sf:graphic-style": 6, "sf:layoutstyle": 15, "sf:line-end": 12, "sf:list-label-geometry": 36,
    "sf:list-label-typeinfo": 28, "sf:liststyle": 5, "sf:mutable-array": 16, "sf:number-format": 18,
    "sf:padding": 16, "sf:paragraphstyle": 56, "sf:pattern": 127, "sf:set": 1, "sf:shadow": 12, "sf:stops": 37,
    "sf:stroke": 127, "sf:tabular-style": 1, "sf:texture-fill": 30, "sf:vector-style": 13, "sf:vector3d": 7,
}


# ------------------------------------------------------- the prototypes

PROTOTYPES = [
    # name, size (w, h), position, rows, cols, header rows, header cols, footer rows, widths, heights, thumbnail
    ("Headers", ("360", "142.5"), ("1", "1"), 10, 5, 1, 1, 0, ["72"] * 5, ["14.25"] * 10, "4098"),
    ("Basic", ("288", "142.5"), ("2", "184.5"), 10, 4, 1, 0, 0, ["72"] * 4, ["14.25"] * 10, "4098"),
    ("Sums", ("288", "159.5"), ("4", "371.25"), 11, 4, 1, 0, 1, ["72"] * 4, ["14.25"] * 9 + ["15.625"] * 2, "4098"),
    ("Plain", ("288", "128.25"), ("2", "569.125"), 9, 4, 0, 0, 0, ["72"] * 4, ["14.25"] * 9, "4098"),
    ("Checklist", ("359.921875", "142.5"), ("2", "716.125"), 10, 2, 1, 0, 0, ["38.801865", "321.12"],
     ["14.25"] * 10, "3534"),
    ("Sums Checklist", ("359.921875", "159.5"), ("2", "876.125"), 11, 3, 1, 0, 1, ["38.801865", "252", "69.119995"],
     ["14.25"] * 9 + ["15.625"] * 2, "3534"),
]
MODEL_IDS = ["93CB638A0B9224190023EECE00000000", "93CB638E0B92241B0023EECE00000000",
             "9C29EDBE0BA891C6002AAECF00000000", "93CB63960B9224220023EECE00000000",
             "93CB639A0B9224250023EECE00000000", "93CB639E0B9224280023EECE00000000"]
# choice: a neutral printer queue name.
PRINTER_QUEUE = "Generic_Printer"

PROTO_START = {
    "ls:stylesheet": 1, "sf:cell-style": 19, "sf:layoutstyle": 26, "sf:paragraphstyle": 68, "sf:padding": 26,
    "sf:number-format": 19, "sf:date-format": 10, "sf:duration-format": 10, "sf:vector-style": 27,
    "sf:stroke": 140, "sf:pattern": 140, "sf:tabular-style": 2, "sf:shadow": 12, "sf:external-text-wrap": 7,
    "sf:geometry": 3, "sf:characterstyle": 1, "sf:liststyle": 6, "sf:mutable-array": 19,
    "sf:list-label-typeinfo": 37, "sf:list-label-geometry": 45, "sf:tabular-model": 1, "sf:grid": 1,
    "sf:datasource": 1, "sf:data": 1,
}
EXPECTED_PROTOTYPE_IDS = {
    "ls:tabular-prototypes": 1, "ls:tree-node-children": 2, "ls:tree-node": 6, "ls:tabular-prototype": 6,
    "ls:stylesheet": 6, "sf:cell-style": 90, "sf:layoutstyle": 66, "sf:paragraphstyle": 66, "sf:padding": 12,
    "sf:number-format": 59, "sf:date-format": 6, "sf:duration-format": 24, "sf:vector-style": 108,
    "sf:stroke": 72, "sf:pattern": 72, "sf:tabular-style": 12, "sf:shadow": 1, "sf:external-text-wrap": 6,
    "sf:geometry": 18, "sf:characterstyle": 6, "sf:liststyle": 6, "sf:mutable-array": 24,
    "sf:list-label-typeinfo": 54, "sf:list-label-geometry": 54, "ls:tabular-info": 6, "sf:tabular-model": 6,
    "sf:grid": 6, "sf:datasource": 6, "sf:filterset": 6, "sf:filterspec": 6, "sf:sort": 6, "sf:sort-spec": 6,
    "sf:cell-comment-mapping": 6, "ls:thumbnail": 6, "sf:data": 6, "sf:fo": 5, "sf:rn": 5, "sf:cf": 2,
    "sf:custom-cell-formats": 1,
}

# The prototypes' own style kinds: 52 character and paragraph properties,
# eight layout properties.
PROTO_PARAGRAPH = [p for p in PARAGRAPH if p not in ("outlineLevel", "outlineStyleType")]
PROTO_LAYOUT = ["layoutParagraphStyle", "padding", "minimumHorizontalInset", "columns", "verticalAlignment",
                "followingLayoutStyle", "layoutContinuous", "verticalText"]
PROTO_VECTOR = ["opacity", "SFTStrokeProperty", "SFTBackgroundProperty"]
PROTO_TABLE = (["fill", "shadow", "opacity", "externalTextWrap", "SFTTableBandedRowsProperty",
                "SFTTableBandedCellFillProperty", "SFTGroupingRowFillProperty", "SFTDefaultBodyCellStyleProperty",
                "SFTDefaultHeaderRowCellStyleProperty", "SFTDefaultHeaderColumnCellStyleProperty",
                "SFTDefaultFooterRowCellStyleProperty"] + GROUPING +
               ["SFTDefaultHeaderBorderVectorStyleProperty", "SFTDefaultHeaderBodyVectorStyleProperty",
                "SFTDefaultHeaderSeparatorVectorStyleProperty", "SFTDefaultFooterBorderVectorStyleProperty",
                "SFTDefaultFooterSeparatorVectorStyleProperty", "SFTDefaultFooterBodyVectorStyleProperty",
                "SFTDefaultBodyVectorStyleProperty", "SFTDefaultBorderVectorStyleProperty"] + GROUPING_VECTORS +
               ["SFTHeaderRowRepeatsProperty", "SFTHeaderColumnRepeatsProperty",
                "SFTTableNameStylePropertyLayoutStyle", "SFTTableNameStylePropertyParagraphStyle",
                "SFTAutoResizeProperty", "SFTDefaultGeometryProperty", "SFTDefaultInlineGeometryProperty",
                "SFTDefaultRowCountProperty", "SFTDefaultColumnCountProperty", "SFTDefaultHeaderRowCountProperty",
                "SFTDefaultHeaderColumnCountProperty", "SFTDefaultFooterRowCountProperty",
                "SFTDefaultTableNameIsDisplayedProperty"])
ANON_TABLE = GROUPING + GROUPING_VECTORS
CELL_ROLES = ["body", "header-row", "header-column", "footer-row"] + ["grl-%d" % k for k in range(5)]
# Cell layout and paragraph idents spell two roles differently from the cell styles.
PART_ROLE = {"body": "body", "header-row": "header-row", "header-column": "header-col", "footer-row": "footer",
             **{"grl-%d" % k: "grl-%d" % k for k in range(5)}}
VECTOR_ROLES = [("border", "0.25", "1"), ("header-border", "0.25", "1"), ("footer-border", "0.25", "1"),
                ("header-separator", "0.25", "1"), ("footer-separator", "3", "0"), ("body", "0.25", "1"),
                ("header-body", "0.25", "1"), ("footer-body", "0.25", "1")] + \
               [("grl-%d" % k, "2", "0") for k in range(5)]
LINE_GREY = "0.80392158031463623"
CELL_GREY = "0.90196079015731812"


def prototypes():
    ids = Ids(PROTO_START)

    def wcolor(w):
        return white(w)

    def proto_format(places="0", thousands="true"):
        return el("sf:number-format", {"sf:format-currency-code": "USD", "sf:format-decimal-places": places,
                                       "sf:format-fraction-accuracy": "-1", "sf:format-negative-style": "0",
                                       "sf:format-show-thousands-separator": thousands,
                                       "sf:format-string": "#,##0.###;-#,##0.###", "sf:format-type": "0",
                                       "sf:format-use-accounting-style": "false",
                                       "sfa:ID": ids.new("sf:number-format")})

    def sheet(i):
        named = {}
        entries = []

        def define(kind, ident, order, values, parent=None, name=None, extra=None):
            text, sid = style(kind, ids, ident, order, values, parent=parent, name=name, extra=extra)
            named[ident] = sid
            return text

        entries.append(define("sf:characterstyle", "character-style-null", [], {}, name="None"))

        def list_values():
            return {"listTextIndents": el("sf:mutable-array", {"sfa:ID": ids.new("sf:mutable-array")},
                                          "".join(num(str(36 * k), array=True) for k in range(9))),
                    "listLabelIndents": el("sf:mutable-array", {"sfa:ID": ids.new("sf:mutable-array")},
                                           "".join(num("0", array=True) for _ in range(9))),
                    "listLabelTypes": el("sf:mutable-array", {"sfa:ID": ids.new("sf:mutable-array")}, "".join(
                        el("sf:list-label-typeinfo", {"sf:type": "none", "sfa:ID": ids.new("sf:list-label-typeinfo")})
                        for _ in range(9))),
                    "listLabelGeometries": el("sf:mutable-array", {"sfa:ID": ids.new("sf:mutable-array")}, "".join(
                        el("sf:list-label-geometry", {"sf:align": "left", "sf:offset": "0", "sf:scale": "1",
                                                      "sf:scale-with-text": "true",
                                                      "sfa:ID": ids.new("sf:list-label-geometry")})
                        for _ in range(9)))}
        entries.append(define("sf:liststyle", "list-style-default", LIST, list_values, name="None"))
        entries.append(define("sf:paragraphstyle", "paragraph-style-default", PROTO_PARAGRAPH,
                              {p: NULL for p in ROOT_NULLS}, name="Free Form"))
        entries.append(define("sf:layoutstyle", "layout-style-default", PROTO_LAYOUT,
                              {"layoutParagraphStyle": NULL, "followingLayoutStyle": NULL}, name="Normal"))
        padding_id = {}

        def cell_padding():
            if "id" in padding_id:
                return ref("sf:padding", padding_id["id"])
            padding_id["id"] = ids.new("sf:padding")
            return el("sf:padding", {"sf:bottom": "1", "sf:left": "1", "sf:right": "1", "sf:top": "1",
                                     "sfa:ID": padding_id["id"]})
        for role in CELL_ROLES:
            part = PART_ROLE[role]
            entries.append(define("sf:layoutstyle", "tabular-Basic-%s-cell-layout-style-id" % part, PROTO_LAYOUT,
                                  lambda: {"padding": cell_padding(), "minimumHorizontalInset": num("2"),
                                           "followingLayoutStyle": NULL}, parent="layout-style-default"))
        entries.append(define("sf:layoutstyle", "tabular-Basic-table-name-layout-style-id", PROTO_LAYOUT, lambda: {
            "padding": el("sf:padding", {"sf:bottom": "2", "sf:left": "2", "sf:right": "2", "sf:top": "2",
                                         "sfa:ID": ids.new("sf:padding")}),
            "minimumHorizontalInset": num("2")}))
        for role in CELL_ROLES:
            part = PART_ROLE[role]
            v = {"fontName": string("HelveticaNeue"), "fontSize": num("10")}
            if role in ("header-row", "header-column", "footer-row"):
                v["bold"] = num("1", "i")
            if role == "header-row":
                v["alignment"] = num("2", "i")
            elif role != "header-column":
                v["alignment"] = num("4", "i")
            entries.append(define("sf:paragraphstyle", "tabular-Basic-%s-cell-paragraph-style-id" % part,
                                  PROTO_PARAGRAPH, v, parent="paragraph-style-default"))
        formats = {}

        def shared(kind, fmt, limit):
            """Date and duration formats: the first `limit` cell styles of a
            sheet define their own, the others name the first."""
            made_ = formats.setdefault(kind, [])
            if len(made_) < limit:
                fid = ids.new(kind)
                made_.append(fid)
                return el(kind, {"sf:fmt": fmt, "sfa:ID": fid})
            return ref(kind, made_[0])

        def cell(role):
            part = PART_ROLE[role]
            fill = NULL if role == "body" else wcolor(CELL_GREY)
            return define("sf:cell-style", "tabular-Basic-%s-cell-style-id" % role, CELL, lambda: {
                "fill": fill, "opacity": num("1"), "SFTCellTextWrapProperty": num("0" if role == "body" else "1", "i"),
                "SFTCellStylePropertyLayoutStyle": ref("sf:layoutstyle", named["tabular-Basic-%s-cell-layout-style-id" % part]),
                "SFTCellStylePropertyParagraphStyle": ref("sf:paragraphstyle",
                                                          named["tabular-Basic-%s-cell-paragraph-style-id" % part]),
                "SFTCellStylePropertyNumberFormat": proto_format(),
                "SFTCellStylePropertyDateTimeFormat": shared("sf:date-format", "M/d/yy h:mm a", 1),
                "SFTCellStylePropertyDurationFormat": shared("sf:duration-format", "hhh mmm sss", 4),
                "SFTCellStylePropertyFormatType": num("255", "i"),
                "SFTCellStylePropertyImplicitFormatType": num("255", "i")})

        strokes = {}

        def vector(role, width, background):
            def values():
                # The last grouping level draws the same stroke as the one before it.
                if role == "grl-4":
                    stroke_ = ref("sf:stroke", strokes["grl-3"])
                else:
                    sid = ids.new("sf:stroke")
                    strokes[role] = sid
                    stroke_ = el("sf:stroke", {"sf:cap": "butt", "sf:join": "miter", "sf:miter-limit": "4",
                                               "sf:width": width, "sfa:ID": sid},
                                 el("sf:pattern", {"sf:phase": "0", "sf:type": "solid",
                                                   "sfa:ID": ids.new("sf:pattern")}, "<sf:pattern/>") +
                                 wcolor(LINE_GREY))
                return {"opacity": num("1"), "SFTStrokeProperty": stroke_,
                        "SFTBackgroundProperty": num(background, "i")}
            return define("sf:vector-style", "tabular-Basic-%s-vector-style-id" % role, PROTO_VECTOR, values)

        def table_values():
            v = {"fill": wcolor("1")}
            v["shadow"] = el("sf:shadow", {"sf:is-null": "true", "sfa:ID": ids.new("sf:shadow")}) if i == 0 \
                else ref("sf:shadow", "sf:shadow-12")
            v["opacity"] = num("1")
            v["externalTextWrap"] = el("sf:external-text-wrap", {
                "sf:alpha-threshold": "0.5", "sf:attachment-wrap-type": "aligned", "sf:direction": "both",
                "sf:floating-wrap-enabled": "true", "sf:floating-wrap-type": "directional",
                "sf:inline-wrap-enabled": "false", "sf:margin": "12", "sf:wrap-style": "tight",
                "sfa:ID": ids.new("sf:external-text-wrap")})
            v["SFTTableBandedRowsProperty"] = num("0", "i")
            v["SFTTableBandedCellFillProperty"] = wcolor("0.96234941482543945")
            v["SFTGroupingRowFillProperty"] = color("0.729411780834198", "0.81568628549575806", "0.91372549533843994")
            for prop, role in zip(["SFTDefaultBodyCellStyleProperty", "SFTDefaultHeaderRowCellStyleProperty",
                                   "SFTDefaultHeaderColumnCellStyleProperty", "SFTDefaultFooterRowCellStyleProperty"]
                                  + GROUPING, CELL_ROLES):
                v[prop] = cell(role)
            by_role = {r: (w, b) for r, w, b in VECTOR_ROLES}
            for prop, role in (("SFTDefaultHeaderBorderVectorStyleProperty", "header-border"),
                               ("SFTDefaultHeaderBodyVectorStyleProperty", "header-body"),
                               ("SFTDefaultHeaderSeparatorVectorStyleProperty", "header-separator"),
                               ("SFTDefaultFooterBorderVectorStyleProperty", "footer-border"),
                               ("SFTDefaultFooterSeparatorVectorStyleProperty", "footer-separator"),
                               ("SFTDefaultFooterBodyVectorStyleProperty", "footer-body"),
                               ("SFTDefaultBodyVectorStyleProperty", "body"),
                               ("SFTDefaultBorderVectorStyleProperty", "border")):
                v[prop] = vector(role, *by_role[role])
            for k, prop in enumerate(GROUPING_VECTORS):
                v[prop] = vector("grl-%d" % k, *by_role["grl-%d" % k])
            v["SFTHeaderRowRepeatsProperty"] = num("1", "i")
            v["SFTHeaderColumnRepeatsProperty"] = num("1", "i")
            v["SFTTableNameStylePropertyLayoutStyle"] = ref("sf:layoutstyle", named["tabular-Basic-table-name-layout-style-id"])
            v["SFTTableNameStylePropertyParagraphStyle"] = define(
                "sf:paragraphstyle", "tabular-Basic-table-name-paragraph-style-id", PROTO_PARAGRAPH,
                {"fontName": string("HelveticaNeue"), "bold": num("1", "i"), "alignment": num("2", "i")})
            v["SFTAutoResizeProperty"] = num("1", "i")
            for prop, (w, h) in (("SFTDefaultGeometryProperty", ("432.40017700195312", "159.5")),
                                 ("SFTDefaultInlineGeometryProperty", ("468", "60"))):
                v[prop] = el("sf:geometry", {"sf:sizesLocked": "true", "sfa:ID": ids.new("sf:geometry")},
                             el("sf:naturalSize", {"sfa:h": h, "sfa:w": w}) + el("sf:size", {"sfa:h": h, "sfa:w": w}) +
                             el("sf:position", {"sfa:x": "0", "sfa:y": "0"}))
            for prop, value in (("SFTDefaultRowCountProperty", "11"), ("SFTDefaultColumnCountProperty", "6"),
                                ("SFTDefaultHeaderRowCountProperty", "1"), ("SFTDefaultHeaderColumnCountProperty", "1"),
                                ("SFTDefaultFooterRowCountProperty", "1"),
                                ("SFTDefaultTableNameIsDisplayedProperty", "0")):
                v[prop] = num(value, "i")
            return v
        entries.append(define("sf:tabular-style", "tabular-Basic-style-id", PROTO_TABLE, table_values, name="Basic",
                              extra={"sf:tabular-style-name-internal": "Basic"}))
        for role in CELL_ROLES:
            entries.append(ref("sf:cell-style", named["tabular-Basic-%s-cell-style-id" % role]))
        for role, _, _ in VECTOR_ROLES:
            entries.append(ref("sf:vector-style", named["tabular-Basic-%s-vector-style-id" % role]))
        entries.append(ref("sf:paragraphstyle", named["tabular-Basic-table-name-paragraph-style-id"]))
        assert len(entries) == 47, len(entries)

        # Anonymous styles: the table style with its grouping styles, then
        # the cell styles the prototype's cells use.
        anon = []
        nested = []

        def anon_table():
            v = {}
            for k, prop in enumerate(GROUPING):
                sid = ids.new("sf:cell-style")
                nested.append(("sf:cell-style", sid))
                v[prop] = el("sf:cell-style", {"sf:parent-ident": "tabular-Basic-grl-%d-cell-style-id" % k,
                                               "sfa:ID": sid}, "<sf:property-map/>")
            for k, prop in enumerate(GROUPING_VECTORS):
                sid = ids.new("sf:vector-style")
                nested.append(("sf:vector-style", sid))
                v[prop] = el("sf:vector-style", {"sf:parent-ident": "tabular-Basic-grl-%d-vector-style-id" % k,
                                                 "sfa:ID": sid}, "<sf:property-map/>")
            return v
        table_id = ids.new("sf:tabular-style")
        anon.append(el("sf:tabular-style", {"sf:parent-ident": "tabular-Basic-style-id", "sfa:ID": table_id},
                       prop_map(ANON_TABLE, anon_table())))
        anon += [ref(kind, sid) for kind, sid in nested]

        def anon_cell(parent, values):
            sid = ids.new("sf:cell-style")
            v = values() if callable(values) else values
            anon.append(el("sf:cell-style", {"sf:parent-ident": parent, "sfa:ID": sid}, prop_map(CELL, v) if v
                           else "<sf:property-map/>"))
            return sid
        cells = {}
        name = PROTOTYPES[i][0]
        if name == "Headers":
            cells["header-row"] = anon_cell("tabular-Basic-header-row-cell-style-id", {})
            cells["header-column"] = anon_cell("tabular-Basic-header-column-cell-style-id", {})
        if name in ("Checklist", "Sums Checklist"):
            cells["body"] = anon_cell("tabular-Basic-body-cell-style-id", lambda: {
                "SFTCellStylePropertyNumberFormat": proto_format("2", "false"),
                "SFTCellStylePropertyFormatType": num("263", "i")})
        if name == "Sums":
            cells["footer-row"] = anon_cell("tabular-Basic-footer-row-cell-style-id", {
                "SFTCellStylePropertyImplicitFormatType": num("256", "i")})
        if name == "Sums Checklist":
            cells["footer-row"] = anon_cell("tabular-Basic-footer-row-cell-style-id", lambda: {
                "SFTCellStylePropertyNumberFormat": proto_format("0", "false"),
                "SFTCellStylePropertyImplicitFormatType": num("256", "i")})
        stylesheet = el("ls:stylesheet", {"sfa:ID": ids.new("ls:stylesheet")},
                        el("sf:styles", {}, "".join(entries)) + el("sf:anon-styles", {}, "".join(anon)))
        return stylesheet, table_id, cells

    def datasource(i, cells, model_id):
        name = PROTOTYPES[i][0]
        rows, cols = PROTOTYPES[i][3], PROTOTYPES[i][4]
        out = []
        if name == "Headers":
            for c in range(cols):
                a = {"sf:s": cells["header-row"]}
                if c == 0:
                    a["sf:ct"] = "0"
                out.append(el("sf:g", a))
            for r in range(rows - 1):
                out.append(el("sf:g", {"sf:ct": "252" if r == 0 else "256", "sf:s": cells["header-column"]}))
        if name in ("Checklist", "Sums Checklist"):
            for r in range(9):
                out.append(el("sf:cb", {"sf:ct": "256", "sf:f": "0", "sf:s": cells["body"]}))

        def formula(fs, hc, ct, ht, fmt):
            a = {"sf:s": cells["footer-row"]}
            if ct:
                a["sf:ct"] = ct
            fo = {"sf:fs": fs, "sf:hc": hc, "sfa:ID": ids.new("sf:fo")}
            if ht:
                fo["sf:ht"] = ht
            rn_id = ids.new("sf:rn")
            return el("sf:f", a, el("sf:fo", fo) + el("sf:r", {}, el("sf:rn", {"sf:f": "0", "sf:s": cells["footer-row"],
                                                                                 "sfa:ID": rn_id}, fmt())))
        if name == "Sums":
            cf = {}

            def first_format():
                cf["id"] = ids.new("sf:cf")
                return el("sf:cf", {"sf:implicit-format-type": "-1", "sfa:ID": cf["id"]}, proto_format())
            for k, letter in enumerate("ABCD"):
                out.append(formula("=SUM(%s)" % letter, str(2560 + k), "2560" if k == 0 else None, model_id,
                                   first_format if k == 0 else (lambda: ref("sf:cf", cf["id"]))))
        if name == "Sums Checklist":
            out.append(formula("=SUMIF(A,TRUE,C)", "16842495", "258", None, lambda: el(
                "sf:cf", {"sf:implicit-format-type": "-1", "sfa:ID": ids.new("sf:cf")}, proto_format("0", "false"))))
        return "".join(out)

    nodes = []
    top = ids.new("ls:tabular-prototypes")
    children0 = ids.new("ls:tree-node-children")
    node_ids = [None] * 6
    for i, (name, (w, h), (x, y), rows, cols, hrows, hcols, frows, widths, heights, thumb) in enumerate(PROTOTYPES):
        node_ids[i] = ids.new("ls:tree-node")
        proto_id = ids.new("ls:tabular-prototype")
        stylesheet, table_style, cells = sheet(i)
        info_id = ids.new("ls:tabular-info")
        geometry = el("sf:geometry", {"sf:sizesLocked": "true", "sfa:ID": ids.new("sf:geometry")},
                      el("sf:naturalSize", {"sfa:h": h, "sfa:w": w}) + el("sf:size", {"sfa:h": h, "sfa:w": w}) +
                      el("sf:position", {"sfa:x": x, "sfa:y": y}))
        style_ref = ref("sf:tabular-style", table_style)
        model_id = ids.new("sf:tabular-model")
        grid_id = ids.new("sf:grid")
        columns = el("sf:columns", {"sf:count": str(cols)}, "".join(
            el("sf:grid-column", {"sf:fitting-width": "0", "sf:preferred-width": "0", "sf:width": wd})
            for wd in widths))
        row_text = el("sf:rows", {"sf:count": str(rows)}, "".join(
            el("sf:grid-row", {"sf:fitting-height": "0", "sf:height": ht}) for ht in heights))
        ds_id = ids.new("sf:datasource")
        grid = el("sf:grid", {"sf:hiddennumcols": "0", "sf:hiddennumrows": "0", "sf:ncc": "false",
                              "sf:numcols": str(cols), "sf:numrows": str(rows), "sfa:ID": grid_id},
                  columns + el("sf:vertical-gridline-styles", {"sf:array-size": "0"}) + row_text +
                  el("sf:horizontal-gridline-styles", {"sf:array-size": "0"}) +
                  el("sf:datasource", {"sfa:ID": ds_id}, datasource(i, cells, MODEL_IDS[i])))
        checklist = name == "Checklist"
        filterset = el("sf:filterset", {"sf:enabled": "false", "sf:spec-count": "1", "sf:type": "0",
                                        "sfa:ID": ids.new("sf:filterset")},
                       el("sf:filterspec", {"sf:filter-col": "0" if checklist else "65535", "sf:key1": "",
                                            "sf:keyscale": "0", "sf:predicate": "1",
                                            "sfa:ID": ids.new("sf:filterspec")}))
        sort = el("sf:sort", {"sfa:ID": ids.new("sf:sort")},
                  el("sf:sort-spec", {"sf:sort-col": "1" if checklist else "0", "sf:sort-order": "true",
                                      "sfa:ID": ids.new("sf:sort-spec")}))
        mapping = el("sf:cell-comment-mapping", {"sfa:ID": ids.new("sf:cell-comment-mapping")})
        model = el("sf:tabular-model", {
            "sf:grouping-enabled": "false", "sf:header-columns-frozen": "false", "sf:header-rows-frozen": "false",
            "sf:id": MODEL_IDS[i], "sf:name": "Unnamed Table", "sf:name-is-visible": "false",
            "sf:num-footer-rows": str(frows), "sf:num-header-columns": str(hcols), "sf:num-header-rows": str(hrows),
            "sfa:ID": model_id}, style_ref + grid + filterset + sort + mapping)
        info = el("ls:tabular-info", {"sfa:ID": info_id}, geometry + el("sf:style", {}, style_ref) + model)
        tail = "-1.tiff" if "Checklist" in name else ".tiff"
        thumbnail = el("ls:thumbnail", {"sfa:ID": ids.new("ls:thumbnail")},
                       el("sf:size", {"sfa:h": "32", "sfa:w": "32"}) +
                       el("sf:data", {"sf:displayname": "thumbs/proto-thumbail-%s.tiff" % name,
                                      "sf:path": "Templates/Shared/proto-thumbail-%s%s" % (name, tail),
                                      "sf:resource-type": "1", "sf:size": thumb, "sfa:ID": ids.new("sf:data")}))
        prototype = el("ls:tabular-prototype", {"sf:prototype-use-default-style": "true", "sfa:ID": proto_id},
                       el("ls:prototype-core-name", {"sfa:string": name}) +
                       el("ls:prototype-name", {"sfa:string": name}) + stylesheet + info + thumbnail)
        if i == 0:
            children = el("ls:tree-node-children", {"sfa:ID": ids.new("ls:tree-node-children")})
        else:
            children = ref("ls:tree-node-children", "ls:tree-node-children-1")
        nodes.append(el("ls:tree-node", {"sfa:ID": node_ids[i]},
                        el("ls:tree-node-name", {"sfa:string": name}) + el("ls:tree-node-object", {}, prototype) +
                        children))
    block = el("ls:tabular-prototypes", {"sfa:ID": top},
               el("ls:tree-node-children", {"sfa:ID": children0}, "".join(nodes)))
    block += el("ls:doc-info", {}, el("ls:LSFormattingPrinterIDProperty", {}, string(PRINTER_QUEUE)) +
                el("ls:LSFormattingPaperIDProperty", {}, string("iso-a4")))
    block += el("sf:custom-cell-formats", {"sfa:ID": ids.new("sf:custom-cell-formats")})
    for prefix, count in EXPECTED_PROTOTYPE_IDS.items():
        used = ids.next.get(prefix, 0) - PROTO_START.get(prefix, 0)
        assert used == count, (prefix, used, count)
    return block


def main(argv):
    out_dir = argv[1] if len(argv) > 1 else DEFAULT_OUT
    os.makedirs(out_dir, exist_ok=True)
    styles, _, ids = default_styles()
    for prefix, count in EXPECTED_DEFAULT_IDS.items():
        assert ids.next.get(prefix, 0) == count, (prefix, ids.next.get(prefix, 0), count)
    assert set(ids.next) == set(EXPECTED_DEFAULT_IDS), set(ids.next) ^ set(EXPECTED_DEFAULT_IDS)
    write(os.path.join(out_dir, "default-styles.xml"), styles)
    write(os.path.join(out_dir, "tabular-prototypes.xml"), prototypes())


def write(path, text):
    data = text.encode("ascii")
    assert b"&" not in data
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv)
