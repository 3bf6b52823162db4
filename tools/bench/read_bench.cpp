// Page reads per second: every page of each file through CMuInterface::Read
// for Word output (capture, content builder, tables, layout), with the peak
// resident memory of the process at the end.
//
// Usage: dv_bench_read FILE.pdf...
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "Common/StringHelper.h"
#include "extraction/MuInterface/MuInterface.h"
#include "jobs/JobPlatform.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE.pdf...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        CMuInterface mu;
        mu.SetDataPath(dvjobs::JobResourceFolder());
        mu.SetGetStringWidthFunc(dvjobs::JobWidthCallback());
        mu.SetGetFontCanTakeString(dvjobs::JobCoverageCallback());
        mu.SetTempFilePath(dvjobs::JobTempFolder());
        mu.setType(nsPDFData::emDocx, nsPDFData::emFlowLayout);
        const auto t0 = std::chrono::steady_clock::now();
        const long pages = mu.Open(FromUtf8(argv[i]), "", "");
        if (pages < 0) {
            std::fprintf(stderr, "%s: cannot open (%ld)\n", argv[i], pages);
            return 1;
        }
        long read = 0;
        for (long p = 1; p <= pages; ++p)
            if (mu.Read(static_cast<int>(p), true, false, false)) ++read;
        mu.Close();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%-40s pages %4ld read %4ld  %8.2f pages/s\n", argv[i], pages, read, s > 0 ? read / s : 0.0);
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("peak memory %ld MiB\n", ru.ru_maxrss / 1024);
    return 0;
}
