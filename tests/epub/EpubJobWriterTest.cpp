/*
 * Drives the job-level EPUB writer through its interface in a scratch folder: init with a job and
 * a setup, one writePage, then finish, or abandon after a cancel. A stub extractor catches the
 * picture folder that init passes on, while the pages are built by hand and given to writePage
 * directly. Finished archives are read back to check the text. Each loop pass builds its own
 * folder, job and writer, so no state crosses from one case to the next.
 */
#include "epub/EpubJobWriter.h"

#include <gtest/gtest.h>

#include <atomic>

#include "Common/StringHelper.h"
#include "Common/WorkCancel.h"
#include "support/TestSupport.h"
#include "tests/epub/EpubTestPages.h"

namespace {

// Records what the adapter hands the extractor; nothing else is used.
class CImageFolderExtractor : public dvjobs::IPageExtractor {
public:
    std::string imageFolder;
    void SetDataPath(const std::wstring&) override {}
    void SetGetStringWidthFunc(GetStringWidthFunc) override {}
    void SetGetFontCanTakeString(GetFontCanTakeStringFunc) override {}
    void setType(int, int) override {}
    void setUseOCR(bool) override {}
    void setOCRLanguage(const std::string&) override {}
    void setImageDPI(int) override {}
    void setNeedImage(bool) override {}
    void setTableToImage(bool) override {}
    void setCanReleasePage(bool) override {}
    void setCustomizedTable(bool) override {}
    void setPageImageRotation(int) override {}
    void SetTempFilePath(const std::wstring&) override {}
    void setEpubImageDir(const std::string& folder) override { imageFolder = folder; }
    long Open(const std::wstring&, const std::string&, const std::string&) override { return 0; }
    void ClearGrids() override {}
    void AddGrid(nsPDFData::CGrid*) override {}
    nsPDFData::CTextPage* Read(int, bool, bool, bool) override { return nullptr; }
    void Close() override {}
};

}  // namespace

TEST(EpubJobWriter, HandsThePictureFolderToTheExtractorAndTakesTheBlankLineOption) {
    for (bool blankLines : {true, false}) {
        dvtest::ScratchDir dir;
        // init does not make the temporary folder itself; the next test shows it failing when this
        // folder is absent.
        std::filesystem::create_directories(dir / "tmp");
        CImageFolderExtractor extractor;
        ConvertTargetObj job;
        job.m_destType = 6;
        job.m_destFile = FromUtf8((dir / "b.epub").string());
        job.m_destDir = FromUtf8(dir.path().string());
        job.m_title = L"b";
        job.m_epubOption.m_bAddWhiteLine = blankLines;
        dvjobs::WriterSetup setup;
        setup.pageCount = 1;
        setup.tempPath = FromUtf8((dir / "tmp").string()) + L"/";
        setup.extractor = &extractor;
        auto writer = nsEPubWriter::MakeEpubJobWriter();
        ASSERT_TRUE(writer->init(job, setup)) << writer->error();
        EXPECT_EQ(extractor.imageFolder, (dir / "tmp" / "EPubDir" / "OEBPS" / "Images").string());
        // init has to create the folder, not just name it, since nothing else in this test makes
        // it.
        EXPECT_TRUE(std::filesystem::is_directory(extractor.imageFolder));

        auto page = epubtest::MakePage();
        epubtest::AddBlock(*page, {epubtest::MakeSection({{{L"word", 72, 72, 30, 12}}})});
        ASSERT_TRUE(writer->writePage(*page, 1));
        ASSERT_TRUE(writer->finish(job)) << writer->error();
        auto zip = epubtest::ReadZip((dir / "b.epub").string());
        const std::string& text = zip.content["OEBPS/Text/1.html"];
        // One comparison covers both passes: with the option on, a bare break line must follow the
        // word's own break, and with it off the same search must fail.
        EXPECT_EQ(text.find("\t\tword<br/>\n<br/>\n") != std::string::npos, blankLines) << text;
        // This holds in both passes, so the pass without blank lines cannot succeed merely because
        // the word is missing.
        EXPECT_NE(text.find("\t\tword<br/>\n"), std::string::npos);
    }
}

TEST(EpubJobWriter, AStartThatCannotMakeItsFolderFailsWithAReason) {
    dvtest::ScratchDir dir;
    ConvertTargetObj job;
    job.m_destFile = FromUtf8((dir / "b.epub").string());
    dvjobs::WriterSetup setup;
    setup.pageCount = 1;
    // Nothing creates this folder, so the work folder below it cannot be made and init must return
    // false with a reason in error().
    setup.tempPath = FromUtf8((dir / "missing").string()) + L"/";
    auto writer = nsEPubWriter::MakeEpubJobWriter();
    EXPECT_FALSE(writer->init(job, setup));
    EXPECT_NE(writer->error().find("work folder"), std::string::npos) << writer->error();
}

// The job's cancel seen in a long page or in the final write stops the
// writer there with false; the job's abandon leaves no book and nothing in
// the temporary folder.
TEST(EpubJobWriter, ACancelStopsAPageOrTheFinalWriteAndLeavesNothing) {
    for (const bool inFinish : {false, true}) {
        SCOPED_TRACE(inFinish ? "final write" : "page");
        dvtest::ScratchDir dir;
        std::filesystem::create_directories(dir / "tmp");
        CImageFolderExtractor extractor;
        ConvertTargetObj job;
        job.m_destType = 6;
        job.m_destFile = FromUtf8((dir / "b.epub").string());
        job.m_destDir = FromUtf8(dir.path().string());
        dvjobs::WriterSetup setup;
        setup.pageCount = 1;
        setup.tempPath = FromUtf8((dir / "tmp").string()) + L"/";
        setup.extractor = &extractor;
        auto writer = nsEPubWriter::MakeEpubJobWriter();
        ASSERT_TRUE(writer->init(job, setup)) << writer->error();
        auto page = epubtest::MakePage();
        std::vector<nsPDFData::CTextBase*> sections;
        // The sections are 0.3 high and stacked without gaps, so the last one starts at 72 + 0.3 *
        // 1999 = 671.7 and the long page still fits its height of 792.
        for (int i = 0; i < 2000; ++i)
            sections.push_back(epubtest::MakeSection({{{L"line", 72, 72 + 0.3f * float(i), 30, 0.3f}}}));
        epubtest::AddBlock(*page, sections);
        std::atomic<bool> cancel{false};
        nsCommon::CWorkCancelScope scope(&cancel);
        if (inFinish) {
            // The page is written before the flag is set, so finish is the call that meets the
            // cancel.
            ASSERT_TRUE(writer->writePage(*page, 1));
            cancel = true;
            EXPECT_FALSE(writer->finish(job));
        } else {
            cancel = true;
            EXPECT_FALSE(writer->writePage(*page, 1));
        }
        writer->abandon();
        EXPECT_FALSE(std::filesystem::exists(dir / "b.epub"));
        // The whole temporary folder must be empty, which also catches leftovers outside the work
        // folder.
        EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
    }
}
