// The output types and everything the pipeline decides by them. This table
// is the only place that knows the types: the job runner, the extractor, the
// analysis stages, the OCR pass, output naming and the command line read a
// type's row and never compare type numbers themselves. A new writer adds
// its row here and its dv_writer() line in its own folder.
#pragma once

#include <string>
#include <vector>

#include "Common/BaseData/PDFData.h"
#include "analysis/stages/AnalysisStages.h"

namespace dvprofile {

// The one enum of output types (the shared file-type values 1..13).
using EOutputType = nsPDFData::EFileType;

// The writers a row can name. The job runner looks the adapter up in the
// registry the build generates; a kind whose folder is not built has none.
enum class WriterKind {
    None, Docx, DocxOld, Text, Pptx, SheetByBorders, SheetByData, Epub, Rtf, RtfOld,
    Pages, PagesOld, Numbers, Keynote
};

// Which pages the runner hands the extractor table detection for.
enum class ETableDetection {
    Always,
    WhenSheetByBorders,     // spreadsheets: only the border-based mode looks for ruled tables
    WhenTablesAsPictures,   // books: tables are only found to be cut out as pictures
};

// How the OCR pass turns a recognised raster into the page.
enum class EOcrRecognition {
    None,       // the raster is made but nothing is recognised
    Layout,     // words in blocks and lines
    Formatted,  // plain text with the engine's own line breaks
};

// The layout filter that follows recognition.
enum class EOcrLayout { None, Word, PptBoxes, PptFlows };

// What the extractor does beyond the page model for a type.
struct SExtractorKnobs {
    bool pageRasterOnly = false;      // the page raster is the output: no capture, no analysis
    bool pictureCrops = true;         // pictures are cut from the page raster
    bool cropFilesOnDisk = false;     // the crops are also written as files the writer copies
    bool firstPageThumbnail = false;  // the package carries a picture of page 1
    bool bookPictures = false;        // crops numbered into the book's picture folder, pictures on request
    bool bookCover = false;           // page 1 also becomes the book cover
    bool tablesAsPictures = false;    // the job may ask for tables cut out as pictures
    bool pageFilesInTemp = false;     // page reads leave files in the job's temporary folder
    bool shapesWrittenAsMade = false; // the writer writes a page's shapes out as it makes them
    // What a page's text costs for each glyph it shows, from the capture to
    // the writer's part, at the most measured: a page of 200,000 or 400,000
    // words set as lines of their own. A run with less memory than a reader's
    // room gives its page no more glyphs than its room holds at this cost
    // (jobs/ReaderPool.h). The default is the heaviest writer's (PowerPoint,
    // 850 bytes, which holds every run of a slide as markup until it ends).
    long textBytesPerGlyph = kHeaviestTextBytesPerGlyph;
    static constexpr long kHeaviestTextBytesPerGlyph = 900;
};

struct SOcrPlan {
    bool applies = false;             // --ocr / the OCR switch has an effect
    EOcrRecognition recognition = EOcrRecognition::None;
    bool fitFlowFonts = false;        // recognised words become Times New Roman sized to their box
    bool tableAreas = false;          // the user's table areas are applied to recognised pages
    EOcrLayout layout = EOcrLayout::None;
};

// Which of the job's option records a type reads.
enum class EOptionSheet { None, Word, Text, Sheet, Book, PageImages, Pages, Numbers };

struct SOutputProfile {
    EOutputType type = nsPDFData::emNoneType;
    const char* name = "";            // "docx", ..., the type's word in messages
    const char* extension = "";       // ".docx", ...; empty when the output is a folder
    bool outputIsFolder = false;
    bool noTextCase = false;          // a document without text is listed as possibly scanned
    bool keepPages = false;           // pages stay alive until the final write
    bool keepPagesWithOcr = false;    // the same on the OCR road
    bool bookTitle = false;           // the job carries a title taken from the output name
    bool pageImages = false;          // one image file per page, into a folder made before the job
    bool onCommandLine = true;        // `--to` offers it by its name (page images go by format)
    bool slideLineHeights = false;    // text is measured with slide line heights while the job runs
    // What the type's writers read from the resource folder ("DocxRes", ...),
    // so that a run checks for it before the first file; empty when they
    // need nothing there (OCR's language data is checked by language).
    const char* resources = "";
    EOptionSheet options = EOptionSheet::None;
    ETableDetection tableDetection = ETableDetection::Always;
    SExtractorKnobs extractor;
    nsAnalysisStages::SAnalysisPlan analysis;
    SOcrPlan ocr;
    WriterKind engineWriter = WriterKind::None;
    WriterKind ocrWriter = WriterKind::None;
    // Spreadsheets: the writer of the based-on-data mode (engineWriter is the
    // border-based one); None for every other type.
    WriterKind sheetByDataWriter = WriterKind::None;
};

// The row of a type; the empty row (type emNoneType, no writer) for a value
// that is not an output type.
const SOutputProfile& ProfileOf(int type);
bool IsOutputType(int type);
// Every row, in type order.
const std::vector<SOutputProfile>& AllProfiles();

// The row of the page-image output.
const SOutputProfile& PageImageProfile();

// The writer of a job of this row.
struct SWriterChoice {
    bool ocr = false;
    bool sheetByBorders = false;
};
WriterKind WriterOf(const SOutputProfile& profile, const SWriterChoice& choice);
std::string WriterKindName(WriterKind kind);

// The analysis plan of a type (the stage tests read plans by type).
const nsAnalysisStages::SAnalysisPlan& AnalysisPlanOf(int type);

}  // namespace dvprofile
