// What a user edits in a table area is what every reader of the area gets:
// the window's own conversion, a template saved from the window and
// converted by the command line, and the preview's painting.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <algorithm>
#include <cstdlib>
#include <regex>

#include "PreviewEditingSupport.h"
#include "app/gui/FileListModel.h"
#include "app/gui/Localized.h"

using namespace guitest;
using namespace previewtest;

namespace {

// How long a check waits for the real runner.
constexpr int kRunWaitMs = 60000;

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

fs::path ProgramBeside(const char* name) { return fs::read_symlink("/proc/self/exe").parent_path() / name; }

// The gridSpan values of the first table of a Word document, row by row
// ("1" for a cell without one).
std::vector<std::vector<int>> CellSpans(const fs::path& docx) {
    std::string xml;
    if (dvtest::RunCommand("unzip -p " + Quoted(docx) + " word/document.xml", &xml) != 0) return {};
    const size_t table = xml.find("<w:tbl>");
    if (table == std::string::npos) return {};
    const std::string body = xml.substr(table, xml.find("</w:tbl>", table) - table);
    std::vector<std::vector<int>> rows;
    const std::regex row("<w:tr[ >][\\s\\S]*?</w:tr>"), cell("<w:tc>[\\s\\S]*?</w:tc>"),
        span("<w:gridSpan w:val=\"([0-9]+)\"");
    for (std::sregex_iterator r(body.begin(), body.end(), row), end; r != end; ++r) {
        const std::string text = r->str();
        std::vector<int> spans;
        for (std::sregex_iterator c(text.begin(), text.end(), cell); c != end; ++c) {
            std::smatch m;
            const std::string cellText = c->str();
            spans.push_back(std::regex_search(cellText, m, span) ? std::stoi(m[1]) : 1);
        }
        rows.push_back(spans);
    }
    return rows;
}

bool WaitIdle(MainWndCtrl* window) {
    return QTest::qWaitFor([window] { return !window->isConverting(); }, kRunWaitMs);
}

// Types the path into the file panel the window shows and presses Return.
bool ChooseInPanel(MainWndCtrl* window, const char* name, const fs::path& path) {
    auto* panel = qobject_cast<QFileDialog*>(OpenSheet(window));
    if (!panel || panel->objectName() != QString::fromLatin1(name)) return false;
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!field) return false;
    field->setText(Q(path));
    QTest::keyClick(field, Qt::Key_Return);
    Settle();
    return true;
}

// A pixel of the preview's opaque blue ruling colour, whether over the page's
// black rule or smoothed over white: blue well above red and green. The
// area's fill, its faint edge line and the page's own rule are nearly grey.
constexpr int kRulingBlueLead = 100;
bool RulingBlue(QRgb pixel) { return qBlue(pixel) - std::max(qRed(pixel), qGreen(pixel)) > kRulingBlueLead; }

// The share of ruling-blue pixels along a vertical run of the painted page,
// one pixel either side across the run.
double RulingShare(const QImage& image, int x, int top, int bottom) {
    int ruled = 0, total = 0;
    for (int y = top; y <= bottom; ++y, ++total) {
        bool any = false;
        for (int across = -1; across <= 1; ++across)
            if (image.rect().contains(x + across, y)) any |= RulingBlue(image.pixel(x + across, y));
        ruled += any ? 1 : 0;
    }
    return total ? static_cast<double>(ruled) / total : 0.0;
}

}  // namespace

// Merging the first two cells of the ruled table: the window converts them as
// one cell, a template saved now converts them as one cell on the command
// line, and the preview paints no rule through the merged cell.
TEST(AreaRoundTrip, MergedCellsAreOneCellInEveryReader) {
    Editing e;
    ASSERT_TRUE(e.open("ruled_table.pdf"));
    CGrid* grid = e.drawRuledTable();
    ASSERT_NE(grid, nullptr);
    // Cells (1, 1) and (1, 2).
    e.drag(CPoint(150, 175), CPoint(250, 175));
    ASSERT_TRUE(e.view->canMergeCells());
    e.view->clickMergeCells();
    ASSERT_EQ(e.view->selectedCellInfo().m_vecLogicCells.size(), 1u);
    const std::vector<std::vector<int>> expected = {{2, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};

    // The window's own run.
    e.window->clickConvert();
    ASSERT_TRUE(WaitIdle(e.window));
    const fs::path windowOutput = e.user.outputFolder() / "ruled_table.docx";
    ASSERT_TRUE(fs::exists(windowOutput));
    EXPECT_EQ(CellSpans(windowOutput), expected) << "the window's conversion";

    // Save Area Template -> Current Page, then the command line with it.
    const fs::path saved = e.user.scratch() / "merged.vnsp";
    e.window->clickSaveSingleArea(1);
    ASSERT_TRUE(ChooseInPanel(e.window, "SaveAreaPanel", saved));
    ASSERT_TRUE(fs::exists(saved));
    const fs::path cli = e.user.scratch() / "cli";
    fs::create_directories(cli);
    ASSERT_EQ(dvtest::RunCommand(Quoted(ProgramBeside("docuvane")) + " convert --quiet --to docx --areas " +
                                 Quoted(saved) + " --out " + Quoted(cli) + " " +
                                 Quoted(e.user.scratch() / "in" / "ruled_table.pdf")),
              0);
    EXPECT_EQ(CellSpans(cli / "ruled_table.docx"), expected) << "the saved template's conversion";

    // The preview: the rule at x 200 is painted in rows 2 and 3 only.
    // A click off the table clears the cell selection, which would tint the rules.
    e.press(CPoint(50, 50));
    e.release(CPoint(50, 50));
    const QImage painted = e.view->paintedPage(0);
    const QPointF origin = e.view->pageRectInView(0).topLeft();
    auto at = [&](CPoint p) { return (e.at(p) - origin).toPoint(); };
    const int x = at(CPoint(200, 0)).x();
    EXPECT_LT(RulingShare(painted, x, at(CPoint(0, 155)).y(), at(CPoint(0, 195)).y()), 0.1) << "merged row";
    EXPECT_GT(RulingShare(painted, x, at(CPoint(0, 205)).y(), at(CPoint(0, 295)).y()), 0.9) << "rows 2 and 3";
    if (const char* keep = std::getenv("DV_SHOTS")) painted.save(QString::fromLocal8Bit(keep) + "/merged-cells.png");

    // Load Area Template -> Current Page in a fresh window: the same cell, in
    // its table and in its run.
    Editing again;
    ASSERT_TRUE(again.open("ruled_table.pdf"));
    again.window->clickLoadSingleArea(1);
    ASSERT_TRUE(ChooseInPanel(again.window, "LoadAreaPanel", saved));
    ASSERT_EQ(again.areas().size(), 1u);
    const CGrid* loaded = again.areas().front();
    ASSERT_NE(loaded->m_pLogicTable, nullptr);
    EXPECT_EQ(loaded->m_pLogicTable->m_vecLogicCells.size(), 11u);
    again.window->clickConvert();
    ASSERT_TRUE(WaitIdle(again.window));
    EXPECT_EQ(CellSpans(again.user.outputFolder() / "ruled_table.docx"), expected) << "the loaded template's run";
}

// A column edge dragged to a new place is painted ruled there, from the
// table's top to its foot, and nothing is left ruled at its old place.
TEST(AreaRoundTrip, DraggedEdgeIsPaintedRuledWhereItWasDropped) {
    Editing e;
    ASSERT_TRUE(e.open("ruled_table.pdf"));
    CGrid* grid = e.drawRuledTable();
    ASSERT_NE(grid, nullptr);
    e.drag(CPoint(200, 225), CPoint(230, 240));
    ExpectEdges(ColumnEdges(grid), {100, 230, 300, 400, 500}, "columns");
    e.press(CPoint(50, 50));
    e.release(CPoint(50, 50));
    const QImage painted = e.view->paintedPage(0);
    const QPointF origin = e.view->pageRectInView(0).topLeft();
    auto at = [&](CPoint p) { return (e.at(p) - origin).toPoint(); };
    const int top = at(CPoint(0, 155)).y(), bottom = at(CPoint(0, 295)).y();
    EXPECT_GT(RulingShare(painted, at(CPoint(230, 0)).x(), top, bottom), 0.9) << "the new place";
    EXPECT_LT(RulingShare(painted, at(CPoint(200, 0)).x(), top, bottom), 0.1) << "the old place";
    if (const char* keep = std::getenv("DV_SHOTS")) painted.save(QString::fromLocal8Bit(keep) + "/dragged-edge.png");
}

// Each way of analysing a drawn area leaves rules whose painted and stored
// box is the extent the table is built from.
TEST(AreaRoundTrip, EveryAnalysisLeavesRuleBoxesOnTheirExtents) {
    using Analysis = void (MainWndCtrl::*)(CGrid*);
    const std::pair<const char*, Analysis> analyses[] = {
        {"by border", &MainWndCtrl::clickAnalyzeTableSelectedAuto},
        {"by data", &MainWndCtrl::clickAnalyzeTableSelectedByData},
        {"by smallest division", &MainWndCtrl::clickAnalyzeTableSelectedMinimunDivide},
    };
    for (const char* fixture : {"ruled_table.pdf", "word_grid.pdf"}) {
        for (const auto& [name, analyse] : analyses) {
            SCOPED_TRACE(std::string(fixture) + " " + name);
            Editing e;
            ASSERT_TRUE(e.open(fixture));
            e.view->clickDrawTable();
            e.drag(CPoint(60, 100), CPoint(560, 700));
            ASSERT_FALSE(e.areas().empty());
            CGrid* grid = e.areas().back();
            (e.window->*analyse)(grid);
            ASSERT_NE(grid->m_pLogicTable, nullptr);
            size_t rules = 0;
            for (const auto* list : {&grid->m_lstHoriLines, &grid->m_lstVertLines})
                for (const nsPDFData::CLineObject* rule : *list) {
                    ++rules;
                    const nsPDFData::CLayout& box = rule->m_layout;
                    const nsPDFData::CLayout& extent = rule->m_tableLine.m_ruleLayout;
                    EXPECT_TRUE(box.pos.x == extent.pos.x && box.pos.y == extent.pos.y &&
                                box.siz.sx == extent.siz.sx && box.siz.sy == extent.siz.sy)
                        << box.pos.x << "," << box.pos.y << " " << box.siz.sx << "x" << box.siz.sy << " against "
                        << extent.pos.x << "," << extent.pos.y << " " << extent.siz.sx << "x" << extent.siz.sy;
                }
            EXPECT_GE(rules, 4u);
        }
    }
}
