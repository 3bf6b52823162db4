// Pictures and painted paths at their edges: the picture element byte for
// byte, which graphics are written, the path texts with their exact blanks,
// shape styles (fills, light strokes, dash kinds), drawing orders in both
// layouts and picture numbering over pages.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include <gtest/gtest.h>

#include "Common/StringHelper.h"
#include "OldPagesTestPages.h"
#include "pagesold/PagesWriter.h"
#include "support/TestSupport.h"

using namespace nsPagesWriterOld;
using namespace oldpagestest;
namespace fs = std::filesystem;

namespace {

// Counts matches that do not overlap, since each search resumes behind the last match. The needle
// must not be empty, or the search would stay at the same place and the loop would not end.
size_t Count(const std::wstring& hay, const std::wstring& needle) {
    size_t found = 0;
    for (size_t at = hay.find(needle); at != std::wstring::npos; at = hay.find(needle, at + needle.size())) ++found;
    return found;
}

// Builds a picture whose box (x 72, y 100, 200 wide, 150 high) differs from its pixel size of 800
// by 600, so a test can tell the two sizes apart in the output. The path is only stored here, so
// it may name a missing file or be empty.
CImage* Picture(const std::string& file, long long order) {
    auto* picture = new CImage;
    picture->m_layout = CLayout(72, 100, 200, 150);
    picture->m_nPixelWidth = 800;
    picture->m_nPixelHeight = 600;
    picture->m_iSeqNum = order;
    picture->m_strFilePath = file;
    return picture;
}

// One piece of a path in page coordinates, not relative to the graphic's box. The control points
// matter to the expected path only when curve is true.
struct Seg {
    CPoint from, c1, c2, to;
    bool curve;
};

// Builds a graphic from plain values. All its segments share one stroke colour and dash kind and
// have width 1, so a case varies just what it is about. An empty segment list is allowed and gives
// a graphic with nothing but its box and fill.
CGraphicsLine* Graphic(CLayout box, std::vector<Seg> segments, bool filled, CColor fill, CColor stroke, int dash = 0,
                       long long order = 1) {
    auto* graphic = new CGraphicsLine;
    graphic->m_layout = box;
    graphic->m_bFill = filled;
    graphic->m_fillColor = fill;
    graphic->m_iSeqNum = order;
    for (const Seg& s : segments) {
        auto* segment = new CLineObject(s.from, s.c1, s.c2, s.to, s.curve);
        // The points are assigned again after construction, so the fields hold the case's values
        // whatever the constructor does with its arguments.
        segment->m_ptStart = s.from;
        segment->m_ptControl1 = s.c1;
        segment->m_ptControl2 = s.c2;
        segment->m_ptEnd = s.to;
        segment->m_bCurve = s.curve;
        segment->m_strokeColor = stroke;
        segment->m_fWidth = 1;
        // The stroke flag is set on every segment, so in these tests the alpha of the stroke
        // colour alone tells a visible stroke from an invisible one: 0 in kNoStroke, 255 in
        // kBlackStroke.
        segment->m_bStroke = true;
        segment->m_iDashType = dash;
        graphic->m_vecLineObjects.push_back(segment);
    }
    return graphic;
}

// A straight piece repeats its start point as both control points.
Seg Straight(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x0, y0}, {x0, y0}, {x1, y1}, false}; }

// A job of the given layout in a scratch folder, with a JPEG to point at.
class Job {
public:
    explicit Job(bool textBoxes, int pages = 1) {
        m_jpeg = m_dir.path() / "source.jpg";
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before a page refers to the file. They are no real image; the pixel size in the output
        // comes from the CImage fields.
        std::ofstream(m_jpeg) << "jpeg bytes";
        fs::create_directories(m_dir.path() / "tmp");
        PagesOldJobSetup setup;
        setup.pageCount = pages;
        setup.outputPath = FromUtf8(Output().string());
        setup.tempFolder = FromUtf8((m_dir.path() / "tmp").string());
        setup.widthFunc = FixedWidth;
        setup.useTextBoxes = textBoxes;
        // EXPECT is used because the ASSERT macros return from the enclosing function, which a
        // constructor does not allow.
        EXPECT_TRUE(writer.InitPagesConvert(setup));
    }
    // Abandon has to run in the destructor body, while the scratch folder still exists. The
    // members go afterwards in reverse order of declaration, which removes m_dir before writer is
    // destroyed.
    ~Job() { writer.Abandon(); }
    std::string Jpeg() const { return m_jpeg.string(); }
    fs::path Output() const { return m_dir.path() / "doc.pages"; }

    CPagesWriter writer;

private:
    dvtest::ScratchDir m_dir;
    fs::path m_jpeg;
};

const CColor kNoStroke(0, 0, 0, 0);
const CColor kBlackStroke(0, 0, 0, 255);

}  // namespace

TEST(OldPagesDrawableEdges, ThePictureExampleByteForByte) {
    Job job(true);
    auto page = Page();
    page->m_lstImages.push_back(Picture(job.Jpeg(), 2));
    page->m_lstImages.push_back(Picture(job.Jpeg(), 3));
    page->m_lstImages.push_back(Picture(job.Jpeg(), 4));
    ASSERT_TRUE(job.writer.WritePage(*page, 1));
    // The third of three pictures is compared, which separates two numbers that are easy to mix
    // up: the file number counts from 0 and gives picture-2, while the drawing order 4 is the
    // picture's own m_iSeqNum. naturalSize holds the pixels, size and position the box on the
    // page.
    EXPECT_NE(job.writer.pageGroups().find(
                  L"<sf:media sl:order=\"4\"><sf:geometry><sf:naturalSize sfa:w=\"800\" sfa:h=\"600\"/><sf:size "
                  L"sfa:w=\"200\" sfa:h=\"150\"/><sf:position sfa:x=\"72\" sfa:y=\"100\"/></sf:geometry><sf:style>"
                  L"<sf:graphic-style-ref sfa:IDREF=\"image-style-1\"/></sf:style><sf:content><sf:image-media>"
                  L"<sf:filtered-image><sf:unfiltered><sf:data sf:path=\"picture-2.jpeg\" sf:displayname=\"\"/>"
                  L"</sf:unfiltered></sf:filtered-image></sf:image-media></sf:content></sf:media>"),
              std::wstring::npos)
        << job.writer.pageGroups();
}

TEST(OldPagesDrawableEdges, WhichGraphicsAreWritten) {
    struct Case {
        const char* name;
        bool filled;
        CColor fill;
        CColor stroke;
        bool written;
        bool fillNull = false;  // the style's fill holds sf:null
    };
    // The limit for white lies between 249 and 250 in a channel: 250, 250, 250 is taken as white
    // and skipped, while one channel at 249 is enough for the fill to be painted. A visible stroke
    // saves a graphic that has no paintable fill, but its style must then carry a null fill, or
    // the shape would cover what lies below it.
    const Case cases[] = {
        {"white fill", true, CColor(255, 255, 255, 255), kNoStroke, false},
        {"near-white fill", true, CColor(250, 250, 250, 255), kNoStroke, false},
        {"near-white blue", true, CColor(255, 255, 250, 255), kNoStroke, false},
        {"light fill", true, CColor(249, 250, 250, 255), kNoStroke, true},
        {"transparent fill", true, CColor(10, 10, 10, 0), kNoStroke, false},
        {"near-white fill, visible stroke", true, CColor(250, 250, 250, 255), kBlackStroke, true, true},
        {"unfilled, visible stroke", false, CColor(0, 0, 0, 0), kBlackStroke, true, true},
        {"unfilled, invisible stroke", false, CColor(0, 0, 0, 0), kNoStroke, false},
    };
    for (const Case& c : cases) {
        // A new job for each case keeps the groups and styles free of graphics from the cases
        // before.
        Job job(true);
        auto page = Page();
        page->m_vecGraphicsLines.push_back(
            Graphic(CLayout(100, 200, 50, 10), {Straight(110, 220, 150, 220)}, c.filled, c.fill, c.stroke));
        ASSERT_TRUE(job.writer.WritePage(*page, 1));
        EXPECT_EQ(Count(job.writer.pageGroups(), L"<sf:drawable-shape "), c.written ? 1u : 0u) << c.name;
        if (!c.written) continue;
        // The line end element in front is part of the search text, so that a null belonging to
        // another property is not mistaken for the null fill.
        const size_t nullFill = job.writer.paragraphStyles().find(L"<sf:tailLineEnd><sf:null/></sf:tailLineEnd><sf:fill>"
                                                                  L"<sf:null/></sf:fill>");
        EXPECT_EQ(nullFill != std::wstring::npos, c.fillNull) << c.name << "\n" << job.writer.paragraphStyles();
    }
}

TEST(OldPagesDrawableEdges, PathTexts) {
    struct Case {
        const char* name;
        CLayout box;
        std::vector<Seg> segments;
        const wchar_t* path;
    };
    // Blanks are part of the expected texts. A lone curve ends with a blank and a lone line does
    // not, lines that follow another piece are set off by two blanks, and in the mixed path the C
    // stands directly behind the start point. The closed paths of three and four lines end in Z
    // and a move to the start of their last segment, 50 80 and 0 5. Points are relative to the
    // box: 110, 220 in a box at 100, 200 becomes 10 20.
    const Case cases[] = {
        {"one curve", CLayout(0, 0, 30, 5), {{{0, 0}, {10, 0}, {20, 5}, {30, 5}, true}}, L"M 0 0 C 10 0 20 5 30 5 "},
        {"one straight", CLayout(0, 0, 100, 1), {Straight(0, 0, 100, 0)}, L"M 0 0 L 100 0"},
        {"triangle", CLayout(0, 0, 100, 80), {Straight(0, 0, 100, 0), Straight(100, 0, 50, 80), Straight(50, 80, 0, 0)},
         L"M 0 0 L 100 0  L 50 80  L 0 0 Z M 50 80"},
        {"four straight", CLayout(0, 0, 10, 5),
         {Straight(0, 0, 10, 0), Straight(10, 0, 10, 5), Straight(10, 5, 0, 5), Straight(0, 5, 0, 0)},
         L"M 0 0 L 10 0  L 10 5  L 0 5  L 0 0 Z M 0 5"},
        {"curve after the start, no Z", CLayout(0, 0, 30, 10),
         {{{0, 0}, {10, 0}, {20, 5}, {30, 5}, true}, Straight(30, 5, 30, 10)}, L"M 0 0C 10 0 20 5 30 5  L 30 10 "},
        {"relative to the box", CLayout(100, 200, 50, 10), {Straight(110, 220, 150, 220)}, L"M 10 20 L 50 20"},
    };
    for (const Case& c : cases) {
        Job job(true);
        auto page = Page();
        // The graphic is unfilled, so it is written only because of its visible black stroke.
        page->m_vecGraphicsLines.push_back(
            Graphic(c.box, c.segments, false, CColor(0, 0, 0, 0), kBlackStroke));
        ASSERT_TRUE(job.writer.WritePage(*page, 1));
        // The closing quote is included in the search, so extra text or a missing blank at the end
        // of the path fails the case.
        EXPECT_NE(job.writer.pageGroups().find(std::wstring(L"<sf:bezier sfa:path=\"") + c.path + L"\""),
                  std::wstring::npos)
            << c.name << "\n" << job.writer.pageGroups();
    }
}

TEST(OldPagesDrawableEdges, ShapeStrokesAndDashKinds) {
    struct Case {
        const char* name;
        CColor stroke;
        int dash;
        const wchar_t* present;
        const wchar_t* absent;
    };
    // A stroke of 200, 200, 200 is replaced by an empty pattern, while red at 179 is dark enough
    // to keep the colour: 179 / 255 gives 0.701961 and 200 / 255 gives 0.784314. Only dash kinds 1
    // and 2 give a pattern; 0, 3 and 4 are solid. Kind 2 pairs a round cap with a dash of almost
    // no length, which draws dots; its long value is 0.001 held as a float and printed with double
    // precision.
    const Case cases[] = {
        {"light stroke", CColor(200, 200, 200, 255), 0,
         L"<sf:pattern sf:phase=\"0\" sf:type=\"empty\"><sf:pattern/></sf:pattern><sf:color "
         L"xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"0\"  sfa:a=\"1\"/>",
         L"sf:type=\"solid\""},
        {"dark enough", CColor(179, 200, 200, 255), 0,
         L"sf:type=\"solid\"><sf:pattern/></sf:pattern><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" "
         L"sfa:r=\"0.701961\" sfa:g=\"0.784314\" sfa:b=\"0.784314\"",
         L"calibrated-white-color-type"},
        {"dash 1", CColor(255, 0, 0, 255), 1,
         L"sf:cap=\"butt\" sf:join=\"miter\"><sf:pattern sf:phase=\"0\" sf:type=\"pattern\"><sf:pattern>"
         L"<sf:element sf:val=\"2\"/><sf:element sf:val=\"2\"/></sf:pattern>",
         L"sf:type=\"solid\""},
        {"dash 2", CColor(255, 0, 0, 255), 2,
         L"sf:cap=\"round\" sf:join=\"miter\"><sf:pattern sf:phase=\"0\" sf:type=\"pattern\"><sf:pattern>"
         L"<sf:element sf:val=\"0.0010000000474974513\"/><sf:element sf:val=\"2\"/></sf:pattern>",
         L"sf:type=\"solid\""},
        {"dash 0", CColor(255, 0, 0, 255), 0, L"sf:cap=\"butt\" sf:join=\"miter\"><sf:pattern sf:phase=\"0\" "
                                              L"sf:type=\"solid\">", L"sf:type=\"pattern\""},
        {"dash 3", CColor(255, 0, 0, 255), 3, L"sf:cap=\"butt\" sf:join=\"miter\"><sf:pattern sf:phase=\"0\" "
                                              L"sf:type=\"solid\">", L"sf:type=\"pattern\""},
        {"dash 4", CColor(255, 0, 0, 255), 4, L"sf:cap=\"butt\" sf:join=\"miter\"><sf:pattern sf:phase=\"0\" "
                                              L"sf:type=\"solid\">", L"sf:type=\"pattern\""},
    };
    for (const Case& c : cases) {
        Job job(true);
        auto page = Page();
        page->m_vecGraphicsLines.push_back(
            Graphic(CLayout(0, 0, 10, 1), {Straight(0, 0, 10, 0)}, false, CColor(0, 0, 0, 0), c.stroke, c.dash));
        ASSERT_TRUE(job.writer.WritePage(*page, 1));
        const std::wstring& styles = job.writer.paragraphStyles();
        const size_t at = styles.find(L"sfa:ID=\"shape-style-1\"");
        ASSERT_NE(at, std::wstring::npos) << c.name;
        // Cutting the text at the shape style keeps styles written earlier from satisfying the
        // first search or spoiling the second.
        const std::wstring style = styles.substr(at);
        EXPECT_NE(style.find(c.present), std::wstring::npos) << c.name << "\n" << style;
        EXPECT_EQ(style.find(c.absent), std::wstring::npos) << c.name << "\n" << style;
    }
}

TEST(OldPagesDrawableEdges, DrawingOrdersInBothLayouts) {
    for (bool textBoxes : {true, false}) {
        SCOPED_TRACE(textBoxes ? "text boxes" : "paragraphs");
        Job job(textBoxes);
        auto page = Page();
        // The order 70000 is above the 65535 expected in the paragraph layout, so 70001 for the
        // text box can only come from the picture, not from a fixed start value.
        page->m_lstImages.push_back(Picture(job.Jpeg(), 70000));
        page->m_vecGraphicsLines.push_back(
            Graphic(CLayout(0, 0, 10, 1), {Straight(0, 0, 10, 0)}, false, CColor(0, 0, 0, 0), kBlackStroke, 0, 12));
        auto* box = new CTextBox;
        box->m_layout = CLayout(300, 300, 100, 14);
        box->m_pText = Line({Word(L"boxed", 300, 300)});
        page->m_vecTextBoxes.push_back(box);
        ASSERT_TRUE(job.writer.WritePage(*page, 1));
        const std::wstring& groups = job.writer.pageGroups();
        if (textBoxes) {
            EXPECT_NE(groups.find(L"<sf:media sl:order=\"70000\">"), std::wstring::npos);
            EXPECT_NE(groups.find(L"<sf:drawable-shape sfa:sfclass=\"shape\" sl:order=\"12\">"), std::wstring::npos)
                << groups;
            // The page's text box lies above the picture.
            EXPECT_NE(groups.find(L"sl:order=\"70001\""), std::wstring::npos) << groups;
        } else {
            // In the paragraph layout both drawables get -1 whatever their own order is, and the
            // picture's 70000 must not raise the text box.
            EXPECT_NE(groups.find(L"<sf:media sl:order=\"-1\">"), std::wstring::npos);
            EXPECT_NE(groups.find(L"<sf:drawable-shape sfa:sfclass=\"shape\" sl:order=\"-1\">"), std::wstring::npos);
            EXPECT_NE(groups.find(L"sl:order=\"65535\""), std::wstring::npos) << groups;
            EXPECT_EQ(groups.find(L"sl:order=\"70001\""), std::wstring::npos);
        }
    }
}

// The picture style once per job, picture files numbered 0 to 4 over two
// pages, and the package holding each of them.
TEST(OldPagesDrawableEdges, PictureStyleOncePicturesNumberedOverPages) {
    ASSERT_TRUE(dvtest::Installed("unzip"));
    Job job(true, 2);
    for (int number = 1; number <= 2; ++number) {
        auto page = Page();
        // Page 1 has three pictures and page 2 has two, which gives files 0 to 2 and then 3 and 4.
        // The drawing orders start again at 1 on the second page, so a file name taken from the
        // order, or a counter reset for each page, would produce duplicates.
        for (int k = 0; k < (number == 1 ? 3 : 2); ++k) page->m_lstImages.push_back(Picture(job.Jpeg(), k + 1));
        ASSERT_TRUE(job.writer.WritePage(*page, number));
    }
    ASSERT_TRUE(job.writer.WritePagesFile(L"")) << job.writer.error();
    std::string index, listing;
    ASSERT_EQ(dvtest::RunCommand("unzip -p '" + job.Output().string() + "' index.xml", &index), 0);
    ASSERT_EQ(dvtest::RunCommand("unzip -Z1 '" + job.Output().string() + "' | sort", &listing), 0);
    const std::wstring text = FromUtf8(index);
    EXPECT_EQ(Count(text, L"sfa:ID=\"image-style-1\""), 1u);
    for (int k = 0; k <= 4; ++k)
        EXPECT_EQ(Count(text, L"sf:path=\"picture-" + std::to_wstring(k) + L".jpeg\""), 1u) << k;
    // The listing is sorted because the order of entries in the archive is not under test.
    // Comparing it whole also shows that nothing else was packed.
    EXPECT_EQ(listing, "index.xml\npicture-0.jpeg\npicture-1.jpeg\npicture-2.jpeg\npicture-3.jpeg\npicture-4.jpeg\n");
}

// A filled graphic without segments and a picture whose file is missing are
// left out, and the document stays well formed.
TEST(OldPagesDrawableEdges, GraphicWithoutSegmentsAndMissingPictureAreLeftOut) {
    ASSERT_TRUE(dvtest::Installed("xmllint"));
    ASSERT_TRUE(dvtest::Installed("unzip"));
    Job job(true);
    auto page = Page();
    page->m_lstImages.push_back(Picture("/nonexistent/picture.jpg", 3));
    // Fill and stroke are both opaque and dark, so the empty segment list is the only reason left
    // for skipping this graphic.
    page->m_vecGraphicsLines.push_back(
        Graphic(CLayout(0, 0, 10, 10), {}, true, CColor(10, 20, 30, 255), kBlackStroke));
    ASSERT_TRUE(job.writer.WritePage(*page, 1));
    EXPECT_EQ(job.writer.pageGroups().find(L"<sf:media"), std::wstring::npos);
    EXPECT_EQ(job.writer.pageGroups().find(L"<sf:drawable-shape"), std::wstring::npos);
    ASSERT_TRUE(job.writer.WritePagesFile(L""));
    std::string listing;
    ASSERT_EQ(dvtest::RunCommand("unzip -Z1 '" + job.Output().string() + "'", &listing), 0);
    EXPECT_EQ(listing, "index.xml\n");
    // The status of a pipeline is that of its last command, so a zero here is xmllint's verdict on
    // the document.
    EXPECT_EQ(dvtest::RunCommand("unzip -p '" + job.Output().string() + "' index.xml | xmllint --noout - 2>&1"), 0);
}

// A picture cut from the page raster on the OCR road carries its JPEG bytes
// instead of a file: they are stored in the package under the picture's name.
TEST(OldPagesDrawableEdges, PictureBytesWithoutAFileAreStored) {
    ASSERT_TRUE(dvtest::Installed("unzip"));
    Job job(true);
    auto page = Page();
    CImage* picture = Picture("", 5);
    // The blank after \xd8 also ends the escape: a c directly behind it would be read as one more
    // hex digit.
    const std::string bytes = "\xff\xd8 cut from the raster \xff\xd9";
    picture->m_pData = new unsigned char[bytes.size()];
    std::copy(bytes.begin(), bytes.end(), picture->m_pData);
    // The length must be set along with the buffer, which has no terminator to mark its end.
    picture->m_nDataLen = long(bytes.size());
    page->m_lstImages.push_back(picture);
    page->m_lstImages.push_back(Picture("", 6));  // neither file nor bytes: left out
    ASSERT_TRUE(job.writer.WritePage(*page, 1));
    EXPECT_EQ(Count(job.writer.pageGroups(), L"<sf:media "), 1u);
    EXPECT_NE(job.writer.pageGroups().find(L"sf:path=\"picture-0.jpeg\""), std::wstring::npos);
    ASSERT_TRUE(job.writer.WritePagesFile(L""));
    std::string stored;
    ASSERT_EQ(dvtest::RunCommand("unzip -p '" + job.Output().string() + "' picture-0.jpeg", &stored), 0);
    // The comparison covers the full content, so bytes above 0x7f must come through the package
    // unchanged.
    EXPECT_EQ(stored, bytes);
}
