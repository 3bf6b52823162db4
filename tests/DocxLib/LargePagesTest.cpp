// Pages of tens of thousands of shapes: the body goes to the spill file as
// it is made, unchanged, a shape behind the text is found by position as a
// scan finds it, and a cancel stops a long page or the final write.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <random>

#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "DocxLib/DocxGenerate/DocxJobWriter.h"
#include "DocxLib/DocxGenerate/DocxWriter.h"
#include "DocxLib/DocxGenerate/PageWriter.h"
#include "DocxTestPages.h"
#include "jobs/ConvertSeams.h"
#include "platform/Resources.h"
#include "support/TestSupport.h"

using namespace docxtest;
using nsDocxWriter::CDocxWriter;
using nsDocxWriter::CPageWriter;
namespace fs = std::filesystem;

namespace {

// A form of `fields` labelled rules: each label a line of the flow, each
// rule a graphic of its own.
std::unique_ptr<CTextPage> FormPage(int fields) {
    auto page = Page(1224, 1584);
    std::vector<CTextBase*> sections;
    for (int i = 0; i < fields; ++i) {
        const float x = 36.0f + 120.0f * static_cast<float>(i % 9), y = 36.0f + 10.0f * static_cast<float>(i / 9);
        page->m_vecGraphicsLines.push_back(Graphic({Straight(x + 40, y + 8, x + 100, y + 8)},
                                                   CLayout(x + 40, y + 7.5f, 60, 1), i));
        if (i % 9 == 0) sections.push_back(Section({Line({Word(L"Name" + std::to_wstring(i))}, CLayout(x, y, 30, 8))}));
    }
    page->m_lstTextFlows.push_back(Flow({Block(sections, CLayout(36, 36, 1080, 1500))}));
    return page;
}

std::string Unzipped(const fs::path& zip, const std::string& part) {
    std::string out;
    dvtest::RunCommand("unzip -p '" + zip.string() + "' '" + part + "' 2>/dev/null", &out);
    return out;
}

}  // namespace

// One page larger than the body a writer holds goes to its spill file while
// it is written, and the document reads as the page string says.
TEST(LargePages, ALargePageGoesToTheSpillFileAsItIsMade) {
    dvtest::ScratchDir dir;
    const fs::path out = dir.path() / "out.docx", temp = dir.path() / "tmp";
    fs::create_directories(temp);
    const auto page = FormPage(20000);
    nsDocxWriter::RelationshipList rels;
    int pictures = 0;
    const std::wstring body = CPageWriter::getPageString(*page, rels, L"/nonexistent", pictures, true, true, 1,
                                                         emFlowLayout);
    CDocxWriter w;
    ASSERT_TRUE(w.initConvert(1, emDocx, emFlowLayout, out.wstring(), dv::ResourcesDirW(), temp.wstring() + L"/",
                              false, nullptr));
    ASSERT_TRUE(w.writePage(*page, 1));
    // Well before fifty pages, and most of the page is no longer held.
    EXPECT_TRUE(fs::exists(fs::path(ToUtf8(w.packageDir())) / "PagesFile/1.tmp"));
    EXPECT_LT(w.heldBodyChars(), body.size() / 2);
    ASSERT_EQ(w.writeDocxFile(L""), 1);
    EXPECT_EQ(Unzipped(out, "word/document.xml"),
              ToUtf8(CDocxWriter::getDocumentHead() + body + CDocxWriter::getDocumentTail()));
}

// Whether a shape lies behind the text: the index finds what a scan of
// every line finds, for boxes overlapping, touching, inside, turned the
// other way, empty or without a position.
TEST(LargePages, ShapesBehindTheTextAreFoundAsByAScan) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(0, 600), size(-20, 80);
    auto page = Page();
    std::vector<CTextBase*> lines;
    std::vector<CLayout> boxes;
    for (int i = 0; i < 400; ++i) {
        CLayout box(at(rng), at(rng), size(rng), size(rng) / 4);
        if (i % 50 == 0) box.siz.sx = 0;
        if (i == 77) box.pos.x = std::nanf("");
        boxes.push_back(box);
        lines.push_back(Section({Line({Word(L"w")}, box)}));
        lines.back()->m_layout = box;
    }
    page->m_lstTextFlows.push_back(Flow({Block(lines, CLayout(0, 0, 612, 792))}));
    const nsDocxWriter::CTextCover cover(*page);
    int behind = 0;
    for (int i = 0; i < 3000; ++i) {
        CLayout shape(at(rng), at(rng), size(rng), size(rng));
        if (i % 7 == 0) shape = boxes[size_t(i) % boxes.size()];  // exactly on a line
        if (i % 11 == 0) shape.pos.x = boxes[size_t(i) % boxes.size()].pos.x + boxes[size_t(i) % boxes.size()].siz.sx;
        if (i == 5) shape.siz.sy = std::nanf("");
        bool scan = false;
        for (const CLayout& b : boxes) scan = scan || CPageWriter::isCross(shape, b);
        EXPECT_EQ(cover.crosses(shape), scan) << i;
        behind += scan;
    }
    EXPECT_GT(behind, 100);  // both answers are well represented
    EXPECT_LT(behind, 2900);
}

// The job's cancel seen inside a long page or inside the final write stops
// the writer there with false; the job's abandon then leaves no document
// and nothing in the temporary folder.
TEST(LargePages, ACancelStopsAPageOrTheFinalWriteAndLeavesNothing) {
    for (const bool inFinish : {false, true}) {
        SCOPED_TRACE(inFinish ? "final write" : "page");
        dvtest::ScratchDir dir;
        const fs::path out = dir.path() / "out.docx", temp = dir.path() / "tmp";
        fs::create_directories(temp);
        ConvertTargetObj job;
        job.m_destFile = out.wstring();
        job.m_destDir = dir.path().wstring();
        dvjobs::WriterSetup setup;
        setup.pageCount = 1;
        setup.resourcePath = dv::ResourcesDirW() + L"/";
        setup.tempPath = temp.wstring() + L"/";
        auto writer = nsDocxWriter::MakeDocxJobWriter();
        ASSERT_TRUE(writer->init(job, setup));
        std::atomic<bool> cancel{false};
        nsCommon::CWorkCancelScope scope(&cancel);
        const auto page = FormPage(3000);
        if (inFinish) {
            ASSERT_TRUE(writer->writePage(*page, 1));
            cancel = true;
            EXPECT_FALSE(writer->finish(job));
        } else {
            cancel = true;
            EXPECT_FALSE(writer->writePage(*page, 1));
        }
        writer->abandon();
        EXPECT_FALSE(fs::exists(out));
        EXPECT_TRUE(dvtest::FilesBelow(dir.path() / "tmp").empty());
        EXPECT_EQ(dvtest::FilesBelow(dir.path()).size(), 1u) << "only the temporary folder stays";
    }
}
