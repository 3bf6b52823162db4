// Preview speed: the time from opening a file to its first painted page, and
// pages painted per second while scrolling through every page at a scale,
// each page with a table area painted over it as the window does. Prints one
// line of key=value figures, with the process's peak resident memory, so the
// script can compare documents of different lengths.
// Usage: dv_bench_preview PDF SCALE   (run with QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/gui/AreaPainter.h"
#include "app/gui/CyclePDFView.h"

namespace {

using Clock = std::chrono::steady_clock;

// A window of an ordinary laptop screen's size, so a few pages are visible
// at once as a user sees them.
constexpr int kViewWidth = 900;
constexpr int kViewHeight = 1000;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dv_bench_preview PDF SCALE\n");
        return 2;
    }
    QApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[1]);
    const double scale = std::strtod(argv[2], nullptr);

    CyclePDFView view;
    view.resize(kViewWidth, kViewHeight);
    view.show();
    QCoreApplication::processEvents();
    dvpreview::AreaPainter areas(view);
    nsPDFData::CGrid area;
    area.m_gridType = 1;
    area.m_layout = nsPDFData::CLayout(72, 100, 400, 300);
    long painted = 0;
    Clock::time_point firstPainted{};
    view.setPageHook([&](QPainter& painter, int index) {
        if (painted++ == 0) firstPainted = Clock::now();
        area.m_pageNum = index + 1;
        painter.save();
        view.transformContextForPage(painter, index);
        areas.paintArea(painter, area, index == 0);
        painter.restore();
    });

    const Clock::time_point opening = Clock::now();
    std::unique_ptr<PDFDocument> document = PDFDocument::open(view.context(), path);
    if (!document) {
        std::fprintf(stderr, "dv_bench_preview: cannot open %s\n", argv[1]);
        return 1;
    }
    view.setDocument(std::move(document), true, QString());
    // Opening fits the pages to the window; the figure is for this scale.
    view.setScaleFactor(scale);
    (void)view.grab();
    if (painted == 0) {
        std::fprintf(stderr, "dv_bench_preview: nothing painted\n");
        return 1;
    }
    const double firstPage = Seconds(opening, firstPainted);

    // Scrolling: each page brought to the top in turn and the window painted
    // as the screen would show it (the pages in sight, not only that one).
    painted = 0;
    const Clock::time_point scrolling = Clock::now();
    for (int index = 0; index < view.pageCount(); ++index) {
        view.goToPage(index);
        (void)view.grab();
    }
    const double scrolled = Seconds(scrolling, Clock::now());
    std::printf("pages=%d scale=%g first_page_s=%.4f scroll_pages_per_s=%.2f pages_painted=%ld peak_kib=%ld\n",
                view.pageCount(), scale, firstPage, view.pageCount() / scrolled, painted, PeakResidentKiB());
    return 0;
}
