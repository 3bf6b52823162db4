#!/usr/bin/python3
"""Generates the PowerPoint template tree resources/PptxRes.

The writer copies this tree into its package folder, adds the slides, the
media and the three package-level parts ([Content_Types].xml,
ppt/_rels/presentation.xml.rels, ppt/presentation.xml), and zips it. The
tree therefore holds exactly the parts those generated parts name, and only
parts whose content type the writer's fixed [Content_Types].xml declares:

    _rels/temp.rels                 root relationships (stored as ".rels")
    docProps/core.xml, app.xml      document properties
    docProps/thumbnail.jpeg         default thumbnail (replaced by page 1's)
    ppt/slideMasters/slideMaster1.xml (+ _rels)
    ppt/slideLayouts/slideLayout1..11.xml (+ _rels)
    ppt/theme/theme1.xml
    ppt/presProps.xml, viewProps.xml, tableStyles.xml
    ppt/printerSettings/printerSettings1.bin

The folders ppt/_rels, ppt/slides, ppt/slides/_rels and ppt/media are empty in
the template; git keeps no empty folder, so the writer makes them after the
copy. Everything is deterministic: running the script twice gives the same
bytes.

Run from anywhere: /usr/bin/python3 tools/gen/make_pptx_resources.py [FOLDER]
(FOLDER, default resources/PptxRes, is replaced by the generated tree.)
"""
import io
import os
import shutil
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "resources", "PptxRes")

DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
NS_A = "http://schemas.openxmlformats.org/drawingml/2006/main"
NS_R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
NS_P = "http://schemas.openxmlformats.org/presentationml/2006/main"
NS_PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships"
REL = NS_R + "/"

# The eleven layouts of the master, in order; slides use layout 1.
LAYOUTS = [
    ("title", "Title Slide"),
    ("obj", "Title and Content"),
    ("secHead", "Section Header"),
    ("twoObj", "Two Content"),
    ("twoTxTwoObj", "Comparison"),
    ("titleOnly", "Title Only"),
    ("blank", "Blank"),
    ("objTx", "Content with Caption"),
    ("picTx", "Picture with Caption"),
    ("vertTx", "Title and Vertical Text"),
    ("vertTitleAndTx", "Vertical Title and Text"),
]
FIRST_LAYOUT_ID = 2147483649  # the master holds 2147483648 in presentation.xml

EMPTY_TREE = (
    "<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
    "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/>"
    "<a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr></p:spTree>"
)


def write(rel, data):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if isinstance(data, bytes) else {"encoding": "utf-8", "newline": "\n"})) as f:
        f.write(data)


def rels(entries):
    body = "".join('\n\t<Relationship Id="%s" Type="%s" Target="%s"/>' % e for e in entries)
    return DECL + '<Relationships xmlns="%s">%s\n</Relationships>\n' % (NS_PKG_REL, body)


def level_styles(size_first, size_step, bullet):
    out = []
    for level in range(1, 10):
        mar = 0 if not bullet else 342900 + (level - 1) * 400050
        indent = "" if not bullet else ' indent="-342900"'
        size = max(size_first - (level - 1) * size_step, 1400)
        out.append(
            '<a:lvl%dpPr marL="%d"%s algn="l" defTabSz="914400" rtl="0" eaLnBrk="1" latinLnBrk="0" hangingPunct="1">'
            '<a:spcBef><a:spcPct val="20000"/></a:spcBef><a:buNone/>'
            '<a:defRPr sz="%d" kern="1200"><a:solidFill><a:schemeClr val="tx1"/></a:solidFill>'
            '<a:latin typeface="+mn-lt"/><a:ea typeface="+mn-ea"/><a:cs typeface="+mn-cs"/></a:defRPr></a:lvl%dpPr>'
            % (level, mar, indent, size, level))
    return "".join(out)


def master():
    ids = "".join('<p:sldLayoutId id="%d" r:id="rId%d"/>' % (FIRST_LAYOUT_ID + i, i + 1) for i in range(len(LAYOUTS)))
    return (DECL +
            '<p:sldMaster xmlns:a="%s" xmlns:r="%s" xmlns:p="%s">' % (NS_A, NS_R, NS_P) +
            '<p:cSld><p:bg><p:bgRef idx="1001"><a:schemeClr val="bg1"/></p:bgRef></p:bg>' + EMPTY_TREE + '</p:cSld>'
            '<p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" '
            'accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/>'
            '<p:sldLayoutIdLst>' + ids + '</p:sldLayoutIdLst>'
            '<p:txStyles><p:titleStyle>' + level_styles(4400, 0, False) + '</p:titleStyle>'
            '<p:bodyStyle>' + level_styles(3200, 400, True) + '</p:bodyStyle>'
            '<p:otherStyle>' + level_styles(1800, 0, False) + '</p:otherStyle></p:txStyles>'
            '</p:sldMaster>\n')


def layout(kind, name):
    return (DECL +
            '<p:sldLayout xmlns:a="%s" xmlns:r="%s" xmlns:p="%s" type="%s" preserve="1">' % (NS_A, NS_R, NS_P, kind) +
            '<p:cSld name="%s">' % name + EMPTY_TREE + '</p:cSld>'
            '<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>\n')


def theme():
    colours = [("dk1", '<a:sysClr val="windowText" lastClr="000000"/>'),
               ("lt1", '<a:sysClr val="window" lastClr="FFFFFF"/>'),
               ("dk2", '<a:srgbClr val="1F497D"/>'), ("lt2", '<a:srgbClr val="EEECE1"/>'),
               ("accent1", '<a:srgbClr val="4F81BD"/>'), ("accent2", '<a:srgbClr val="C0504D"/>'),
               ("accent3", '<a:srgbClr val="9BBB59"/>'), ("accent4", '<a:srgbClr val="8064A2"/>'),
               ("accent5", '<a:srgbClr val="4BACC6"/>'), ("accent6", '<a:srgbClr val="F79646"/>'),
               ("hlink", '<a:srgbClr val="0000FF"/>'), ("folHlink", '<a:srgbClr val="800080"/>')]
    scheme = "".join("<a:%s>%s</a:%s>" % (n, c, n) for n, c in colours)
    fonts = ('<a:majorFont><a:latin typeface="Calibri"/><a:ea typeface=""/><a:cs typeface=""/></a:majorFont>'
             '<a:minorFont><a:latin typeface="Calibri"/><a:ea typeface=""/><a:cs typeface=""/></a:minorFont>')
    phclr = '<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>'
    lines = "".join('<a:ln w="%d" cap="flat" cmpd="sng" algn="ctr">%s<a:prstDash val="solid"/></a:ln>' % (w, phclr)
                    for w in (9525, 25400, 38100))
    effects = "<a:effectStyle><a:effectLst/></a:effectStyle>" * 3
    return (DECL +
            '<a:theme xmlns:a="%s" name="Docuvane">' % NS_A +
            '<a:themeElements><a:clrScheme name="Docuvane">' + scheme + '</a:clrScheme>'
            '<a:fontScheme name="Docuvane">' + fonts + '</a:fontScheme>'
            '<a:fmtScheme name="Docuvane"><a:fillStyleLst>' + phclr * 3 + '</a:fillStyleLst>'
            '<a:lnStyleLst>' + lines + '</a:lnStyleLst>'
            '<a:effectStyleLst>' + effects + '</a:effectStyleLst>'
            '<a:bgFillStyleLst>' + phclr * 3 + '</a:bgFillStyleLst></a:fmtScheme></a:themeElements>'
            '<a:objectDefaults/><a:extraClrSchemeLst/></a:theme>\n')


def thumbnail():
    img = Image.new("RGB", (256, 192), (255, 255, 255))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, 255, 191], outline=(200, 200, 200))
    buf = io.BytesIO()
    img.save(buf, format="JPEG", quality=75, optimize=False)
    return buf.getvalue()


def main():
    global OUT
    if len(sys.argv) > 1:
        OUT = sys.argv[1]
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    write("_rels/temp.rels", rels([
        ("rId3", REL + "extended-properties", "docProps/app.xml"),
        ("rId2", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
         "docProps/core.xml"),
        ("rId4", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail",
         "docProps/thumbnail.jpeg"),
        ("rId1", REL + "officeDocument", "ppt/presentation.xml"),
    ]))
    write("docProps/core.xml", DECL +
          '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" '
          'xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" '
          'xmlns:dcmitype="http://purl.org/dc/dcmitype/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
          '<dc:title></dc:title><dc:creator></dc:creator><cp:revision>1</cp:revision></cp:coreProperties>\n')
    write("docProps/app.xml", DECL +
          '<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties" '
          'xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">'
          '<Application>Docuvane OCR</Application><PresentationFormat>Custom</PresentationFormat>'
          '<ScaleCrop>false</ScaleCrop><LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>'
          '<HyperlinksChanged>false</HyperlinksChanged><AppVersion>1.0000</AppVersion></Properties>\n')
    write("docProps/thumbnail.jpeg", thumbnail())
    write("ppt/slideMasters/slideMaster1.xml", master())
    write("ppt/slideMasters/_rels/slideMaster1.xml.rels",
          rels([("rId%d" % (i + 1), REL + "slideLayout", "../slideLayouts/slideLayout%d.xml" % (i + 1))
                for i in range(len(LAYOUTS))] +
               [("rId%d" % (len(LAYOUTS) + 1), REL + "theme", "../theme/theme1.xml")]))
    for i, (kind, name) in enumerate(LAYOUTS, start=1):
        write("ppt/slideLayouts/slideLayout%d.xml" % i, layout(kind, name))
        write("ppt/slideLayouts/_rels/slideLayout%d.xml.rels" % i,
              rels([("rId1", REL + "slideMaster", "../slideMasters/slideMaster1.xml")]))
    write("ppt/theme/theme1.xml", theme())
    write("ppt/presProps.xml", DECL +
          '<p:presentationPr xmlns:a="%s" xmlns:r="%s" xmlns:p="%s"/>\n' % (NS_A, NS_R, NS_P))
    write("ppt/viewProps.xml", DECL +
          '<p:viewPr xmlns:a="%s" xmlns:r="%s" xmlns:p="%s">' % (NS_A, NS_R, NS_P) +
          '<p:normalViewPr><p:restoredLeft sz="15620"/><p:restoredTop sz="94660"/></p:normalViewPr>'
          '<p:gridSpacing cx="76200" cy="76200"/></p:viewPr>\n')
    write("ppt/tableStyles.xml", DECL +
          '<a:tblStyleLst xmlns:a="%s" def="{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}"/>\n' % NS_A)
    # Printer settings are opaque to every reader; a small fixed blob names
    # no printer and carries no user data.
    write("ppt/printerSettings/printerSettings1.bin", b"Docuvane OCR printer settings\x00" + bytes(34))


if __name__ == "__main__":
    main()
