// OCR seconds per page through our pass, beside the tesseract command on the
// same rasters in the same run, so the ratio does not depend on the machine.
//
// Usage: dv_bench_ocr RESOURCES RASTER.jpg... (rasters at 288 dpi, 72 in the header)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Common/StringHelper.h"
#include "extraction/ocr/OcrPass.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RESOURCES RASTER...\n", argv[0]);
        return 2;
    }
    using clock = std::chrono::steady_clock;
    double ours = 0.0, theirs = 0.0;
    size_t words = 0;
    for (int i = 2; i < argc; ++i) {
        nsPDFData::CTextPage page;
        page.m_strImagePath = FromUtf8(argv[i]);
        nsDvOcr::sOcrRequest req;
        req.fitFlowFonts = false;  // no font fitting: measures recognition alone
        req.dataPath = argv[1];
        auto t0 = clock::now();
        if (!nsDvOcr::ProcessOCRImage(&page, req)) return 1;
        ours += std::chrono::duration<double>(clock::now() - t0).count();
        words += page.m_lstTextFlows.size();

        const std::string cmd = "TESSDATA_PREFIX='" + std::string(argv[1]) + "/tessdata' tesseract '" +
                                std::string(argv[i]) + "' - -l eng --psm 3 >/dev/null 2>&1";
        t0 = clock::now();
        if (std::system(cmd.c_str()) != 0) return 1;
        theirs += std::chrono::duration<double>(clock::now() - t0).count();
    }
    nsDvOcr::CTessBaseAPI::ReleaseInstance();
    const int pages = argc - 2;
    std::printf("pages %d  lines %zu\n", pages, words);
    std::printf("docuvane OCR  %.3f s/page\n", ours / pages);
    std::printf("tesseract     %.3f s/page\n", theirs / pages);
    std::printf("ratio         %.2f\n", theirs > 0 ? ours / theirs : 0.0);
    return 0;
}
