// Pictures and painted paths become floating drawables in drawing order.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "Common/StringHelper.h"
#include "OldPagesTestPages.h"
#include "pagesold/PagesWriter.h"
#include "support/TestSupport.h"

using namespace nsPagesWriterOld;
using namespace oldpagestest;
namespace fs = std::filesystem;

namespace {

// Resumes behind each match, so overlapping matches count once. It needs a needle of at least one
// character to move forward.
size_t Count(const std::wstring& hay, const std::wstring& needle) {
    size_t found = 0;
    for (size_t at = hay.find(needle); at != std::wstring::npos; at = hay.find(needle, at + needle.size())) ++found;
    return found;
}

CImage* Picture(const std::string& file, long long order) {
    auto* picture = new CImage;
    picture->m_layout = CLayout(72, 100, 200, 150);
    picture->m_nPixelWidth = 800;
    picture->m_nPixelHeight = 600;
    picture->m_iSeqNum = order;
    picture->m_strFilePath = file;
    return picture;
}

// Builds a graphic with a single horizontal edge from 110, 220 to 150, 220. Its box starts at 100,
// 200, which gives the path "M 10 20 L 50 20" expected below. The edge is always flagged as
// stroked, so strokeAlpha decides whether the stroke can be seen.
CGraphicsLine* Segment(CColor fill, bool filled, double strokeAlpha, long long order) {
    auto* shape = new CGraphicsLine;
    shape->m_layout = CLayout(100, 200, 50, 10);
    shape->m_bFill = filled;
    shape->m_fillColor = fill;
    shape->m_iSeqNum = order;
    auto* edge = new CLineObject(CPoint(110, 220), CPoint(110, 220), CPoint(110, 220), CPoint(150, 220), false);
    edge->m_strokeColor = CColor(0, 0, 0, strokeAlpha);
    edge->m_fWidth = 1;
    edge->m_bStroke = true;
    shape->m_vecLineObjects.push_back(edge);
    return shape;
}

}  // namespace

TEST(OldPagesDrawables, PicturesAndShapesInBothLayouts) {
    for (bool textBoxes : {true, false}) {
        SCOPED_TRACE(textBoxes ? "text boxes" : "paragraphs");
        // Folder and writer are created anew for each layout, so the package of the first pass
        // cannot be taken for that of the second. The writer is declared later and is therefore
        // destroyed before the folder.
        dvtest::ScratchDir dir;
        const fs::path jpeg = dir.path() / "source.jpg";
        std::ofstream(jpeg) << "jpeg bytes";
        fs::create_directories(dir.path() / "tmp");
        CPagesWriter writer;
        PagesOldJobSetup setup;
        setup.pageCount = 1;
        setup.outputPath = FromUtf8((dir.path() / "doc.pages").string());
        setup.tempFolder = FromUtf8((dir.path() / "tmp").string());
        setup.widthFunc = FixedWidth;
        setup.useTextBoxes = textBoxes;
        ASSERT_TRUE(writer.InitPagesConvert(setup));
        auto page = Page();
        page->m_lstImages.push_back(Picture(jpeg.string(), 70000));
        // The missing picture comes after the good one and has a lower order, so it affects
        // neither the name picture-0 nor the highest drawing order.
        page->m_lstImages.push_back(Picture((dir.path() / "missing.jpg").string(), 4));
        page->m_vecGraphicsLines.push_back(Segment(CColor(255, 255, 255, 255), true, 0, 5));  // white, unstroked
        // This graphic comes second, yet its style is expected to be shape-style-1: the skipped
        // white one must not use up a style number.
        page->m_vecGraphicsLines.push_back(Segment(CColor(0, 0, 0, 0), false, 255, 6));
        ASSERT_TRUE(writer.WritePage(*page, 1));
        const std::wstring& groups = writer.pageGroups();
        // The picture keeps its own order only in the text-box layout; in the paragraph layout it
        // gets -1.
        const std::wstring order = textBoxes ? L"70000" : L"-1";
        EXPECT_NE(groups.find(L"<sf:media sl:order=\"" + order + L"\"><sf:geometry><sf:naturalSize sfa:w=\"800\" "
                              L"sfa:h=\"600\"/><sf:size sfa:w=\"200\" sfa:h=\"150\"/>"),
                  std::wstring::npos);
        EXPECT_EQ(Count(groups, L"<sf:media "), 1u);  // the picture without its file is left out
        EXPECT_NE(groups.find(L"sf:path=\"picture-0.jpeg\""), std::wstring::npos);
        EXPECT_EQ(Count(groups, L"<sf:drawable-shape "), 1u);  // the white unstroked graphic is skipped
        EXPECT_NE(groups.find(L"sfa:IDREF=\"shape-style-1\""), std::wstring::npos);
        EXPECT_NE(groups.find(L"sfa:path=\"M 10 20 L 50 20\""), std::wstring::npos);
        EXPECT_NE(writer.paragraphStyles().find(L"sfa:ID=\"shape-style-1\""), std::wstring::npos);
        // Text boxes are lifted above the highest drawing order in text-box layout.
        EXPECT_EQ(writer.textBoxOrder(), textBoxes ? 70000 : 65535);
        ASSERT_TRUE(writer.WritePagesFile(L""));
        std::string listing;
        dvtest::RunCommand("unzip -Z1 '" + (dir.path() / "doc.pages").string() + "' | sort", &listing);
        // One picture file in the package confirms that the missing picture left no entry behind.
        EXPECT_EQ(listing, "index.xml\npicture-0.jpeg\n");
        std::string report;
        // The checker script judges the finished package and must exit with 0. Its error output is
        // merged into the report, so a failure shows the reason.
        EXPECT_EQ(dvtest::RunCommand("/usr/bin/python3 '" +
                                         (dvtest::FixturesDir() / ".." / ".." / "tools" / "check" / "pages_package.py").string() +
                                         "' '" + (dir.path() / "doc.pages").string() + "' 2>&1",
                                     &report),
                  0)
            << report;
    }
}
