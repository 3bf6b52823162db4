// The preview's pictures: pages rendered as two independent renderers draw
// them, laid out with the gap between them, and areas painted exactly over
// the page content they mark, whatever the page's own and extra rotation.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <filesystem>
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
#include <queue>
#include <vector>

#include "Common/BaseData/PDFPageData.h"
#include "GuiTestSupport.h"
#include "app/gui/AreaPainter.h"
#include "app/gui/CyclePDFView.h"
#include "tests/support/TestSupport.h"

namespace {

// Mean difference per channel, out of 255, allowed against MuPDF's own tool
// (same engine, so only resampling noise) and against poppler (another
// rasteriser, anti-aliasing differs along every edge).
constexpr double kSameEngineTolerance = 1.0;
constexpr double kOtherEngineTolerance = 4.0;
// How far from a rectangle's edge the frame may lie, in pixels.
constexpr int kFrameReach = 2;
// Colour tolerance for a blended pixel, per channel.
constexpr int kColourTolerance = 2;
// A pixel darker than this on every channel belongs to a black rectangle.
constexpr int kDarkLevel = 64;

std::filesystem::path PreviewFixture(const std::string& name) { return dvtest::Fixture("preview/" + name); }

QImage Reference(const QStringList& command, const QString& output) {
    QProcess process;
    process.start(command.front(), command.mid(1));
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return QImage();
    return QImage(output).convertToFormat(QImage::Format_RGB32);
}

QImage MutoolPage(const QTemporaryDir& dir, const std::filesystem::path& pdf, int page, int rotation) {
    const QString out = dir.filePath(QStringLiteral("mutool-%1-%2.png").arg(page).arg(rotation));
    return Reference({"mutool", "draw", "-q", "-r", "72", "-R", QString::number(rotation), "-o", out,
                      guitest::Q(pdf), QString::number(page)},
                     out);
}

QImage PopplerPage(const QTemporaryDir& dir, const std::filesystem::path& pdf, int page, int rotation) {
    const QString stem = dir.filePath(QStringLiteral("poppler-%1").arg(page));
    const QImage image = Reference({"pdftoppm", "-r", "72", "-f", QString::number(page), "-l", QString::number(page),
                                    "-png", "-singlefile", guitest::Q(pdf), stem},
                                   stem + QStringLiteral(".png"));
    if (image.isNull() || rotation == 0) return image;
    return image.transformed(QTransform().rotate(rotation));
}

// Mean absolute difference per channel over the area both images cover; the
// sizes may differ by the rounding of a page edge.
double MeanDifference(const QImage& first, const QImage& second) {
    const QImage a = first.convertToFormat(QImage::Format_RGB32), b = second.convertToFormat(QImage::Format_RGB32);
    const int width = std::min(a.width(), b.width()), height = std::min(a.height(), b.height());
    if (width == 0 || height == 0) return 255.0;
    double total = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return total / (3.0 * width * height);
}

std::unique_ptr<CyclePDFView> ViewOf(const std::filesystem::path& pdf) {
    auto view = std::make_unique<CyclePDFView>();
    view->resize(700, 900);
    std::unique_ptr<PDFDocument> document = PDFDocument::open(view->context(), guitest::Q(pdf));
    if (!document) return nullptr;
    view->setDocument(std::move(document), true, QString());
    view->setScaleFactor(1.0);
    return view;
}

TEST(PreviewRender, PagesMatchTwoIndependentRenderers) {
    const std::filesystem::path pdf = PreviewFixture("two_pages.pdf");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int rotation : {0, 90}) {
        SCOPED_TRACE(rotation);
        std::unique_ptr<CyclePDFView> view = ViewOf(pdf);
        ASSERT_TRUE(view);
        view->setPageExtraRotation(0, rotation);
        const QImage painted = view->paintedPage(0);
        const QImage mutool = MutoolPage(dir, pdf, 1, rotation);
        const QImage poppler = PopplerPage(dir, pdf, 1, rotation);
        ASSERT_FALSE(painted.isNull());
        ASSERT_FALSE(mutool.isNull());
        ASSERT_FALSE(poppler.isNull());
        EXPECT_LE(std::abs(painted.width() - mutool.width()), 1);
        EXPECT_LE(std::abs(painted.height() - mutool.height()), 1);
        EXPECT_LT(MeanDifference(painted, mutool), kSameEngineTolerance);
        EXPECT_LT(MeanDifference(painted, poppler), kOtherEngineTolerance);
    }
}

TEST(PreviewRender, SecondPageFollowsAfterTheGap) {
    std::unique_ptr<CyclePDFView> view = ViewOf(PreviewFixture("two_pages.pdf"));
    ASSERT_TRUE(view);
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        view->setScaleFactor(scale);
        const QRectF first = view->pageRectInView(0), second = view->pageRectInView(1);
        // Page corners sit on whole pixels.
        EXPECT_NEAR(first.top(), dvpreview::kPageGap * scale, 1.0);
        EXPECT_NEAR(second.top() - first.bottom(), dvpreview::kPageGap * scale, 1.0);
        EXPECT_DOUBLE_EQ(first.width(), 612 * scale);
        const QPointF inGap(first.center().x(), (first.bottom() + second.top()) / 2);
        EXPECT_EQ(view->pageAtPoint(inGap), -1);
        EXPECT_EQ(view->pageAtPoint(first.center()), 0);
        EXPECT_EQ(view->pageAtPoint(second.center()), 1);
    }
}

// A page-tree kid that is no page dictionary (a dangling reference, a
// number, an array, a stream) is previewed as a page the tree cannot lead to
// is, not as a blank page of the engine's default size, as the conversion
// takes it; the pages around it show as drawn.
TEST(PreviewRender, AKidThatIsNoPageShowsNoBlankPage) {
    const char* fixtures[] = {"missing_kid_dangling.pdf", "missing_kid_number.pdf", "missing_kid_array.pdf",
                              "missing_kid_stream.pdf", "tree_loop_page2.pdf"};
    for (const char* fixture : fixtures) {
        SCOPED_TRACE(fixture);
        CyclePDFView view;
        std::unique_ptr<PDFDocument> document =
            PDFDocument::open(view.context(), guitest::Q(dvtest::Fixture(std::string("robustness/") + fixture)));
        ASSERT_TRUE(document);
        ASSERT_EQ(document->pageCount(), 3);
        const dvpreview::PageRect missing = document->pageGeometry(1).displayBox();
        EXPECT_EQ(missing.width, 0.0);
        EXPECT_EQ(missing.height, 0.0);
        EXPECT_TRUE(document->render(1, 1.0, 0).isNull());
        for (int page : {0, 2}) {
            EXPECT_GT(document->pageGeometry(page).displayBox().width, 0.0) << page;
            EXPECT_FALSE(document->render(page, 1.0, 0).isNull()) << page;
        }
    }
}

TEST(PreviewRender, LockedDocumentLeavesTheViewAsItWas) {
    std::unique_ptr<CyclePDFView> view = ViewOf(PreviewFixture("two_pages.pdf"));
    ASSERT_TRUE(view);
    const QRectF before = view->pageRectInView(1);
    std::unique_ptr<PDFDocument> locked = PDFDocument::open(view->context(), guitest::Q(guitest::GuiFixture("protected.pdf")));
    ASSERT_TRUE(locked);
    ASSERT_TRUE(locked->isLocked());
    view->setDocument(std::move(locked), true, QString());
    EXPECT_EQ(view->pageCount(), 2);
    EXPECT_EQ(view->pageRectInView(1), before);
}

// The rectangles' boxes in the page model's coordinates, computed the way the
// extractor bounds a page (MuPDF's page transform), not by the preview.
std::vector<nsPDFData::CLayout> RectanglesInPageModel(const std::filesystem::path& pdf, int pageIndex) {
    // The same rectangles the fixture script draws, in PDF user space.
    const fz_rect user[] = {{100, 450, 320, 600}, {330, 150, 510, 390}};
    std::vector<nsPDFData::CLayout> out;
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    fz_document* doc = fz_open_document(ctx, pdf.c_str());
    pdf_page* page = pdf_load_page(ctx, pdf_document_from_fz_document(ctx, doc), pageIndex);
    fz_rect media;
    fz_matrix ctm;
    pdf_page_transform(ctx, page, &media, &ctm);
    for (const fz_rect& rect : user) {
        const fz_rect model = fz_transform_rect(rect, ctm);
        out.emplace_back(model.x0, model.y0, model.x1 - model.x0, model.y1 - model.y0);
    }
    fz_drop_page(ctx, &page->super);
    fz_drop_document(ctx, doc);
    fz_drop_context(ctx);
    return out;
}

bool IsDark(QRgb pixel) { return qRed(pixel) < kDarkLevel && qGreen(pixel) < kDarkLevel && qBlue(pixel) < kDarkLevel; }
bool IsFrameBlue(QRgb pixel) { return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60; }

// Bounding boxes of the dark blobs of a bare page.
std::vector<QRect> DarkBlobs(const QImage& image) {
    std::vector<QRect> blobs;
    std::vector<char> seen(static_cast<size_t>(image.width() * image.height()), 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const size_t at = static_cast<size_t>(y * image.width() + x);
            if (seen[at] || !IsDark(image.pixel(x, y))) continue;
            QRect box(x, y, 1, 1);
            std::queue<QPoint> open;
            open.push(QPoint(x, y));
            seen[at] = 1;
            while (!open.empty()) {
                const QPoint point = open.front();
                open.pop();
                box = box.united(QRect(point, QSize(1, 1)));
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint next = point + step;
                    if (!image.rect().contains(next)) continue;
                    const size_t index = static_cast<size_t>(next.y() * image.width() + next.x());
                    if (seen[index] || !IsDark(image.pixel(next))) continue;
                    seen[index] = 1;
                    open.push(next);
                }
            }
            blobs.push_back(box);
        }
    }
    return blobs;
}

// True when a frame pixel lies within reach outside the edge, at the edge's middle.
bool FrameNear(const QImage& image, QPoint edgePixel, QPoint outward) {
    for (int step = 0; step <= kFrameReach; ++step) {
        const QPoint at = edgePixel + outward * step;
        if (image.rect().contains(at) && IsFrameBlue(image.pixel(at))) return true;
    }
    return false;
}

TEST(PreviewRender, TableFramesLieOnTheRectanglesForEveryRotation) {
    const std::filesystem::path pdf = PreviewFixture("rectangles.pdf");
    const char* pages[] = {"own 0", "own 90", "own 180", "own 270", "offset crop box"};
    for (int pageIndex = 0; pageIndex < 5; ++pageIndex) {
        const std::vector<nsPDFData::CLayout> boxes = RectanglesInPageModel(pdf, pageIndex);
        for (int extra : {0, 90}) {
            SCOPED_TRACE(testing::Message() << pages[pageIndex] << ", extra " << extra);
            std::unique_ptr<CyclePDFView> view = ViewOf(pdf);
            ASSERT_TRUE(view);
            view->setPageExtraRotation(pageIndex, extra);
            const QImage bare = view->paintedPage(pageIndex);
            const std::vector<QRect> blobs = DarkBlobs(bare);
            ASSERT_EQ(blobs.size(), 2u);
            dvpreview::AreaPainter painter(*view);
            view->setPageHook([&](QPainter& onPage, int index) {
                view->transformContextForPage(onPage, index);
                for (const nsPDFData::CLayout& box : boxes) {
                    nsPDFData::CGrid area;
                    area.m_layout = box;
                    area.m_pageNum = index + 1;
                    area.m_gridType = 1;
                    painter.paintArea(onPage, area, false);
                }
            });
            const QImage painted = view->paintedPage(pageIndex);
            for (const QRect& blob : blobs) {
                const QPoint middle = blob.center();
                EXPECT_TRUE(FrameNear(painted, QPoint(middle.x(), blob.top() - 1), QPoint(0, -1))) << "top";
                EXPECT_TRUE(FrameNear(painted, QPoint(middle.x(), blob.bottom() + 1), QPoint(0, 1))) << "bottom";
                EXPECT_TRUE(FrameNear(painted, QPoint(blob.left() - 1, middle.y()), QPoint(-1, 0))) << "left";
                EXPECT_TRUE(FrameNear(painted, QPoint(blob.right() + 1, middle.y()), QPoint(1, 0))) << "right";
            }
        }
    }
}

TEST(PreviewRender, FillOverWhiteAndHandlesOnlyOnTheSelectedArea) {
    std::unique_ptr<CyclePDFView> view = ViewOf(PreviewFixture("rectangles.pdf"));
    ASSERT_TRUE(view);
    nsPDFData::CGrid selected, other;
    selected.m_layout = nsPDFData::CLayout(20, 20, 60, 60);
    other.m_layout = nsPDFData::CLayout(20, 100, 60, 60);
    for (nsPDFData::CGrid* area : {&selected, &other}) {
        area->m_pageNum = 1;
        area->m_gridType = 1;
    }
    dvpreview::AreaPainter painter(*view);
    view->setPageHook([&](QPainter& onPage, int index) {
        if (index != 0) return;
        view->transformContextForPage(onPage, index);
        painter.paintArea(onPage, selected, true);
        painter.paintArea(onPage, other, false);
    });
    const QImage painted = view->paintedPage(0);
    // White under (0, 0.3, 0.5) at alpha 0.2.
    const QRgb fill = painted.pixel(50, 50);
    EXPECT_NEAR(qRed(fill), 204, kColourTolerance);
    EXPECT_NEAR(qGreen(fill), 219, kColourTolerance);
    EXPECT_NEAR(qBlue(fill), 230, kColourTolerance);
    // A handle's light inner disc sits on each corner and edge middle of the
    // selected area; the other area's corners show only its frame.
    for (const QPoint handle : {QPoint(20, 20), QPoint(50, 20), QPoint(80, 20), QPoint(20, 50), QPoint(80, 50),
                                QPoint(20, 80), QPoint(50, 80), QPoint(80, 80)}) {
        const QRgb pixel = painted.pixel(handle);
        EXPECT_NEAR(qRed(pixel), 236, kColourTolerance * 4) << handle.x() << "," << handle.y();
    }
    EXPECT_TRUE(IsFrameBlue(painted.pixel(19, 100)));
    EXPECT_TRUE(IsFrameBlue(painted.pixel(19, 160)));
}

}  // namespace

namespace {

// The ruled part of an inner row edge: a ruling line 3.4 points from the edge
// is drawn on it; one exactly 3.5 away is not, and the walk goes on past it.
TEST(PreviewRender, RulingSegmentsWithinReachOfAnEdgeAreDrawnOnIt) {
    std::unique_ptr<CyclePDFView> view = ViewOf(PreviewFixture("two_pages.pdf"));
    ASSERT_TRUE(view);
    nsPDFData::CGrid area;
    area.m_layout = nsPDFData::CLayout(100, 700, 200, 80);
    area.m_pageNum = 1;
    area.m_gridType = 1;
    auto* table = new nsPDFData::CLogicTable();
    table->m_vecRowPos = {700, 740, 780};
    area.m_pLogicTable = table;
    struct RulingLine {
        float x, width, y;
    };
    // In ascending y, as the area keeps them.
    for (const RulingLine& ruling : {RulingLine{110, 30, 736.5f}, RulingLine{200, 50, 743.4f}}) {
        auto* line = new nsPDFData::CLineObject();
        line->m_layout = nsPDFData::CLayout(ruling.x, ruling.y, ruling.width, 1);
        area.m_lstHoriLines.push_back(line);
    }
    dvpreview::AreaPainter painter(*view);
    view->setPageHook([&](QPainter& onPage, int index) {
        if (index != 0) return;
        view->transformContextForPage(onPage, index);
        painter.paintArea(onPage, area, false);
    });
    const QImage painted = view->paintedPage(0);
    // The 1-unit pen straddles the edge's pixel boundary: look at both rows.
    auto ruled = [&](int x) {
        return qRed(painted.pixel(x, 739)) < 150 && qRed(painted.pixel(x, 740)) < 150;
    };
    EXPECT_TRUE(ruled(225)) << "line 3.4 away";
    EXPECT_FALSE(ruled(125)) << "line 3.5 away";
    // The faint edge line runs across the whole area.
    EXPECT_LT(qRed(painted.pixel(170, 740)), 204);
    EXPECT_FALSE(ruled(170));
}

}  // namespace

// Pages that ask for drawing without end (tools/fixtures/robustness_nested_masks.py)
// show in the preview as a page read draws them: their words are drawn,
// where the preview's own recording of the page took the window's memory.
TEST(PreviewRender, APageThatAsksForDrawingWithoutEndShowsItsWords) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path script =
        dvtest::FixturesDir() / ".." / ".." / "tools" / "fixtures" / "robustness_nested_masks.py";
    ASSERT_EQ(dvtest::RunCommand("/usr/bin/python3 '" + script.string() + "' '" + dir.path().toStdString() + "'"), 0);
    // The lines "Before ..." and "After ..." of every such page, in points
    // from its top left.
    const QRect lines[] = {QRect(72, 82, 98, 13), QRect(72, 132, 98, 13)};
    for (const char* name : {"nested_masks_30.pdf", "nested_masks_200.pdf", "forms_doubling_30.pdf"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<CyclePDFView> view = ViewOf(std::filesystem::path(dir.path().toStdString()) / name);
        ASSERT_TRUE(view);
        const QImage painted = view->paintedPage(0);
        ASSERT_FALSE(painted.isNull());
        for (const QRect& line : lines) {
            bool dark = false;
            for (int y = line.top(); y <= line.bottom() && !dark; ++y)
                for (int x = line.left(); x <= line.right() && !dark; ++x)
                    dark = qRed(painted.pixel(x, y)) < kDarkLevel;
            EXPECT_TRUE(dark) << "the line at " << line.top() << " is not drawn";
        }
    }
}
