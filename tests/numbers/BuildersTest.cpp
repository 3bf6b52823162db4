// Exact text of the XML builder, the sheet structure, the shapes, the style
// property builders and the pictures, as the document must carry it; the
// number texts must not change with a comma-decimal process locale.
#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include <clocale>
#include <cmath>
#include <locale>
#include <regex>

#include "numbers/NumbersImageHelper.h"
#include "numbers/NumbersInfoHelper.h"
#include "numbers/NumbersStyleSheetHelper.h"
#include "numbers/NumbersTableHelper.h"
#include "numbers/NumbersTextHelper.h"
#include "numbers/XmlHelper.h"

using namespace nsNumbersWriter;

namespace {

// Runs the body once in the classic locale and once with a comma-decimal
// locale set process-wide, as a GUI would set the user's.
template <class F>
void InBothLocales(F&& body) {
    body();
    // ASSERT_TRUE returns from this helper only. If the locale cannot be set, the second run is
    // skipped and the test is marked failed, but the caller goes on with the line after
    // InBothLocales.
    ASSERT_TRUE(dvtest::SwitchedToLocale("de_DE.UTF-8"));
    // A stream takes the global C++ locale at the moment it is constructed, so a body must build
    // its helpers and streams itself for the second run to mean anything. The returned old locale
    // is kept for the restore below.
    std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    body();
    // Both the C++ and the C library locale are put back, because later tests in the same process
    // would otherwise print with commas. An ASSERT that fails inside body returns from the lambda
    // only, so the restore still runs.
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
}

}  // namespace

TEST(NumbersXml, NumberTextIsDefaultStreamFormInEveryLocale) {
    struct Case {
        float value;
        const wchar_t* text;
    };
    // The default form keeps six significant digits, so 72.1234567 rounds to 72.1235. It turns to
    // an exponent from 1e6 upwards and below 1e-4: 999999 still fits in six digits, 1000000
    // becomes 1e+06, and 0.00001 becomes 1e-05.
    const Case cases[] = {{612.0f, L"612"},      {72.1234567f, L"72.1235"}, {1234567.0f, L"1.23457e+06"},
                          {0.00001f, L"1e-05"},  {1000000.0f, L"1e+06"},    {999999.0f, L"999999"},
                          {-3.0f, L"-3"},        {0.5f, L"0.5"},            {14.25f, L"14.25"},
                          {0.0f, L"0"}};
    InBothLocales([&] {
        CXmlHelper xml;
        for (const Case& c : cases) EXPECT_EQ(xml.ConvertValueToWStrByWStream(c.value), c.text) << c.value;
        // An integer has no decimal point, but the German locale groups thousands, and a plain
        // stream would write -1.234 here.
        EXPECT_EQ(xml.ConvertValueToWStrByWStream(-1234), L"-1234");
        std::wostringstream stream;
        stream << L"x=";
        // The overload with a stream returns what the stream already held, followed by the value.
        // In the second run this stream was born with the comma locale, so the conversion must not
        // rely on the locale of the stream it is given.
        EXPECT_EQ(xml.ConvertValueToWStrByWStream(0.5f, stream), L"x=0.5");
    });
}

TEST(NumbersXml, HexadecimalColours) {
    CXmlHelper xml;
    // Two digits are a minimum width and not a limit: 10 is padded to 0A, while 256 needs three
    // digits and gives 100. Fractions are cut and not rounded, so 10.7 counts as 10 and 0.5 as 0.
    EXPECT_EQ(xml.GetHexColorWstring(255), L"FF");
    EXPECT_EQ(xml.GetHexColorWstring(10.7f), L"0A");
    EXPECT_EQ(xml.GetHexColorWstring(0.5f), L"00");
    EXPECT_EQ(xml.GetHexColorWstring(256), L"100");
    EXPECT_EQ(xml.ConvertRGBColorToWstring(255, 0, 16), L"FF0010");
    std::wstring out;
    // A negative value comes out as its 32-bit two's complement pattern, eight digits long.
    xml.GetHexadecimal(-1, out);
    EXPECT_EQ(out, L"FFFFFFFF");
}

TEST(NumbersXml, ElementsAndContent) {
    CXmlHelper xml;
    std::wstring target = L"<a><b></b></a>";
    // The text goes in before the first occurrence of the marker. The first "</" here closes b, so
    // a caller that means the outer element has to combine before it adds children.
    xml.CombineWStr(target, L"x", L"</");
    EXPECT_EQ(target, L"<a><b>x</b></a>");  // lands in the child
    std::wstring unchanged = L"<a/>";
    // Without the marker the target stays as it was and the new text is dropped, so a self-closed
    // element cannot be filled this way.
    xml.CombineWStr(unchanged, L"x", L"</");
    EXPECT_EQ(unchanged, L"<a/>");
    EXPECT_EQ(xml.GetNodeWithContentWStr(L"sf:p", L""), L"<sf:p></sf:p>");
    // A null name and value pair adds no attribute. The Empty form closes itself, whereas the Open
    // form below writes a start and an end tag, which leaves a "</" for CombineWStr to find.
    EXPECT_EQ(xml.GetNodeWithAttriWStr(NodeForm::Empty, 0, L"sf:p", nullptr, nullptr), L"<sf:p/>");
    EXPECT_EQ(xml.GetNodeWithAttriWStr(NodeForm::Open, L"sf:p", L"a", L"1\"&", L"b", L"2"),
              L"<sf:p a=\"1\"&\" b=\"2\"></sf:p>");
}

TEST(NumbersXml, IdentifiersAreFixedBySeedAndDiffer) {
    CXmlHelper xml;
    SeedRandomIdentifiers(7);
    const std::wstring first = xml.GetRandNumWString();
    const std::wstring second = xml.GetRandNumWString();
    EXPECT_TRUE(std::regex_match(std::string(first.begin(), first.end()), std::regex("[0-9A-F]{32}")));
    EXPECT_NE(first, second);
    // Seeding again with the same number restarts the sequence, so the next identifier equals the
    // first one. Tests that compare whole documents can rely on this.
    SeedRandomIdentifiers(7);
    EXPECT_EQ(xml.GetRandNumWString(), first);
}

TEST(NumbersSheet, SheetThreeIdentifiers) {
    CNumbersInfoHelper info;
    SeedRandomIdentifiers(1);
    std::wstring sheet = info.GetWorkSpaceElementStr(3, L"<D/>", L"<Z/>", 30);
    // The identifier is read back from the output so that the comparison below can cover all the
    // other text exactly. The offset 21 is the length of the searched text including its opening
    // quote, and 32 is the length of an identifier.
    std::wstring id = sheet.substr(sheet.find(L"sf:global-id-string=\"") + 21, 32);
    const std::wstring extent = L"3.4028234663852886e+38";
    // The sheet's name counts from 1 and its ids from 0, so sheet 3 has workspace-2, page-info-2
    // and layers-2. Each sheet has two layers, numbered 2 * 2 = 4 and 2 * 2 + 1 = 5. The drawables
    // go into the second, the foreground, and the background stays empty. The geometry number 30
    // is passed in and does not follow the sheet number.
    EXPECT_EQ(sheet,
              L"<ls:workspace ls:workspace-name=\"Sheet 3\" sfa:ID=\"ls:workspace-2\">"
              L"<ls:page-info sfa:ID=\"ls:page-info-2\"><sf:geometry sfa:ID=\"sf:geometry-30\">"
              L"<sf:naturalSize sfa:h=\"" + extent + L"\" sfa:w=\"" + extent + L"\"/>"
              L"<sf:size sfa:h=\"" + extent + L"\" sfa:w=\"" + extent + L"\"/>"
              L"<sf:position sfa:x=\"0\" sfa:y=\"0\"/></sf:geometry><sf:layers sfa:ID=\"sf:layers-2\">"
              L"<sf:layer sfa:ID=\"sf:layer-4\"><sf:type sfa:ID=\"sf:type-4\">"
              L"<sf:string sfa:string=\"LSWorkspaceBackgroundLayer\"/></sf:type>"
              L"<sf:drawables sfa:ID=\"sf:drawables-4\"/><sf:guides sfa:ID=\"sf:guides-4\"/></sf:layer>"
              L"<sf:layer sfa:ID=\"sf:layer-5\"><sf:type sfa:ID=\"sf:type-5\">"
              L"<sf:string sfa:string=\"LSWorkspaceForegroundLayer\"/></sf:type>"
              L"<sf:drawables sfa:ID=\"sf:drawables-5\"><D/></sf:drawables><sf:guides sfa:ID=\"sf:guides-5\"/>"
              L"</sf:layer></sf:layers></ls:page-info><ls:workspace-style-ref sfa:IDREF=\"ls:workspace-style-1\"/>"
              L"<ls:z-order sfa:ID=\"ls:z-order-2\"><Z/></ls:z-order>"
              L"<ls:workspace-id sf:global-id-string=\"" + id + L"\" sfa:ID=\"ls:workspace-id-2\"/></ls:workspace>");
    // The kind picks the element name and the id is copied as given, so it has to match the sfa:ID
    // of the drawable it points to.
    EXPECT_EQ(info.GetZOrderIDRefStr(DrawableKind::Media, L"sf:media-3"), L"<sf:media-ref sfa:IDREF=\"sf:media-3\"/>");
    EXPECT_EQ(info.GetZOrderIDRefStr(DrawableKind::Table, L"sf:tabular-info-0"),
              L"<sf:tabular-info-ref sfa:IDREF=\"sf:tabular-info-0\"/>");
}

TEST(NumbersShapes, TextBoxShape) {
    CNumbersTextHelper text;
    ShapeElementInput box;
    box.x = 10;
    box.y = 1500000;
    box.width = box.pathWidth = 100.7f;
    box.height = box.pathHeight = 20.2f;
    box.content = L"<T/>";
    box.shapeNumber = 3;
    box.angle = 90;
    box.geometryNumber = 25;
    // Natural size holds whole numbers, 100.7 by 20.2 becoming 100 by 20, while size and path keep
    // the fractions. The shape number 3 also numbers the bezier path and the bezier, but the
    // geometry has its own number, 25.
    EXPECT_EQ(text.GetTextBoxElements(box),
              L"<sf:shape can-autosize-h=\"true\" can-autosize-v=\"true\" sfa:sfclass=\"shape\" sfa:ID=\"sf:shape-3\">"
              L"<sf:geometry sfa:ID=\"sf:geometry-25\" sf:angle=\"90\"><sf:naturalSize sfa:w=\"100\" sfa:h=\"20\"/>"
              L"<sf:size sfa:w=\"100.7\" sfa:h=\"20.2\"/><sf:position sfa:x=\"10\" sfa:y=\"1.5e+06\"/></sf:geometry>"
              L"<sf:style><sf:graphic-style-ref sfa:IDREF=\"textbox-style-1\"/></sf:style>"
              L"<sf:path><sf:bezier-path sfa:ID=\"sf:bezier-path-3\"><sf:bezier sfa:ID=\"bezier-3\" "
              L"sfa:path=\"M 0 20.2 L 100.7 20.2 L 100.7 0 L 0 0 Z M 0 20.2\"/></sf:bezier-path></sf:path>"
              L"<T/></sf:shape>");
    // The outline starts at (0, height), runs through (width, height), (width, 0) and (0, 0),
    // closes, and then moves back to its starting point.
    EXPECT_EQ(text.GetTextBoxOutline(50, 12), L"M 0 12 L 50 12 L 50 0 L 0 0 Z M 0 12");

    for (float angle : {-1.0f, 0.0f}) {
        box.angle = angle;
        EXPECT_EQ(text.GetTextBoxElements(box).find(L"sf:angle"), std::wstring::npos) << angle;
    }
    // The angle is set back to 90 so that its absence below is due to the Graphic kind and not to
    // the value. The content is still set as well, yet a graphic must not write it.
    box.angle = 90;
    box.kind = ShapeKind::Graphic;
    box.path = L"M 0 0";
    box.styleId = L"shape-style-3";
    const std::wstring graphic = text.GetTextBoxElements(box);
    EXPECT_EQ(graphic.find(L"sf:angle"), std::wstring::npos);
    EXPECT_EQ(graphic.find(L"can-autosize"), std::wstring::npos);
    EXPECT_EQ(graphic.find(L"<T/>"), std::wstring::npos);
    EXPECT_NE(graphic.find(L"sfa:IDREF=\"shape-style-3\""), std::wstring::npos);
    EXPECT_EQ(text.GetTextBoxLayoutElements(L"<S/>", L"sf:layoutstyle-4", 21),
              L"<sf:text sfa:ID=\"sf:text-21\" sf:layoutstyle=\"sf:layoutstyle-4\"><S/></sf:text>");
}

// A size the page model should never hold (not a number, or beyond the int
// range) still gives a whole number in every integer field: a cast would
// write whatever the processor makes of it, such as -9223372036854775808.
TEST(NumbersShapes, SizesBeyondTheIntRangeBecomeBoundedWholeNumbers) {
    struct Case {
        float size;
        const wchar_t* written;
    };
    // NaN fails every comparison, so a clamp made of comparisons alone would let it through; it
    // needs its own answer, 0. The last case shows that an ordinary size is cut, 12.9 to 12, and
    // not rounded.
    const Case cases[] = {{std::nanf(""), L"0"}, {1e12f, L"2147483647"}, {-1e12f, L"-2147483648"}, {12.9f, L"12"}};
    CNumbersTextHelper text;
    CNumbersStyleSheetHelepr styles;
    for (const Case& item : cases) {
        // The quotes belong to the searched text, so 12 cannot match the start of 12.9.
        const std::wstring number = std::wstring(L"\"") + item.written + L"\"";
        ShapeElementInput box;
        box.width = box.height = item.size;
        const std::wstring shape = text.GetTextBoxElements(box);
        EXPECT_NE(shape.find(L"<sf:naturalSize sfa:w=" + number + L" sfa:h=" + number + L"/>"), std::wstring::npos)
            << shape;

        nsPDFData::CLogicTable table;
        // A grid of one row and one column needs two edges each way. All of them lie at 0, so the
        // grid has no extent and the size can come only from the layout.
        table.m_vecRowPos = {0, 0};
        table.m_vecColPos = {0, 0};
        table.m_layout = nsPDFData::CLayout(0, 0, item.size, item.size);
        CNumbersTableHelper grid(1, 1);
        const std::wstring model = grid.GetTableFlagStr(table, TablePlacement{});
        // A table is never smaller than its (empty) grid.
        const std::wstring side = item.size < 0 ? L"\"0\"" : number;
        EXPECT_NE(model.find(L"<sf:naturalSize sfa:w=" + side + L" sfa:h=" + side + L"/>"), std::wstring::npos)
            << model.substr(0, 300);

        nsPDFData::CTextWord word;
        // The font size takes the same bounds as a shape's size. Unlike a table's side, a negative
        // one is not raised to 0.
        word.m_font.m_fSize = item.size;
        const std::wstring style = styles.GetCharacterStyleStr(word, L"id", CharacterStyleFlags{});
        EXPECT_NE(style.find(L"<sf:fontSize><sf:number sfa:number=" + number + L" sfa:type=\"f\"/>"),
                  std::wstring::npos)
            << style;
    }
}

TEST(NumbersStyles, CountersAndPropertyBuilders) {
    // The id counters belong to the helper object: strokes and patterns start at 225, line
    // spacings at 0. Each Create call below uses up one number, so the order of the calls decides
    // the ids expected here.
    CNumbersStyleSheetHelepr s;
    EXPECT_EQ(s.CreateStrokeStr(L"4", L"1", L"butt", L"miter"),
              L"<sf:stroke sfa:ID=\"sf:strok-225\" sf:miter-limit=\"4\" sf:width=\"1\" sf:cap=\"butt\" "
              L"sf:join=\"miter\"></sf:stroke>");
    EXPECT_EQ(s.CreatePatternStr(L"0", L"empty"),
              L"<sf:pattern sfa:ID=\"sf:pattern-225\" sf:phase=\"0\" sf:type=\"empty\"><sf:pattern/></sf:pattern>");
    EXPECT_EQ(s.CreateLineSpacingStr(L"12", L"absolute"),
              L"<sf:lineSpacing><sf:linespacing sfa:ID=\"sf:linespacing-0\" sf:amt=\"12\" "
              L"sf:mode=\"absolute\"/></sf:lineSpacing>");
    // Each counter moved by exactly one, for its own kind of element only.
    EXPECT_EQ(s.NextStrokeId(), 226);
    EXPECT_EQ(s.NextPatternId(), 226);
    EXPECT_EQ(s.NextLineSpacingId(), 1);

    EXPECT_EQ(s.CreateColorStr(L"sfa:calibrated-rgb-color-type", L"0", L"0", L"0", L"0"),
              L"<sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"0\" sfa:g=\"0\" sfa:b=\"0\"  "
              L"sfa:a=\"0\"/>");
    struct Alpha {
        float alpha;
        const wchar_t* text;
    };
    // Alpha acts as a switch and not as a fraction: 255 and 1 give 1, while 0.5, 254 and 0 give 0.
    // The colour channels are not scaled, so 128 stays 128.
    for (Alpha a : {Alpha{255, L"1"}, Alpha{1, L"1"}, Alpha{0.5f, L"0"}, Alpha{254, L"0"}, Alpha{0, L"0"}}) {
        std::wstring colour = s.CreateFontColor(L"t", 128, 0.5f, 0, a.alpha);
        EXPECT_EQ(colour, L"<sf:fontColor><sf:color xsi:type=\"t\" sfa:r=\"128\" sfa:g=\"0.5\" sfa:b=\"0\"  sfa:a=\"" +
                              std::wstring(a.text) + L"\"/></sf:fontColor>")
            << a.alpha;
    }
    // Empty input has two forms. The map and the widths close themselves, while the two line
    // colours hold an explicit sf:null.
    EXPECT_EQ(s.CreatePropertyMapStr(L""), L"<sf:property-map/>");
    EXPECT_EQ(s.CreatePropertyMapStr(L"<x/>"), L"<sf:property-map><x/></sf:property-map>");
    EXPECT_EQ(s.CreateStrikeWidthStr(L""), L"<sf:strikethruWidth/>");
    EXPECT_EQ(s.CreateUnderLineWidthStr(L""), L"<sf:underlineWidth/>");
    EXPECT_EQ(s.CreateStrikeColorStr(L""), L"<sf:strikethruColor><sf:null/></sf:strikethruColor>");
    EXPECT_EQ(s.CreateUnderLineColorStr(L""), L"<sf:underlineColor><sf:null/></sf:underlineColor>");
    EXPECT_EQ(s.CreateUnderLineWidthStr(L"1"), L"<sf:underlineWidth>1</sf:underlineWidth>");
}

TEST(NumbersStyles, EmptySpaceAndTextBoxStyles) {
    CNumbersStyleSheetHelepr s;
    EXPECT_EQ(s.GetEmptyLineStyleStr(10, L"paragraph-style-emptyspace"),
              L"<sf:paragraphstyle sf:parent-ident=\"graphic-textbox-paragraph-style-default\" "
              L"sfa:ID=\"paragraph-style-emptyspace\"><sf:property-map><sf:lineSpacing>"
              L"<sf:linespacing sfa:ID=\"sf:linespacing-0\" sf:amt=\"10\" sf:mode=\"absolute\"/>"
              L"</sf:lineSpacing></sf:property-map></sf:paragraphstyle>");
    // The empty-line style above used only a line spacing number, so stroke and pattern still
    // begin at 225. The fixed id textbox-style-1 is the one a text box shape refers to when it is
    // not a graphic.
    EXPECT_EQ(s.GetTextBoxStyleStr(),
              L"<sf:graphic-style sf:parent-ident=\"graphic-textbox-style-default\" sfa:ID=\"textbox-style-1\">"
              L"<sf:property-map><sf:stroke><sf:stroke sfa:ID=\"sf:strok-225\" sf:miter-limit=\"4\" sf:width=\"0\" "
              L"sf:cap=\"butt\" sf:join=\"miter\"><sf:pattern sfa:ID=\"sf:pattern-225\" sf:phase=\"0\" "
              L"sf:type=\"empty\"><sf:pattern/></sf:pattern><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" "
              L"sfa:r=\"0\" sfa:g=\"0\" sfa:b=\"0\"  sfa:a=\"0\"/></sf:stroke></sf:stroke>"
              L"<sf:opacity><sf:number sfa:number=\"1\" sfa:type=\"f\"/></sf:opacity>"
              L"<sf:externalTextWrap><sf:external-text-wrap sf:wrap-style=\"regular\" "
              L"sf:floating-wrap-enabled=\"false\" sf:direction=\"both\" sf:attachment-wrap-type=\"aligned\" "
              L"sf:floating-wrap-type=\"directional\" sf:margin=\"0\" sf:alpha-threshold=\"0\" "
              L"sf:inline-wrap-enabled=\"false\"/></sf:externalTextWrap>"
              L"<sf:padding><sf:padding sf:bottom=\"0\" sf:left=\"0\" sf:right=\"0\" sf:top=\"0\"/></sf:padding>"
              L"<sf:fill><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"0\" sfa:g=\"0\" sfa:b=\"0\"  "
              L"sfa:a=\"0\"/></sf:fill></sf:property-map></sf:graphic-style>");
}

TEST(NumbersPictures, ElementAndStyle) {
    InBothLocales([] {
        CNumbersImageHelper images;
        ImageElementInput in;
        // The natural size describes the picture itself and appears again under sf:unfiltered;
        // width and height give the room it takes on the sheet. The position is left at its
        // default, 0 and 0.
        in.naturalWidth = 16;
        in.naturalHeight = 12;
        in.width = 612;
        in.height = 792;
        // This must be the id that GetImageStyle writes, checked further down, or the picture
        // would point to a style that does not exist.
        in.styleRef = L"image-style-1";
        in.fileName = L"picture-0.jpeg";
        in.geometryNumber = 21;
        EXPECT_EQ(images.GetImageElement(in),
                  L"<sf:media sfa:ID=\"sf:media-0\"><sf:geometry sfa:ID=\"sf:geometry-21\">"
                  L"<sf:naturalSize sfa:w=\"16\" sfa:h=\"12\"/><sf:size sfa:w=\"612\" sfa:h=\"792\"/>"
                  L"<sf:position sfa:x=\"0\" sfa:y=\"0\"/></sf:geometry>"
                  L"<sf:style><sf:graphic-style-ref sfa:IDREF=\"image-style-1\"/></sf:style>"
                  L"<sf:content><sf:image-media sfa:ID=\"sf:image-media-0\">"
                  L"<sf:filtered-image sfa:ID=\"sf:filtered-image-0\"><sf:unfiltered sfa:ID=\"sf:unfiltered-0\">"
                  L"<sf:size sfa:w=\"16\" sfa:h=\"12\"/><sf:data sfa:ID=\"sf:data-0\" sf:path=\"picture-0.jpeg\" "
                  L"sf:displayname=\"picture-0.jpeg\"/></sf:unfiltered></sf:filtered-image></sf:image-media>"
                  L"</sf:content></sf:media>");
        // The position follows the six-digit number form, and 0.25 is where a decimal comma would
        // show in the second run.
        in.x = 1234567.5f;
        in.y = 0.25f;
        EXPECT_NE(images.GetImageElement(in).find(L"<sf:position sfa:x=\"1.23457e+06\" sfa:y=\"0.25\"/>"),
                  std::wstring::npos);

        CNumbersStyleSheetHelepr s;
        // A new helper in each run starts its counters at 225 again, so both runs expect the same
        // text. The fill channels carry 17 digits, more than the six-digit float conversion can
        // give, and must keep their points too. The two spaces before sfa:ID and sfa:a are part of
        // the exact text.
        EXPECT_EQ(s.GetImageStyle(),
                  L"<sf:graphic-style sf:parent-ident=\"graphic-image-style-default\"  sfa:ID=\"image-style-1\">"
                  L"<sf:property-map><sf:stroke><sf:stroke sfa:ID=\"sf:strok-225\" sf:miter-limit=\"4\" "
                  L"sf:width=\"1\" sf:cap=\"butt\" sf:join=\"miter\"><sf:pattern sfa:ID=\"sf:pattern-225\" "
                  L"sf:phase=\"0\" sf:type=\"empty\"><sf:pattern/></sf:pattern>"
                  L"<sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"0\" sfa:g=\"0\" sfa:b=\"0\"  "
                  L"sfa:a=\"0\"/></sf:stroke></sf:stroke><sf:fill><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" "
                  L"sfa:r=\"0.41568627450980394\" sfa:g=\"0.66274509803921566\" sfa:b=\"0.39215686274509803\"  "
                  L"sfa:a=\"1\"/></sf:fill><sf:opacity><sf:number sfa:number=\"1\" sfa:type=\"f\"/></sf:opacity>"
                  L"<sf:externalTextWrap><sf:external-text-wrap sf:wrap-style=\"regular\" "
                  L"sf:floating-wrap-enabled=\"false\" sf:direction=\"both\" sf:attachment-wrap-type=\"aligned\" "
                  L"sf:floating-wrap-type=\"directional\" sf:margin=\"0\" sf:alpha-threshold=\"0\" "
                  L"sf:inline-wrap-enabled=\"false\"/></sf:externalTextWrap></sf:property-map></sf:graphic-style>");
    });
}
