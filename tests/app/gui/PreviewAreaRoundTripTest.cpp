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
#include "app/areas/AreaTemplate.h"
#include "app/gui/Localized.h"

using namespace guitest;
using namespace previewtest;

namespace {

// How long a check waits for the real runner.
constexpr int kRunWaitMs = 60000;

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

fs::path ProgramBeside(const char* name) { return fs::read_symlink("/proc/self/exe").parent_path() / name; }

// The first table of a Word document, row by row: each cell as its text,
// with "*N" after it when it spans N grid columns.
std::vector<std::vector<std::string>> TableCells(const fs::path& docx) {
    std::string xml;
    if (dvtest::RunCommand("unzip -p " + Quoted(docx) + " word/document.xml", &xml) != 0) return {};
    const size_t table = xml.find("<w:tbl>");
    if (table == std::string::npos) return {};
    const std::string body = xml.substr(table, xml.find("</w:tbl>", table) - table);
    std::vector<std::vector<std::string>> rows;
    const std::regex row("<w:tr[ >][\\s\\S]*?</w:tr>"), cell("<w:tc>[\\s\\S]*?</w:tc>"),
        span("<w:gridSpan w:val=\"([0-9]+)\""), word("<w:t(?: [^>]*)?>([^<]*)</w:t>");
    const std::sregex_iterator end;
    for (std::sregex_iterator r(body.begin(), body.end(), row); r != end; ++r) {
        const std::string rowXml = r->str();
        std::vector<std::string> cells;
        for (std::sregex_iterator c(rowXml.begin(), rowXml.end(), cell); c != end; ++c) {
            const std::string cellXml = c->str();
            std::string text;
            for (std::sregex_iterator w(cellXml.begin(), cellXml.end(), word); w != end; ++w) text += (*w)[1];
            std::smatch m;
            if (std::regex_search(cellXml, m, span) && m[1] != "1") text += "*" + m[1].str();
            cells.push_back(text);
        }
        rows.push_back(cells);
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

namespace {

// Merging the first two cells of the ruled table: the window converts them as
// one cell, a template saved now converts them as one cell on the command
// line, and the preview paints no rule through the merged cell.
// The same on a page with /Rotate 90 whose content is drawn turned back, so
// that it is shown as the upright page is: areas are drawn on the page as
// shown, and every reader finds the same cells under them.
void MergedCellsAreOneCellInEveryReader(const std::string& fixture) {
    ASSERT_TRUE(dvtest::Installed("unzip"));
    Editing e;
    ASSERT_TRUE(e.open(fixture));
    const std::string output = fs::path(fixture).replace_extension(".docx").string();
    CGrid* grid = e.drawRuledTable();
    ASSERT_NE(grid, nullptr);
    // Cells (1, 1) and (1, 2).
    e.drag(CPoint(150, 175), CPoint(250, 175));
    ASSERT_TRUE(e.view->canMergeCells());
    e.view->clickMergeCells();
    ASSERT_EQ(e.view->selectedCellInfo().m_vecLogicCells.size(), 1u);
    // The words of the two cells run together in the one cell.
    const std::vector<std::vector<std::string>> expected = {{"alphabravo*2", "charlie", "delta"},
                                                            {"echo", "foxtrot", "golf", "hotel"},
                                                            {"india", "juliet", "kilo", "lima"}};

    // The window's own run.
    e.window->clickConvert();
    ASSERT_TRUE(WaitIdle(e.window));
    const fs::path windowOutput = e.user.outputFolder() / output;
    ASSERT_TRUE(fs::exists(windowOutput));
    EXPECT_EQ(TableCells(windowOutput), expected) << "the window's conversion";

    // Save Area Template -> Current Page, then the command line with it.
    const fs::path saved = e.user.scratch() / "merged.vnsp";
    e.window->clickSaveSingleArea(1);
    ASSERT_TRUE(ChooseInPanel(e.window, "SaveAreaPanel", saved));
    ASSERT_TRUE(fs::exists(saved));
    const fs::path cli = e.user.scratch() / "cli";
    fs::create_directories(cli);
    ASSERT_EQ(dvtest::RunCommand(Quoted(ProgramBeside("docuvane")) + " convert --quiet --to docx --areas " +
                                 Quoted(saved) + " --out " + Quoted(cli) + " " +
                                 Quoted(e.user.scratch() / "in" / fixture)),
              0);
    EXPECT_EQ(TableCells(cli / output), expected) << "the saved template's conversion";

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
    if (const char* keep = std::getenv("DV_SHOTS"))
        painted.save(QString::fromLocal8Bit(keep) + "/merged-" + QString::fromStdString(fixture) + ".png");

    // Load Area Template -> Current Page in a fresh window: the same cell, in
    // its table and in its run.
    Editing again;
    ASSERT_TRUE(again.open(fixture));
    again.window->clickLoadSingleArea(1);
    ASSERT_TRUE(ChooseInPanel(again.window, "LoadAreaPanel", saved));
    ASSERT_EQ(again.areas().size(), 1u);
    const CGrid* loaded = again.areas().front();
    ASSERT_NE(loaded->m_pLogicTable, nullptr);
    EXPECT_EQ(loaded->m_pLogicTable->m_vecLogicCells.size(), 11u);
    again.window->clickConvert();
    ASSERT_TRUE(WaitIdle(again.window));
    EXPECT_EQ(TableCells(again.user.outputFolder() / output), expected) << "the loaded template's run";
}

}  // namespace

TEST(AreaRoundTrip, MergedCellsAreOneCellInEveryReader) { MergedCellsAreOneCellInEveryReader("ruled_table.pdf"); }

// An area on a page with /Rotate 90.
TEST(AreaRoundTrip, MergedCellsOnATurnedPageAreOneCellInEveryReader) {
    MergedCellsAreOneCellInEveryReader("ruled_table_turned.pdf");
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

// An image area drawn over the table of a page with /Rotate 90 gives a
// picture of what the area shows: as wide and high as drawn, upright (its
// long side across), and holding the table's rules.
TEST(AreaRoundTrip, ImageAreaOnATurnedPageIsThePictureShown) {
    ASSERT_TRUE(dvtest::Installed("unzip"));
    for (const char* fixture : {"ruled_table.pdf", "ruled_table_turned.pdf"}) {
        SCOPED_TRACE(fixture);
        Editing e;
        ASSERT_TRUE(e.open(fixture));
        e.view->clickDrawImage();
        e.drag(CPoint(kColumnEdges.front(), kRowEdges.front()), CPoint(kColumnEdges.back(), kRowEdges.back()));
        ASSERT_EQ(e.areas().size(), 1u);
        e.window->clickConvert();
        ASSERT_TRUE(WaitIdle(e.window));
        const fs::path docx = e.user.outputFolder() / fs::path(fixture).replace_extension(".docx");
        std::string xml;
        ASSERT_EQ(dvtest::RunCommand("unzip -p " + Quoted(docx) + " word/document.xml", &xml), 0);
        // The picture's shape is the one holding the image data.
        const size_t data = xml.find("<v:imagedata");
        ASSERT_NE(data, std::string::npos);
        const size_t shape = xml.rfind("<v:shape ", data);
        ASSERT_NE(shape, std::string::npos);
        const std::string style = xml.substr(shape, data - shape);
        std::smatch size;
        ASSERT_TRUE(std::regex_search(style, size, std::regex("width:([0-9.]+)pt;height:([0-9.]+)pt"))) << style;
        EXPECT_NEAR(std::stod(size[1]), kColumnEdges.back() - kColumnEdges.front(), 2);
        EXPECT_NEAR(std::stod(size[2]), kRowEdges.back() - kRowEdges.front(), 2);
        const fs::path media = e.user.scratch() / "media";
        ASSERT_EQ(dvtest::RunCommand("unzip -o -q -d " + Quoted(media) + " " + Quoted(docx) + " 'word/media/*'"), 0);
        QImage picture;
        for (const auto& entry : fs::recursive_directory_iterator(media / "word" / "media"))
            if (entry.is_regular_file()) picture.load(Q(entry.path()));
        ASSERT_FALSE(picture.isNull());
        EXPECT_GT(picture.width(), picture.height());
        // The inner column rule at x 200 runs down the picture, a quarter across.
        const int x = picture.width() / 4;
        int dark = 0;
        for (int y = picture.height() / 10; y < picture.height() * 9 / 10; ++y) {
            int darkest = 255;
            for (int dx = -2; dx <= 2; ++dx) darkest = std::min(darkest, qGray(picture.pixel(x + dx, y)));
            dark += darkest < 128 ? 1 : 0;
        }
        EXPECT_GT(dark, picture.height() * 7 / 10);
        if (const char* keep = std::getenv("DV_SHOTS"))
            picture.save(QString::fromLocal8Bit(keep) + "/image-area-" + QString::fromLatin1(fixture) + ".png");
    }
}

// ---- the template panels ------------------------------------------------------------------------

namespace {

// Presses Escape in the panel the window shows.
bool CancelPanel(MainWndCtrl* window, const char* name) {
    auto* panel = qobject_cast<QFileDialog*>(OpenSheet(window));
    if (!panel || panel->objectName() != QString::fromLatin1(name)) return false;
    QTest::keyClick(panel, Qt::Key_Escape);
    Settle();
    return true;
}

}  // namespace

// The save panels: one page's or every page's extension, the file's own name
// offered, the extension added to a name typed without it; a cancel writes
// nothing; a place that cannot be written gets the cannot-write notice.
TEST(AreaTemplatePanels, SavePanelsWriteWhereChosenOrSayWhyNot) {
    struct PanelCase {
        const char* name;
        long page;  // -1: every page
        const char* extension;
    };
    for (const PanelCase& item : {PanelCase{"current page", 1, "vnsp"}, PanelCase{"all pages", -1, "vnap"}}) {
        SCOPED_TRACE(item.name);
        Editing e;
        ASSERT_TRUE(e.open("ruled_table.pdf"));
        ASSERT_NE(e.drawRuledTable(), nullptr);
        auto save = [&] {
            if (item.page >= 1) e.window->clickSaveSingleArea(item.page);
            else e.window->clickSaveAllArea();
        };
        save();
        auto* panel = qobject_cast<QFileDialog*>(OpenSheet(e.window));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->objectName(), QStringLiteral("SaveAreaPanel"));
        EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(panel->defaultSuffix(), QString::fromLatin1(item.extension));
        EXPECT_TRUE(panel->nameFilters().join(' ').contains(QStringLiteral("*.") + item.extension));
        auto* field = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), QStringLiteral("ruled_table"));

        ASSERT_TRUE(CancelPanel(e.window, "SaveAreaPanel"));
        EXPECT_EQ(OpenSheet(e.window), nullptr);

        save();
        const fs::path chosen = e.user.scratch() / "mine";
        ASSERT_TRUE(ChooseInPanel(e.window, "SaveAreaPanel", chosen));
        const fs::path written = fs::path(chosen.string() + "." + item.extension);
        ASSERT_TRUE(fs::is_regular_file(written));
        dvareas::TemplateDoc doc;
        EXPECT_EQ(dvareas::ReadTemplateFile(written.string(), doc), dvareas::TemplateRead::Read);
        EXPECT_EQ(OpenSheet(e.window), nullptr);

        // A folder that is not there (gone since the panel showed it):
        // nothing is written, the notice says so.
        save();
        const fs::path gone = e.user.scratch() / "gone";
        ASSERT_TRUE(ChooseInPanel(e.window, "SaveAreaPanel", gone / "t"));
        QMessageBox* notice = OpenAlert(e.window);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->objectName(), QStringLiteral("CannotWriteArea"));
        EXPECT_EQ(notice->text(), Localized("csNotice"));
        EXPECT_EQ(notice->informativeText(), Localized("tipCannotWrite"));
        PressAlertButton(notice, Localized("OK"));
        EXPECT_EQ(OpenSheet(e.window), nullptr);
        EXPECT_FALSE(fs::exists(gone));
    }
}

// The open panels: one existing file of the page's or every page's
// extension; a cancel or a file that is no template changes no area.
TEST(AreaTemplatePanels, OpenPanelsTakeOnlyATemplate) {
    Editing e;
    ASSERT_TRUE(e.open("ruled_table.pdf"));
    CGrid* grid = e.drawRuledTable();
    ASSERT_NE(grid, nullptr);
    const size_t cells = grid->m_pLogicTable->m_vecLogicCells.size();
    for (long page : {1L, -1L}) {
        SCOPED_TRACE(page);
        auto load = [&] {
            if (page >= 1) e.window->clickLoadSingleArea(page);
            else e.window->clickLoadAllArea();
        };
        load();
        auto* panel = qobject_cast<QFileDialog*>(OpenSheet(e.window));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->objectName(), QStringLiteral("LoadAreaPanel"));
        EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFile);
        EXPECT_TRUE(panel->testOption(QFileDialog::DontResolveSymlinks));
        EXPECT_TRUE(panel->nameFilters().join(' ').contains(page >= 1 ? "*.vnsp" : "*.vnap"));
        ASSERT_TRUE(CancelPanel(e.window, "LoadAreaPanel"));
        ASSERT_EQ(e.areas().size(), 1u);
        EXPECT_EQ(e.areas().front(), grid);

        const fs::path notTemplate = e.user.scratch() / (page >= 1 ? "plain.vnsp" : "plain.vnap");
        dvtest::WriteFile(notTemplate, "not a template");
        load();
        ASSERT_TRUE(ChooseInPanel(e.window, "LoadAreaPanel", notTemplate));
        EXPECT_EQ(OpenSheet(e.window), nullptr);
        ASSERT_EQ(e.areas().size(), 1u);
        EXPECT_EQ(e.areas().front(), grid);
        EXPECT_EQ(grid->m_pLogicTable->m_vecLogicCells.size(), cells);
    }
}
