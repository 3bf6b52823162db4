// Which writer serves a job: by type, OCR switch and spreadsheet mode.
#include <gtest/gtest.h>

#include "jobs/WriterAdapters.h"

using namespace dvjobs;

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
        EXPECT_EQ(int(KindOf(job)), int(c.kind)) << c.type << " " << c.ocr << " " << c.detectMethod;
    }
}

TEST(WriterTable, ATypeWithoutWriterIsNamed) {
    auto table = MakeWriterTable();
    ConvertTargetObj job;
    job.m_destType = 7;
    std::string reason;
    EXPECT_EQ(table->writerFor(job, reason), nullptr);
    EXPECT_EQ(reason, "no writer for html output");
}

TEST(WriterTable, CallOkCountsBoolResultsAndVoidAsDone) {
    EXPECT_TRUE(CallOk([] {}));
    EXPECT_TRUE(CallOk([] { return 1; }));
    EXPECT_FALSE(CallOk([] { return 0; }));
    EXPECT_FALSE(CallOk([] { return false; }));
}
