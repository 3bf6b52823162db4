// The steps of one page read, each timed on its own: the capture (the
// recording and both replays), the graphics and pictures built from it,
// the text build, the links, the picture crops and the thumbnail, with the
// peak resident memory at the end. The analysis after the read is left
// out, but the pick of rectangles the text build needs; with --no-attrs
// that pick is left out too and the text is built without rectangles (for
// pages whose pick is slow while the read is what is measured).
//
// Usage: dv_bench_read_steps [--no-attrs] FILE.pdf [PAGE]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Common/StringHelper.h"
#include "analysis/graphics/TextAttrGraphics.h"
#include "extraction/FontMatcher/XPDFFont.h"
#include "extraction/Jpeg/JPEGFilter.h"
#include "extraction/MuInterface/FontMatcherCall.h"
#include "extraction/MuInterface/ImageOutputDev.h"
#include "extraction/builder/ContentBuilder.h"
#include "extraction/builder/Links.h"
#include "extraction/engine/EngineDoc.h"
#include "extraction/engine/PageCapture.h"
#include "jobs/JobPlatform.h"

using namespace nsDvEngine;

namespace {

using Clock = std::chrono::steady_clock;

// Each step resets its own start time, so work placed between a printed row and the next reset is
// counted in no row.
double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Opens the document, captures the page, then feeds the capture through the build steps in order,
// printing a row for each. Page counts from 1. Returns 0, or 1 when the context, the document or
// the capture fails.
int Run(const char* path, int page, bool attrs) {
    fz_context* ctx = NewContext();
    if (!ctx) return 1;
    fz_document* doc = nullptr;
    // One comparison catches both a failed open and a page past the end: main passes a page of at
    // least 1, so a result of 0 or less is refused too.
    if (OpenPdf(ctx, path, "", &doc) < page) {
        std::fprintf(stderr, "%s: cannot open page %d\n", path, page);
        DropContext(ctx);
        return 1;
    }
    sEngineCookie cookie;
    sEngineState state;
    state.cookie = &cookie;
    // Shared by two steps: the capture receives it first and the text build reads it later through
    // build.fonts, so both must be given the same object.
    sDocFontState fonts;
    int rc = 0;
    {
        // The enclosing braces end the life of the pass and the capture before the document and
        // context they work with are dropped.
        CEnginePass pass(state);
        ResetCaptureSwitches();
        // Set after the reset, so these values are the ones in force during the capture. The crops
        // step passes the same renderDpi to subImage, which has to match the resolution of the
        // captured raster.
        Engine().renderDpi = 120.0f;
        Engine().drawText = 0;
        auto t = Clock::now();
        sPageCapture cap;
        sCaptureOptions options;
        // The page number drops by one here because CapturePage counts from 0. A failed capture
        // skips the build steps, but the thumbnail is still timed and the return code stays 1.
        if (CapturePage(ctx, doc, page - 1, options, &fonts, &cap) != emCaptureOk) {
            std::fprintf(stderr, "%s: page %d not captured\n", path, page);
            rc = 1;
        } else {
            std::printf("%-10s %8.2f s\n", "capture", Since(t));
            nsPDFData::CTextPage p;
            p.m_layout = nsPDFData::CLayout(0, 0, cap.bounds.x1, cap.bounds.y1);
            p.m_pfnGetStringWidth = dvjobs::JobWidthCallback();
            t = Clock::now();
            // The graphics and pictures go to the page, and the pointers are cleared so that the
            // capture no longer refers to them. This has to precede the attrs step, which picks
            // its rectangles from the page.
            nsDvBuilder::fz_set_page_graphic(cap.graphics, &p);
            cap.graphics = nullptr;
            nsDvBuilder::fz_set_page_image(cap.images, &p, {});
            cap.images = nullptr;
            std::printf("%-10s %8.2f s  %zu graphics, %zu pictures\n", "paint", Since(t), p.m_vecGraphicsLines.size(),
                        p.m_lstImages.size());
            t = Clock::now();
            std::vector<nsPDFData::CGraphicsLine*> attrLines, attrRects;
            // With --no-attrs both vectors stay empty, the row still prints with a time near zero,
            // and the text build gets no rectangles.
            if (attrs) GetTextAttrGraphics(&p, attrLines, attrRects, false);
            std::printf("%-10s %8.2f s  (analysis)\n", "attrs", Since(t));
            CFontMatcher matcher;
            matcher.SetGetFontCanTakeString(dvjobs::JobCoverageCallback());
            t = Clock::now();
            nsDvBuilder::sTextBuild build;
            build.matcher = &matcher;
            build.width = dvjobs::JobWidthCallback();
            build.fonts = &fonts;
            build.ctx = ctx;
            build.seeThrough = &cap.seeThrough;
            // The font calls work on the words this call has put on the page, so they come after
            // it and count in the same row.
            nsDvBuilder::fz_set_text_page_for_table(*cap.text, attrRects, &p, build, true);
            FontMatcherSetCJKFonts(&matcher, &p);
            FontMatcherResetWordsFont(&matcher, &p);
            std::printf("%-10s %8.2f s  %zu flows\n", "text", Since(t), p.m_lstTextFlows.size());
            t = Clock::now();
            std::list<nsPDFData::CycleLink*> links;
            nsDvBuilder::GetLinks(ctx, doc, cap.page, fz_make_point(0, 0), links);
            // Counted before the list is handed to SetLinks, so the row shows what GetLinks found
            // whatever happens to the list afterwards.
            const size_t linkCount = links.size();
            std::vector<std::list<nsPDFData::CycleLink*>> perPage(1);
            unsigned int mark = 1;
            nsDvBuilder::SetLinks(links, &p, perPage, mark);
            // Links placed in the page's slot are raw pointers, and this loop frees them.
            for (nsPDFData::CycleLink* l : perPage[0]) delete l;
            std::printf("%-10s %8.2f s  %zu links\n", "links", Since(t), linkCount);
            t = Clock::now();
            // The conversion to RGB is part of the crops time. The stride is passed separately
            // from the width because pixmap rows may be padded. Without a captured raster the
            // pointer is null and no picture is cropped.
            std::unique_ptr<nsPDFData::CImage> raster(
                cap.raster ? MakeRgbRaster(fz_pixmap_samples(ctx, cap.raster), fz_pixmap_width(ctx, cap.raster),
                                           fz_pixmap_height(ctx, cap.raster), fz_pixmap_components(ctx, cap.raster),
                                           size_t(fz_pixmap_stride(ctx, cap.raster)))
                           : nullptr);
            for (nsPDFData::CImage* im : p.m_lstImages) {
                CJPEGFilter filter;
                if (raster) filter.subImage(raster.get(), im, Engine().renderDpi);
            }
            std::printf("%-10s %8.2f s\n", "crops", Since(t));
            t = Clock::now();
            // The caller owns the returned pixmap, so it is dropped here, inside the timed span.
            fz_pixmap* picture = RenderCapturedPage(&cap);
            fz_drop_pixmap(ctx, picture);
            std::printf("%-10s %8.2f s\n", "redraw", Since(t));
        }
    }
    {
        const auto t = Clock::now();
        // Works from the path with its own object, not from the document opened above, so any
        // opening it does is included in the row.
        CXpdfImageOutputDev thumbnails(FromUtf8(path), "");
        thumbnails.SetTempFilePath(dvjobs::JobTempFolder());
        int w = 0, h = 0;
        const std::wstring file = thumbnails.GetCoverImage(page, w, h);
        // An empty name means there is no image file to remove. Otherwise the file is deleted so
        // that repeated runs do not fill the temporary folder.
        if (!file.empty()) std::remove(ToUtf8(file).c_str());
        std::printf("%-10s %8.2f s\n", "thumbnail", Since(t));
    }
    // The document goes first because dropping it still needs the context.
    fz_drop_document(ctx, doc);
    DropContext(ctx);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    // Index of the file name. For "--no-attrs a.pdf 3" it becomes 2, leaving two arguments, and
    // the page is read from argv[3]. The option is recognised only in first place.
    int first = 1;
    const bool attrs = !(argc > 1 && std::string(argv[1]) == "--no-attrs");
    if (!attrs) ++first;
    if (argc - first < 1 || argc - first > 2) {
        std::fprintf(stderr, "usage: %s [--no-attrs] FILE.pdf [PAGE]\n", argv[0]);
        return 2;
    }
    const int page = argc - first == 2 ? std::atoi(argv[first + 1]) : 1;
    // Text that is not a number reads as 0, and zero or negative pages fall back to page 1. The
    // memory line is printed even when Run fails.
    const int rc = Run(argv[first], page < 1 ? 1 : page, attrs);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("peak memory %ld MiB\n", ru.ru_maxrss / 1024);
    return rc;
}
