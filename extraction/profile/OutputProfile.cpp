/*
 * Builds the table of output types once, on first use, and answers lookups from it. A row starts
 * from the struct's defaults or as a copy of a finished row and is then changed field by field. A
 * lookup by type falls back to one empty row, so callers get a reference without a null check. A
 * conversion job holds such a reference for its whole run and its reader threads read it too,
 * which works because the rows are const once built. Choosing the writer is a separate step that
 * weighs a row against the job's OCR and sheet mode.
 */
#include "extraction/profile/OutputProfile.h"

namespace dvprofile {

namespace {

using nsAnalysisStages::ELayoutPlan;
using nsAnalysisStages::EPictureStages;
using nsAnalysisStages::ETablesAndAttributes;
using nsAnalysisStages::SAnalysisPlan;

// Kept apart from Plan() because its last field is true, which Plan() cannot give; rtf and doc
// receive it through their copies of docx.
constexpr SAnalysisPlan kWordPlan{ETablesAndAttributes::Always, EPictureStages::GraphicsFilter, ELayoutPlan::Word,
                                  true};

SAnalysisPlan Plan(ELayoutPlan layout, ETablesAndAttributes tables = ETablesAndAttributes::Always,
                   EPictureStages pictures = EPictureStages::GraphicsFilter) {
    return SAnalysisPlan{tables, pictures, layout, false};
}

// A copy takes its source as it stands at that line, so csv must come after the last change to
// xlsx, rtf after docx, doc after rtf, and numbers and keynote after pages. A field later added to
// a source reaches its copies too, unless they reset it.
std::vector<SOutputProfile> MakeRows() {
    std::vector<SOutputProfile> rows;

    SOutputProfile docx;
    docx.type = nsPDFData::emDocx;
    docx.name = "docx";
    docx.extension = ".docx";
    docx.noTextCase = true;
    docx.options = EOptionSheet::Word;
    docx.resources = "DocxRes";
    docx.extractor.firstPageThumbnail = true;
    docx.extractor.shapesWrittenAsMade = true;
    // Set above the measured cost on purpose: 46,000,000 bytes hold 100,000 glyphs at 460 but
    // about 105,700 at 435, so too low a figure promises a page more than fits.
    docx.extractor.textBytesPerGlyph = 460;  // measured 435
    docx.analysis = kWordPlan;
    // Filled by position: applies, recognition, fitFlowFonts, tableAreas, layout. The flags are
    // plain bools, so swapping two of them still compiles.
    docx.ocr = {true, EOcrRecognition::Layout, true, true, EOcrLayout::Word};
    docx.engineWriter = WriterKind::Docx;
    docx.ocrWriter = WriterKind::DocxOld;
    rows.push_back(docx);

    SOutputProfile pptx;
    pptx.type = nsPDFData::emPptx;
    pptx.name = "pptx";
    pptx.extension = ".pptx";
    pptx.noTextCase = true;
    pptx.slideLineHeights = true;
    pptx.resources = "PptxRes";
    pptx.extractor.firstPageThumbnail = true;
    pptx.analysis = Plan(ELayoutPlan::Ppt);
    pptx.ocr = {true, EOcrRecognition::Layout, true, true, EOcrLayout::PptBoxes};
    pptx.engineWriter = pptx.ocrWriter = WriterKind::Pptx;
    rows.push_back(pptx);

    // Spreadsheets keep every page: the sheets are laid out at the final write.
    SOutputProfile xlsx;
    xlsx.type = nsPDFData::emXlsx;
    xlsx.name = "xlsx";
    xlsx.extension = ".xlsx";
    xlsx.noTextCase = true;
    // This is a permission, not an order: the job keeps pages only when its writer's keepsPages()
    // agrees.
    xlsx.keepPages = xlsx.keepPagesWithOcr = true;
    xlsx.options = EOptionSheet::Sheet;
    xlsx.resources = "XlsxRes";
    xlsx.tableDetection = ETableDetection::WhenSheetByBorders;
    xlsx.extractor.pictureCrops = false;
    xlsx.extractor.firstPageThumbnail = true;
    xlsx.extractor.textBytesPerGlyph = 600;  // measured 550
    xlsx.analysis = Plan(ELayoutPlan::Sheet);
    xlsx.ocr = {true, EOcrRecognition::Layout, false, true, EOcrLayout::PptFlows};
    // Both roads name the same writer, so in border mode OCR changes nothing; WriterOf tries
    // sheetByDataWriter before either.
    xlsx.engineWriter = xlsx.ocrWriter = WriterKind::SheetByBorders;
    xlsx.sheetByDataWriter = WriterKind::SheetByData;
    rows.push_back(xlsx);

    SOutputProfile csv = xlsx;
    csv.type = nsPDFData::emCsv;
    csv.name = "csv";
    csv.extension = "";
    csv.outputIsFolder = true;
    csv.extractor.firstPageThumbnail = false;
    csv.extractor.textBytesPerGlyph = 400;  // measured 370
    rows.push_back(csv);

    SOutputProfile txt;
    txt.type = nsPDFData::emTxt;
    txt.name = "txt";
    txt.extension = ".txt";
    txt.noTextCase = true;
    // The job allows page banners for this option sheet and no other.
    txt.options = EOptionSheet::Text;
    txt.extractor.pictureCrops = false;
    txt.extractor.textBytesPerGlyph = 360;  // measured 340
    txt.analysis = Plan(ELayoutPlan::WordFilterOnly, ETablesAndAttributes::Never);
    txt.ocr = {true, EOcrRecognition::Formatted, false, false, EOcrLayout::None};
    txt.engineWriter = txt.ocrWriter = WriterKind::Text;
    rows.push_back(txt);

    SOutputProfile epub;
    epub.type = nsPDFData::emEpub;
    epub.name = "epub";
    epub.extension = ".epub";
    epub.bookTitle = true;
    epub.options = EOptionSheet::Book;
    epub.tableDetection = ETableDetection::WhenTablesAsPictures;
    epub.extractor.firstPageThumbnail = true;
    // Also limits the job to a single reader, whatever count was asked for.
    epub.extractor.bookPictures = true;
    epub.extractor.bookCover = true;
    // Without this the job passes false to setTableToImage, whatever its book options say.
    epub.extractor.tablesAsPictures = true;
    epub.extractor.textBytesPerGlyph = 600;  // measured 565
    epub.analysis =
        Plan(ELayoutPlan::Book, ETablesAndAttributes::WhenTablesAsPictures, EPictureStages::BookPictures);
    epub.ocr = {true, EOcrRecognition::Layout, true, true, EOcrLayout::None};
    epub.engineWriter = epub.ocrWriter = WriterKind::Epub;
    rows.push_back(epub);

    // A type of the shared values without a writer of its own.
    SOutputProfile html;
    html.type = nsPDFData::emHtml;
    html.name = "html";
    html.noTextCase = true;
    html.onCommandLine = false;
    html.analysis = Plan(ELayoutPlan::Book);
    html.ocr = {true, EOcrRecognition::None, false, true, EOcrLayout::None};
    rows.push_back(html);

    SOutputProfile image;
    image.type = nsPDFData::emImage;
    image.name = "image";
    image.outputIsFolder = true;
    // The job then starts no writer and encodes the page rasters itself, which is why this row
    // names none.
    image.pageImages = true;
    image.onCommandLine = false;
    image.options = EOptionSheet::PageImages;
    image.extractor.pageRasterOnly = true;
    // Without OCR, a reader is given its temporary folder only when this is set, and the raster to
    // encode is written there.
    image.extractor.pageFilesInTemp = true;
    image.analysis = Plan(ELayoutPlan::None, ETablesAndAttributes::Never);
    rows.push_back(image);

    SOutputProfile rtf = docx;
    rtf.type = nsPDFData::emRtf;
    rtf.name = "rtf";
    rtf.extension = ".rtf";
    rtf.resources = "";
    rtf.extractor.firstPageThumbnail = false;
    // doc inherits this figure, which also covers its own 490.
    rtf.extractor.textBytesPerGlyph = 540;  // measured 510 (.doc 490)
    rtf.engineWriter = WriterKind::Rtf;
    rtf.ocrWriter = WriterKind::RtfOld;
    rows.push_back(rtf);

    // The writers stay those of rtf, so .doc output goes through the RTF writers.
    SOutputProfile doc = rtf;
    doc.type = nsPDFData::emDoc;
    doc.name = "doc";
    doc.extension = ".doc";
    doc.extractor.firstPageThumbnail = true;
    rows.push_back(doc);

    // The iWork packages copy their pictures from files the crops leave.
    SOutputProfile pages;
    pages.type = nsPDFData::emPages;
    pages.name = "pages";
    pages.extension = ".pages";
    pages.options = EOptionSheet::Pages;
    pages.extractor.cropFilesOnDisk = true;
    pages.extractor.pageFilesInTemp = true;
    pages.extractor.textBytesPerGlyph = 620;  // measured 570 (Numbers 575)
    pages.analysis = Plan(ELayoutPlan::Pages);
    // Scanned pages have a Pages writer of their own, which needs the words.
    pages.ocr = {true, EOcrRecognition::Layout, true, true, EOcrLayout::Word};
    // Naming a Pages writer on either road makes the job read its pages with one reader, in order.
    // Numbers and Keynote replace both writers and so escape that limit.
    pages.engineWriter = WriterKind::Pages;
    pages.ocrWriter = WriterKind::PagesOld;
    rows.push_back(pages);

    SOutputProfile numbers = pages;
    numbers.type = nsPDFData::emNumbers;
    numbers.name = "numbers";
    numbers.extension = ".numbers";
    numbers.options = EOptionSheet::Numbers;
    numbers.resources = "numbers";
    numbers.keepPagesWithOcr = true;
    numbers.analysis = Plan(ELayoutPlan::WordFilterOnly);
    numbers.engineWriter = numbers.ocrWriter = WriterKind::Numbers;
    // Replaces the whole plan copied from pages, so nothing is recognised and fitFlowFonts is off
    // again.
    numbers.ocr = {false, EOcrRecognition::None, false, true, EOcrLayout::Word};
    rows.push_back(numbers);

    SOutputProfile keynote = pages;
    keynote.type = nsPDFData::emKeynote;
    keynote.name = "keynote";
    keynote.extension = ".key";
    keynote.options = EOptionSheet::None;
    keynote.resources = "";
    // The 620 copied from pages would fall short of the 645 measured here.
    keynote.extractor.textBytesPerGlyph = 700;  // measured 645
    keynote.analysis = Plan(ELayoutPlan::WordFilterOnly);
    keynote.engineWriter = keynote.ocrWriter = WriterKind::Keynote;
    keynote.ocr = {false, EOcrRecognition::None, false, true, EOcrLayout::Word};
    rows.push_back(keynote);

    return rows;
}

const SOutputProfile& NoProfile() {
    static const SOutputProfile none = [] {
        SOutputProfile p;
        // Rows are offered on the command line by default, so the empty row has to opt out.
        p.onCommandLine = false;
        p.analysis = Plan(ELayoutPlan::None);
        return p;
    }();
    return none;
}

}  // namespace

const std::vector<SOutputProfile>& AllProfiles() {
    static const std::vector<SOutputProfile> rows = MakeRows();
    return rows;
}

// The first match wins, so a second row with the same type would never be found.
const SOutputProfile& ProfileOf(int type) {
    for (const SOutputProfile& row : AllProfiles())
        if (row.type == type) return row;
    return NoProfile();
}

// True means that a row exists, not that it names a writer: html passes here with both of its
// writers None.
bool IsOutputType(int type) { return ProfileOf(type).type != nsPDFData::emNoneType; }

const SOutputProfile& PageImageProfile() {
    for (const SOutputProfile& row : AllProfiles())
        if (row.pageImages) return row;
    return NoProfile();
}

const nsAnalysisStages::SAnalysisPlan& AnalysisPlanOf(int type) { return ProfileOf(type).analysis; }

// With ocr true and sheetByBorders false, docx gives DocxOld while xlsx gives SheetByData, because
// the sheet mode is tested before OCR.
WriterKind WriterOf(const SOutputProfile& profile, const SWriterChoice& choice) {
    if (profile.sheetByDataWriter != WriterKind::None && !choice.sheetByBorders) return profile.sheetByDataWriter;
    return choice.ocr ? profile.ocrWriter : profile.engineWriter;
}

std::string WriterKindName(WriterKind kind) {
    switch (kind) {
    case WriterKind::Docx: return "Word (.docx)";
    case WriterKind::DocxOld: return "Word (.docx) for OCR pages";
    case WriterKind::Text: return "plain text";
    case WriterKind::Pptx: return "PowerPoint (.pptx)";
    case WriterKind::SheetByBorders: return "spreadsheet (tables from borders)";
    case WriterKind::SheetByData: return "spreadsheet (based on data)";
    case WriterKind::Epub: return "EPUB";
    case WriterKind::Rtf: return "RTF";
    case WriterKind::RtfOld: return "RTF for OCR pages";
    case WriterKind::Pages: return "Pages";
    case WriterKind::PagesOld: return "Pages for OCR pages";
    case WriterKind::Numbers: return "Numbers";
    case WriterKind::Keynote: return "Keynote";
    // There is no default label, so a compiler that checks enum switches can point out a new kind
    // without a name. None leaves the switch and reads "unknown".
    case WriterKind::None: break;
    }
    return "unknown";
}

}  // namespace dvprofile
