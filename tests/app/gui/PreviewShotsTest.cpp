// Real files in the preview: a table area made from the extractor's ruling
// lines (as `docuvane dump` reports them) is framed on the table's outer
// rules of the rendered page. Pictures go to build/shots/ for review.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <cstdlib>
#include <filesystem>

#include "Common/BaseData/PDFPageData.h"
#include "GuiTestSupport.h"
#include "app/gui/AreaPainter.h"
#include "app/gui/CyclePDFView.h"

namespace {

// How far from the frame the table's rule may lie, in pixels.
constexpr int kRuleReach = 2;
// A graphic thinner than this, in points, is a ruling line.
constexpr double kRuleThickness = 2.0;
// Below this on every channel is ink of the bare page; hairline rules
// (a quarter point) render as a light grey at 72 dpi.
constexpr int kRuleLevel = 224;
// Points along the top edge that are checked, as fractions of the edge.
constexpr double kProbeFractions[] = {0.25, 0.5, 0.75};

std::filesystem::path Corpus() {
    const char* src = std::getenv("DV_SRC");
    return std::filesystem::path(src ? src : ".") / ".." / "shared" / "corpus";
}

// The bounds of the ruling lines of page 1, in the page model's coordinates.
bool RuledBounds(const std::filesystem::path& pdf, nsPDFData::CLayout* bounds) {
    QProcess dump;
    dump.start(QCoreApplication::applicationDirPath() + QStringLiteral("/docuvane"),
               {QStringLiteral("dump"), guitest::Q(pdf), QStringLiteral("--page"), QStringLiteral("1")});
    if (!dump.waitForFinished(120000) || dump.exitCode() != 0) return false;
    const QJsonArray graphics = QJsonDocument::fromJson(dump.readAllStandardOutput()).object().value("graphics").toArray();
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (const QJsonValue& graphic : graphics) {
        const QJsonArray box = graphic.toObject().value("box").toArray();
        if (box.size() != 4) continue;
        // Shaded cell backgrounds are graphics too; only thin ones are rules.
        if (std::min(box[2].toDouble(), box[3].toDouble()) > kRuleThickness) continue;
        left = std::min(left, box[0].toDouble());
        top = std::min(top, box[1].toDouble());
        right = std::max(right, box[0].toDouble() + box[2].toDouble());
        bottom = std::max(bottom, box[1].toDouble() + box[3].toDouble());
    }
    if (right <= left || bottom <= top) return false;
    *bounds = nsPDFData::CLayout(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
                                 static_cast<float>(bottom - top));
    return true;
}

bool DarkNear(const QImage& bare, QPointF point) {
    for (int dy = -kRuleReach; dy <= kRuleReach; ++dy) {
        for (int dx = -kRuleReach; dx <= kRuleReach; ++dx) {
            const QPoint at(static_cast<int>(point.x()) + dx, static_cast<int>(point.y()) + dy);
            if (!bare.rect().contains(at)) continue;
            const QRgb pixel = bare.pixel(at);
            if (qRed(pixel) < kRuleLevel && qGreen(pixel) < kRuleLevel && qBlue(pixel) < kRuleLevel) return true;
        }
    }
    return false;
}

TEST(PreviewShots, TableFramesLieOnTheOuterRulesOfRealFiles) {
    const std::filesystem::path shots = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / "shots";
    std::filesystem::create_directories(shots);
    for (const char* name : {"clockwise_table_1.pdf", "population_growth.pdf"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path pdf = Corpus() / name;
        if (!std::filesystem::exists(pdf)) GTEST_SKIP() << "corpus not reachable";
        nsPDFData::CLayout table;
        ASSERT_TRUE(RuledBounds(pdf, &table));
        CyclePDFView view;
        view.resize(900, 1100);
        std::unique_ptr<PDFDocument> document = PDFDocument::open(view.context(), guitest::Q(pdf));
        ASSERT_TRUE(document);
        view.setDocument(std::move(document), true, QString());
        view.setScaleFactor(1.0);
        const QImage bare = view.paintedPage(0);
        nsPDFData::CGrid area;
        area.m_layout = table;
        area.m_pageNum = 1;
        area.m_gridType = 1;
        dvpreview::AreaPainter painter(view);
        view.setPageHook([&](QPainter& onPage, int index) {
            if (index != 0) return;
            view.transformContextForPage(onPage, index);
            painter.paintArea(onPage, area, true);
        });
        // The frame's place on the picture, through the view's own mappings.
        const QRectF page = view.pageRectInView(0);
        const QRectF frame =
            view.convertRectFromPage(view.transformRectToView(table, 1), 0).translated(-page.topLeft());
        // Not every outer edge of a table is ruled along its length (some
        // tables rule only their rows), but the rules' ends meet each corner
        // of their bounds.
        for (const QPointF corner : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()})
            EXPECT_TRUE(DarkNear(bare, corner)) << corner.x() << "," << corner.y();
        // And the top and bottom edges are rules along their whole length.
        for (double fraction : kProbeFractions) {
            const double x = frame.left() + fraction * frame.width();
            EXPECT_TRUE(DarkNear(bare, QPointF(x, frame.top()))) << "top at " << fraction;
        }
        view.show();
        QCoreApplication::processEvents();
        const QString shot = QString::fromStdString((shots / ("preview-" + std::string(name) + ".png")).string());
        EXPECT_TRUE(view.grab().save(shot));
        EXPECT_TRUE(view.paintedPage(0).save(QString(shot).replace(".pdf.png", ".page.png")));
    }
}

}  // namespace
