/*
 * Builds the style sheet of each slide and the styles its text, pictures, shapes and tables refer
 * to by name. The paragraph and character lookups return a style name and hand back the XML only
 * when the style is new; the caller collects that XML and passes it as anonStyles to
 * GetSlideStyleSheetAndStyleRef, which wraps it with the fixed defaults. Lists of known styles and
 * running counters live in the object, so names and IDs depend on the calls made before. The fixed
 * numbers in the IDs are shared with CKeynotSlideHelper.
 */
#include "keynote/KeynoteStyleSheetHelper.h"

#include <algorithm>
#include <cmath>

#include "Common/StringHelper.h"

namespace nsKeynoteWriter {

namespace {

// Follows the same pattern as the slide helper's IDs, for example SFWPLayoutStyle-2-273 for slide
// 2. A reference works only if word, slide and number all equal those of the definition.
std::wstring Id(const std::wstring& word, int slide, int number) {
    return word + L"-" + Num(slide) + L"-" + Num(number);
}

// The leading space lets attributes be joined directly after an element name or after each other.
// The value is not escaped here.
std::wstring Attr(const std::wstring& name, const std::wstring& value) { return L" " + name + L"=\"" + value + L"\""; }

// "<name attrs>content</name>", or the short form without content.
std::wstring Element(const std::wstring& name, const std::wstring& attrs, const std::wstring& content) {
    if (content.empty()) return L"<" + name + attrs + L"/>";
    return L"<" + name + attrs + L">" + content + L"</" + name + L">";
}

// An empty map is still written, in its short form, so a style without properties of its own keeps
// the element.
std::wstring Map(const std::wstring& content) { return Element(L"sf:property-map", L"", content); }

// A style that overrides the theme's style of the same ident.
std::wstring Override(const std::wstring& element, const std::wstring& ident, const std::wstring& id,
                      const std::wstring& content, bool withClass = false) {
    // The same ident is written as the style's own and as its parent's, so the style takes the
    // place of the inherited one and builds on it. The class attribute is added last, and only on
    // request.
    return Element(element,
                   Attr(L"sf:ident", ident) + Attr(L"sf:parent-ident", ident) + Attr(L"sfa:ID", id) +
                       (withClass ? Attr(L"sfa:sfclass", L"") : L""),
                   Map(content));
}

// An anonymous style: a parent ident and an id.
std::wstring Anon(const std::wstring& element, const std::wstring& parent, const std::wstring& id,
                  const std::wstring& content = L"", const std::wstring& firstAttr = L"") {
    // Without an ident of its own, such a style can be reached only through its ID. Text in
    // firstAttr goes straight after the element name, so it must bring its own leading space, as
    // Attr does.
    return Element(element, firstAttr + Attr(L"sf:parent-ident", parent) + Attr(L"sfa:ID", id), Map(content));
}

// Writes the properties in the order of the first list. A name that is also in the second list
// gets a null child, the others an empty element. With names A and B and B in the second list, A
// is empty and B holds null. A name that stands only in the second list has no effect.
std::wstring Props(const std::vector<const wchar_t*>& names, const std::vector<const wchar_t*>& withNull) {
    std::wstring out;
    for (const wchar_t* name : names) {
        bool null = false;
        // Compares the text, not the pointers, since equal literals need not share an address.
        for (const wchar_t* nulled : withNull) null = null || std::wstring(nulled) == name;
        out += null ? L"<" + std::wstring(name) + L"><sf:null/></" + name + L">" : L"<" + std::wstring(name) + L"/>";
    }
    return out;
}

// Points to an element by ID, so the definition has to be written elsewhere in the document.
std::wstring Ref(const std::wstring& element, const std::wstring& id) {
    return L"<" + element + L" sfa:IDREF=\"" + id + L"\"/>";
}

// Colour components of the page model (0..255) on the package's 0..1 scale.
constexpr float kColorScale = 255.0f;

}  // namespace

// --- Style sheet -----------------------------------------------------------

std::wstring CKeynoteStyleSheetHelepr::GetSlideStyleSheetAndStyleRef(const std::wstring& anonStyles, int sheet,
                                                                     int slide) const {
    // The sheet number must not be 4, because SFSStylesheet-4 is the fixed parent named below and
    // the sheet would become its own parent.
    std::wstring sheetNode = m_xml.GetNodeWithAttriWStr(false, L"key:stylesheet", L"sfa:ID", L"SFSStylesheet-" + Num(sheet));
    // The slide's fixed anonymous styles come before those the caller collected, so generated
    // styles follow the defaults. Table styles are not added here: a slide with tables needs them
    // inside anonStyles.
    std::wstring content = GetSlideDefaultStyle(slide) + GetSlideAnonStyle(GetSlideDefaultAnonStyle(slide) + anonStyles) +
                           Ref(L"sf:parent-ref", L"SFSStylesheet-4");
    m_xml.CombineWStr(sheetNode, content, L"</");
    // This reference stands after the closed sheet, next to it in the slide. It picks style 14,
    // the slide style that GetSlideDefaultStyle writes first.
    return sheetNode + Ref(L"key:style-ref", Id(L"BGSlideStyle", slide, 14));
}

// Writes the named styles of a slide. The order matters to a reader of the references: a style is
// defined first, sometimes nested in another one, and later entries point back to it by ID.
std::wstring CKeynoteStyleSheetHelepr::GetSlideDefaultStyle(int slide) const {
    std::wstring out;
    // Switches off the title and body placeholders that each slide carries, so they do not show
    // beside the converted content.
    out += Override(L"sf:slide-style", L"slideStyleID", Id(L"BGSlideStyle", slide, 14),
                    L"<sf:titlePlaceholderVisibility><sf:number sfa:number=\"0\" sfa:type=\"c\"/></sf:titlePlaceholderVisibility>"
                    L"<sf:bodyPlaceholderVisibility><sf:number sfa:number=\"0\" sfa:type=\"c\"/></sf:bodyPlaceholderVisibility>",
                    true);
    // The two properties that name another style are set to null; the other eight are left as
    // empty elements.
    out += Element(L"sf:layoutstyle",
                   Attr(L"sf:ident", L"layout-style-default") + Attr(L"sf:name", L"Normal") +
                       Attr(L"sfa:ID", Id(L"SFWPLayoutStyle", slide, 253)),
                   Map(Props({L"sf:shrinkTextToFit", L"sf:padding", L"sf:minimumHorizontalInset", L"sf:followingLayoutStyle",
                              L"sf:verticalAlignment", L"sf:verticalText", L"sf:layoutMargins", L"sf:layoutParagraphStyle",
                              L"sf:columns", L"sf:layoutContinuous"},
                             {L"sf:followingLayoutStyle", L"sf:layoutParagraphStyle"})));
    // Nine properties are null, among them the colours, the fills and the linked styles. A name
    // added to the second list has to be in the first one too, or Props ignores it.
    out += Element(
        L"sf:paragraphstyle",
        Attr(L"sf:ident", L"paragraph-style-default") + Attr(L"sf:name", L"Free Form") +
            Attr(L"sfa:ID", Id(L"SFWPParagraphStyle", slide, 365)),
        Map(Props({L"sf:rightIndent", L"sf:pageBreakBefore", L"sf:tracking", L"sf:keepLinesTogether", L"sf:spaceAfter",
                   L"sf:baselineShift", L"sf:strikethruColor", L"sf:paragraphRuleWidth", L"sf:strikethruWidth",
                   L"sf:listStyle", L"sf:language", L"sf:outlineStyleType", L"sf:tocStyle", L"sf:showInTOC",
                   L"sf:atsuFontFeatures", L"sf:fontColor", L"sf:paragraphFill", L"sf:followingParagraphStyle",
                   L"sf:firstLineIndent", L"sf:underline", L"sf:superscript", L"sf:widowControl", L"sf:leftIndent",
                   L"sf:capitalization", L"sf:strikethru", L"sf:word_underline", L"sf:underlineColor", L"sf:hidden",
                   L"sf:decimalTab", L"sf:textBackground", L"sf:hyphenate", L"sf:kerning", L"sf:fontName",
                   L"sf:lineSpacing", L"sf:bold", L"sf:textShadow", L"sf:spaceBefore", L"sf:word_strikethrough",
                   L"sf:paragraphBorderType", L"sf:fontSize", L"sf:tabs", L"sf:firstTopicNumber", L"sf:outline",
                   L"sf:underlineWidth", L"sf:outlineColor", L"sf:defaultTabStops", L"sf:paragraphStroke",
                   L"sf:italic", L"sf:outlineLevel", L"sf:keepWithNext", L"sf:alignment", L"sf:dropCap",
                   L"sf:ligatures", L"sf:paragraphRuleOffset"},
                  {L"sf:strikethruColor", L"sf:listStyle", L"sf:tocStyle", L"sf:paragraphFill",
                   L"sf:followingParagraphStyle", L"sf:underlineColor", L"sf:textBackground", L"sf:outlineColor",
                   L"sf:paragraphStroke"})));
    // Must be defined under 366, since the object placeholder's layout style below refers to that
    // number.
    out += Override(L"sf:paragraphstyle", L"kBGObjectPlaceholderParagraphStyleID", Id(L"SFWPParagraphStyle", slide, 366), L"");
    // The root for converted text: GetCharacterStyleStr names this ident as the parent of each
    // style it writes.
    out += Element(L"sf:characterstyle",
                   Attr(L"sf:ident", L"character-style-null") + Attr(L"sf:name", L"None") +
                       Attr(L"sfa:ID", Id(L"SFWPCharacterStyle", slide, 37)),
                   Map(L""));
    // Paragraph style 367 is defined inside this layout style. The list gets it a second time
    // further down, as a reference.
    out += Override(L"sf:layoutstyle", L"kBGSlideNumberPlaceholderLayoutStyleID", Id(L"SFWPLayoutStyle", slide, 254),
                    L"<sf:layoutParagraphStyle>" +
                        Override(L"sf:paragraphstyle", L"kBGSlideNumberPlaceholderParagraphStyleID",
                                 Id(L"SFWPParagraphStyle", slide, 367), L"") +
                        L"</sf:layoutParagraphStyle>");
    // The title placeholder of the slide refers to number 56. The body, slide number and object
    // placeholders use 57, 58 and 59.
    out += Override(L"sf:placeholder-style", L"titlePlaceholderStyleID", Id(L"BGPlaceholderStyle", slide, 56), L"", true);

    std::wstring types = L"<sf:list-label-typeinfo sf:type=\"none\" sfa:ID=\"" + Id(L"SFWPListLabelTypeInfo", slide, 262) + L"\"/>";
    // One definition and eight references to it give nine entries, one for each list level. If
    // kListLevels changes, this count has to change with it.
    for (int i = 0; i < 8; ++i) types += Ref(L"sf:list-label-typeinfo-ref", Id(L"SFWPListLabelTypeInfo", slide, 262));
    std::wstring geometries, indents, textIndents;
    constexpr int kListLevels = 9;
    constexpr int kLevelIndent = 36;  // points per list level
    for (int i = 0; i < kListLevels; ++i) {
        // Each level gets a geometry of its own, numbered 262 to 270. The label type above also
        // uses 262, but under another word, so the IDs stay distinct.
        geometries += L"<sf:list-label-geometry sf:align=\"left\" sf:offset=\"0\" sf:scale=\"1\" sf:scale-with-text=\"true\" sfa:ID=\"" +
                      Id(L"SFWPListLabelGeometry", slide, 262 + i) + L"\"/>";
        indents += L"<sf:number sfa:number=\"0\" sfa:type=\"f\"/>";
        // Text indents grow from 0 for the first level through 36 and 72 to 288 for the ninth,
        // while the label indents stay at 0.
        textIndents += L"<sf:number sfa:number=\"" + Num(i * kLevelIndent) + L"\" sfa:type=\"f\"/>";
    }
    // The four arrays take 88 to 91, one number each, because they share the same ID word.
    auto array = [&](int number, const std::wstring& content) {
        return L"<sf:array sfa:ID=\"" + Id(L"NSArray", slide, number) + L"\">" + content + L"</sf:array>";
    };
    out += Element(L"sf:liststyle",
                   Attr(L"sf:ident", L"list-style-default") + Attr(L"sf:name", L"None") +
                       Attr(L"sfa:ID", Id(L"SFWPListStyle", slide, 34)),
                   Map(L"<sf:listLabelTypes>" + array(88, types) + L"</sf:listLabelTypes><sf:listLabelGeometries>" +
                       array(89, geometries) + L"</sf:listLabelGeometries><sf:listLabelIndents>" + array(90, indents) +
                       L"</sf:listLabelIndents><sf:listTextIndents>" + array(91, textIndents) +
                       L"</sf:listTextIndents>"));
    // Paragraph style 366 is already in the list, so a reference is enough here, unlike layout
    // style 254, which holds its paragraph style itself.
    out += Override(L"sf:layoutstyle", L"kBGObjectPlaceholderLayoutStyleID", Id(L"SFWPLayoutStyle", slide, 255),
                    L"<sf:layoutParagraphStyle>" + Ref(L"sf:paragraphstyle-ref", Id(L"SFWPParagraphStyle", slide, 366)) +
                        L"</sf:layoutParagraphStyle>");
    out += Ref(L"sf:paragraphstyle-ref", Id(L"SFWPParagraphStyle", slide, 367));
    out += Override(L"sf:placeholder-style", L"bodyPlaceholderStyleID", Id(L"BGPlaceholderStyle", slide, 57), L"", true);
    // Ties the slide number placeholder to layout style 254, and through it to paragraph style
    // 367. The object placeholder is tied to 255 and 366 in the same way.
    out += Override(L"sf:placeholder-style", L"slideNumberPlaceholderStyleID", Id(L"BGPlaceholderStyle", slide, 58),
                    L"<sf:layoutStyle>" + Ref(L"sf:layoutstyle-ref", Id(L"SFWPLayoutStyle", slide, 254)) + L"</sf:layoutStyle>",
                    true);
    out += Override(L"sf:placeholder-style", L"objectPlaceholderStyleID", Id(L"BGPlaceholderStyle", slide, 59),
                    L"<sf:layoutStyle>" + Ref(L"sf:layoutstyle-ref", Id(L"SFWPLayoutStyle", slide, 255)) + L"</sf:layoutStyle>",
                    true);
    return L"<sf:styles>" + out + L"</sf:styles>";
}

// These IDs are the ones the slide's fixed parts ask for: 387 and 273 for the title, 386 and 274
// for the body, 388 for the notes. Renumbering one here leaves the matching reference in
// CKeynotSlideHelper without a target.
std::wstring CKeynoteStyleSheetHelepr::GetSlideDefaultAnonStyle(int slide) const {
    return Anon(L"sf:paragraphstyle", L"level1HeadlineParagraphStyleID", Id(L"SFWPParagraphStyle", slide, 386)) +
           Anon(L"sf:paragraphstyle", L"titleHeadlineParagraphStyleID", Id(L"SFWPParagraphStyle", slide, 387)) +
           Anon(L"sf:layoutstyle", L"titlePlaceholderLayoutStyleID", Id(L"SFWPLayoutStyle", slide, 273)) +
           Anon(L"sf:paragraphstyle", L"slideNotesParagraphStyleID", Id(L"SFWPParagraphStyle", slide, 388)) +
           Anon(L"sf:layoutstyle", L"bodyPlaceholderLayoutStyleID", Id(L"SFWPLayoutStyle", slide, 274)) +
           Anon(L"sf:layoutstyle", L"textboxLayoutStyleID", Id(L"SFWPLayoutStyle", slide, 258),
                L"<sf:verticalAlignment/><sf:padding/>") +
           Anon(L"sf:graphic-style", L"textboxStyleID", Id(L"SFDGraphicStyle", slide, 57));
}

// The wrapper is opened empty and CombineWStr then puts the styles in front of its closing tag.
std::wstring CKeynoteStyleSheetHelepr::GetSlideAnonStyle(const std::wstring& content) const {
    std::wstring node = m_xml.CreateNodeWStr(L"sf:anon-styles");
    m_xml.CombineWStr(node, content, L"</");
    return node;
}

// Defines the vector and cell styles that GetXmlTableStyleStr refers to by number, so a slide's
// table style needs this text in the same sheet. GetTableBorderStyle and GetTableCellStyle also
// name parents from this set.
std::wstring CKeynoteStyleSheetHelepr::GetSlideDefaultAnonStyleForTable(int slide) const {
    // The grade completes the ident: body with 206 gives tabular-default-body-vector-style-id
    // under SFTVectorStyle, the slide number and 206.
    auto vector = [&](const wchar_t* grade, int number) {
        return Anon(L"sf:vector-style", std::wstring(L"tabular-default-") + grade + L"-vector-style-id",
                    Id(L"SFTVectorStyle", slide, number));
    };
    auto cell = [&](const wchar_t* cellIdent, int cellNum, const wchar_t* paraIdent, int paraNum,
                    const wchar_t* layoutIdent, int layoutNum, const std::wstring& firstAttr = L"") {
        // The paragraph and layout styles are defined inside the cell style. They still have IDs
        // of their own, which GetSlideDefaultAnonStyleRef uses to list some of them again.
        std::wstring content = L"<sf:SFTCellStylePropertyParagraphStyle>" +
                               Anon(L"sf:paragraphstyle", paraIdent, Id(L"SFWPParagraphStyle", slide, paraNum)) +
                               L"</sf:SFTCellStylePropertyParagraphStyle><sf:SFTCellStylePropertyLayoutStyle>" +
                               Anon(L"sf:layoutstyle", layoutIdent, Id(L"SFWPLayoutStyle", slide, layoutNum)) +
                               L"</sf:SFTCellStylePropertyLayoutStyle>";
        return Anon(L"sf:cell-style", cellIdent, Id(L"SFTCellStyle", slide, cellNum), content, firstAttr);
    };
    std::wstring out;
    // The ID must match the one GetTableCellStyle refers to letter by letter, including the
    // spelling "tabel".
    out += Anon(L"sf:layoutstyle", L"tabular-default-body-cell-layout-style-id", L"SFWPLayoutStyle-tabel-cell-page-" + Num(slide),
                L"<sf:verticalAlignment/><sf:padding/>");
    // The numbers do not follow the order of the calls. What counts is that each one equals the
    // number beside the matching property in kRows; header-body with 207 is absent because it is
    // defined there.
    out += vector(L"header-separator", 202);
    out += vector(L"grl-0", 203);
    out += cell(L"tabular-default-body-cell-style-id", 143, L"tabular-default-body-cell-paragraph-style-id", 378,
                L"tabular-default-body-cell-layout-style-id", 266, Attr(L"sf:cell-style-default-line-height", L"41"));
    out += vector(L"footer-body", 200);
    out += vector(L"body", 206);
    out += vector(L"grl-3", 199);
    out += cell(L"tabular-default-header-row-cell-style-id", 142, L"tabular-default-header-row-cell-paragraph-style-id", 377,
                L"tabular-default-header-row-cell-layout-style-id", 265);
    out += cell(L"tabular-default-grl-4-cell-style-id", 135, L"tabular-default-grl-4-cell-paragraph-style-id", 368,
                L"tabular-default-grl-4-cell-layout-style-id", 256);
    out += vector(L"footer-separator", 205);
    out += vector(L"grl-1", 198);
    out += cell(L"tabular-default-grl-3-cell-style-id", 139, L"tabular-default-grl-3-cell-paragraph-style-id", 372,
                L"tabular-default-grl-3-cell-layout-style-id", 262);
    out += vector(L"grl-4", 195);
    out += cell(L"tabular-default-grl-2-cell-style-id", 136, L"tabular-default-grl-2-cell-paragraph-style-id", 369,
                L"tabular-default-grl-2-cell-layout-style-id", 257);
    out += cell(L"tabular-default-header-column-cell-style-id", 138, L"tabular-default-header-col-cell-paragraph-style-id", 371,
                L"tabular-default-header-col-cell-layout-style-id", 261);
    out += Anon(L"sf:paragraphstyle", L"tabular-default-grl-1-cell-paragraph-style-id", Id(L"SFWPParagraphStyle", slide, 379));
    out += Anon(L"sf:layoutstyle", L"tabular-default-grl-1-cell-layout-style-id", Id(L"SFWPLayoutStyle", slide, 259));
    // Unlike the cells made by the helper above, this one refers to paragraph style 379 and layout
    // style 259, which were written as separate styles just before it.
    out += Anon(L"sf:cell-style", L"tabular-default-grl-1-cell-style-id", Id(L"SFTCellStyle", slide, 144),
                L"<sf:SFTCellStylePropertyParagraphStyle>" + Ref(L"sf:paragraphstyle-ref", Id(L"SFWPParagraphStyle", slide, 379)) +
                    L"</sf:SFTCellStylePropertyParagraphStyle><sf:SFTCellStylePropertyLayoutStyle>" +
                    Ref(L"sf:layoutstyle-ref", Id(L"SFWPLayoutStyle", slide, 259)) + L"</sf:SFTCellStylePropertyLayoutStyle>");
    out += vector(L"grl-2", 201);
    out += cell(L"tabular-default-grl-0-cell-style-id", 137, L"tabular-default-grl-0-cell-paragraph-style-id", 370,
                L"tabular-default-grl-0-cell-layout-style-id", 260);
    out += vector(L"footer-border", 196);
    out += cell(L"tabular-default-footer-row-cell-style-id", 141, L"tabular-default-footer-cell-paragraph-style-id", 375,
                L"tabular-default-footer-cell-layout-style-id", 264);
    out += vector(L"header-border", 204);
    out += vector(L"border", 197);
    return out;
}

// Builds the table style as a list of properties, each pointing to one of the table defaults. It
// returns a single anonymous style numbered 15 for the slide.
std::wstring CKeynoteStyleSheetHelepr::GetXmlTableStyleStr(int slide) const {
    struct Row {
        const wchar_t* property;
        // Chooses the kind of reference: true leads to a cell style, false to a vector style.
        bool cell;
        int number;
    };
    // A wrong number or flag still gives well-formed XML, but the reference then points to nothing
    // or to another style. For example, the body cell row with 143 matches the body cell style
    // defined with 143.
    static const Row kRows[] = {
        {L"SFTDefaultHeaderSeparatorVectorStyleProperty", false, 202},
        {L"SFTDefaultGroupingLevel0VectorStyleProperty", false, 203},
        {L"SFTDefaultBodyCellStyleProperty", true, 143},
        {L"SFTDefaultHeaderBodyVectorStyleProperty", false, 207},
        {L"SFTDefaultFooterBodyVectorStyleProperty", false, 200},
        {L"SFTDefaultBodyVectorStyleProperty", false, 206},
        {L"SFTDefaultGroupingLevel3VectorStyleProperty", false, 199},
        {L"SFTDefaultHeaderRowCellStyleProperty", true, 142},
        {L"SFTDefaultGroupingRow4CellStyleProperty", true, 135},
        {L"SFTDefaultFooterSeparatorVectorStyleProperty", false, 205},
        {L"SFTDefaultGroupingLevel1VectorStyleProperty", false, 198},
        {L"SFTDefaultGroupingRow3CellStyleProperty", true, 139},
        {L"SFTDefaultGroupingLevel4VectorStyleProperty", false, 195},
        {L"SFTDefaultGroupingRow2CellStyleProperty", true, 136},
        {L"SFTDefaultHeaderColumnCellStyleProperty", true, 138},
        {L"SFTDefaultGroupingRow1CellStyleProperty", true, 144},
        {L"SFTDefaultGroupingLevel2VectorStyleProperty", false, 201},
        {L"SFTDefaultGroupingRow0CellStyleProperty", true, 137},
        {L"SFTDefaultFooterBorderVectorStyleProperty", false, 196},
        {L"SFTDefaultFooterRowCellStyleProperty", true, 141},
        {L"SFTDefaultHeaderBorderVectorStyleProperty", false, 204},
        {L"SFTDefaultBorderVectorStyleProperty", false, 197},
    };
    constexpr int kInlineHeaderBody = 207;  // the one property whose vector style is written in place
    std::wstring content;
    for (const Row& row : kRows) {
        std::wstring inner;
        // Tested before the cell flag, so this row gets a full definition. A reference would have
        // no target, since GetSlideDefaultAnonStyleForTable does not write 207.
        if (row.number == kInlineHeaderBody)
            inner = Anon(L"sf:vector-style", L"tabular-default-header-body-vector-style-id", Id(L"SFTVectorStyle", slide, row.number));
        else if (row.cell)
            inner = Ref(L"sf:cell-style-ref", Id(L"SFTCellStyle", slide, row.number));
        else
            inner = Ref(L"sf:vector-style-ref", Id(L"SFTVectorStyle", slide, row.number));
        content += L"<sf:" + std::wstring(row.property) + L">" + inner + L"</sf:" + row.property + L">";
    }
    return Anon(L"sf:tabular-style", L"tabular-default-style-id", Id(L"SFTTableStyle", slide, 15), content);
}

// Lists paragraph and layout styles that exist only nested inside cell styles. The text therefore
// makes sense only together with that of GetSlideDefaultAnonStyleForTable for the same slide.
std::wstring CKeynoteStyleSheetHelepr::GetSlideDefaultAnonStyleRef(int slide) const {
    return Ref(L"sf:paragraphstyle-ref", Id(L"SFWPParagraphStyle", slide, 369)) +
           Ref(L"sf:paragraphstyle-ref", Id(L"SFWPParagraphStyle", slide, 370)) +
           Ref(L"sf:layoutstyle-ref", Id(L"SFWPLayoutStyle", slide, 260)) +
           Ref(L"sf:paragraphstyle-ref", Id(L"SFWPParagraphStyle", slide, 372)) +
           Ref(L"sf:paragraphstyle-ref", Id(L"SFWPParagraphStyle", slide, 377)) +
           Ref(L"sf:layoutstyle-ref", Id(L"SFWPLayoutStyle", slide, 257)) +
           Ref(L"sf:layoutstyle-ref", Id(L"SFWPLayoutStyle", slide, 265)) +
           Ref(L"sf:paragraphstyle-ref", Id(L"SFWPParagraphStyle", slide, 371)) +
           Ref(L"sf:paragraphstyle-ref", Id(L"SFWPParagraphStyle", slide, 368)) +
           Ref(L"sf:layoutstyle-ref", Id(L"SFWPLayoutStyle", slide, 261)) +
           Ref(L"sf:paragraphstyle-ref", Id(L"SFWPParagraphStyle", slide, 378)) +
           Ref(L"sf:layoutstyle-ref", Id(L"SFWPLayoutStyle", slide, 262));
}

// --- Paragraph styles --------------------------------------------------------

std::wstring CKeynoteStyleSheetHelepr::GetCurLineStyleNameStr(float height, std::wstring& styleXml,
                                                              std::vector<float> tabs, int& tabsNum, bool textBox,
                                                              int slide) {
    // The name comes from the position in m_vecLineStyleKeys plus the slide number. Entries must
    // therefore never be removed or reordered while their names are in use.
    auto name = [&](size_t i) {
        return L"paragraph-new-style-" + Num(int(i) + kFirstGeneratedStyleNumber) + L"-page-" + Num(slide);
    };
    // A line without tabs is matched by height alone. An empty styleXml tells the caller that the
    // style was handed out before and must not be added again.
    if (tabs.empty()) {
        if (const auto i = m_lineStylePositions.First(height)) {
            styleXml.clear();
            return name(*i);
        }
    }
    // A value that is not a number matches nothing, and would upset the
    // order of the map: such a line keeps a style of its own.
    const bool comparable = !std::isnan(height) && std::none_of(tabs.begin(), tabs.end(), [](float t) { return std::isnan(t); });
    std::map<std::tuple<bool, float, std::vector<float>>, size_t>::iterator shared;
    // A line with tabs is shared only when text box flag, height and the full list of stops are
    // equal.
    if (!tabs.empty() && comparable) {
        bool made = false;
        // Files the position the new style is about to take, so the size must be read before the
        // key is appended below. If the entry exists already, its stored position gives the name
        // and nothing is appended.
        std::tie(shared, made) = m_tabbedLineStyles.try_emplace({textBox, height, tabs}, m_vecLineStyleKeys.size());
        if (!made) {
            styleXml.clear();
            return name(shared->second);
        }
    }
    // The position is recorded before push_back, while the size still equals the new index. With
    // three styles known, 3 is filed and the key then lands at index 3.
    m_lineStylePositions.Add(height, m_vecLineStyleKeys.size());
    m_vecLineStyleKeys.push_back(height);
    std::wstring styleName = name(m_vecLineStyleKeys.size() - 1);
    // The stops can be moved away here because the map key above holds its own copy.
    styleXml = GetCurLineStyleStr(height, styleName, std::move(tabs), tabsNum, textBox, slide);
    return styleName;
}

// Works like the method above for lines without text, but with its own list and name prefix. The
// two kinds can have equal numbers without a clash, and an empty line never borrows the style of a
// filled one.
std::wstring CKeynoteStyleSheetHelepr::GetEmptyLineStyleNameStr(float height, std::wstring& styleXml, int slide) {
    auto name = [&](size_t i) { return L"paragraph-empty-new-style-" + Num(int(i) + 1) + L"-page-" + Num(slide); };
    if (const auto i = m_emptyLinePositions.First(height)) {
        styleXml.clear();
        return name(*i);
    }
    // As with filled lines, the position is taken before the list grows.
    m_emptyLinePositions.Add(height, m_vecEmptyLineStyleKeys.size());
    m_vecEmptyLineStyleKeys.push_back(height);
    std::wstring styleName = name(m_vecEmptyLineStyleKeys.size() - 1);
    styleXml = GetEmptyLineStyleStr(height, styleName, slide);
    return styleName;
}

std::wstring CKeynoteStyleSheetHelepr::GetCurLineStyleStr(float height, const std::wstring& name,
                                                          std::vector<float> tabs, int& tabsNum, bool textBox,
                                                          int slide) {
    std::wstring content = CreateLineSpacingStr(m_xml.ConvertValueToWStrByWStream(height), L"absolute", slide);
    if (!tabs.empty()) {
        std::wstring stops;
        // The stops are written in the order given, without sorting or removing duplicates, and
        // are left-aligned.
        for (float position : tabs)
            stops += L"<sf:tabstop sf:pos=\"" + m_xml.ConvertValueToWStrByWStream(position) + L"\" sf:align=\"left\"/>";
        // The caller's counter supplies the ID and moves on: with tabsNum at 3 the list is called
        // sf:tabs-3 and 4 is left for the next one. A line without stops leaves the counter alone.
        content += L"<sf:tabs><sf:tabs sfa:ID=\"sf:tabs-" + Num(tabsNum) + L"\">" + stops + L"</sf:tabs></sf:tabs>";
        ++tabsNum;
        content += L"<sf:defaultTabStops>" + CreateNumberStr(L"36", L"f") + L"</sf:defaultTabStops>";
    }
    content += L"<sf:alignment/>";
    // Text outside a text box inherits from the table body cell's paragraph style, so that parent
    // must be known in the document.
    const wchar_t* parent = textBox ? L"textboxParagraphStyleID" : L"tabular-default-body-cell-paragraph-style-id";
    return L"<sf:paragraphstyle sf:parent-ident=\"" + std::wstring(parent) + L"\" sfa:ID=\"" + name + L"\">" +
           CreatePropertyMapStr(content) + L"</sf:paragraphstyle>";
}

// Takes the text box parent in each case and writes no tabs, since the caller passes neither.
std::wstring CKeynoteStyleSheetHelepr::GetEmptyLineStyleStr(float height, const std::wstring& name, int slide) {
    std::wstring content =
        CreateLineSpacingStr(m_xml.ConvertValueToWStrByWStream(height), L"absolute", slide) + L"<sf:alignment/>";
    return L"<sf:paragraphstyle sf:parent-ident=\"textboxParagraphStyleID\" sfa:ID=\"" + name + L"\">" +
           CreatePropertyMapStr(content) + L"</sf:paragraphstyle>";
}

// --- Character styles --------------------------------------------------------

std::wstring CKeynoteStyleSheetHelepr::GetCurWordCharacterInfoName(const nsPDFData::CTextWord& word,
                                                                   std::wstring& styleXml, int page) {
    auto ident = [&](size_t i) {
        return L"character-new-style-" + Num(int(i) + kFirstGeneratedStyleNumber) + L"-page-" + Num(page);
    };
    // The key is what decides whether two words share a style, so a property missing from it would
    // let words that differ in that property share one.
    const nsPDFData::CharacterInfo key = nsPDFData::CharacterInfo::Of(word);
    // The lookup key narrows the search and the comparison with the stored entry confirms it, so a
    // style is reused only for an equal CharacterInfo.
    const auto known = m_characterPositions.First(nsCommon::KeyOf(key, nsCommon::CEqualityKey::EUse::Probe),
                                                  [&](size_t i) { return m_vecCharacterInfos[i] == key; });
    // The name alone is enough for a known style; the cleared XML keeps its definition from being
    // written twice.
    if (known) {
        styleXml.clear();
        return ident(*known);
    }
    // The word is filed first because its index gives the name, and the XML below needs that name
    // as its ID.
    std::wstring name = ident(size_t(AddCharacterInfoToVec(word)));
    styleXml = GetCharacterStyleStr(word, name, CharacterStyleOmissions{});
    return name;
}

// Appends first and then files the last index, so list and lookup stay in step. It does not look
// for an equal entry; GetCurWordCharacterInfoName does that before calling.
int CKeynoteStyleSheetHelepr::AddCharacterInfoToVec(const nsPDFData::CTextWord& word) {
    m_vecCharacterInfos.push_back(nsPDFData::CharacterInfo::Of(word));
    m_characterPositions.Add(nsCommon::KeyOf(m_vecCharacterInfos.back(), nsCommon::CEqualityKey::EUse::File),
                             m_vecCharacterInfos.size() - 1);
    return int(m_vecCharacterInfos.size()) - 1;
}

// Writes the full set of character properties for one word. The omissions work in two ways:
// noDecorations leaves strike, underline and background out altogether, while noStrike and
// noUnderline keep the element and set it to 0.
std::wstring CKeynoteStyleSheetHelepr::GetCharacterStyleStr(const nsPDFData::CTextWord& word,
                                                            const std::wstring& ident,
                                                            const CharacterStyleOmissions& omit) const {
    const nsPDFData::CFont& font = word.m_font;
    std::wstring content;
    // A font that is not bold or italic gets an explicit 0, so the result does not depend on the
    // parent style.
    content += CreateBoldOrItalicOrStrikeOrUnderLineStr(L"sf:bold", font.m_bBold ? L"1" : L"0", L"c");
    content += CreateBoldOrItalicOrStrikeOrUnderLineStr(L"sf:italic", font.m_bItalic ? L"1" : L"0", L"c");
    if (!omit.noDecorations) {
        content += CreateBoldOrItalicOrStrikeOrUnderLineStr(L"sf:strikethru",
                                                            font.m_bStrike && !omit.noStrike ? L"1" : L"0", L"c");
        content += CreateBoldOrItalicOrStrikeOrUnderLineStr(L"sf:underline",
                                                            font.m_bUnderline && !omit.noUnderline ? L"1" : L"0", L"c");
    }
    // Empty arguments give null colours and empty width elements, so no colour or width of its own
    // is set for the lines.
    content += CreateStrikeColorStr(L"") + CreateStrikeWidthStr(L"") + CreateUnderLineColorStr(L"") +
               CreateUnderLineWidthStr(L"");
    std::wstring fontName = font.m_strName;
    // These two family names are replaced by the PostScript names of the fonts. The match is
    // exact, and other names pass through as they are.
    if (fontName == L"Times New Roman") fontName = L"TimesNewRomanPSMT";
    else if (fontName == L"Arial Unicode MS") fontName = L"ArialUnicodeMS";
    // A font name comes from the PDF: it must not break the attribute.
    content += CreateFontName(EscapeXmlForWord(fontName));
    content += CreateFontSize(Num(TruncToInt(font.m_fSize)), L"f");
    // The colour channels are scaled, so 51 becomes 0.2, but alpha is passed unscaled because
    // CreateFontColor compares it with 255 and 1.
    content += CreateFontColor(L"sfa:calibrated-rgb-color-type", float(word.m_color.r) / kColorScale,
                               float(word.m_color.g) / kColorScale, float(word.m_color.b) / kColorScale,
                               float(word.m_color.a));
    // The background needs the word's highlight flag and neither omission. Here alpha is scaled
    // like the colours, so a half-transparent highlight keeps its transparency.
    if (!omit.noDecorations && word.m_bHighlight && !omit.noBackground) {
        const nsPDFData::CColor& background = word.m_highlightColor;
        content += L"<sf:textBackground>" +
                   CreateColorStr(L"sfa:calibrated-rgb-color-type",
                                  m_xml.ConvertValueToWStrByWStream(float(background.r) / kColorScale),
                                  m_xml.ConvertValueToWStrByWStream(float(background.g) / kColorScale),
                                  m_xml.ConvertValueToWStrByWStream(float(background.b) / kColorScale),
                                  m_xml.ConvertValueToWStrByWStream(float(background.a) / kColorScale)) +
                   L"</sf:textBackground>";
    }
    return L"<sf:characterstyle sf:parent-ident=\"character-style-null\" sfa:ID=\"" + ident + L"\">" +
           CreatePropertyMapStr(content) + L"</sf:characterstyle>";
}

// --- Property builders -------------------------------------------------------

std::wstring CKeynoteStyleSheetHelepr::CreateNullStr() const { return L"<sf:null/>"; }

// The type goes in unchanged; the callers here pass c for switches and f for measures.
std::wstring CKeynoteStyleSheetHelepr::CreateNumberStr(const std::wstring& number, const std::wstring& type) const {
    return m_xml.GetNodeWithAttriWStr(true, L"sf:number", L"sfa:number", number, L"sfa:type", type);
}

// Does not escape the text itself, so the caller has to, as GetCharacterStyleStr does with the
// font name.
std::wstring CKeynoteStyleSheetHelepr::CreateStringStr(const std::wstring& text) const {
    return m_xml.GetNodeWithAttriWStr(true, L"sf:string", L"sfa:string", text);
}

std::wstring CKeynoteStyleSheetHelepr::CreateBoldOrItalicOrStrikeOrUnderLineStr(const std::wstring& name,
                                                                                const std::wstring& number,
                                                                                const std::wstring& type) const {
    return m_xml.GetNodeWithContentWStr(name, CreateNumberStr(number, type));
}

std::wstring CKeynoteStyleSheetHelepr::CreateOpacityStr(const std::wstring& number, const std::wstring& type) const {
    return m_xml.GetNodeWithContentWStr(L"sf:opacity", CreateNumberStr(number, type));
}

std::wstring CKeynoteStyleSheetHelepr::CreateFontName(const std::wstring& fontName) const {
    return m_xml.GetNodeWithContentWStr(L"sf:fontName", CreateStringStr(fontName));
}

std::wstring CKeynoteStyleSheetHelepr::CreateFontSize(const std::wstring& number, const std::wstring& type) const {
    return m_xml.GetNodeWithContentWStr(L"sf:fontSize", CreateNumberStr(number, type));
}

// Expects text values already scaled to 0..1 and does no range check of its own. The type name
// decides how the components are read, so it must be one with red, green and blue.
std::wstring CKeynoteStyleSheetHelepr::CreateColorStr(const std::wstring& type, const std::wstring& red,
                                                      const std::wstring& green, const std::wstring& blue,
                                                      const std::wstring& alpha) const {
    return L"<sf:color xsi:type=\"" + type + L"\" sfa:r=\"" + red + L"\" sfa:g=\"" + green + L"\" sfa:b=\"" + blue +
           L"\"  sfa:a=\"" + alpha + L"\"/>";
}

std::wstring CKeynoteStyleSheetHelepr::CreateFillColorStr(const std::wstring& type, const std::wstring& red,
                                                          const std::wstring& green, const std::wstring& blue,
                                                          const std::wstring& alpha) const {
    return m_xml.GetNodeWithContentWStr(L"sf:fill", CreateColorStr(type, red, green, blue, alpha));
}

std::wstring CKeynoteStyleSheetHelepr::CreateFontColor(const std::wstring& type, const std::wstring& red,
                                                       const std::wstring& green, const std::wstring& blue,
                                                       const std::wstring& alpha) const {
    return m_xml.GetNodeWithContentWStr(L"sf:fontColor", CreateColorStr(type, red, green, blue, alpha));
}

// Reduces alpha to visible or not: 255 and 1 give 1, and any other value, such as 128 or 0, gives
// 0.
std::wstring CKeynoteStyleSheetHelepr::CreateFontColor(const std::wstring& type, float red, float green, float blue,
                                                       float alpha) const {
    constexpr float kOpaque = 255.0f, kOpaqueUnit = 1.0f;  // present colours carry 255; some carry 1
    return CreateFontColor(type, m_xml.ConvertValueToWStrByWStream(red), m_xml.ConvertValueToWStrByWStream(green),
                           m_xml.ConvertValueToWStrByWStream(blue),
                           alpha == kOpaque || alpha == kOpaqueUnit ? L"1" : L"0");
}

// Gives the same result as Map above, with the short form for an empty map.
std::wstring CKeynoteStyleSheetHelepr::CreatePropertyMapStr(const std::wstring& content) const {
    if (content.empty()) return L"<sf:property-map/>";
    return m_xml.GetNodeWithContentWStr(L"sf:property-map", content);
}

// An empty argument means no colour, which is written as a null child. The width methods write an
// empty element in that case instead.
std::wstring CKeynoteStyleSheetHelepr::CreateStrikeColorStr(const std::wstring& color) const {
    return m_xml.GetNodeWithContentWStr(L"sf:strikethruColor", color.empty() ? CreateNullStr() : color);
}

std::wstring CKeynoteStyleSheetHelepr::CreateStrikeWidthStr(const std::wstring& width) const {
    return width.empty() ? m_xml.CreateSubNodeWStr(L"sf:strikethruWidth")
                         : m_xml.GetNodeWithContentWStr(L"sf:strikethruWidth", width);
}

std::wstring CKeynoteStyleSheetHelepr::CreateUnderLineColorStr(const std::wstring& color) const {
    return m_xml.GetNodeWithContentWStr(L"sf:underlineColor", color.empty() ? CreateNullStr() : color);
}

std::wstring CKeynoteStyleSheetHelepr::CreateUnderLineWidthStr(const std::wstring& width) const {
    return width.empty() ? m_xml.CreateSubNodeWStr(L"sf:underlineWidth")
                         : m_xml.GetNodeWithContentWStr(L"sf:underlineWidth", width);
}

// Each call takes the next number, so two lines with the same spacing still get separate IDs. This
// is why the line style methods that use it cannot be const.
std::wstring CKeynoteStyleSheetHelepr::CreateLineSpacingStr(const std::wstring& amount, const std::wstring& mode,
                                                            int page) {
    std::wstring id = L"sf:linespacing-" + Num(m_iLineSpacingNum++) + L"-page-" + Num(page);
    return L"<sf:lineSpacing><sf:linespacing sfa:ID=\"" + id + L"\" sf:amt=\"" + amount + L"\" sf:mode=\"" + mode +
           L"\"/></sf:lineSpacing>";
}

// Returned with a separate closing tag instead of the short form, because the callers pass that
// tag to CombineWStr to place colour and pattern inside.
std::wstring CKeynoteStyleSheetHelepr::CreateStrokeStr(const std::wstring& miterLimit, const std::wstring& width,
                                                       const std::wstring& cap, const std::wstring& join) {
    return L"<sf:stroke sfa:ID=\"sf:strok-" + Num(m_iStrokeNum++) + L"\" sf:miter-limit=\"" + miterLimit +
           L"\" sf:width=\"" + width + L"\" sf:cap=\"" + cap + L"\" sf:join=\"" + join + L"\"></sf:stroke>";
}

// For patterns without dash lengths, such as solid and empty. It draws on the same counter as the
// overload below, so their IDs cannot collide.
std::wstring CKeynoteStyleSheetHelepr::CreatePatternStr(const std::wstring& phase, const std::wstring& type) {
    return L"<sf:pattern sfa:ID=\"sf:pattern-" + Num(m_iPatternNum++) + L"\" sf:phase=\"" + phase + L"\" sf:type=\"" +
           type + L"\"><sf:pattern/></sf:pattern>";
}

// The content is the list of dash elements, placed inside the inner pattern element.
std::wstring CKeynoteStyleSheetHelepr::CreatePatternStr(const std::wstring& phase, const std::wstring& type,
                                                        const std::wstring& content) {
    return L"<sf:pattern sfa:ID=\"sf:pattern-" + Num(m_iPatternNum++) + L"\" sf:phase=\"" + phase + L"\" sf:type=\"" +
           type + L"\"><sf:pattern>" + content + L"</sf:pattern></sf:pattern>";
}

// The values are written as given, apart from inline wrapping, which is fixed to false.
std::wstring CKeynoteStyleSheetHelepr::CreateExternalTextWrapStr(const TextWrap& wrap) const {
    return L"<sf:externalTextWrap><sf:external-text-wrap sf:wrap-style=\"" + wrap.wrapStyle +
           L"\" sf:floating-wrap-enabled=\"" + wrap.floatingWrapEnabled + L"\" sf:direction=\"" + wrap.direction +
           L"\" sf:attachment-wrap-type=\"" + wrap.attachmentWrapType + L"\" sf:floating-wrap-type=\"" +
           wrap.floatingWrapType + L"\" sf:margin=\"" + wrap.margin + L"\" sf:alpha-threshold=\"" +
           wrap.alphaThreshold + L"\" sf:inline-wrap-enabled=\"false\"/></sf:externalTextWrap>";
}

// --- Pictures and shapes ----------------------------------------------------

std::wstring CKeynoteStyleSheetHelepr::GetImageStyle(int slide) const {
    // One style per slide, shared by its pictures. The word at the end of the ID keeps it apart
    // from the graphic styles that end in a number.
    return L"<sf:graphic-style sf:parent-ident=\"imageStyleID\" sfa:ID=\"SFDGraphicStyle-" + Num(slide) +
           L"-image\"><sf:property-map/></sf:graphic-style>";
}

namespace {
// A fill this light is written as no fill.
constexpr float kWhiteFill = 250.0f;
// A stroke this light is taken for a guide line and not drawn.
constexpr float kLightStroke = 180.0f;
// Written as two lengths of 2, a dash and an equal gap, with butt ends.
constexpr int kDashLong = 1;
// Written as a length near 0 and a gap of 2. The round cap chosen for this type is what turns the
// tiny dash into a dot.
constexpr int kDashDot = 2;
}  // namespace

// Returns the style of one shape and sets styleIdent to its ID. The stroke and pattern counters
// advance even when no outline is drawn.
std::wstring CKeynoteStyleSheetHelepr::GetGraphicsStyle(const GraphicStyle& style, std::wstring& styleIdent) {
    auto number = [&](float value) { return m_xml.ConvertValueToWStrByWStream(value); };
    // The values are matched to the TextWrap members by position, so their order must follow that
    // type.
    std::wstring content = CreateExternalTextWrapStr({L"tight", L"false", L"both", L"aligned", L"directional", L"12", L"0.5"});
    content += CreateOpacityStr(L"1", L"f");
    content += L"<sf:headLineEnd><sf:null/></sf:headLineEnd><sf:tailLineEnd><sf:null/></sf:tailLineEnd>";
    // All three channels have to reach the limit: 252, 251, 250 counts as white, while 255, 255,
    // 200 is a colour and is written.
    const bool white = style.fillRed >= kWhiteFill && style.fillGreen >= kWhiteFill && style.fillBlue >= kWhiteFill;
    if (style.filled && !white)
        content += CreateFillColorStr(L"sfa:calibrated-rgb-color-type", number(style.fillRed / kColorScale),
                                      number(style.fillGreen / kColorScale), number(style.fillBlue / kColorScale), L"1");
    else
        content += L"<sf:fill><sf:null/></sf:fill>";
    std::wstring stroke = CreateStrokeStr(L"4", number(style.strokeWidth), style.dashType == kDashDot ? L"round" : L"butt", L"miter");
    // Again each channel counts: 200, 190, 185 is light and left undrawn, while 200, 200, 100 is
    // drawn in its colour.
    const bool light = style.strokeRed >= kLightStroke && style.strokeGreen >= kLightStroke && style.strokeBlue >= kLightStroke;
    std::wstring pattern, color;
    if (style.stroked && !light) {
        color = CreateColorStr(L"sfa:calibrated-rgb-color-type", number(style.strokeRed / kColorScale),
                               number(style.strokeGreen / kColorScale), number(style.strokeBlue / kColorScale), L"1");
        // Any dash type other than the two known ones falls back to a solid line.
        if (style.dashType == kDashLong)
            pattern = CreatePatternStr(L"0", L"pattern", L"<sf:element sf:val=\"2\"/><sf:element sf:val=\"2\"/>");
        else if (style.dashType == kDashDot)
            pattern = CreatePatternStr(L"0", L"pattern",
                                       L"<sf:element sf:val=\"0.0010000000474974513\"/><sf:element sf:val=\"2\"/>");
        else
            pattern = CreatePatternStr(L"0", L"solid");
    } else {
        // The stroke element is still written, with a colour and an empty pattern, so that nothing
        // is drawn but the structure stays complete.
        color = L"<sf:color xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"0\"  sfa:a=\"1\"/>";
        pattern = CreatePatternStr(L"0", L"empty");
    }
    m_xml.CombineWStr(stroke, pattern + color, L"</sf:stroke>");
    content += L"<sf:stroke>" + stroke + L"</sf:stroke>";
    // The ID holds no slide number, so two styles with the same shapeNum would share an ID, on
    // different slides too.
    styleIdent = L"shape-style-" + Num(style.shapeNum);
    return L"<sf:graphic-style sfa:ID=\"" + styleIdent + L"\">" + CreatePropertyMapStr(content) + L"</sf:graphic-style>";
}

// --- Table borders and cells ----------------------------------------------

std::wstring CKeynoteStyleSheetHelepr::GetTableBorderStyle(const BorderSide& side, const std::wstring& name) {
    auto number = [&](float value) { return m_xml.ConvertValueToWStrByWStream(value); };
    std::wstring stroke = CreateStrokeStr(L"4", number(side.width), side.dashType == kDashDot ? L"round" : L"butt", L"miter");
    std::wstring color;
    const bool light = side.red >= kLightStroke && side.green >= kLightStroke && side.blue >= kLightStroke;
    if (light)
        color = L"<sf:color xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"0\"  sfa:a=\"1\"/>";
    else if (side.red == 0 && side.green == 0 && side.blue == 0)
        color = L"<sf:color xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"0\"  sfa:a=\"" +
                number(side.alpha / kColorScale) + L"\"/>";
    else
        color = CreateColorStr(L"sfa:calibrated-rgb-color-type", number(side.red / kColorScale), number(side.green / kColorScale),
                               number(side.blue / kColorScale), number(side.alpha / kColorScale));
    std::wstring pattern;
    // The dash types are tested first, so alpha decides between solid and empty only for a side
    // without a dash type.
    if (side.dashType == kDashLong)
        pattern = CreatePatternStr(L"0", L"pattern", L"<sf:element sf:val=\"2\"/><sf:element sf:val=\"2\"/>");
    else if (side.dashType == kDashDot)
        pattern = CreatePatternStr(L"0", L"pattern", L"<sf:element sf:val=\"0.0010000000474974513\"/><sf:element sf:val=\"2\"/>");
    else
        pattern = CreatePatternStr(L"0", side.alpha != 0 ? L"solid" : L"empty");
    m_xml.CombineWStr(stroke, color + pattern, L"</sf:stroke>");
    // The caller chooses the name, which becomes the ID that cells refer to. The parent comes from
    // GetSlideDefaultAnonStyleForTable.
    return L"<sf:vector-style sf:parent-ident=\"tabular-default-border-vector-style-id\" sfa:ID=\"" + name + L"\">" +
           CreatePropertyMapStr(L"<sf:SFTStrokeProperty>" + stroke + L"</sf:SFTStrokeProperty>") + L"</sf:vector-style>";
}

// Writes the fill, layout and wrap setting of one cell style under the caller's name. A cell that
// is white or has no fill gets an explicit null, which replaces whatever fill the parent style
// has.
std::wstring CKeynoteStyleSheetHelepr::GetTableCellStyle(const std::wstring& name, const CellFill& fill, int slide) const {
    auto number = [&](float value) { return m_xml.ConvertValueToWStrByWStream(value); };
    const bool white = fill.red > kWhiteFill && fill.green > kWhiteFill && fill.blue > kWhiteFill;
    std::wstring content = L"<sf:fill>" +
                           (white || !fill.hasFill
                                ? CreateNullStr()
                                : CreateColorStr(L"sfa:calibrated-rgb-color-type", number(fill.red / kColorScale),
                                                 number(fill.green / kColorScale), number(fill.blue / kColorScale),
                                                 number(fill.alpha / kColorScale))) +
                           L"</sf:fill>";
    // Refers to the layout style that GetSlideDefaultAnonStyleForTable writes for the same slide,
    // so both must be given the same slide number.
    content += L"<sf:SFTCellStylePropertyLayoutStyle><sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-tabel-cell-page-" +
               Num(slide) + L"\"/></sf:SFTCellStylePropertyLayoutStyle>";
    // Text wrapping is written as 0 for each cell style, independent of the caller's values.
    content += L"<sf:SFTCellTextWrapProperty><sf:number sfa:number=\"0\" sfa:type=\"c\"/></sf:SFTCellTextWrapProperty>";
    return L"<sf:cell-style sf:parent-ident=\"tabular-default-body-cell-style-id\" sfa:ID=\"" + name + L"\">" +
           CreatePropertyMapStr(content) + L"</sf:cell-style>";
}

}  // namespace nsKeynoteWriter
