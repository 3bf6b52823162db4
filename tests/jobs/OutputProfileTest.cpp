// The table of output types: one row per type with the choices the
// pipeline reads, and the places that used to decide by type numbers now
// asking it.
#include <gtest/gtest.h>

#include <set>

#include "extraction/profile/OutputProfile.h"
#include "jobs/OutputNaming.h"
#include "jobs/WriterAdapters.h"

using namespace dvprofile;

// Pins the table of output types, so that a changed choice in a row shows up as a failing test.
// ProfileOf turns a type number into its row, and WriterOf picks the writer from that row and two
// flags: the first stands for OCR, the second chooses borders over data for spreadsheets. The
// naming functions in dvjobs are held to the same rows, and the extractor knobs are checked across
// the whole table.
TEST(OutputProfile, EveryTypeHasItsRow) {
    struct Case {
        int type;
        const char* name;
        const char* extension;
        bool folder;
        bool noText;
        bool ocr;
        bool keep;
        bool keepWithOcr;
        WriterKind engine;
        WriterKind ocrWriter;
    };
    // Types 1, 9, 10 and 11 change to another writer under OCR; the other rows name the same
    // writer in both columns. Type 10 has its own extension but shares both writers with type 9.
    const Case cases[] = {
        {1, "docx", ".docx", false, true, true, false, false, WriterKind::Docx, WriterKind::DocxOld},
        {2, "pptx", ".pptx", false, true, true, false, false, WriterKind::Pptx, WriterKind::Pptx},
        {3, "xlsx", ".xlsx", false, true, true, true, true, WriterKind::SheetByBorders, WriterKind::SheetByBorders},
        {4, "csv", "", true, true, true, true, true, WriterKind::SheetByBorders, WriterKind::SheetByBorders},
        {5, "txt", ".txt", false, true, true, false, false, WriterKind::Text, WriterKind::Text},
        {6, "epub", ".epub", false, false, true, false, false, WriterKind::Epub, WriterKind::Epub},
        {7, "html", "", false, true, true, false, false, WriterKind::None, WriterKind::None},
        {8, "image", "", true, false, false, false, false, WriterKind::None, WriterKind::None},
        {9, "rtf", ".rtf", false, true, true, false, false, WriterKind::Rtf, WriterKind::RtfOld},
        {10, "doc", ".doc", false, true, true, false, false, WriterKind::Rtf, WriterKind::RtfOld},
        {11, "pages", ".pages", false, false, true, false, false, WriterKind::Pages, WriterKind::PagesOld},
        {12, "numbers", ".numbers", false, false, false, false, true, WriterKind::Numbers, WriterKind::Numbers},
        {13, "keynote", ".key", false, false, false, false, false, WriterKind::Keynote, WriterKind::Keynote},
    };
    // A row added to the table without a case here stops the test before the loop, which would
    // otherwise pass without looking at it.
    ASSERT_EQ(AllProfiles().size(), std::size(cases));
    for (const Case& c : cases) {
        const SOutputProfile& row = ProfileOf(c.type);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(int(row.type), c.type);
        EXPECT_STREQ(row.name, c.name);
        EXPECT_STREQ(row.extension, c.extension);
        EXPECT_EQ(row.outputIsFolder, c.folder);
        EXPECT_EQ(row.noTextCase, c.noText);
        EXPECT_EQ(row.ocr.applies, c.ocr);
        EXPECT_EQ(row.keepPages, c.keep);
        EXPECT_EQ(row.keepPagesWithOcr, c.keepWithOcr);
        // The second flag is true in both calls, so types 3 and 4 give the writer by borders here;
        // the writer by data has its own test below.
        EXPECT_EQ(WriterOf(row, {false, true}), c.engine);
        EXPECT_EQ(WriterOf(row, {true, true}), c.ocrWriter);
        // Naming reads the same row.
        EXPECT_EQ(dvjobs::getOutputFormat(c.type), c.name);
        EXPECT_EQ(dvjobs::OutputExtension(c.type), c.extension);
        EXPECT_EQ(dvjobs::OutputIsFolder(c.type), c.folder);
    }
}

TEST(OutputProfile, ValuesOutsideTheTableHaveNoWriterAndNoName) {
    // 0 and 14 lie directly beside the valid range 1 to 13. ProfileOf must return a usable row
    // even for these, because WriterOf reads it.
    for (int type : {0, -1, 14, 99}) {
        EXPECT_FALSE(IsOutputType(type)) << type;
        EXPECT_EQ(WriterOf(ProfileOf(type), {}), WriterKind::None);
        EXPECT_EQ(dvjobs::getOutputFormat(type), "");
    }
}

TEST(OutputProfile, ExtractorKnobsFollowTheFormats) {
    // Only the page-image row reads rasters without a capture; only the book
    // numbers its pictures; only the iWork rows leave crop files.
    std::set<int> raster, book, cropFiles, thumbnail, noCrops;
    // Whole sets are compared, so a type that gains a knob fails the test just like one that loses
    // it.
    for (const SOutputProfile& row : AllProfiles()) {
        if (row.extractor.pageRasterOnly) raster.insert(row.type);
        if (row.extractor.bookPictures) book.insert(row.type);
        if (row.extractor.cropFilesOnDisk) cropFiles.insert(row.type);
        if (row.extractor.firstPageThumbnail) thumbnail.insert(row.type);
        // This set is the reverse of the others: it collects the rows where the knob is off.
        if (!row.extractor.pictureCrops) noCrops.insert(row.type);
    }
    EXPECT_EQ(raster, (std::set<int>{8}));
    EXPECT_EQ(book, (std::set<int>{6}));
    EXPECT_EQ(cropFiles, (std::set<int>{11, 12, 13}));
    EXPECT_EQ(thumbnail, (std::set<int>{1, 2, 3, 6, 10}));
    EXPECT_EQ(noCrops, (std::set<int>{3, 4, 5}));
    // The shortcut must lead to the same row that the raster set above names.
    EXPECT_EQ(int(PageImageProfile().type), 8);
}

// For types 3 and 4 the second flag alone decides: by data is chosen with and without OCR. Borders
// together with OCR is covered by the row test above.
TEST(OutputProfile, SpreadsheetModeChoosesTheWriter) {
    for (int type : {3, 4}) {
        EXPECT_EQ(WriterOf(ProfileOf(type), {false, false}), WriterKind::SheetByData);
        EXPECT_EQ(WriterOf(ProfileOf(type), {true, false}), WriterKind::SheetByData);
        EXPECT_EQ(WriterOf(ProfileOf(type), {false, true}), WriterKind::SheetByBorders);
    }
}
