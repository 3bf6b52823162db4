// What one page may cost to draw and to read (PageWork.h applies them). Each
// extractor holds the limits its pages are read within; they are the same
// for every page of a run, whatever the number of its readers, so a page
// comes out the same however many read beside it (the readers' count
// follows the run's memory instead, jobs/ReaderPool.h).
#pragma once

#include <cstddef>

namespace nsDvEngine {

// Memory a page's drawing may add to its engine context (the recording, the
// engine's paths, texts and pictures, the layers of the raster being drawn)
// before its shapes, pictures and shadings stop being drawn; its text is
// still read. What the page model and the analysis build from a recording
// take about three times as much again (a map of 100,000 small curved fills
// records 42 MB and takes 150 MB in all): at this bound the heaviest pages
// measured take 350 to 550 MB in all, the program included (a map of 1.2
// million fills to text, pages of 800,000 filled paths to Word).
constexpr size_t kPageDrawingBytes = 96u << 20;
// Memory the page may add in all, its text past its drawing included: past
// this the page ends where it stands and the words after that point are
// lost (and named). A sheet of 150,000 labels, each a text of its own,
// records 95 MB of them past its drawing; a page of 400,000 words set as
// lines, 32 MB. What the page model and the analysis then build from a
// text takes about three times its recording again: at this bound a page
// peaks within a reader's room (jobs/ReaderPool.h), its raster included.
constexpr size_t kPageBytes = kPageDrawingBytes + (128u << 20);
// Drawing calls a page may make (each shape, text, picture, clip and
// level): a plan of 400,000 paths makes about as many. Past this the page's
// drawing is spent as past its memory.
constexpr long kMaxDrawingCallsPerPage = 1000000;
// Content streams a page may run while it draws: its own, and every form it
// draws, every soft mask's form and every pattern's cell, each time it is
// drawn. A page of a map drawing its symbol form at each of 20,000 places
// runs 20,000; forms that draw forms twice, 30 deep, would run a billion.
// Past this the page's drawing is spent: a form still runs for its text,
// unless an earlier run of it showed none.
constexpr long kMaxContentStreamsPerPage = 100000;
// Glyphs a page may show (every character of its texts, visible or not):
// a page of 400,000 words shows 2.2 million. Past this the page ends where
// it stands, the glyphs of the text that holds that point before it kept. A
// run with less memory than a reader's room bounds them by what its writer
// takes for a glyph as well (jobs/ReaderPool.h).
constexpr long kMaxGlyphsPerPage = 4000000;

// Shapes (vector graphics, once the page's tables are found) a page may
// hand its writer. A writer that holds a page's part until its final write
// (the slide, sheet and iWork packages) draws each as a positioned shape of
// some kilobytes of markup in memory (a sheet of 20,000 framed labels takes
// 350 MB more to PowerPoint than to text). A real page holds a few hundred;
// past this its last shapes are left out, as past its drawing.
constexpr long kMaxShapesPerPage = 2000;
// The Word and RTF writers write a page's shapes out as they make them, so
// their memory does not grow with them, their time does: about 30 us a
// shape and a microsecond a point of its outline (a straight segment two,
// its ends; a curve a polyline of up to kPointsPerCurve). A form of 128,000
// underlined fields hands them 128,000 straight shapes in 2 s; a map of
// 100,000 small curved fills would be 24 million points and half a minute,
// which the bound on the points keeps to a few seconds. A page whose drawing
// was spent hands them no more than kMaxShapesPerPage (MuInterfaceRead.cpp).
constexpr long kMaxWrittenShapesPerPage = 250000;
constexpr long kPointsPerCurve = 120;
constexpr long kMaxShapePointsPerPage = 2000000;

// The limits of one extractor's pages. The defaults are the constants
// above; a check sets lower ones to try its rules on small pages, and a run
// with less memory than one reader needs gives its one reader less.
struct sPageLimits {
    size_t drawingBytes = kPageDrawingBytes;
    size_t pageBytes = kPageBytes;
    long drawingCalls = kMaxDrawingCallsPerPage;
    long contentStreams = kMaxContentStreamsPerPage;
    long glyphs = kMaxGlyphsPerPage;
    long shapes = kMaxShapesPerPage;
    long writtenShapes = kMaxWrittenShapesPerPage;
    long shapePoints = kMaxShapePointsPerPage;
};

}  // namespace nsDvEngine
