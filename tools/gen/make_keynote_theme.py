#!/usr/bin/env python3
"""Generates the Keynote writer's built-in theme block (keynote/KeynoteThemeData.inc).

The block follows the key:size head of the theme and is the same for every
document: the theme style sheet, the fourteen master slides with their style
sheets, and the master order. The writer compiles it in and reads no resource
file. Run from the source tree:  python3 tools/gen/make_keynote_theme.py
"""
import os
import sys

SF_CAL = 'sfa:calibrated-rgb-color-type'

# Highest number each id prefix may use inside the block; the slides and the
# document tail continue above these, so no generated id meets a theme id.
ID_LIMITS = {
    'SFSStylesheet': 14, 'BGMasterSlide': 13, 'BGSlideStyle': 13, 'SFDPageInfo': 13,
    'BGTitlePlaceholderInfo': 13, 'BGBodyPlaceholderInfo': 13, 'BGObjectPlaceholderInfo': 13,
    'BGSlideNumberPlaceholderInfo': 13, 'BGPlaceholderStyle': 55, 'SFDGraphicStyle': 56,
    'SFDAffineGeometry': 80, 'SFDLayerInfo': 27, 'NSMutableSet': 27, 'SFWPParagraphStyle': 364,
    'SFWPLayoutStyle': 252, 'SFWPCharacterStyle': 36, 'SFWPListStyle': 33,
    'SFWPListLabelTypeInfo': 261, 'SFWPListLabelGeometry': 261, 'SFTTableStyle': 14,
    'SFTCellStyle': 134, 'SFTVectorStyle': 194, 'SFRImageBinary': 21, 'SFEData': 33,
    'NSArray': 124, 'NSMutableArray': 309,
}
# Fixed one-number ids of the slides and the tail, and the two arrays whose
# numbers the outline pins.
RESERVED_MUTABLE_ARRAYS = {0, 42, 199, 200, 208, 209}


class Ids:
    def __init__(self):
        self.next = {'NSMutableArray': 11}

    def take(self, prefix):
        number = self.next.get(prefix, 0)
        if prefix == 'NSMutableArray':
            while number in RESERVED_MUTABLE_ARRAYS:
                number += 1
        limit = ID_LIMITS.get(prefix)
        if limit is not None and number > limit:
            sys.exit('id range of %s exhausted' % prefix)
        self.next[prefix] = number + 1
        return '%s-%d' % (prefix, number)


def attrs(pairs):
    return ''.join(' %s="%s"' % (name, value) for name, value in pairs)


def el(name, pairs=(), content=''):
    if content:
        return '<%s%s>%s</%s>' % (name, attrs(pairs), content, name)
    return '<%s%s/>' % (name, attrs(pairs))


def number(value, kind):
    return el('sf:number', [('sfa:number', value), ('sfa:type', kind)])


def prop(name, content):
    return el(name, (), content)


def pmap(content=''):
    return el('sf:property-map', (), content)


def black():
    return el('sf:color', [('xsi:type', SF_CAL), ('sfa:r', '0'), ('sfa:g', '0'), ('sfa:b', '0'), ('sfa:a', '1')])


def text_props(size):
    """Black text in a plain sans font: what every slide text inherits."""
    return (prop('sf:fontName', el('sf:string', [('sfa:string', 'Helvetica')])) +
            prop('sf:fontSize', number(size, 'f')) +
            prop('sf:fontColor', black()) +
            prop('sf:bold', number('0', 'c')) + prop('sf:italic', number('0', 'c')) +
            prop('sf:alignment', number('0', 'i')))


def para(ids, ident, parent=None, content='', name=None):
    pairs = [('sf:ident', ident)]
    if name:
        pairs.append(('sf:name', name))
    if parent:
        pairs.append(('sf:parent-ident', parent))
    pairs.append(('sfa:ID', ids.take('SFWPParagraphStyle')))
    return el('sf:paragraphstyle', pairs, pmap(content)), pairs[-1][1]


def layout(ids, ident, parent=None, content=''):
    pairs = [('sf:ident', ident)]
    if parent:
        pairs.append(('sf:parent-ident', parent))
    pairs.append(('sfa:ID', ids.take('SFWPLayoutStyle')))
    return el('sf:layoutstyle', pairs, pmap(content)), pairs[-1][1]


def styled(ids, element, prefix, ident, parent=None, content='', extra=()):
    pairs = [('sf:ident', ident)]
    if parent:
        pairs.append(('sf:parent-ident', parent))
    pairs += list(extra)
    pairs.append(('sfa:ID', ids.take(prefix)))
    return el(element, pairs, pmap(content)), pairs[-1][1]


def no_fill_no_stroke():
    return prop('sf:fill', el('sf:null')) + prop('sf:stroke', el('sf:null'))


TABLE_PARTS = [  # (cell ident, paragraph ident, layout ident)
    ('tabular-default-body-cell-style-id', 'tabular-default-body-cell-paragraph-style-id',
     'tabular-default-body-cell-layout-style-id'),
    ('tabular-default-footer-row-cell-style-id', 'tabular-default-footer-cell-paragraph-style-id',
     'tabular-default-footer-cell-layout-style-id'),
    ('tabular-default-header-row-cell-style-id', 'tabular-default-header-row-cell-paragraph-style-id',
     'tabular-default-header-row-cell-layout-style-id'),
    ('tabular-default-header-column-cell-style-id', 'tabular-default-header-col-cell-paragraph-style-id',
     'tabular-default-header-col-cell-layout-style-id'),
] + [('tabular-default-grl-%d-cell-style-id' % level, 'tabular-default-grl-%d-cell-paragraph-style-id' % level,
      'tabular-default-grl-%d-cell-layout-style-id' % level) for level in range(5)]
# The theme defines the first seven cell styles; the masters add the last two.
THEME_CELLS, MASTER_CELLS = TABLE_PARTS[:7], TABLE_PARTS[7:]

VECTOR_IDENTS = ['tabular-default-%s-vector-style-id' % part for part in (
    'body', 'border', 'footer-body', 'footer-border', 'footer-separator', 'header-body',
    'header-border', 'header-separator')] + ['tabular-default-grl-%d-vector-style-id' % level for level in range(5)]

THEME_PARAGRAPHS = ['paragraph-style-default', 'textboxParagraphStyleID', 'titleHeadlineParagraphStyleID',
                    'level1HeadlineParagraphStyleID', 'slideNotesParagraphStyleID']
THEME_LAYOUTS = ['layout-style-default', 'textboxLayoutStyleID', 'titlePlaceholderLayoutStyleID',
                 'bodyPlaceholderLayoutStyleID', 'kBGObjectPlaceholderLayoutStyleID',
                 'kBGSlideNumberPlaceholderLayoutStyleID', 'shapeLayoutStyleID']
LAYOUT_PARAGRAPHS = {'kBGObjectPlaceholderLayoutStyleID': 'kBGObjectPlaceholderParagraphStyleID',
                     'kBGSlideNumberPlaceholderLayoutStyleID': 'kBGSlideNumberPlaceholderParagraphStyleID'}
GRAPHIC_IDENTS = ['textboxStyleID', 'imageStyleID', 'shapeStyleID', 'lineStyleID', 'movieStyleID',
                  'chartGraphicStyleID', 'tableGraphicStyleID', 'connectionLineStyleID']


def cell_style(ids, cell, paragraph, layout_ident, parent=False):
    paragraph_xml, pid = para(ids, paragraph, paragraph if parent else None)
    lay, lid = layout(ids, layout_ident, layout_ident if parent else None)
    content = prop('sf:SFTCellStylePropertyParagraphStyle', paragraph_xml) + prop('sf:SFTCellStylePropertyLayoutStyle', lay)
    style, sid = styled(ids, 'sf:cell-style', 'SFTCellStyle', cell, cell if parent else None, content)
    return style, sid, pid, lid


def theme_stylesheet(ids):
    kinds = []  # (kind, xml) in writing order
    nested_paragraphs, nested_layouts, cells = [], [], []
    for vector in VECTOR_IDENTS:
        kinds.append(('sf:vector-style', styled(ids, 'sf:vector-style', 'SFTVectorStyle', vector)[0]))
    for cell, paragraph, lay in THEME_CELLS:
        style, sid, pid, lid = cell_style(ids, cell, paragraph, lay)
        cells.append(sid)
        nested_paragraphs.append(pid)
        nested_layouts.append(lid)
        kinds.append(('sf:cell-style', style))
    series = []
    for index in range(4):
        pairs = [('sf:ident', 'chart-series-style-%d' % index), ('sfa:ID', 'SFRChartSeriesStyle-%d' % index)]
        series.append(pairs[-1][1])
        kinds.append(('sf:chart-series-style', el('sf:chart-series-style', pairs, pmap())))
    for graphic in GRAPHIC_IDENTS:
        kinds.append(('sf:graphic-style', styled(ids, 'sf:graphic-style', 'SFDGraphicStyle', graphic,
                                                 content=no_fill_no_stroke())[0]))
    null_char = el('sf:characterstyle', [('sf:ident', 'character-style-null'), ('sf:name', 'None'),
                                         ('sfa:ID', ids.take('SFWPCharacterStyle'))], pmap())
    kinds.append(('sf:characterstyle', null_char))
    layouts = []
    for lay in THEME_LAYOUTS:
        content = ''
        if lay in LAYOUT_PARAGRAPHS:
            paragraph_xml, pid = para(ids, LAYOUT_PARAGRAPHS[lay], 'paragraph-style-default')
            nested_paragraphs.append(pid)
            content = prop('sf:layoutParagraphStyle', paragraph_xml)
        if lay in ('textboxLayoutStyleID', 'shapeLayoutStyleID'):
            # Text boxes sit where the page's text stood: no inset.
            content += prop('sf:padding', el('sf:padding', [('sf:bottom', '0'), ('sf:left', '0'),
                                                             ('sf:right', '0'), ('sf:top', '0')]))
        style, lid = layout(ids, lay, None, content)
        layouts.append(lid)
        kinds.append(('sf:layoutstyle', style))
    for position in range(8):
        kinds.append(('sf:layoutstyle-ref', el('sf:layoutstyle-ref',
                                               [('sfa:IDREF', (layouts + nested_layouts)[position])])))
    kinds.append(('sf:connection-style', el('sf:connection-style', [
        ('sf:ident', 'connectionStyleID'), ('sfa:ID', 'SFDConnectionStyle-0')], pmap(no_fill_no_stroke()))))
    lists = []
    for ident, name in (('list-style-default', 'None'), ('list-style-plain', 'Plain')):
        pairs = [('sf:ident', ident), ('sf:name', name), ('sfa:ID', ids.take('SFWPListStyle'))]
        lists.append(pairs[-1][1])
        kinds.append(('sf:liststyle', el('sf:liststyle', pairs, pmap())))
    for position in range(4):
        kinds.append(('sf:liststyle-ref', el('sf:liststyle-ref', [('sfa:IDREF', lists[position % 2])])))
    paragraphs = []
    for ident in THEME_PARAGRAPHS:
        if ident == 'paragraph-style-default':
            style, pid = para(ids, ident, None, text_props('18'), name='Free Form')
        else:
            style, pid = para(ids, ident, 'paragraph-style-default')
        paragraphs.append(pid)
        kinds.append(('sf:paragraphstyle', style))
    targets = paragraphs + nested_paragraphs
    for position in range(52):
        kinds.append(('sf:paragraphstyle-ref', el('sf:paragraphstyle-ref', [('sfa:IDREF', targets[position % len(targets)])])))
    kinds.append(('sf:chart-style', el('sf:chart-style', [('sf:ident', 'chartStyleID'),
                                                          ('sfa:ID', 'SFRChartStyle-0')], pmap())))
    for position in range(2):
        kinds.append(('sf:chart-series-style-ref', el('sf:chart-series-style-ref', [('sfa:IDREF', series[position])])))
    kinds.append(('sf:tabular-style', styled(ids, 'sf:tabular-style', 'SFTTableStyle', 'tabular-default-style-id')[0]))
    for position in range(2):
        kinds.append(('sf:cell-style-ref', el('sf:cell-style-ref', [('sfa:IDREF', cells[position])])))
    assert len(kinds) == 118, len(kinds)
    styles = ''.join(xml for _, xml in kinds)
    return el('key:stylesheet', [('sfa:ID', ids.take('SFSStylesheet'))],
              el('sf:styles', (), styles) + el('sf:anon-styles'))


MASTERS = [  # name as written, placeholders shown, picture layer
    ('Bullets', ('body',), False),
    ('Title &amp; Bullets', ('title', 'body'), False),
    ('Title - Center', ('title',), False),
    ('Title &amp; Subtitle', ('title', 'body'), False),
    ('Photo - Horizontal', ('title',), True),
    ('Photo - Horizontal Reflection', ('title',), True),
    ('Photo - Vertical', ('title', 'body'), True),
    ('Photo - Vertical Reflection', ('title', 'body'), True),
    ('Title - Top', ('title',), False),
    ('Blank', (), False),
    ('Title &amp; Bullets - Left', ('title', 'body'), False),
    ('Title &amp; Bullets - 2 Column', ('title', 'body'), False),
    ('Title &amp; Bullets - Right', ('title', 'body'), False),
    ('Title, Bullets &amp; Photo', ('title', 'body'), True),
]
MASTER_ORDER = [3, 1, 11, 0, 9, 8, 2, 4, 5, 6, 7, 13, 10, 12]
MASTER_STYLE_COUNT = 74  # entries of every master's sf:styles

MASTER_PARAGRAPHS = THEME_PARAGRAPHS + list(LAYOUT_PARAGRAPHS.values()) + [p for _, p, _ in THEME_CELLS] + [
    'paragraph-style-master-body', 'paragraph-style-master-title']
MASTER_LAYOUTS = THEME_LAYOUTS + [l for _, _, l in THEME_CELLS[:6]]
MASTER_VECTORS = ['tabular-default-body-vector-style-id', 'tabular-default-border-vector-style-id',
                  'tabular-default-header-separator-vector-style-id', 'tabular-default-grl-0-vector-style-id']


def geometry(ids, width, height, left, top):
    return el('sf:geometry', [('sfa:ID', ids.take('SFDAffineGeometry'))],
              el('sf:naturalSize', [('sfa:w', width), ('sfa:h', height)]) +
              el('sf:size', [('sfa:w', width), ('sfa:h', height)]) +
              el('sf:position', [('sfa:x', left), ('sfa:y', top)]))


def master_stylesheet(ids, index, shown):
    parts = []
    visible = lambda which: '1' if which in shown else '0'
    parts.append(el('sf:slide-style', [('sf:ident', 'slideStyleID'), ('sfa:ID', 'BGSlideStyle-%d' % index),
                                        ('sfa:sfclass', '')],
                    pmap(prop('sf:titlePlaceholderVisibility', number(visible('title'), 'c')) +
                         prop('sf:bodyPlaceholderVisibility', number(visible('body'), 'c')))))
    placeholder_ids = []
    for ident in ('titlePlaceholderStyleID', 'bodyPlaceholderStyleID', 'objectPlaceholderStyleID',
                  'slideNumberPlaceholderStyleID'):
        style, sid = styled(ids, 'sf:placeholder-style', 'BGPlaceholderStyle', ident, extra=[])
        placeholder_ids.append(sid)
        parts.append(style)
    for graphic in GRAPHIC_IDENTS[:3]:
        parts.append(styled(ids, 'sf:graphic-style', 'SFDGraphicStyle', graphic, graphic, no_fill_no_stroke())[0])
    paragraph_ids = []
    for ident in MASTER_PARAGRAPHS:
        parent = ident if not ident.startswith('paragraph-style-master') else 'paragraph-style-default'
        style, pid = para(ids, ident, parent)
        paragraph_ids.append(pid)
        parts.append(style)
    for ident in MASTER_LAYOUTS:
        parts.append(layout(ids, ident, ident)[0])
    for cell, paragraph, lay in MASTER_CELLS:
        style, _, pid, _ = cell_style(ids, cell, paragraph, lay)
        paragraph_ids.append(pid)
        parts.append(style)
    for vector in MASTER_VECTORS:
        parts.append(styled(ids, 'sf:vector-style', 'SFTVectorStyle', vector, vector)[0])
    parts.append(el('sf:characterstyle', [('sf:ident', 'character-style-null'), ('sf:parent-ident', 'character-style-null'),
                                          ('sfa:ID', ids.take('SFWPCharacterStyle'))], pmap()))
    parts.append(el('sf:liststyle', [('sf:ident', 'list-style-default'), ('sf:parent-ident', 'list-style-default'),
                                     ('sfa:ID', ids.take('SFWPListStyle'))], pmap()))
    parts.append(styled(ids, 'sf:tabular-style', 'SFTTableStyle', 'tabular-default-style-id',
                        'tabular-default-style-id')[0])
    filler = 0
    while len(parts) < MASTER_STYLE_COUNT:
        parts.append(el('sf:paragraphstyle-ref', [('sfa:IDREF', paragraph_ids[filler % len(paragraph_ids)])]))
        filler += 1
    sheet = el('key:stylesheet', [('sfa:ID', 'SFSStylesheet-%d' % (index + 1))],
               el('sf:styles', (), ''.join(parts)) + el('sf:anon-styles') +
               el('sf:parent-ref', [('sfa:IDREF', 'SFSStylesheet-0')]))
    return sheet, placeholder_ids, len(parts)


def master(ids, index, name, shown, photo):
    sheet, ph, count = master_stylesheet(ids, index, shown)
    assert 74 <= count <= 76
    out = sheet + el('key:style-ref', [('sfa:IDREF', 'BGSlideStyle-%d' % index)])
    boxes = {'title': ('960', '120', '32', '40'), 'body': ('960', '520', '32', '200'),
             'object': ('960', '520', '32', '200'), 'number': ('60', '30', '482', '730')}
    for tag, prefix, key, style in (
            ('key:title-placeholder', 'BGTitlePlaceholderInfo', 'title', ph[0]),
            ('key:body-placeholder', 'BGBodyPlaceholderInfo', 'body', ph[1]),
            ('key:object-placeholder', 'BGObjectPlaceholderInfo', 'object', ph[2]),
            ('key:slide-number-placeholder', 'BGSlideNumberPlaceholderInfo', 'number', ph[3])):
        out += el(tag, [('sfa:ID', '%s-%d' % (prefix, index))],
                  geometry(ids, *boxes[key]) + el('sf:style', (), el('sf:placeholder-style-ref', [('sfa:IDREF', style)])))
    refs = ''.join(el('key:%s-placeholder-ref' % which, [('sfa:IDREF', '%s-%d' % (
        'BGTitlePlaceholderInfo' if which == 'title' else 'BGBodyPlaceholderInfo', index))]) for which in shown)
    layers = ''
    for layer, drawables in ((0, refs), (1, None)):
        if drawables is None:
            drawables = photo_media(ids, index) if photo else ''
        layers += el('sf:layer', [('sfa:ID', ids.take('SFDLayerInfo'))],
                     el('sf:type', [('sfa:ID', ids.take('NSArray'))], el('sf:string', [('sfa:string', 'BGMasterSlideLayer')])) +
                     el('sf:drawables', [('sfa:ID', ids.take('NSMutableArray'))], drawables) +
                     el('sf:guides', [('sfa:ID', ids.take('NSMutableSet'))]))
    out += el('key:page', [('sfa:ID', 'SFDPageInfo-%d' % index)],
              geometry(ids, '0', '0', '0', '0') + el('sf:layers', [('sfa:ID', ids.take('NSMutableArray'))], layers))
    thumb = el('key:binary', [('sfa:ID', ids.take('SFRImageBinary'))],
               el('sf:size', [('sfa:h', '45'), ('sfa:w', '60')]) +
               el('sf:data', [('sf:displayname', 'thumbs/mt0-%d.jpg' % index), ('sf:path', 'thumbs/mt0-%d.jpg' % index),
                              ('sf:sharable', 'false'), ('sfa:ID', ids.take('SFEData'))]))
    out += el('key:thumbnails', [('sfa:ID', ids.take('NSMutableArray'))], thumb)
    for tag in ('key:events', 'key:sticky-notes', 'key:build-chunks'):
        out += el(tag, [('sfa:ID', ids.take('NSMutableArray'))])
    return el('key:master-slide', [('sfa:ID', 'BGMasterSlide-%d' % index), ('key:name', name)], out)


def photo_media(ids, index):
    path = 'Shared/master-photo-%d.jpg' % index
    data = el('sf:data', [('sf:displayname', path), ('sf:path', path), ('sf:sharable', 'true'),
                          ('sfa:ID', ids.take('SFEData'))])
    binary = el('sf:unfiltered', [('sfa:ID', ids.take('SFRImageBinary'))],
                el('sf:size', [('sfa:h', '480'), ('sfa:w', '640')]) + data)
    return el('sf:media', [('sfa:ID', 'SFDImageInfo-%d' % index)],
              geometry(ids, '640', '480', '352', '144') +
              el('sf:style', (), el('sf:graphic-style-ref', [('sfa:IDREF', 'SFDGraphicStyle-1')])) +
              el('sf:content', (), el('sf:image-media', [('sfa:ID', 'SFDImageMedia-%d' % index)],
                                      el('sf:filtered-image', [('sfa:ID', 'SFRFilteredImage-%d' % index)], binary))))


def build():
    ids = Ids()
    sheet = theme_stylesheet(ids)
    masters = ''.join(master(ids, index, *spec) for index, spec in enumerate(MASTERS))
    ids.next['SFSStylesheet'] = 15
    order = ''.join(el('key:master-slide-ref', [('sfa:IDREF', 'BGMasterSlide-%d' % index)]) for index in MASTER_ORDER)
    text = ('/>' + sheet + el('key:master-slides', [('sfa:ID', 'NSMutableArray-42')], masters) +
            '</key:theme></key:theme-list>' +
            el('key:master-order', [('sfa:ID', 'NSMutableArray-199')], order))
    assert text.isascii() and '\n' not in text and '\t' not in text
    return text


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    text = build()
    chunk = 16000  # keeps every literal well below compiler limits
    lines = ['// Generated by tools/gen/make_keynote_theme.py; do not edit.',
             '// The constant part of the theme list, after the key:size head.']
    for start in range(0, len(text), chunk):
        lines.append('R"KT(' + text[start:start + chunk] + ')KT",')
    out = os.path.join(root, 'keynote', 'KeynoteThemeData.inc')
    with open(out, 'w', encoding='ascii') as target:
        target.write('\n'.join(lines) + '\n')
    print('%s: %d characters' % (out, len(text)))


if __name__ == '__main__':
    main()
