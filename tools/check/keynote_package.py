#!/usr/bin/python3
"""Structural check of a Keynote '09 package written by docuvane.

    tools/check/keynote_package.py FILE.key [--theme]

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
          'tabular-default-style-id'] + ['tabular-default-%s' % part for part in (
              'body-cell-style-id', 'body-cell-paragraph-style-id', 'body-cell-layout-style-id',
              'body-vector-style-id', 'border-vector-style-id', 'footer-row-cell-style-id',
              'footer-cell-paragraph-style-id', 'footer-cell-layout-style-id', 'footer-body-vector-style-id',
              'footer-border-vector-style-id', 'footer-separator-vector-style-id', 'header-row-cell-style-id',
              'header-row-cell-paragraph-style-id', 'header-row-cell-layout-style-id',
              'header-column-cell-style-id', 'header-col-cell-paragraph-style-id',
              'header-col-cell-layout-style-id', 'header-body-vector-style-id', 'header-border-vector-style-id',
              'header-separator-vector-style-id')] + [
    'tabular-default-grl-%d-%s' % (level, part) for level in range(5)
    for part in ('cell-style-id', 'cell-paragraph-style-id', 'cell-layout-style-id', 'vector-style-id')]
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
    archive = zipfile.ZipFile(path)
    names = archive.namelist()
    for name in names:
        if name != 'index.apxl' and not re.fullmatch(r'picture-\d+\.jpeg', name):
            errors.append('unexpected archive entry %r' % name)
    if 'index.apxl' not in names:
        return ['no index.apxl']
    data = archive.read('index.apxl')
    try:
        root = etree.fromstring(data)
    except etree.XMLSyntaxError as problem:
        return ['index.apxl is not well-formed: %s' % problem]

    ids = {}
    for el in root.iter():
        ident = el.get(SFA_ID)
        if ident is not None:
            ids.setdefault(ident, []).append(el)
    for el in root.iter():
        ref = el.get(SFA_IDREF)
        if ref is not None and ref not in ids:
            errors.append('unresolved sfa:IDREF %r on %s' % (ref, local(el.tag)))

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
    inside = lambda el: any(up is theme_list or up is order for up in [el] + list(el.iterancestors()))
    other = [el for el in root.iter() if el.get(SFA_ID) is not None and not inside(el)]
    for el in other:
        if el.get(SFA_ID) in theme_ids:
            errors.append('generated id %r equals a theme id' % el.get(SFA_ID))

    def idents_of(sheet_id):
        sheets = [el for el in ids.get(sheet_id, []) if local(el.tag) == 'stylesheet']
        return {el.get(SF_IDENT) for sheet in sheets for el in sheet.iter() if el.get(SF_IDENT)}
    theme_idents = idents_of('SFSStylesheet-0') | idents_of('SFSStylesheet-4')
    if slide_list is not None:
        for slide in slide_list.findall('key:slide', NS):
            for sheet in slide.findall('key:stylesheet', NS):
                for el in sheet.iter():
                    parent = el.get(SF_PARENT)
                    if parent is not None and parent not in theme_idents:
                        errors.append('%s: parent ident %r is not in the theme' % (slide.get(SFA_ID), parent))
            for data_el in slide.iter('{%s}data' % NS['sf']):
                picture = data_el.get('{%s}path' % NS['sf'])
                if picture and picture.startswith('picture-') and picture not in names:
                    errors.append('%s names %s, which the package lacks' % (slide.get(SFA_ID), picture))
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
    kids = [local(kid.tag) for kid in theme]
    if kids != ['size', 'stylesheet', 'master-slides']:
        errors.append('theme outline: %s' % kids)
    sheet0 = theme.find('key:stylesheet', NS)
    if sheet0.get(SFA_ID) != 'SFSStylesheet-0':
        errors.append('theme style sheet id %s' % sheet0.get(SFA_ID))
    styles = sheet0.find('sf:styles', NS)
    counts = {}
    for style in styles:
        counts[local(style.tag)] = counts.get(local(style.tag), 0) + 1
    if counts != THEME_KINDS or len(styles) != 118:
        errors.append('theme style kinds: %s' % counts)
    masters = theme.find('key:master-slides', NS)
    if masters.get(SFA_ID) != 'NSMutableArray-42':
        errors.append('master-slides id %s' % masters.get(SFA_ID))
    masters_found = masters.findall('key:master-slide', NS)
    names_written = [master.get('{%s}name' % NS['key']) for master in masters_found]
    if names_written != MASTER_NAMES:
        errors.append('master names: %s' % names_written)
    for index, master in enumerate(masters_found):
        if master.get(SFA_ID) != 'BGMasterSlide-%d' % index:
            errors.append('master %d id %s' % (index, master.get(SFA_ID)))
        parts = [local(child.tag) for child in master]
        want = ['stylesheet', 'style-ref', 'title-placeholder', 'body-placeholder', 'object-placeholder',
                'slide-number-placeholder', 'page', 'thumbnails', 'events', 'sticky-notes', 'build-chunks']
        if parts != want:
            errors.append('master %d outline: %s' % (index, parts))
            continue
        sheet = master.find('key:stylesheet', NS)
        if sheet.get(SFA_ID) != 'SFSStylesheet-%d' % (index + 1):
            errors.append('master %d style sheet %s' % (index, sheet.get(SFA_ID)))
        count = len(sheet.find('sf:styles', NS))
        if not 74 <= count <= 76:
            errors.append('master %d has %d styles' % (index, count))
        parent = sheet.find('sf:parent-ref', NS)
        if parent is None or parent.get(SFA_IDREF) != 'SFSStylesheet-0':
            errors.append('master %d style sheet parent' % index)
        layers = master.find('key:page/sf:layers', NS).findall('sf:layer', NS)
        media = layers[1].findall('sf:drawables/sf:media', NS) if len(layers) == 2 else []
        if len(layers) != 2 or bool(media) != (index in PHOTO_MASTERS):
            errors.append('master %d layers' % index)
        for tag in ('events', 'sticky-notes', 'build-chunks'):
            if len(master.find('key:' + tag, NS)):
                errors.append('master %d %s not empty' % (index, tag))
    got = [ref.get(SFA_IDREF) for ref in order.findall('key:master-slide-ref', NS)]
    if got != ['BGMasterSlide-%d' % index for index in MASTER_ORDER] or order.get(SFA_ID) != 'NSMutableArray-199':
        errors.append('master order: %s' % got)
    defined = set()
    for sheet_id in ('SFSStylesheet-0', 'SFSStylesheet-4'):
        for sheet in ids.get(sheet_id, []):
            defined |= {el.get(SF_IDENT) for el in sheet.iter() if el.get(SF_IDENT)}
    for ident in IDENTS:
        if ident not in defined:
            errors.append('ident %r is not defined in SFSStylesheet-0 or -4' % ident)
    sheet4 = [el for el in ids.get('SFSStylesheet-4', []) if local(el.tag) == 'stylesheet']
    if not sheet4 or sheet4[0].find('sf:parent-ref', NS).get(SFA_IDREF) != 'SFSStylesheet-0':
        errors.append('SFSStylesheet-4 is not a child of SFSStylesheet-0')
    arrays = set()
    for part in (theme_list, order):
        for el in part.iter():
            ident = el.get(SFA_ID)
            if ident is None:
                continue
            if ident in FIXED_TAIL_IDS:
                errors.append('the theme uses the fixed id %s' % ident)
            parts = re.fullmatch(r'([A-Za-z]+)-(\d+)', ident)
            if parts and parts.group(1) in ID_LIMITS and int(parts.group(2)) > ID_LIMITS[parts.group(1)]:
                errors.append('theme id %s is outside its range' % ident)
            if parts and parts.group(1) == 'NSArray':
                arrays.add(ident)
    if len(arrays) > 88:
        errors.append('%d NSArray ids in the theme' % len(arrays))
    return errors


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    errors = check(sys.argv[1], '--theme' in sys.argv[2:])
    for problem in errors[:50]:
        print(problem, file=sys.stderr)
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main())
