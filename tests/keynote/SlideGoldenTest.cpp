// The slide element, the presentation size and the document tail, written
// by hand from the outlines.
#include <gtest/gtest.h>

#include "KeynoteTestPages.h"
#include "keynote/KeynoteSlideHelper.h"
#include "keynote/KeynoteStyleSheetHelper.h"

using namespace nsKeynoteWriter;

namespace {

std::wstring Placeholder(const std::wstring& geometry) {
    return L"<sf:geometry sf:sizesLocked=\"true\" sfa:ID=\"" + geometry +
           L"\"><sf:naturalSize sfa:h=\"100\" sfa:w=\"100\"/><sf:size sfa:h=\"100\" sfa:w=\"100\"/>"
           L"<sf:position sfa:x=\"0\" sfa:y=\"0\"/></sf:geometry>";
}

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
    EXPECT_EQ(slides.GetSlideStr(0, L"", L"<SHEET/>", 15),
              SlideGolden(L"0", L"15", L"<sf:drawables sfa:ID=\"NSMutableArray-0-317\"/>"));
}

TEST(KeynoteSlide, TwelfthSlideCarriesItsDrawables) {
    CKeynotSlideHelper slides;
    EXPECT_EQ(slides.GetSlideStr(11, L"<x/>", L"<SHEET/>", 26),
              SlideGolden(L"11", L"26", L"<sf:drawables sfa:ID=\"NSMutableArray-11-317\"><x/></sf:drawables>"));
}

TEST(KeynoteSlide, PresentationSizeAndTail) {
    CKeynotSlideHelper slides;
    EXPECT_EQ(slides.GetKeynotePageSize(595.2756f, 841.89f), L"<key:size sfa:w=\"595.276\" sfa:h=\"841.89\"/>");
    EXPECT_EQ(slides.GetKeynotePageSize(0, 0), L"<key:size sfa:w=\"0\" sfa:h=\"0\"/>");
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

TEST(KeynoteStyleSheet, FirstSlideWithoutCollectedStyles) {
    CKeynoteStyleSheetHelepr styles;
    const std::wstring sheet = styles.GetSlideStyleSheetAndStyleRef(L"", 15, 0);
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
    const std::wstring tail = L"</sf:styles>" + anon +
                              L"<sf:parent-ref sfa:IDREF=\"SFSStylesheet-4\"/></key:stylesheet>"
                              L"<key:style-ref sfa:IDREF=\"BGSlideStyle-0-14\"/>";
    ASSERT_GE(sheet.size(), head.size() + tail.size());
    EXPECT_EQ(sheet.substr(0, head.size()), head);
    EXPECT_EQ(sheet.substr(sheet.size() - tail.size()), tail);
    // The list style's geometries and the slide-number paragraph reference.
    EXPECT_NE(sheet.find(L"sfa:ID=\"SFWPListLabelGeometry-0-262\""), std::wstring::npos);
    EXPECT_NE(sheet.find(L"sfa:ID=\"SFWPListLabelGeometry-0-270\""), std::wstring::npos);
    EXPECT_EQ(sheet.find(L"SFWPListLabelGeometry-0-271"), std::wstring::npos);
    EXPECT_NE(sheet.find(L"</sf:layoutstyle><sf:paragraphstyle-ref sfa:IDREF=\"SFWPParagraphStyle-0-367\"/>"
                         L"<sf:placeholder-style sf:ident=\"bodyPlaceholderStyleID\""),
              std::wstring::npos);
    EXPECT_EQ(keynotetest::Count(sheet, L"<sf:null/>"), 2u + 9u);
    EXPECT_EQ(sheet.find(L"SFTTableStyle"), std::wstring::npos);
}

TEST(KeynoteStyleSheet, TableDefaultsOfSlideTwo) {
    CKeynoteStyleSheetHelepr styles;
    const std::wstring defaults = styles.GetSlideDefaultAnonStyleForTable(2);
    EXPECT_EQ(defaults.rfind(L"<sf:layoutstyle sf:parent-ident=\"tabular-default-body-cell-layout-style-id\" "
                             L"sfa:ID=\"SFWPLayoutStyle-tabel-cell-page-2\"><sf:property-map><sf:verticalAlignment/>"
                             L"<sf:padding/></sf:property-map></sf:layoutstyle>"
                             L"<sf:vector-style sf:parent-ident=\"tabular-default-header-separator-vector-style-id\" "
                             L"sfa:ID=\"SFTVectorStyle-2-202\"><sf:property-map/></sf:vector-style>",
                             0),
              0u);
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
    EXPECT_NE(defaults.find(L"<sf:cell-style sf:parent-ident=\"tabular-default-grl-1-cell-style-id\" "
                            L"sfa:ID=\"SFTCellStyle-2-144\"><sf:property-map><sf:SFTCellStylePropertyParagraphStyle>"
                            L"<sf:paragraphstyle-ref sfa:IDREF=\"SFWPParagraphStyle-2-379\"/>"
                            L"</sf:SFTCellStylePropertyParagraphStyle><sf:SFTCellStylePropertyLayoutStyle>"
                            L"<sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-2-259\"/>"
                            L"</sf:SFTCellStylePropertyLayoutStyle></sf:property-map></sf:cell-style>"),
              std::wstring::npos);
    // 24 elements at the top: 12 vector styles, 9 cell styles and three loose ones.
    EXPECT_EQ(keynotetest::Count(defaults, L"<sf:vector-style "), 12u);
    EXPECT_EQ(keynotetest::Count(defaults, L"<sf:cell-style "), 9u);
    EXPECT_EQ(keynotetest::Count(defaults, L"<sf:paragraphstyle "), 9u);
    EXPECT_EQ(keynotetest::Count(defaults, L"<sf:layoutstyle "), 10u);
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
    EXPECT_NE(table.find(L"<sf:SFTDefaultHeaderBodyVectorStyleProperty><sf:vector-style "
                         L"sf:parent-ident=\"tabular-default-header-body-vector-style-id\" sfa:ID=\"SFTVectorStyle-2-207\">"
                         L"<sf:property-map/></sf:vector-style></sf:SFTDefaultHeaderBodyVectorStyleProperty>"),
              std::wstring::npos);
    EXPECT_EQ(keynotetest::Count(table, L"-ref sfa:IDREF="), 21u);
    EXPECT_EQ(keynotetest::Count(table, L"Property>") / 2, 22u);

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
