#!/usr/bin/python3
"""Structural check of a Keynote '09 package written by docuvane.

    check_keynote.py FILE.key [--theme]

Checks that the archive holds index.apxl and picture-<n>.jpeg files only,
that index.apxl is well-formed, that every sfa:IDREF names an sfa:ID, that
every sf:parent-ident of a slide's style sheet is defined in the theme's
style sheet SFSStylesheet-0 or the master style sheet SFSStylesheet-4, that
no id of the slides or the tail equals an id of the theme, and that every
picture a slide names is in the package. With --theme it also checks the
built-in theme: its outline, the count of each style kind, the masters'
names and order, the idents the slides rely on, the id ranges, and that the
block is ASCII without line breaks or tabs. Prints every problem; exit 1 if
any.
"""
import re
import sys
import zipfile

from lxml import etree

NS = {'key': 'http://developer.apple.com/namespaces/keynote2',
      'sf': 'http://developer.apple.com/namespaces/sf',
      'sfa': 'http://developer.apple.com/namespaces/sfa'}
SFA_ID = '{%s}ID' % NS['sfa']
SFA_IDREF = '{%s}IDREF' % NS['sfa']
SF_IDENT = '{%s}ident' % NS['sf']
SF_PARENT = '{%s}parent-ident' % NS['sf']

THEME_KINDS = {'vector-style': 13, 'cell-style': 7, 'chart-series-style': 4, 'graphic-style': 8,
               'characterstyle': 1, 'layoutstyle': 7, 'layoutstyle-ref': 8, 'connection-style': 1,
               'liststyle': 2, 'liststyle-ref': 4, 'paragraphstyle': 5, 'paragraphstyle-ref': 52,
               'chart-style': 1, 'chart-series-style-ref': 2, 'tabular-style': 1, 'cell-style-ref': 2}
MASTER_NAMES = ['Bullets', 'Title & Bullets', 'Title - Center', 'Title & Subtitle', 'Photo - Horizontal',
                'Photo - Horizontal Reflection', 'Photo - Vertical', 'Photo - Vertical Reflection',
                'Title - Top', 'Blank', 'Title & Bullets - Left', 'Title & Bullets - 2 Column',
                'Title & Bullets - Right', 'Title, Bullets & Photo']
PHOTO_MASTERS = {4, 5, 6, 7, 13}
MASTER_ORDER = [3, 1, 11, 0, 9, 8, 2, 4, 5, 6, 7, 13, 10, 12]
IDENTS = ['slideStyleID', 'titlePlaceholderStyleID', 'bodyPlaceholderStyleID', 'objectPlaceholderStyleID',
          'slideNumberPlaceholderStyleID', 'titlePlaceholderLayoutStyleID', 'bodyPlaceholderLayoutStyleID',
          'kBGObjectPlaceholderLayoutStyleID', 'kBGObjectPlaceholderParagraphStyleID',
          'kBGSlideNumberPlaceholderLayoutStyleID', 'kBGSlideNumberPlaceholderParagraphStyleID',
          'titleHeadlineParagraphStyleID', 'level1HeadlineParagraphStyleID', 'slideNotesParagraphStyleID',
          'paragraph-style-default', 'layout-style-default', 'list-style-default', 'character-style-null',
          'textboxStyleID', 'textboxLayoutStyleID', 'textboxParagraphStyleID', 'imageStyleID',
          'tabular-default-style-id'] + ['tabular-default-%s' % x for x in (
              'body-cell-style-id', 'body-cell-paragraph-style-id', 'body-cell-layout-style-id',
              'body-vector-style-id', 'border-vector-style-id', 'footer-row-cell-style-id',
              'footer-cell-paragraph-style-id', 'footer-cell-layout-style-id', 'footer-body-vector-style-id',
              'footer-border-vector-style-id', 'footer-separator-vector-style-id', 'header-row-cell-style-id',
              'header-row-cell-paragraph-style-id', 'header-row-cell-layout-style-id',
              'header-column-cell-style-id', 'header-col-cell-paragraph-style-id',
              'header-col-cell-layout-style-id', 'header-body-vector-style-id', 'header-border-vector-style-id',
              'header-separator-vector-style-id')] + [
    'tabular-default-grl-%d-%s' % (g, x) for g in range(5)
    for x in ('cell-style-id', 'cell-paragraph-style-id', 'cell-layout-style-id', 'vector-style-id')]
ID_LIMITS = {'SFSStylesheet': 14, 'BGMasterSlide': 13, 'BGSlideStyle': 13, 'SFDPageInfo': 13,
             'BGTitlePlaceholderInfo': 13, 'BGBodyPlaceholderInfo': 13, 'BGObjectPlaceholderInfo': 13,
             'BGSlideNumberPlaceholderInfo': 13, 'BGPlaceholderStyle': 55, 'SFDGraphicStyle': 56,
             'SFDAffineGeometry': 80, 'SFDLayerInfo': 27, 'NSMutableSet': 27, 'SFWPParagraphStyle': 364,
             'SFWPLayoutStyle': 252, 'SFWPCharacterStyle': 36, 'SFWPListStyle': 33,
             'SFWPListLabelTypeInfo': 261, 'SFWPListLabelGeometry': 261, 'SFTTableStyle': 14,
             'SFTCellStyle': 134, 'SFTVectorStyle': 194, 'SFRImageBinary': 21, 'SFEData': 33,
             'NSArray': 124, 'NSMutableArray': 309}
FIXED_TAIL_IDS = {'SFEData-34', 'NSMutableArray-208', 'NSMutableArray-209', 'NSMutableArray-322', 'NSArray-131'}


def local(tag):
    return tag.split('}', 1)[1] if '}' in tag else tag


def check(path, theme):
    errors = []
    z = zipfile.ZipFile(path)
    names = z.namelist()
    for n in names:
        if n != 'index.apxl' and not re.fullmatch(r'picture-\d+\.jpeg', n):
            errors.append('unexpected archive entry %r' % n)
    if 'index.apxl' not in names:
        return ['no index.apxl']
    data = z.read('index.apxl')
    try:
        root = etree.fromstring(data)
    except etree.XMLSyntaxError as e:
        return ['index.apxl is not well-formed: %s' % e]

    ids = {}
    for el in root.iter():
        i = el.get(SFA_ID)
        if i is not None:
            ids.setdefault(i, []).append(el)
    for el in root.iter():
        r = el.get(SFA_IDREF)
        if r is not None and r not in ids:
            errors.append('unresolved sfa:IDREF %r on %s' % (r, local(el.tag)))

    theme_list = root.find('key:theme-list', NS)
    order = root.find('key:master-order', NS)
    if theme_list is None or order is None:
        return errors + ['no theme list or master order']
    theme_ids = set()
    for part in (theme_list, order):
        for el in part.iter():
            if el.get(SFA_ID) is not None:
                theme_ids.add(el.get(SFA_ID))
    slide_list = root.find('key:slide-list', NS)
    inside = lambda el: any(p is theme_list or p is order for p in [el] + list(el.iterancestors()))
    other = [el for el in root.iter() if el.get(SFA_ID) is not None and not inside(el)]
    for el in other:
        if el.get(SFA_ID) in theme_ids:
            errors.append('generated id %r equals a theme id' % el.get(SFA_ID))

    def idents_of(sheet_id):
        sheet = [e for e in ids.get(sheet_id, []) if local(e.tag) == 'stylesheet']
        return {e.get(SF_IDENT) for s in sheet for e in s.iter() if e.get(SF_IDENT)}
    theme_idents = idents_of('SFSStylesheet-0') | idents_of('SFSStylesheet-4')
    if slide_list is not None:
        for slide in slide_list.findall('key:slide', NS):
            for sheet in slide.findall('key:stylesheet', NS):
                for el in sheet.iter():
                    p = el.get(SF_PARENT)
                    if p is not None and p not in theme_idents:
                        errors.append('%s: parent ident %r is not in the theme' % (slide.get(SFA_ID), p))
            for d in slide.iter('{%s}data' % NS['sf']):
                p = d.get('{%s}path' % NS['sf'])
                if p and p.startswith('picture-') and p not in names:
                    errors.append('%s names %s, which the package lacks' % (slide.get(SFA_ID), p))
    if theme:
        errors += check_theme(data, root, theme_list, order, ids)
    return errors


def check_theme(data, root, theme_list, order, ids):
    errors = []
    text = data.decode('utf-8')
    start = text.index('<key:theme-list')
    end = text.index('</key:master-order>') + len('</key:master-order>')
    block = text[start:end]
    head_end = block.index('<key:size')
    tail = block[block.index('"', block.index('sfa:h="') + len('sfa:h="')) + 1:]
    if not tail.startswith('/>'):
        errors.append('the constant part does not begin by closing key:size')
    if not block.isascii() or '\n' in block or '\t' in block:
        errors.append('the theme block is not one ASCII line')
    theme = theme_list.find('key:theme', NS)
    kids = [local(k.tag) for k in theme]
    if kids != ['size', 'stylesheet', 'master-slides']:
        errors.append('theme outline: %s' % kids)
    sheet0 = theme.find('key:stylesheet', NS)
    if sheet0.get(SFA_ID) != 'SFSStylesheet-0':
        errors.append('theme style sheet id %s' % sheet0.get(SFA_ID))
    styles = sheet0.find('sf:styles', NS)
    counts = {}
    for s in styles:
        counts[local(s.tag)] = counts.get(local(s.tag), 0) + 1
    if counts != THEME_KINDS or len(styles) != 118:
        errors.append('theme style kinds: %s' % counts)
    masters = theme.find('key:master-slides', NS)
    if masters.get(SFA_ID) != 'NSMutableArray-42':
        errors.append('master-slides id %s' % masters.get(SFA_ID))
    ms = masters.findall('key:master-slide', NS)
    if [m.get('{%s}name' % NS['key']) for m in ms] != MASTER_NAMES:
        errors.append('master names: %s' % [m.get('{%s}name' % NS['key']) for m in ms])
    for k, m in enumerate(ms):
        if m.get(SFA_ID) != 'BGMasterSlide-%d' % k:
            errors.append('master %d id %s' % (k, m.get(SFA_ID)))
        parts = [local(c.tag) for c in m]
        want = ['stylesheet', 'style-ref', 'title-placeholder', 'body-placeholder', 'object-placeholder',
                'slide-number-placeholder', 'page', 'thumbnails', 'events', 'sticky-notes', 'build-chunks']
        if parts != want:
            errors.append('master %d outline: %s' % (k, parts))
            continue
        sheet = m.find('key:stylesheet', NS)
        if sheet.get(SFA_ID) != 'SFSStylesheet-%d' % (k + 1):
            errors.append('master %d style sheet %s' % (k, sheet.get(SFA_ID)))
        n = len(sheet.find('sf:styles', NS))
        if not 74 <= n <= 76:
            errors.append('master %d has %d styles' % (k, n))
        parent = sheet.find('sf:parent-ref', NS)
        if parent is None or parent.get(SFA_IDREF) != 'SFSStylesheet-0':
            errors.append('master %d style sheet parent' % k)
        layers = m.find('key:page/sf:layers', NS).findall('sf:layer', NS)
        media = layers[1].findall('sf:drawables/sf:media', NS) if len(layers) == 2 else []
        if len(layers) != 2 or bool(media) != (k in PHOTO_MASTERS):
            errors.append('master %d layers' % k)
        for tag in ('events', 'sticky-notes', 'build-chunks'):
            if len(m.find('key:' + tag, NS)):
                errors.append('master %d %s not empty' % (k, tag))
    got = [r.get(SFA_IDREF) for r in order.findall('key:master-slide-ref', NS)]
    if got != ['BGMasterSlide-%d' % k for k in MASTER_ORDER] or order.get(SFA_ID) != 'NSMutableArray-199':
        errors.append('master order: %s' % got)
    defined = set()
    for sheet_id in ('SFSStylesheet-0', 'SFSStylesheet-4'):
        for sheet in ids.get(sheet_id, []):
            defined |= {e.get(SF_IDENT) for e in sheet.iter() if e.get(SF_IDENT)}
    for ident in IDENTS:
        if ident not in defined:
            errors.append('ident %r is not defined in SFSStylesheet-0 or -4' % ident)
    sheet4 = [s for s in ids.get('SFSStylesheet-4', []) if local(s.tag) == 'stylesheet']
    if not sheet4 or sheet4[0].find('sf:parent-ref', NS).get(SFA_IDREF) != 'SFSStylesheet-0':
        errors.append('SFSStylesheet-4 is not a child of SFSStylesheet-0')
    arrays = set()
    for part in (theme_list, order):
        for el in part.iter():
            i = el.get(SFA_ID)
            if i is None:
                continue
            if i in FIXED_TAIL_IDS:
                errors.append('the theme uses the fixed id %s' % i)
            mt = re.fullmatch(r'([A-Za-z]+)-(\d+)', i)
            if mt and mt.group(1) in ID_LIMITS and int(mt.group(2)) > ID_LIMITS[mt.group(1)]:
                errors.append('theme id %s is outside its range' % i)
            if mt and mt.group(1) == 'NSArray':
                arrays.add(i)
    if len(arrays) > 88:
        errors.append('%d NSArray ids in the theme' % len(arrays))
    return errors


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    errors = check(sys.argv[1], '--theme' in sys.argv[2:])
    for e in errors[:50]:
        print(e, file=sys.stderr)
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main())
