// The slide element, the presentation size and the document tail, written
// by hand from the outlines.
#include <gtest/gtest.h>

#include <functional>

#include "KeynoteTestPages.h"
#include "keynote/KeynoteSlideHelper.h"
#include "keynote/KeynoteStyleSheetHelper.h"

using namespace nsKeynoteWriter;

namespace {

// The placeholders of a slide share this geometry, 100 by 100 at the origin, and differ in its id
// alone. The attribute order, h before w, counts because the tests compare whole strings.
std::wstring Placeholder(const std::wstring& geometry) {
    return L"<sf:geometry sf:sizesLocked=\"true\" sfa:ID=\"" + geometry +
           L"\"><sf:naturalSize sfa:h=\"100\" sfa:w=\"100\"/><sf:size sfa:h=\"100\" sfa:w=\"100\"/>"
           L"<sf:position sfa:x=\"0\" sfa:y=\"0\"/></sf:geometry>";
}

// The slide index s goes into the ids, while n is the number of the stylesheet that the title,
// body and notes texts refer to; the two are separate inputs. The foreground argument is the
// complete drawables element, placed between the type and the guides of the foreground layer. The
// master reference and the thumbnail data carry no slide index and are the same for any slide.
std::wstring SlideGolden(const std::wstring& s, const std::wstring& n, const std::wstring& foreground) {
    return L"<key:slide key:depth=\"0\" sfa:ID=\"BGSlide-" + s + L"\"><SHEET/>"
           L"<key:title-placeholder sfa:ID=\"BGTitlePlaceholderInfo-" + s + L"-15\">" +
           Placeholder(L"SFDAffineGeometry-" + s + L"-87") +
           L"<sf:style><sf:placeholder-style-ref sfa:IDREF=\"BGPlaceholderStyle-" + s + L"-56\"/></sf:style>"
           L"<key:text sf:layoutstyle=\"SFWPLayoutStyle-" + s + L"-273\"  sfa:ID=\"SFWPFrame-" + s + L"-4\">"
           L"<sf:text-storage sf:excl=\"G\" sf:kind=\"textbox\" sfa:ID=\"SFWPStorage-" + s + L"-4\">"
           L"<sf:stylesheet-ref sfa:IDREF=\"SFSStylesheet-" + n + L"\"/><sf:text-body>"
           L"<sf:p sf:style=\"SFWPParagraphStyle-" + s + L"-387\"/></sf:text-body></sf:text-storage></key:text>"
           L"</key:title-placeholder>"
           L"<key:body-placeholder sfa:ID=\"BGBodyPlaceholderInfo-" + s + L"-15\">" +
           Placeholder(L"SFDAffineGeometry-" + s + L"-88") +
           L"<sf:style><sf:placeholder-style-ref sfa:IDREF=\"BGPlaceholderStyle-" + s + L"-57\"/></sf:style>"
           L"<key:text sf:layoutstyle=\"SFWPLayoutStyle-" + s + L"-274\" sfa:ID=\"SFWPFrame-" + s + L"-5\">"
           L"<sf:text-storage sf:excl=\"G\" sf:kind=\"textbox\" sfa:ID=\"SFWPStorage-" + s + L"-5\">"
           L"<sf:stylesheet-ref sfa:IDREF=\"SFSStylesheet-" + n + L"\"/><sf:text-body>"
           L"<sf:p sf:list-level=\"1\" sf:style=\"SFWPParagraphStyle-" + s + L"-386\"/></sf:text-body>"
           L"</sf:text-storage></key:text></key:body-placeholder>"
           L"<key:object-placeholder sfa:ID=\"BGObjectPlaceholderInfo-" + s + L"-14\">" +
           Placeholder(L"SFDAffineGeometry-" + s + L"-83") +
           L"<sf:style><sf:placeholder-style-ref sfa:IDREF=\"BGPlaceholderStyle-" + s + L"-59\"/></sf:style>"
           L"</key:object-placeholder>"
           L"<key:slide-number-placeholder sfa:ID=\"BGSlideNumberPlaceholderInfo-" + s + L"-14\">" +
           Placeholder(L"SFDAffineGeometry-" + s + L"-84") +
           L"<sf:style><sf:placeholder-style-ref sfa:IDREF=\"BGPlaceholderStyle-" + s + L"-58\"/></sf:style>"
           L"</key:slide-number-placeholder>"
           L"<key:page sfa:ID=\"SFDPageInfo-" + s + L"-16\"><sf:geometry sf:sizesLocked=\"true\" "
           L"sfa:ID=\"SFDAffineGeometry-" + s + L"-97\"><sf:naturalSize sfa:h=\"0\" sfa:w=\"0\"/>"
           L"<sf:size sfa:h=\"0\" sfa:w=\"0\"/><sf:position sfa:x=\"0\" sfa:y=\"0\"/></sf:geometry> "
           L"<sf:layers sfa:ID=\"NSMutableArray-" + s + L"-200\">"
           L"<sf:layer sfa:ID=\"SFDLayerInfo-" + s + L"-28\"><sf:type sfa:ID=\"NSArray-" + s + L"-125\">"
           L"<sf:string sfa:string=\"BGSlideBackgroundLayer\"/></sf:type>"
           L"<sf:drawables sfa:ID=\"NSMutableArray-" + s + L"-310\"/><sf:guides sfa:ID=\"NSMutableSet-" + s +
           L"-28\"/></sf:layer>"
           L"<sf:proxy-master-layer sfa:ID=\"BGProxyMasterLayerInfo-" + s + L"-2\"><sf:type sfa:ID=\"NSArray-" + s +
           L"-141\"><sf:string sfa:string=\"BGMasterSlideLayer\"/></sf:type>"
           L"<sf:layer-ref sfa:IDREF=\"SFDLayerInfo-" + s + L"-28\"/></sf:proxy-master-layer>"
           L"<sf:layer sfa:ID=\"SFDLayerInfo-" + s + L"-31\"><sf:type sfa:ID=\"NSArray-" + s + L"-130\">"
           L"<sf:string sfa:string=\"BGSlideForegroundLayer\"/></sf:type>" + foreground +
           L"<sf:guides sfa:ID=\"NSMutableSet-" + s + L"-31\"/></sf:layer></sf:layers></key:page>"
           L"<key:thumbnails sfa:ID=\"NSMutableArray-" + s + L"-312\"><key:binary sfa:ID=\"SFRImageBinary-" + s +
           L"-22\"><sf:size sfa:h=\"45\" sfa:w=\"60\"/><sf:data sf:delay-archiving=\"true\" "
           L"sf:displayname=\"thumbs/st0.jpg\" sf:hfs-type=\"1246774599\" sf:path=\"thumbs/st0.jpg\" "
           L"sf:sharable=\"false\" sf:size=\"4597\" sfa:ID=\"SFEData-34\"/></key:binary></key:thumbnails>"
           L"<key:events sfa:ID=\"NSMutableArray-" + s + L"-313\"/>"
           L"<key:sticky-notes sfa:ID=\"NSMutableArray-" + s + L"-205\"/>"
           L"<key:build-chunks sfa:ID=\"NSMutableArray-" + s + L"-314\"/>"
           L"<key:master-ref sfa:IDREF=\"BGMasterSlide-3\"/>"
           L"<key:notes sf:layoutstyle=\"layout-style-default\" sfa:ID=\"SFWPFrame-" + s + L"-6\">"
           L"<sf:text-storage sf:excl=\"G\" sf:kind=\"note\" sfa:ID=\"SFWPStorage-" + s + L"-6\">"
           L"<sf:stylesheet-ref sfa:IDREF=\"SFSStylesheet-" + n + L"\"/><sf:text-body>"
           L"<sf:p sf:style=\"SFWPParagraphStyle-" + s + L"-388\"/></sf:text-body></sf:text-storage></key:notes>"
           L"</key:slide>";
}

}  // namespace

TEST(KeynoteSlide, FirstSlideWithEmptyDrawables) {
    CKeynotSlideHelper slides;
    // With no drawables the element closes itself instead of having an empty body. The sheet text
    // is passed through unchanged and lands directly after the opening slide tag.
    EXPECT_EQ(slides.GetSlideStr(0, L"", L"<SHEET/>", 15),
              SlideGolden(L"0", L"15", L"<sf:drawables sfa:ID=\"NSMutableArray-0-317\"/>"));
}

// The index counts from zero, so 11 is the twelfth slide. Two digits also show that the index is
// written in full in each id, and the drawables text now sits inside an opened element with the
// same id ending, 317.
TEST(KeynoteSlide, TwelfthSlideCarriesItsDrawables) {
    CKeynotSlideHelper slides;
    EXPECT_EQ(slides.GetSlideStr(11, L"<x/>", L"<SHEET/>", 26),
              SlideGolden(L"11", L"26", L"<sf:drawables sfa:ID=\"NSMutableArray-11-317\"><x/></sf:drawables>"));
}

TEST(KeynoteSlide, PresentationSizeAndTail) {
    CKeynotSlideHelper slides;
    // Sizes are written with six significant digits and no trailing zeros: 595.2756 becomes
    // 595.276, while 841.89 needs no rounding.
    EXPECT_EQ(slides.GetKeynotePageSize(595.2756f, 841.89f), L"<key:size sfa:w=\"595.276\" sfa:h=\"841.89\"/>");
    // A zero size is written as it is, with no smallest or default page size put in its place.
    EXPECT_EQ(slides.GetKeynotePageSize(0, 0), L"<key:size sfa:w=\"0\" sfa:h=\"0\"/>");
    // The method takes no argument, so the selected and the active slide are both the fixed
    // BGSlide-0, which the first slide, index 0, provides. The text does not end with the ui-state
    // element: metadata, soundtrack list, calculation engine and version history follow in this
    // order.
    EXPECT_EQ(slides.GetKeynoteUIState(),
              L"<key:ui-state><key:BGShowUIStateSelectedSlides><key:mutable-array sfa:ID=\"NSMutableArray-322\">"
              L"<key:slide-ref sfa:IDREF=\"BGSlide-0\"/></key:mutable-array></key:BGShowUIStateSelectedSlides>"
              L"<key:BGShowUIStateNotesVisible><key:number sfa:number=\"0\" sfa:type=\"c\"/>"
              L"</key:BGShowUIStateNotesVisible><key:BGShowUIStateCanvasOrigin><key:string sfa:string=\"{0, 4}\"/>"
              L"</key:BGShowUIStateCanvasOrigin><key:BGShowUIStateSelectedDrawables><key:array sfa:ID=\"NSArray-131\"/>"
              L"</key:BGShowUIStateSelectedDrawables><key:BGShowUIStateMotionPathSelection>"
              L"<key:pk-dict sfa:ID=\"SFUPointerKeyDictionary-1\"/></key:BGShowUIStateMotionPathSelection>"
              L"<key:BGShowUIStateActiveSlide><key:slide-ref sfa:IDREF=\"BGSlide-0\"/></key:BGShowUIStateActiveSlide>"
              L"</key:ui-state><key:metadata/><key:soundtrack-list key:mode=\"once\" sfa:ID=\"NSMutableArray-208\"/>"
              L"<sf:calc-engine sfa:ID=\"SFTCalculationEngine-0\"/><key:version-history sfa:ID=\"NSMutableArray-209\">"
              L"<key:number sfa:number=\"92008102400\" sfa:type=\"q\"/></key:version-history>");
}

// Checks the start and the end of the sheet exactly and samples the long part between them. The
// named styles in that part are compared in full by the slide three test.
TEST(KeynoteStyleSheet, FirstSlideWithoutCollectedStyles) {
    CKeynoteStyleSheetHelepr styles;
    // The empty text means that no styles were collected from the page, 15 is the number of the
    // stylesheet and 0 the slide index.
    const std::wstring sheet = styles.GetSlideStyleSheetAndStyleRef(L"", 15, 0);
    // These ids are the other end of references in the slide element: 387 and 273 serve the title,
    // 386 and 274 the body, and 388 the notes. A number changed on one side alone would leave the
    // slide pointing at a style that does not exist.
    const std::wstring anon =
        L"<sf:anon-styles>"
        L"<sf:paragraphstyle sf:parent-ident=\"level1HeadlineParagraphStyleID\" sfa:ID=\"SFWPParagraphStyle-0-386\"><sf:property-map/></sf:paragraphstyle>"
        L"<sf:paragraphstyle sf:parent-ident=\"titleHeadlineParagraphStyleID\" sfa:ID=\"SFWPParagraphStyle-0-387\"><sf:property-map/></sf:paragraphstyle>"
        L"<sf:layoutstyle sf:parent-ident=\"titlePlaceholderLayoutStyleID\" sfa:ID=\"SFWPLayoutStyle-0-273\"><sf:property-map/></sf:layoutstyle>"
        L"<sf:paragraphstyle sf:parent-ident=\"slideNotesParagraphStyleID\" sfa:ID=\"SFWPParagraphStyle-0-388\"><sf:property-map/></sf:paragraphstyle>"
        L"<sf:layoutstyle sf:parent-ident=\"bodyPlaceholderLayoutStyleID\" sfa:ID=\"SFWPLayoutStyle-0-274\"><sf:property-map/></sf:layoutstyle>"
        L"<sf:layoutstyle sf:parent-ident=\"textboxLayoutStyleID\" sfa:ID=\"SFWPLayoutStyle-0-258\"><sf:property-map><sf:verticalAlignment/><sf:padding/></sf:property-map></sf:layoutstyle>"
        L"<sf:graphic-style sf:parent-ident=\"textboxStyleID\" sfa:ID=\"SFDGraphicStyle-0-57\"><sf:property-map/></sf:graphic-style>"
        L"</sf:anon-styles>";
    // The sheet number 15 appears in the stylesheet id alone, and the style ids carry the slide
    // index 0. The text stops after the first two properties of the default paragraph style, which
    // is enough to fix where that style begins.
    const std::wstring head =
        L"<key:stylesheet sfa:ID=\"SFSStylesheet-15\"><sf:styles><sf:slide-style sf:ident=\"slideStyleID\" "
        L"sf:parent-ident=\"slideStyleID\" sfa:ID=\"BGSlideStyle-0-14\" sfa:sfclass=\"\"><sf:property-map>"
        L"<sf:titlePlaceholderVisibility><sf:number sfa:number=\"0\" sfa:type=\"c\"/></sf:titlePlaceholderVisibility>"
        L"<sf:bodyPlaceholderVisibility><sf:number sfa:number=\"0\" sfa:type=\"c\"/></sf:bodyPlaceholderVisibility>"
        L"</sf:property-map></sf:slide-style><sf:layoutstyle sf:ident=\"layout-style-default\" sf:name=\"Normal\" "
        L"sfa:ID=\"SFWPLayoutStyle-0-253\"><sf:property-map><sf:shrinkTextToFit/><sf:padding/>"
        L"<sf:minimumHorizontalInset/><sf:followingLayoutStyle><sf:null/></sf:followingLayoutStyle>"
        L"<sf:verticalAlignment/><sf:verticalText/><sf:layoutMargins/><sf:layoutParagraphStyle><sf:null/>"
        L"</sf:layoutParagraphStyle><sf:columns/><sf:layoutContinuous/></sf:property-map></sf:layoutstyle>"
        L"<sf:paragraphstyle sf:ident=\"paragraph-style-default\" sf:name=\"Free Form\" sfa:ID=\"SFWPParagraphStyle-0-365\">"
        L"<sf:property-map><sf:rightIndent/><sf:pageBreakBefore/>";
    // The anonymous styles come after the named ones are closed, and the parent reference comes
    // last in the sheet. The style-ref stands outside the stylesheet element, so the method
    // returns two neighbouring elements; it points at the slide style BGSlideStyle-0-14 declared
    // in the head.
    const std::wstring tail = L"</sf:styles>" + anon +
                              L"<sf:parent-ref sfa:IDREF=\"SFSStylesheet-4\"/></key:stylesheet>"
                              L"<key:style-ref sfa:IDREF=\"BGSlideStyle-0-14\"/>";
    // This has to be an assertion that stops the test. The sizes are unsigned, so with a sheet
    // shorter than the tail the subtraction below would wrap to a huge position and substr would
    // throw. It also keeps the head and the tail from overlapping.
    ASSERT_GE(sheet.size(), head.size() + tail.size());
    EXPECT_EQ(sheet.substr(0, head.size()), head);
    EXPECT_EQ(sheet.substr(sheet.size() - tail.size()), tail);
    // The list style's geometries and the slide-number paragraph reference.
    EXPECT_NE(sheet.find(L"sfa:ID=\"SFWPListLabelGeometry-0-262\""), std::wstring::npos);
    EXPECT_NE(sheet.find(L"sfa:ID=\"SFWPListLabelGeometry-0-270\""), std::wstring::npos);
    // The ids run from 262 to 270, one for each of nine list levels. The absence of 271 proves
    // that the loop ends there.
    EXPECT_EQ(sheet.find(L"SFWPListLabelGeometry-0-271"), std::wstring::npos);
    // Paragraph style 367 is defined inside the slide-number layout style, so here it is only
    // referred to. The surrounding tags fix the place of that reference, between a layout style
    // and the body placeholder style.
    EXPECT_NE(sheet.find(L"</sf:layoutstyle><sf:paragraphstyle-ref sfa:IDREF=\"SFWPParagraphStyle-0-367\"/>"
                         L"<sf:placeholder-style sf:ident=\"bodyPlaceholderStyleID\""),
              std::wstring::npos);
    // Two nulls come from the default layout style, its following style and its paragraph style,
    // and nine from the default paragraph style. A null in any other style would raise the sum.
    EXPECT_EQ(keynotetest::Count(sheet, L"<sf:null/>"), 2u + 9u);
    // With no table styles collected, the sheet must not mention a table style at all.
    EXPECT_EQ(sheet.find(L"SFTTableStyle"), std::wstring::npos);
}

namespace {

// Empty properties in order, those named in `nulled` holding <sf:null/>.
std::wstring Properties(std::initializer_list<const wchar_t*> names, std::initializer_list<const wchar_t*> nulled) {
    // The output follows the order of the first list; the order of the second has no effect, and a
    // name found only there is ignored. For example, names {a, b} with b nulled give
    // <a/><b><sf:null/></b>.
    std::wstring out;
    for (const wchar_t* name : names) {
        bool null = false;
        // One side is turned into a wstring so that the characters are compared. Comparing two
        // pointers would ask whether both literals share an address, which the language does not
        // promise.
        for (const wchar_t* n : nulled) null = null || std::wstring(n) == name;
        out += null ? L"<" + std::wstring(name) + L"><sf:null/></" + name + L">" : L"<" + std::wstring(name) + L"/>";
    }
    return out;
}

// The item receives the index, counted from zero, so a caller can work an id or a value out of it.
// Zero times gives an empty text.
std::wstring Repeat(int times, const std::function<std::wstring(int)>& item) {
    std::wstring out;
    for (int i = 0; i < times; ++i) out += item(i);
    return out;
}

}  // namespace

TEST(KeynoteStyleSheet, NamedStylesOfSlideThreeInFull) {
    // Written element by element from the outline of the named styles, so
    // that a property out of its place, not only a count, shows.
    const std::wstring s = L"3";
    // The sequence has to match the sheet exactly, because the result becomes part of one string
    // comparison. The second list holds the nine properties that are written with a null inside,
    // the same nine that the count for the first slide relies on.
    const std::wstring paragraphProperties = Properties(
        {L"sf:rightIndent", L"sf:pageBreakBefore", L"sf:tracking", L"sf:keepLinesTogether", L"sf:spaceAfter",
         L"sf:baselineShift", L"sf:strikethruColor", L"sf:paragraphRuleWidth", L"sf:strikethruWidth", L"sf:listStyle",
         L"sf:language", L"sf:outlineStyleType", L"sf:tocStyle", L"sf:showInTOC", L"sf:atsuFontFeatures", L"sf:fontColor",
         L"sf:paragraphFill", L"sf:followingParagraphStyle", L"sf:firstLineIndent", L"sf:underline", L"sf:superscript",
         L"sf:widowControl", L"sf:leftIndent", L"sf:capitalization", L"sf:strikethru", L"sf:word_underline",
         L"sf:underlineColor", L"sf:hidden", L"sf:decimalTab", L"sf:textBackground", L"sf:hyphenate", L"sf:kerning",
         L"sf:fontName", L"sf:lineSpacing", L"sf:bold", L"sf:textShadow", L"sf:spaceBefore", L"sf:word_strikethrough",
         L"sf:paragraphBorderType", L"sf:fontSize", L"sf:tabs", L"sf:firstTopicNumber", L"sf:outline",
         L"sf:underlineWidth", L"sf:outlineColor", L"sf:defaultTabStops", L"sf:paragraphStroke", L"sf:italic",
         L"sf:outlineLevel", L"sf:keepWithNext", L"sf:alignment", L"sf:dropCap", L"sf:ligatures",
         L"sf:paragraphRuleOffset"},
        {L"sf:strikethruColor", L"sf:listStyle", L"sf:tocStyle", L"sf:paragraphFill", L"sf:followingParagraphStyle",
         L"sf:underlineColor", L"sf:textBackground", L"sf:outlineColor", L"sf:paragraphStroke"});
    // The text stops before the end of the property-map tag on purpose of use: the title and body
    // styles go on with a self-closing end, while the slide-number and object styles open the tag
    // and put a layout style reference inside.
    const std::wstring placeholder = L"\" sfa:sfclass=\"\"><sf:property-map";
    // Definitions come before the references to them. Paragraph style 366 stands ahead of layout
    // style 255, which points to it, and layout styles 254 and 255 stand ahead of the placeholder
    // styles 58 and 59. Moving a style may therefore turn a reference into a forward one.
    const std::wstring expected =
        L"<sf:styles>"
        L"<sf:slide-style sf:ident=\"slideStyleID\" sf:parent-ident=\"slideStyleID\" sfa:ID=\"BGSlideStyle-" + s +
        L"-14\" sfa:sfclass=\"\"><sf:property-map><sf:titlePlaceholderVisibility><sf:number sfa:number=\"0\" "
        L"sfa:type=\"c\"/></sf:titlePlaceholderVisibility><sf:bodyPlaceholderVisibility><sf:number sfa:number=\"0\" "
        L"sfa:type=\"c\"/></sf:bodyPlaceholderVisibility></sf:property-map></sf:slide-style>"
        L"<sf:layoutstyle sf:ident=\"layout-style-default\" sf:name=\"Normal\" sfa:ID=\"SFWPLayoutStyle-" + s +
        L"-253\"><sf:property-map>" +
        Properties({L"sf:shrinkTextToFit", L"sf:padding", L"sf:minimumHorizontalInset", L"sf:followingLayoutStyle",
                    L"sf:verticalAlignment", L"sf:verticalText", L"sf:layoutMargins", L"sf:layoutParagraphStyle",
                    L"sf:columns", L"sf:layoutContinuous"},
                   {L"sf:followingLayoutStyle", L"sf:layoutParagraphStyle"}) +
        L"</sf:property-map></sf:layoutstyle>"
        L"<sf:paragraphstyle sf:ident=\"paragraph-style-default\" sf:name=\"Free Form\" sfa:ID=\"SFWPParagraphStyle-" + s +
        L"-365\"><sf:property-map>" + paragraphProperties + L"</sf:property-map></sf:paragraphstyle>"
        L"<sf:paragraphstyle sf:ident=\"kBGObjectPlaceholderParagraphStyleID\" "
        L"sf:parent-ident=\"kBGObjectPlaceholderParagraphStyleID\" sfa:ID=\"SFWPParagraphStyle-" + s +
        L"-366\"><sf:property-map/></sf:paragraphstyle>"
        L"<sf:characterstyle sf:ident=\"character-style-null\" sf:name=\"None\" sfa:ID=\"SFWPCharacterStyle-" + s +
        L"-37\"><sf:property-map/></sf:characterstyle>"
        L"<sf:layoutstyle sf:ident=\"kBGSlideNumberPlaceholderLayoutStyleID\" "
        L"sf:parent-ident=\"kBGSlideNumberPlaceholderLayoutStyleID\" sfa:ID=\"SFWPLayoutStyle-" + s +
        L"-254\"><sf:property-map><sf:layoutParagraphStyle><sf:paragraphstyle "
        L"sf:ident=\"kBGSlideNumberPlaceholderParagraphStyleID\" sf:parent-ident=\"kBGSlideNumberPlaceholderParagraphStyleID\" "
        L"sfa:ID=\"SFWPParagraphStyle-" + s + L"-367\"><sf:property-map/></sf:paragraphstyle></sf:layoutParagraphStyle>"
        L"</sf:property-map></sf:layoutstyle>"
        L"<sf:placeholder-style sf:ident=\"titlePlaceholderStyleID\" sf:parent-ident=\"titlePlaceholderStyleID\" "
        L"sfa:ID=\"BGPlaceholderStyle-" + s + L"-56" + placeholder + L"/></sf:placeholder-style>"
        L"<sf:liststyle sf:ident=\"list-style-default\" sf:name=\"None\" sfa:ID=\"SFWPListStyle-" + s +
        L"-34\"><sf:property-map><sf:listLabelTypes><sf:array sfa:ID=\"NSArray-" + s + L"-88\">"
        L"<sf:list-label-typeinfo sf:type=\"none\" sfa:ID=\"SFWPListLabelTypeInfo-" + s + L"-262\"/>" +
        Repeat(8, [&](int) { return L"<sf:list-label-typeinfo-ref sfa:IDREF=\"SFWPListLabelTypeInfo-" + s + L"-262\"/>"; }) +
        L"</sf:array></sf:listLabelTypes><sf:listLabelGeometries><sf:array sfa:ID=\"NSArray-" + s + L"-89\">" +
        Repeat(9, [&](int k) {
            // The lists in this style have nine entries, one per level. The label type is defined
            // once as 262 and then referred to eight times, the geometries are defined nine times
            // with ids 262 + k, up to 270, and the text indents grow by 36 per level, from 0 to
            // 288.
            return L"<sf:list-label-geometry sf:align=\"left\" sf:offset=\"0\" sf:scale=\"1\" sf:scale-with-text=\"true\" "
                   L"sfa:ID=\"SFWPListLabelGeometry-" + s + L"-" + std::to_wstring(262 + k) + L"\"/>";
        }) +
        L"</sf:array></sf:listLabelGeometries><sf:listLabelIndents><sf:array sfa:ID=\"NSArray-" + s + L"-90\">" +
        Repeat(9, [](int) { return std::wstring(L"<sf:number sfa:number=\"0\" sfa:type=\"f\"/>"); }) +
        L"</sf:array></sf:listLabelIndents><sf:listTextIndents><sf:array sfa:ID=\"NSArray-" + s + L"-91\">" +
        Repeat(9, [](int k) { return L"<sf:number sfa:number=\"" + std::to_wstring(36 * k) + L"\" sfa:type=\"f\"/>"; }) +
        L"</sf:array></sf:listTextIndents></sf:property-map></sf:liststyle>"
        L"<sf:layoutstyle sf:ident=\"kBGObjectPlaceholderLayoutStyleID\" sf:parent-ident=\"kBGObjectPlaceholderLayoutStyleID\" "
        L"sfa:ID=\"SFWPLayoutStyle-" + s + L"-255\"><sf:property-map><sf:layoutParagraphStyle><sf:paragraphstyle-ref "
        L"sfa:IDREF=\"SFWPParagraphStyle-" + s + L"-366\"/></sf:layoutParagraphStyle></sf:property-map></sf:layoutstyle>"
        L"<sf:paragraphstyle-ref sfa:IDREF=\"SFWPParagraphStyle-" + s + L"-367\"/>"
        L"<sf:placeholder-style sf:ident=\"bodyPlaceholderStyleID\" sf:parent-ident=\"bodyPlaceholderStyleID\" "
        L"sfa:ID=\"BGPlaceholderStyle-" + s + L"-57" + placeholder + L"/></sf:placeholder-style>"
        L"<sf:placeholder-style sf:ident=\"slideNumberPlaceholderStyleID\" sf:parent-ident=\"slideNumberPlaceholderStyleID\" "
        L"sfa:ID=\"BGPlaceholderStyle-" + s + L"-58" + placeholder + L"><sf:layoutStyle><sf:layoutstyle-ref "
        L"sfa:IDREF=\"SFWPLayoutStyle-" + s + L"-254\"/></sf:layoutStyle></sf:property-map></sf:placeholder-style>"
        L"<sf:placeholder-style sf:ident=\"objectPlaceholderStyleID\" sf:parent-ident=\"objectPlaceholderStyleID\" "
        L"sfa:ID=\"BGPlaceholderStyle-" + s + L"-59" + placeholder + L"><sf:layoutStyle><sf:layoutstyle-ref "
        L"sfa:IDREF=\"SFWPLayoutStyle-" + s + L"-255\"/></sf:layoutStyle></sf:property-map></sf:placeholder-style>"
        L"</sf:styles>";
    CKeynoteStyleSheetHelepr styles;
    // Slide index 3 differs from the fixed numbers in the ids, and the whole text is compared, so
    // an index left out or written in the wrong place shows up as a difference.
    EXPECT_EQ(styles.GetSlideDefaultStyle(3), expected);
}

TEST(KeynoteStyleSheet, TableDefaultsAndTableStyleOfSlideTwoInFull) {
    // Row by row from the outline's tables: V a vector style, C a cell style
    // (its paragraph and layout styles inline), and the three loose ones.
    const std::wstring s = L"2";
    // Captures the slide number and takes just the part of the parent name that varies:
    // vector("grl-0", 203) gives the parent tabular-default-grl-0-vector-style-id and the id
    // SFTVectorStyle-2-203.
    auto vector = [&](const std::wstring& parent, int id) {
        return L"<sf:vector-style sf:parent-ident=\"tabular-default-" + parent + L"-vector-style-id\" sfa:ID=\"SFTVectorStyle-" +
               s + L"-" + std::to_wstring(id) + L"\"><sf:property-map/></sf:vector-style>";
    };
    // Takes the complete id, because paragraph and layout styles have different id prefixes. It
    // serves both the styles nested in cells and the two that stand alone ahead of the grl-1 cell.
    auto inner = [&](const wchar_t* element, const std::wstring& parent, const std::wstring& id) {
        return L"<sf:" + std::wstring(element) + L" sf:parent-ident=\"tabular-default-" + parent + L"\" sfa:ID=\"" + id + L"\">"
               L"<sf:property-map/></sf:" + element + L">";
    };
    // The paragraph and layout arguments are finished elements, so a cell can hold either
    // definitions or references. The optional first text goes ahead of the parent attribute and
    // must bring its own trailing space, as the body cell's line height does.
    auto cell = [&](const std::wstring& parent, int id, const std::wstring& paragraph, const std::wstring& layout,
                    const std::wstring& first = L"") {
        return L"<sf:cell-style " + first + L"sf:parent-ident=\"tabular-default-" + parent + L"-cell-style-id\" sfa:ID=\"SFTCellStyle-" +
               s + L"-" + std::to_wstring(id) + L"\"><sf:property-map><sf:SFTCellStylePropertyParagraphStyle>" + paragraph +
               L"</sf:SFTCellStylePropertyParagraphStyle><sf:SFTCellStylePropertyLayoutStyle>" + layout +
               L"</sf:SFTCellStylePropertyLayoutStyle></sf:property-map></sf:cell-style>";
    };
    // The part name is passed separately because it does not follow from the parent: the
    // header-column cell uses header-col-cell, and the footer-row cell uses footer-cell.
    auto inlineCell = [&](const std::wstring& parent, int id, const std::wstring& part, int paragraph, int layout,
                          const std::wstring& first = L"") {
        return cell(parent, id,
                    inner(L"paragraphstyle", part + L"-paragraph-style-id", L"SFWPParagraphStyle-" + s + L"-" + std::to_wstring(paragraph)),
                    inner(L"layoutstyle", part + L"-layout-style-id", L"SFWPLayoutStyle-" + s + L"-" + std::to_wstring(layout)), first);
    };
    // The order is fixed and not sorted by id, so a new style must go in at its exact place. The
    // grl-1 cell is the exception among the cells: its styles 379 and 259 are written just before
    // it, and the cell refers to them instead of defining its own.
    const std::wstring defaults =
        L"<sf:layoutstyle sf:parent-ident=\"tabular-default-body-cell-layout-style-id\" sfa:ID=\"SFWPLayoutStyle-tabel-cell-page-" +
        s + L"\"><sf:property-map><sf:verticalAlignment/><sf:padding/></sf:property-map></sf:layoutstyle>" +
        vector(L"header-separator", 202) + vector(L"grl-0", 203) +
        inlineCell(L"body", 143, L"body-cell", 378, 266, L"sf:cell-style-default-line-height=\"41\" ") +
        vector(L"footer-body", 200) + vector(L"body", 206) + vector(L"grl-3", 199) +
        inlineCell(L"header-row", 142, L"header-row-cell", 377, 265) + inlineCell(L"grl-4", 135, L"grl-4-cell", 368, 256) +
        vector(L"footer-separator", 205) + vector(L"grl-1", 198) + inlineCell(L"grl-3", 139, L"grl-3-cell", 372, 262) +
        vector(L"grl-4", 195) + inlineCell(L"grl-2", 136, L"grl-2-cell", 369, 257) +
        inlineCell(L"header-column", 138, L"header-col-cell", 371, 261) +
        inner(L"paragraphstyle", L"grl-1-cell-paragraph-style-id", L"SFWPParagraphStyle-" + s + L"-379") +
        inner(L"layoutstyle", L"grl-1-cell-layout-style-id", L"SFWPLayoutStyle-" + s + L"-259") +
        cell(L"grl-1", 144, L"<sf:paragraphstyle-ref sfa:IDREF=\"SFWPParagraphStyle-" + s + L"-379\"/>",
             L"<sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-" + s + L"-259\"/>") +
        vector(L"grl-2", 201) + inlineCell(L"grl-0", 137, L"grl-0-cell", 370, 260) + vector(L"footer-border", 196) +
        inlineCell(L"footer-row", 141, L"footer-cell", 375, 264) + vector(L"header-border", 204) + vector(L"border", 197);
    CKeynoteStyleSheetHelepr styles;
    EXPECT_EQ(styles.GetSlideDefaultAnonStyleForTable(2), defaults);

    // These ids follow the same order as the vector and cell styles in the defaults above. A null
    // kind marks the one style, 207, that the defaults do not contain; it has to be defined inside
    // its property, while the other entries are references.
    struct Property {
        const wchar_t* name;
        const wchar_t* kind;  // "vector" or "cell"
        int id;
    } properties[] = {
        {L"HeaderSeparatorVector", L"vector", 202}, {L"GroupingLevel0Vector", L"vector", 203}, {L"BodyCell", L"cell", 143},
        {L"HeaderBodyVector", nullptr, 207},        {L"FooterBodyVector", L"vector", 200},     {L"BodyVector", L"vector", 206},
        {L"GroupingLevel3Vector", L"vector", 199},  {L"HeaderRowCell", L"cell", 142},          {L"GroupingRow4Cell", L"cell", 135},
        {L"FooterSeparatorVector", L"vector", 205}, {L"GroupingLevel1Vector", L"vector", 198}, {L"GroupingRow3Cell", L"cell", 139},
        {L"GroupingLevel4Vector", L"vector", 195},  {L"GroupingRow2Cell", L"cell", 136},       {L"HeaderColumnCell", L"cell", 138},
        {L"GroupingRow1Cell", L"cell", 144},        {L"GroupingLevel2Vector", L"vector", 201}, {L"GroupingRow0Cell", L"cell", 137},
        {L"FooterBorderVector", L"vector", 196},    {L"FooterRowCell", L"cell", 141},          {L"HeaderBorderVector", L"vector", 204},
        {L"BorderVector", L"vector", 197}};
    std::wstring map;
    for (const Property& p : properties) {
        // The table stores only the middle of each tag name: HeaderSeparatorVector becomes
        // sf:SFTDefaultHeaderSeparatorVectorStyleProperty.
        const std::wstring tag = L"sf:SFTDefault" + std::wstring(p.name) + L"StyleProperty";
        const std::wstring number = std::to_wstring(p.id);
        // The null test must come first, since building a wstring from a null pointer is
        // undefined. After it, the kind is compared by its characters and chooses between a vector
        // reference and a cell reference.
        const std::wstring content =
            !p.kind ? L"<sf:vector-style sf:parent-ident=\"tabular-default-header-body-vector-style-id\" sfa:ID=\"SFTVectorStyle-" +
                          s + L"-" + number + L"\"><sf:property-map/></sf:vector-style>"
            : std::wstring(p.kind) == L"vector" ? L"<sf:vector-style-ref sfa:IDREF=\"SFTVectorStyle-" + s + L"-" + number + L"\"/>"
                                                : L"<sf:cell-style-ref sfa:IDREF=\"SFTCellStyle-" + s + L"-" + number + L"\"/>";
        map += L"<" + tag + L">" + content + L"</" + tag + L">";
    }
    // The references inside resolve only if the defaults of the same slide are written as well,
    // because both methods build the ids from the slide index passed to them. Here that index is 2
    // in both calls.
    EXPECT_EQ(styles.GetXmlTableStyleStr(2), L"<sf:tabular-style sf:parent-ident=\"tabular-default-style-id\" sfa:ID=\"SFTTableStyle-" +
                                                 s + L"-15\"><sf:property-map>" + map + L"</sf:property-map></sf:tabular-style>");
}

// Checks chosen pieces of the same two outputs against literal text. None of it goes through the
// small builders of the test above, so a slip in those builders cannot hide a wrong element here.
TEST(KeynoteStyleSheet, TableDefaultsOfSlideTwo) {
    CKeynoteStyleSheetHelepr styles;
    const std::wstring defaults = styles.GetSlideDefaultAnonStyleForTable(2);
    // Searching backwards from position 0 can match at the very start and nowhere else. The result
    // 0 therefore means that the text begins with this piece.
    EXPECT_EQ(defaults.rfind(L"<sf:layoutstyle sf:parent-ident=\"tabular-default-body-cell-layout-style-id\" "
                             L"sfa:ID=\"SFWPLayoutStyle-tabel-cell-page-2\"><sf:property-map><sf:verticalAlignment/>"
                             L"<sf:padding/></sf:property-map></sf:layoutstyle>"
                             L"<sf:vector-style sf:parent-ident=\"tabular-default-header-separator-vector-style-id\" "
                             L"sfa:ID=\"SFTVectorStyle-2-202\"><sf:property-map/></sf:vector-style>",
                             0),
              0u);
    // The body cell is the one cell with a default line height, and that attribute comes ahead of
    // the parent attribute. Its paragraph style 378 and layout style 266 are defined inside the
    // cell.
    EXPECT_NE(defaults.find(L"<sf:cell-style sf:cell-style-default-line-height=\"41\" "
                            L"sf:parent-ident=\"tabular-default-body-cell-style-id\" sfa:ID=\"SFTCellStyle-2-143\">"
                            L"<sf:property-map><sf:SFTCellStylePropertyParagraphStyle><sf:paragraphstyle "
                            L"sf:parent-ident=\"tabular-default-body-cell-paragraph-style-id\" "
                            L"sfa:ID=\"SFWPParagraphStyle-2-378\"><sf:property-map/></sf:paragraphstyle>"
                            L"</sf:SFTCellStylePropertyParagraphStyle><sf:SFTCellStylePropertyLayoutStyle>"
                            L"<sf:layoutstyle sf:parent-ident=\"tabular-default-body-cell-layout-style-id\" "
                            L"sfa:ID=\"SFWPLayoutStyle-2-266\"><sf:property-map/></sf:layoutstyle>"
                            L"</sf:SFTCellStylePropertyLayoutStyle></sf:property-map></sf:cell-style>"),
              std::wstring::npos);
    // The grl-1 cell holds references where the body cell holds definitions; the styles 379 and
    // 259 stand on their own elsewhere in the defaults.
    EXPECT_NE(defaults.find(L"<sf:cell-style sf:parent-ident=\"tabular-default-grl-1-cell-style-id\" "
                            L"sfa:ID=\"SFTCellStyle-2-144\"><sf:property-map><sf:SFTCellStylePropertyParagraphStyle>"
                            L"<sf:paragraphstyle-ref sfa:IDREF=\"SFWPParagraphStyle-2-379\"/>"
                            L"</sf:SFTCellStylePropertyParagraphStyle><sf:SFTCellStylePropertyLayoutStyle>"
                            L"<sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-2-259\"/>"
                            L"</sf:SFTCellStylePropertyLayoutStyle></sf:property-map></sf:cell-style>"),
              std::wstring::npos);
    // 24 elements at the top: 12 vector styles, 9 cell styles and three loose ones.
    EXPECT_EQ(keynotetest::Count(defaults, L"<sf:vector-style "), 12u);
    // The space at the end of the searched text matters: without it, longer element names such as
    // a reference tag would be counted too.
    EXPECT_EQ(keynotetest::Count(defaults, L"<sf:cell-style "), 9u);
    // Eight of the nine cells define a paragraph style inside, and the loose 379 for grl-1 makes
    // nine.
    EXPECT_EQ(keynotetest::Count(defaults, L"<sf:paragraphstyle "), 9u);
    // Eight come from inside the cells, one is the loose 259, and one is the table cell style that
    // opens the defaults, which makes ten.
    EXPECT_EQ(keynotetest::Count(defaults, L"<sf:layoutstyle "), 10u);
    // The distance from the last vector style to the end equals the length of the border style's
    // text. Anything written after that style, or another vector style of a different length in
    // its place, would break the equality.
    EXPECT_EQ(defaults.size() - defaults.rfind(L"<sf:vector-style"),
              std::wstring(L"<sf:vector-style sf:parent-ident=\"tabular-default-border-vector-style-id\" "
                           L"sfa:ID=\"SFTVectorStyle-2-197\"><sf:property-map/></sf:vector-style>")
                  .size());

    const std::wstring table = styles.GetXmlTableStyleStr(2);
    EXPECT_EQ(table.rfind(L"<sf:tabular-style sf:parent-ident=\"tabular-default-style-id\" sfa:ID=\"SFTTableStyle-2-15\">"
                          L"<sf:property-map><sf:SFTDefaultHeaderSeparatorVectorStyleProperty>"
                          L"<sf:vector-style-ref sfa:IDREF=\"SFTVectorStyle-2-202\"/>"
                          L"</sf:SFTDefaultHeaderSeparatorVectorStyleProperty>",
                          0),
              0u);
    // Vector style 207 is defined right here inside its property, as it has no entry in the
    // defaults that a reference could point to.
    EXPECT_NE(table.find(L"<sf:SFTDefaultHeaderBodyVectorStyleProperty><sf:vector-style "
                         L"sf:parent-ident=\"tabular-default-header-body-vector-style-id\" sfa:ID=\"SFTVectorStyle-2-207\">"
                         L"<sf:property-map/></sf:vector-style></sf:SFTDefaultHeaderBodyVectorStyleProperty>"),
              std::wstring::npos);
    // There are 22 properties and the header-body one holds a definition, which leaves 21
    // references: 12 to vector styles and 9 to cell styles.
    EXPECT_EQ(keynotetest::Count(table, L"-ref sfa:IDREF="), 21u);
    // Each property name ends both an opening and a closing tag, so 44 matches stand for 22
    // properties. The property-map tags do not match, because their name is in lower case and goes
    // on after "property".
    EXPECT_EQ(keynotetest::Count(table, L"Property>") / 2, 22u);

    // The twelve ids belong to styles that the table defaults define inside their cells, such as
    // 369 and 257 in the grl-2 cell. The order follows neither the ids nor the cells, and the
    // footer cell's 375 and 264 are not listed, so the list cannot be rebuilt by walking over the
    // cells and is compared as written.
    EXPECT_EQ(styles.GetSlideDefaultAnonStyleRef(2),
              L"<sf:paragraphstyle-ref sfa:IDREF=\"SFWPParagraphStyle-2-369\"/>"
              L"<sf:paragraphstyle-ref sfa:IDREF=\"SFWPParagraphStyle-2-370\"/>"
              L"<sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-2-260\"/>"
              L"<sf:paragraphstyle-ref sfa:IDREF=\"SFWPParagraphStyle-2-372\"/>"
              L"<sf:paragraphstyle-ref sfa:IDREF=\"SFWPParagraphStyle-2-377\"/>"
              L"<sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-2-257\"/>"
              L"<sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-2-265\"/>"
              L"<sf:paragraphstyle-ref sfa:IDREF=\"SFWPParagraphStyle-2-371\"/>"
              L"<sf:paragraphstyle-ref sfa:IDREF=\"SFWPParagraphStyle-2-368\"/>"
              L"<sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-2-261\"/>"
              L"<sf:paragraphstyle-ref sfa:IDREF=\"SFWPParagraphStyle-2-378\"/>"
              L"<sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-2-262\"/>");
}
