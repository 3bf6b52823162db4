// Which writer serves a job: by type, OCR switch and spreadsheet mode.
#include <gtest/gtest.h>

#include "Common/StringHelper.h"
#include "jobs/JobPlatform.h"
#include "jobs/OutputNaming.h"
#include "jobs/WriterAdapters.h"

using namespace dvjobs;

// The OCR switch changes the writer for types 1, 10 and 11 and leaves types 2, 4 and 5 as they are
// in these rows. Types 3 and 4 ignore it and look at m_detectMethod instead: 1 gives
// SheetByBorders, while 0 and 2 both give SheetByData.
TEST(WriterTable, KindByTypeOcrAndSheetMode) {
    struct Case {
        int type;
        bool ocr;
        int detectMethod;
        WriterKind kind;
    };
    std::vector<Case> cases = {
        {1, false, 0, WriterKind::Docx},   {1, true, 0, WriterKind::DocxOld},
        {5, false, 0, WriterKind::Text},   {5, true, 0, WriterKind::Text},
        {2, false, 0, WriterKind::Pptx},   {2, true, 0, WriterKind::Pptx},
        {3, false, 1, WriterKind::SheetByBorders}, {4, true, 1, WriterKind::SheetByBorders},
        {3, false, 2, WriterKind::SheetByData},    {4, false, 0, WriterKind::SheetByData},
        {6, false, 0, WriterKind::Epub},   {9, false, 0, WriterKind::Rtf},
        {10, true, 0, WriterKind::RtfOld}, {11, false, 0, WriterKind::Pages},
        {11, true, 0, WriterKind::PagesOld}, {12, false, 0, WriterKind::Numbers},
        {13, false, 0, WriterKind::Keynote}, {7, false, 0, WriterKind::None},
        {8, false, 0, WriterKind::None},   {0, false, 0, WriterKind::None},
    };
    for (const auto& c : cases) {
        ConvertTargetObj job;
        job.m_destType = c.type;
        job.m_bUseOCR = c.ocr;
        job.m_excelOption.m_detectMethod = c.detectMethod;
        // The casts to int let a failure print plain numbers, and the streamed type, switch and
        // mode tell which row of the table failed.
        EXPECT_EQ(int(KindOf(job)), int(c.kind)) << c.type << " " << c.ocr << " " << c.detectMethod;
    }
}

TEST(WriterTable, ATypeWithoutWriterIsNamed) {
    auto table = MakeWriterTable();
    ConvertTargetObj job;
    job.m_destType = 7;
    std::string reason;
    // A missing writer is reported twice over: by the null result and by the reason text, which
    // names the output format rather than the type number 7.
    EXPECT_EQ(table->writerFor(job, reason), nullptr);
    EXPECT_EQ(reason, "no writer for html output");
}

// A writer whose package folder cannot be laid out must not report a job
// done: every real writer's steps say so themselves (no step counts as
// done for returning nothing).
TEST(WriterTable, RealWritersReportAFolderTheyCannotWrite) {
    struct Case {
        WriterKind kind;
        int type;
        bool failsAtInit;
    };
    const Case cases[] = {
        {WriterKind::Docx, 1, true},
        {WriterKind::DocxOld, 1, true},
        {WriterKind::SheetByData, 3, true},
        {WriterKind::SheetByBorders, 3, false},  // finds out when it writes the workbook
    };
    // This is only a path text; the test creates no folder for it. The failure under test comes
    // from tempPath further down.
    const std::string scratch = ::testing::TempDir() + "/writer-table-unwritable";
    for (const Case& c : cases) {
        SCOPED_TRACE(WriterKindName(c.kind));
        auto writer = MakeWriter(c.kind);
        ASSERT_NE(writer, nullptr);
        ConvertTargetObj job;
        job.m_destType = c.type;
        job.m_destFile = FromUtf8(scratch + "/out" + OutputExtension(c.type));
        job.m_destDir = FromUtf8(scratch);
        WriterSetup setup;
        setup.pageCount = 1;
        setup.resourcePath = JobResourceFolder();
        setup.tempPath = L"/nonexistent-folder-for-this-test/";
        setup.widthFunc = JobWidthCallback();
        const bool started = writer->init(job, setup);
        // A writer that refuses at init must also leave an error text, and gets no page after
        // that. One that starts is driven on to the page and the finish.
        EXPECT_EQ(started, !c.failsAtInit);
        if (!started) {
            EXPECT_FALSE(writer->error().empty());
            continue;
        }
        nsPDFData::CTextPage page;
        page.m_layout = nsPDFData::CLayout(0, 0, 612, 792);
        const bool wrote = writer->writePage(page, 1);
        // Either step may be the one that fails. If writePage returns false, finish is not called
        // and the check passes; if it returns true, finish must return false.
        EXPECT_FALSE(wrote && writer->finish(job));
    }
}
