// The preview's tool buttons, its context menu and the actions behind them.
// Most actions forward to the window's area operations; each drops the area
// pointers the operation may free or rebuild before it runs.
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

#include "Common/BaseData/PDFPageData.h"
#include "app/gui/CyclePDFView.h"
#include "app/gui/Localized.h"
#include "app/gui/MainWndCtrl.h"
#include "app/gui/SkinnedControls.h"

using nsPDFData::CGrid;

namespace {

// Height of the tool bar above the pages, and the gap between its buttons.
constexpr int kToolBarHeight = 30;
constexpr int kToolSpacing = 4;
// Size the buttons keep when their pictures are missing, so they stay reachable.
constexpr int kToolFallbackSide = 24;
// Hot spot of the disappearing-line cursor: the middle of its 16-pixel picture.
constexpr int kCursorHotSpot = 8;

// The key serves twice: it is looked up for the visible text and kept as the object name, so an
// item can be found whatever the language. The returned action lets the caller chain Mark or
// setShortcut.
QAction* AddItem(QMenu* menu, const char* key, std::function<void()> action, bool enabled = true) {
    QAction* item = menu->addAction(Localized(key));
    item->setObjectName(QString::fromLatin1(key));
    item->setEnabled(enabled);
    // The menu is the connection's context, so the connection ends with the menu. The wrapper also
    // drops the checked flag that triggered carries, since the actions take no argument.
    QObject::connect(item, &QAction::triggered, menu, [action = std::move(action)] { action(); });
    return item;
}

// The submenu belongs to its parent menu. Both it and the action that stands for it in the parent
// carry the key as name, so either can be looked up.
QMenu* AddSubmenu(QMenu* menu, const char* key) {
    QMenu* sub = menu->addMenu(Localized(key));
    sub->setObjectName(QString::fromLatin1(key));
    sub->menuAction()->setObjectName(QString::fromLatin1(key));
    return sub;
}

// The mark is a snapshot taken while the menu is built. An action shows a check state only when it
// is checkable, hence the order.
void Mark(QAction* item, bool checked) {
    item->setCheckable(true);
    item->setChecked(checked);
}

}  // namespace

// Makes the bar and its buttons with plain fallback looks. It has to run before setUpTools,
// setUseOCR, enableTools and setShowGridWithoutModify, which use the button pointers without a
// null check.
void CyclePDFView::buildTools() {
    m_toolBar = new QWidget(this);
    m_toolBar->setObjectName(QStringLiteral("PreviewTools"));
    auto* row = new QHBoxLayout(m_toolBar);
    row->setContentsMargins(kToolSpacing, 2, kToolSpacing, 2);
    row->setSpacing(kToolSpacing);
    // Fills the member passed by reference and appends the button to the row, so the order of the
    // calls below is the order on screen. This variant makes the CustomButton kind, whose selected
    // state chooseTool switches.
    auto tool = [&](CustomButton*& button, const char* name, void (CyclePDFView::*action)()) {
        button = new CustomButton(m_toolBar);
        button->setObjectName(QString::fromLatin1(name));
        row->addWidget(button);
        connect(button, &CycleButton::clicked, this, action);
    };
    // The same steps for buttons that run an action once and have no selected state to keep.
    auto plain = [&](CycleButton*& button, const char* name, void (CyclePDFView::*action)()) {
        button = new CycleButton(m_toolBar);
        button->setObjectName(QString::fromLatin1(name));
        row->addWidget(button);
        connect(button, &CycleButton::clicked, this, action);
    };
    tool(m_btnDrawTable, "draw-table", &CyclePDFView::clickDrawTable);
    tool(m_btnDrawImage, "draw-image", &CyclePDFView::clickDrawImage);
    tool(m_btnAddHoriLine, "add-horiline", &CyclePDFView::clickAddHoriLine);
    tool(m_btnAddVertLine, "add-vertline", &CyclePDFView::clickAddVertLine);
    tool(m_btnDeleteLine, "delete-line", &CyclePDFView::clickDeleteLine);
    plain(m_btnDelete, "remove-frame", &CyclePDFView::clickDeleteGrid);
    plain(m_btnClear, "clear-areas", &CyclePDFView::clickClearGrid);
    plain(m_btnDetectTable, "show-table", &CyclePDFView::clickDetectTableCurrentPage);
    plain(m_btnMergeCells, "merge-cells", &CyclePDFView::clickMergeCells);
    plain(m_btnSplitCells, "split-cells", &CyclePDFView::clickSplitCells);
    plain(m_btnRotateLeft, "rotate-left", &CyclePDFView::clickRotateLeft);
    plain(m_btnRotateRight, "rotate-right", &CyclePDFView::clickRotateRight);
    plain(m_btnHelp, "help", &CyclePDFView::clickHelp);
    row->addStretch(1);
    // The search by base class also finds the CustomButton tools. Every button gets a size here,
    // so the bar is usable before setUpTools has loaded a picture.
    for (CycleButton* button : m_toolBar->findChildren<CycleButton*>()) button->setFixedSize(kToolFallbackSide, kToolFallbackSide);
    // Reserves the top strip for the bar; without this margin it would cover the upper 30 pixels
    // of the pages. layoutTools places the bar in that strip.
    setViewportMargins(0, kToolBarHeight, 0, 0);
    // This marks the button alone. The tool in force is m_eDrawGridType, with which setUpTools
    // later brings this button into line.
    m_btnDrawTable->setSelected(true);
    // These four need an existing area or a cell selection, and there is none yet.
    for (CycleButton* button : {m_btnDelete, m_btnClear, m_btnMergeCells, m_btnSplitCells}) button->setEnabled(false);
    // The rotate buttons stay hidden until setUseOCR shows them. The context menu tests the same
    // hidden state before it offers its rotate items.
    m_btnRotateLeft->hide();
    m_btnRotateRight->hide();
    // Until the skin is loaded: a struck line drawn here.
    QPixmap cursor(2 * kCursorHotSpot, 2 * kCursorHotSpot);
    // A new pixmap has undefined content, so it is cleared before anything is drawn on it.
    cursor.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is copied into the cursor; a pixmap
        // should not be handed on while it is still being painted.
        QPainter painter(&cursor);
        painter.setPen(QPen(Qt::black, 3));
        // With a hot spot of 8 the line runs from (1, 8) to (14, 8), which leaves a pixel free at
        // the left and right edges of the 16-pixel picture. The red cross is drawn over its
        // middle.
        painter.drawLine(1, kCursorHotSpot, 2 * kCursorHotSpot - 2, kCursorHotSpot);
        painter.setPen(QPen(Qt::red, 2));
        painter.drawLine(4, 3, 11, 13);
        painter.drawLine(11, 3, 4, 13);
    }
    m_disappearingCursor = QCursor(cursor, kCursorHotSpot, kCursorHotSpot);
}

// The bar is a child of the view and not part of the viewport's layout, so its width has to be set
// by hand. Calls that come before buildTools do nothing.
void CyclePDFView::layoutTools() {
    if (m_toolBar) m_toolBar->setGeometry(0, 0, width(), kToolBarHeight);
}

// Dresses the buttons that buildTools made. The picture name is separate from the button's object
// name, so two buttons can share one picture.
void CyclePDFView::setUpTools(const QString& resourceFolder) {
    struct Skin {
        CycleButton* button;
        const char* image;
        const char* tip;
    };
    const Skin skins[] = {
        {m_btnDrawTable, "draw-table", "preview.menu.drawtable"},
        {m_btnDrawImage, "draw-image", "preview.menu.drawimage"},
        {m_btnAddHoriLine, "add-horiline", "preview.menu.addhoriline"},
        {m_btnAddVertLine, "add-vertline", "preview.menu.addvertline"},
        {m_btnDeleteLine, "delete-line", "preview.menu.removeline"},
        {m_btnDelete, "remove-frame", "preview.menu.removearea"},
        {m_btnDetectTable, "show-table", "preview.menu.showtable"},
        {m_btnMergeCells, "merge-cells", "preview.menu.mergecells"},
        {m_btnSplitCells, "split-cells", "preview.menu.splitcell"},
        {m_btnRotateLeft, "rotate-left", "preview.menu.rotateleft"},
        {m_btnRotateRight, "rotate-right", "preview.menu.rotateright"},
        {m_btnHelp, "help", "menu.help"},
        // The clear button is ours to dress: the remove picture, its own tip.
        {m_btnClear, "remove-frame", "preview.menu.cleararea"},
    };
    for (const Skin& skin : skins) {
        skinButton(resourceFolder, QString::fromLatin1(skin.image), skin.button);
        // A button left without width or height by skinButton gets the fallback size again;
        // otherwise it could be neither seen nor clicked.
        if (skin.button->size().isEmpty()) skin.button->setFixedSize(kToolFallbackSide, kToolFallbackSide);
        skin.button->setToolTip(Localized(skin.tip));
    }
    m_btnDrawTable->setSelected(m_eDrawGridType == dvpreview::kToolDrawTable);
    const QImage cursor = BundleImage(resourceFolder, QStringLiteral("cursor-disappearing"));
    // The hot spot is the picture's middle, in whole pixels: a width of 16 gives 8, and so does
    // 17. If the picture is missing, the cursor drawn in buildTools stays.
    if (!cursor.isNull())
        m_disappearingCursor = QCursor(QPixmap::fromImage(cursor), cursor.width() / 2, cursor.height() / 2);
}

// ---- switches from the window ---------------------------------------------------------------------

void CyclePDFView::setUseOCR(bool use) {
    // Rotation is offered for OCR only. The three buttons that depend on a selection are then
    // worked out again from the present selection.
    m_useOCR = use;
    m_btnRotateLeft->setVisible(use);
    m_btnRotateRight->setVisible(use);
    m_btnDelete->setEnabled(m_pSelectedGrid != nullptr);
    m_btnMergeCells->setEnabled(canMergeCells());
    m_btnSplitCells->setEnabled(canSplitCells());
}

// Enabling deliberately leaves delete, merge and split alone, because they depend on what is
// selected. Disabling turns them off together with the tools.
void CyclePDFView::enableTools(bool enable) {
    m_toolsEnabled = enable;
    // The casts give the braced list a single element type; a mix of CustomButton and CycleButton
    // pointers could not be deduced.
    for (CycleButton* button : {static_cast<CycleButton*>(m_btnDrawImage), static_cast<CycleButton*>(m_btnDrawTable),
                                m_btnDetectTable, m_btnRotateLeft, m_btnRotateRight,
                                static_cast<CycleButton*>(m_btnAddHoriLine), static_cast<CycleButton*>(m_btnAddVertLine),
                                static_cast<CycleButton*>(m_btnDeleteLine)})
        button->setEnabled(enable);
    if (!enable) {
        m_btnDelete->setEnabled(false);
        m_btnMergeCells->setEnabled(false);
        m_btnSplitCells->setEnabled(false);
    }
}

void CyclePDFView::setShowGridWithoutModify(bool show) {
    // A repeated call with the same value must not drop the selection or enable the tools again,
    // so it ends here.
    if (show == m_showGridWithoutModify) return;
    m_showGridWithoutModify = show;
    // The list's elements live as long as this variable, so both branches below can walk through
    // it.
    const std::initializer_list<CycleButton*> tools = {
        m_btnDetectTable, m_btnRotateLeft, m_btnRotateRight, static_cast<CycleButton*>(m_btnDrawTable),
        static_cast<CycleButton*>(m_btnAddHoriLine), static_cast<CycleButton*>(m_btnAddVertLine),
        static_cast<CycleButton*>(m_btnDeleteLine), static_cast<CycleButton*>(m_btnDrawImage)};
    if (show) {
        m_btnDelete->setEnabled(false);
        m_btnMergeCells->setEnabled(false);
        m_btnSplitCells->setEnabled(false);
        for (CycleButton* button : tools) button->setEnabled(false);
        // While this flag is set, menuForEvent returns no menu, so the area actions cannot be
        // reached that way either.
        m_bSuperHandle = true;
        // The selected area, the cell block and the grip position are dropped together, so that
        // nothing from the editing state is left over when editing comes back.
        m_pSelectedGrid = nullptr;
        clearCellSelection();
        m_gridPos = dvpreview::kPosNone;
    } else {
        // Delete, merge and split are not enabled here: the selection was dropped on entry, and
        // they wait for a new one.
        for (CycleButton* button : tools) button->setEnabled(true);
        m_bSuperHandle = false;
    }
    RefreshAllPageRect();
}

// ---- choosing a tool ------------------------------------------------------------------------------

void CyclePDFView::chooseTool(CustomButton* button, int tool) {
    // The five tools exclude each other. Every button is set, not just the new one, so the
    // previous choice loses its mark.
    for (CustomButton* each : {m_btnDrawTable, m_btnDrawImage, m_btnAddHoriLine, m_btnAddVertLine, m_btnDeleteLine})
        each->setSelected(each == button);
    m_eDrawGridType = tool;
}

void CyclePDFView::clickDrawTable() {
    chooseTool(m_btnDrawTable, dvpreview::kToolDrawTable);
    // The line tools do not set a cursor when chosen, so choosing a drawing tool puts the arrow
    // back at once, without waiting for a mouse move.
    m_canvas.setCursor(Qt::ArrowCursor);
}
void CyclePDFView::clickDrawImage() {
    chooseTool(m_btnDrawImage, dvpreview::kToolDrawImage);
    m_canvas.setCursor(Qt::ArrowCursor);
}
void CyclePDFView::clickAddHoriLine() { chooseTool(m_btnAddHoriLine, dvpreview::kToolAddRowLine); }
void CyclePDFView::clickAddVertLine() { chooseTool(m_btnAddVertLine, dvpreview::kToolAddColumnLine); }
void CyclePDFView::clickDeleteLine() {
    chooseTool(m_btnDeleteLine, dvpreview::kToolDeleteLine);
    m_canvas.update();
}

// ---- area actions ---------------------------------------------------------------------------------

void CyclePDFView::clickDeleteGrid() {
    // A local copy is kept because forgetArea drops the view's pointers to this area, while
    // deleteGrid still needs the address.
    CGrid* grid = m_pSelectedGrid;
    if (!grid || !m_delegate) return;
    // The repaint is requested first, while the area still exists and its rectangle can be read.
    RefreshGridRect(*grid);
    forgetArea(grid);
    m_delegate->areaFront().deleteGrid(grid);
    m_pSelectedGrid = nullptr;
    m_gridPos = dvpreview::kPosNone;
    m_btnDelete->setEnabled(false);
}

void CyclePDFView::clickClearGrid() {
    if (!m_delegate) return;
    // The areas' rectangles are marked for repaint while they still exist; after clearGrid there
    // is nothing left to take them from.
    refreshAllGridRect();
    forgetAllAreas();
    m_delegate->areaFront().clearGrid(-1);
    m_canvas.update();
}

void CyclePDFView::clickDetectTableCurrentPage() {
    if (!m_delegate || !m_document) return;
    // The view counts pages from 0 and the window from 1: index 0 is sent as page 1, and the
    // refresh below subtracts the 1 again.
    const int pageNumber = currentPageIndex() + 1;
    // Detection replaces the page's table areas: no pointer may outlive it.
    forgetAllAreas();
    m_delegate->clickDetectTableCurrentPage(pageNumber);
    // The cell selection went with the forgotten pointers, so there is nothing left to merge or
    // split.
    m_btnMergeCells->setEnabled(false);
    m_btnSplitCells->setEnabled(false);
    RefreshPageRect(pageNumber - 1);
    directTest();
}

void CyclePDFView::clickDetectTableAllPages() {
    if (!m_delegate) return;
    // The pointers are dropped before the window starts, since detection can replace areas on any
    // page. Unlike the version for one page, this one requests no repaint itself.
    forgetAllAreas();
    m_delegate->clickDetectTableAllPages();
}

void CyclePDFView::clickMergeCells() {
    // This is a reference to the view's own selection, so the GetSelectedCells call below updates
    // that selection in place.
    nsPDFData::CSelectedCellInfo& cells = m_selectedCellInfo;
    CGrid* grid = cells.m_pGrid;
    if (!grid || !m_delegate) return;
    // A merge needs at least two cells. Rows 2 to 2 with columns 1 to 3 qualify because 1 < 3;
    // rows 2 to 2 with columns 1 to 1 are a single cell and end the action.
    const bool spans = cells.m_startUnitCell.m_iRowNum < cells.m_endUnitCell.m_iRowNum ||
                       cells.m_startUnitCell.m_iColNum < cells.m_endUnitCell.m_iColNum;
    if (!spans) return;
    dvareas::CAreaFront& front = m_delegate->areaFront();
    // The order matters: the merge changes the area's cell data, the rebuild makes the table from
    // it, and only then can the selection be read from the new table.
    front.MergeSelectedCells(grid, &cells);
    m_delegate->rebuildTable(grid);
    front.GetSelectedCells(grid, &cells);
    RefreshGridRect(*grid);
    // The block is now one merged cell, so splitting may become possible, while merging it again
    // makes no sense.
    if (canSplitCells()) m_btnSplitCells->setEnabled(true);
    m_btnMergeCells->setEnabled(false);
    modifyCheck();
}

void CyclePDFView::clickSplitCells() {
    nsPDFData::CSelectedCellInfo& cells = m_selectedCellInfo;
    CGrid* grid = cells.m_pGrid;
    if (!grid || !m_delegate) return;
    dvareas::CAreaFront& front = m_delegate->areaFront();
    front.SplitSelectedCells(grid, &cells);
    m_delegate->rebuildTable(grid);
    // The rebuild may merge edges that lay close together, so the block's
    // cell numbers can point past the edges the table now has: they are
    // brought within them, and without a table there is no selection.
    const nsPDFData::CLogicTable* table = grid->m_pLogicTable;
    // A cell lies between two edges, so an axis with fewer than two edges has none. This test also
    // keeps the clamp below valid, as its upper limit is then at least 1.
    if (!table || table->m_vecRowPos.size() < 2 || table->m_vecColPos.size() < 2) {
        clearCellSelection();
        RefreshGridRect(*grid);
        m_btnSplitCells->setEnabled(false);
        m_btnMergeCells->setEnabled(false);
        modifyCheck();
        return;
    }
    const std::vector<float>& rows = table->m_vecRowPos;
    const std::vector<float>& columns = table->m_vecColPos;
    // Cell numbers start at 1, and n edges enclose n - 1 cells. With 5 edges, number 6 becomes 4,
    // 0 becomes 1 and 3 stays.
    auto clampCell = [](int number, size_t edges) { return std::clamp(number, 1, static_cast<int>(edges) - 1); };
    const int startRow = clampCell(cells.m_startUnitCell.m_iRowNum, rows.size());
    const int startColumn = clampCell(cells.m_startUnitCell.m_iColNum, columns.size());
    const int endRow = clampCell(cells.m_endUnitCell.m_iRowNum, rows.size());
    const int endColumn = clampCell(cells.m_endUnitCell.m_iColNum, columns.size());
    // Just inside the block's corners, past the reach that snaps to an edge.
    constexpr float kInside = 3.5f;
    constexpr double kNudge = 0.1;
    // Cell number k lies between edges k - 1 and k. With column edges 0, 50 and 120 and a block
    // from column 1 to 2, startX is 0 + 3.5 = 3.5 and endX is 120 - 3.5 = 116.5.
    const float startX = columns[static_cast<size_t>(startColumn - 1)] + kInside;
    const float startY = rows[static_cast<size_t>(startRow - 1)] + kInside;
    const float endX = columns[static_cast<size_t>(endColumn)] - kInside;
    const float endY = rows[static_cast<size_t>(endRow)] - kInside;
    // The nudge moves both points a little further inward, so 3.5 becomes 3.6 and 116.5 becomes
    // 116.4.
    cells.m_ptStart = nsPDFData::CPoint(static_cast<float>(startX + kNudge), static_cast<float>(startY + kNudge));
    cells.m_ptEnd = nsPDFData::CPoint(static_cast<float>(endX - kNudge), static_cast<float>(endY - kNudge));
    // The block is found afresh from the two corner points, which replaces the old cell numbers
    // with those of the rebuilt table.
    front.GetSelectedCells(grid, &cells);
    RefreshGridRect(*grid);
    if (canMergeCells()) m_btnMergeCells->setEnabled(true);
    m_btnSplitCells->setEnabled(false);
    modifyCheck();
}

// ---- rotation for OCR and zoom -----------------------------------------------------------------

void CyclePDFView::rotateCurrentPage(int step) {
    // An empty page list is ruled out before the index is used on m_pages.
    if (!m_delegate || m_pages.empty()) return;
    const int index = currentPageIndex();
    // Keeps the angle within 0 to 359. One correction is enough because a step is a quarter turn:
    // 270 + 90 = 360 becomes 0, and 0 - 90 becomes 270.
    auto turned = [step](int rotation) {
        int next = rotation + step;
        if (next < 0) next += 360;
        if (next > 359) next -= 360;
        return next;
    };
    ShownPage& page = m_pages[static_cast<size_t>(index)];
    page.shownRotation = turned(page.shownRotation);
    // The extra rotation is turned on its own and not copied from the shown one, as the two can
    // differ. It goes to the area data and to the page, which must agree.
    const int extra = turned(extraRotationOf(index + 1));
    m_delegate->areaFront().setPageImageRotation(index + 1, extra);
    page.extraRotation = extra;
    // The page's cached pictures show the old rotation. Pictures of other pages stay valid and are
    // kept.
    m_images.remove_if([index](const CachedImage& image) { return image.pageIndex == index; });
    zoomOut();
    setAutoScales(true);
    // A quarter turn swaps the page's width and height, so the pages are laid out again once the
    // rotation values are set.
    reLayoutPages();
    m_canvas.update();
}

void CyclePDFView::clickRotateLeft() { rotateCurrentPage(-90); }
void CyclePDFView::clickRotateRight() { rotateCurrentPage(90); }

void CyclePDFView::followZoomButtons() {
    // The window's zoom buttons follow the scale through its signal.
    emit scaleChanged();
}

void CyclePDFView::clickZoomin() {
    zoomIn();
    followZoomButtons();
}
void CyclePDFView::clickZoomout() {
    zoomOut();
    followZoomButtons();
}
void CyclePDFView::clickActualSize() {
    // Auto scaling is switched off before the fixed scale is set, since the two exclude each
    // other.
    m_autoScales = false;
    setScaleFactor(1.0);
    followZoomButtons();
}
void CyclePDFView::clickAutoscale() {
    setAutoScales(true);
    followZoomButtons();
}

void CyclePDFView::clickHelp() {
    if (m_delegate) m_delegate->clickHelp();
}

// ---- the context menu -----------------------------------------------------------------------------

std::unique_ptr<QMenu> CyclePDFView::menuForEvent(QPointF canvasPoint) {
    // Settles the selection under the pointer first and builds the menu afterwards, because most
    // enabled states are read from the buttons that this selection has just updated. The caller
    // owns the result, which is null when there is no menu to show.
    m_bMouseDraged = false;
    if (m_bSuperHandle || !m_delegate) return nullptr;
    setFocus(Qt::PopupFocusReason);
    const EventPoint point = pointOf(canvasPoint);
    if (point.pageIndex < 0) return nullptr;
    const int pageNumber = point.pageIndex + 1;
    // Remembered in a member because the row and column items use it later, when one of them is
    // chosen.
    m_iMouseRightBtnDownPageNumber = pageNumber;
    dvareas::CAreaFront& front = m_delegate->areaFront();
    CGrid* hit = mouseOnObject(point.page, pageNumber);
    bool rowFound = false, columnFound = false;
    if (hit) {
        // The merge and split states belonged to the area selected before, so they do not carry
        // over to the new one.
        if (m_pSelectedGrid && m_pSelectedGrid != hit) {
            RefreshGridRect(*m_pSelectedGrid);
            m_btnMergeCells->setEnabled(false);
            m_btnSplitCells->setEnabled(false);
        }
        m_pSelectedGrid = hit;
        RefreshGridRect(*hit);
        // Only a table area has lines to edit; for any other kind the pointer is cleared.
        m_pEditLineGrid = hit->m_gridType == dvareas::kTableArea ? hit : nullptr;
        m_btnDelete->setEnabled(true);
        const int extra = extraRotationOf(pageNumber);
        const nsPDFData::CLogicTable* table = hit->m_pLogicTable;
        // At 0 and 180 degrees a row line still runs across the screen. At 90 and 270 rows and
        // columns trade places, so no line is looked up and both apply items stay disabled.
        if ((extra == 0 || extra == 180) && table) {
            const nsPDFData::CPoint area = transformPointToPage(point.page, hit->m_pageNum);
            const int row = front.GetHorilizeRowPos(hit, area);
            // Only inner lines count, not the table's borders. With 4 row edges, indexes 1 and 2
            // pass, while 0 fails the first test and 3 fails the second, as 3 + 1 is not below 4.
            if (row > 0 && static_cast<size_t>(row) + 1 < table->m_vecRowPos.size()) {
                m_fRowPos = table->m_vecRowPos[static_cast<size_t>(row)] - table->m_vecRowPos[0];
                rowFound = true;
            }
            const int column = front.GetVerticalColPos(hit, area);
            if (column > 0 && static_cast<size_t>(column) + 1 < table->m_vecColPos.size()) {
                m_fColumnPos = table->m_vecColPos[static_cast<size_t>(column)] - table->m_vecColPos[0];
                columnFound = true;
            }
        }
    } else {
        // A click beside the areas clears the selection, and the buttons that depend on it follow.
        // The old area is repainted before its pointer is dropped.
        clearCellSelection();
        m_pEditLineGrid = nullptr;
        if (m_pSelectedGrid) {
            RefreshGridRect(*m_pSelectedGrid);
            m_pSelectedGrid = nullptr;
        }
        m_btnMergeCells->setEnabled(false);
        m_btnSplitCells->setEnabled(false);
        m_btnDelete->setEnabled(false);
    }

    // The menu has the view as parent and is also held by the pointer. That works because a child
    // that is deleted first takes itself off its parent's list.
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("PreviewMenu"));
    QMenu* m = menu.get();
    MainWndCtrl* d = m_delegate;
    // Delete was set just above according to whether an area was hit, so its state tells whether
    // the items for a selected area apply.
    const bool selected = m_btnDelete->isEnabled();

    QMenu* detect = AddSubmenu(m, "preview.menu.tabledetect");
    const bool autoOn = front.enableAutoDetection();
    Mark(AddItem(detect, "preview.menu.autodetection", [d] { d->clickEnableAutoDetect(); }), autoOn);
    Mark(AddItem(detect, "preview.menu.disableautodetection", [d] { d->clickDisableAutoDetect(); }), !autoOn);
    m->addSeparator();
    QMenu* show = AddSubmenu(m, "preview.menu.showtable");
    // These go through the view's own methods and not straight to the window, so the area pointers
    // are dropped before detection.
    AddItem(show, "preview.menu.currentpage", [this] { clickDetectTableCurrentPage(); });
    AddItem(show, "preview.menu.allpages", [this] { clickDetectTableAllPages(); });
    m->addSeparator();
    // Pairs the two window calls of one analysis, for the selected area and for all of them, so
    // that one loop can build the three submenus.
    struct Analysis {
        const char* title;
        void (MainWndCtrl::*selectedArea)(CGrid*);
        void (MainWndCtrl::*allAreas)();
    };
    for (const Analysis& analysis :
         {Analysis{"preview.menu.analyzebyborder", &MainWndCtrl::clickAnalyzeTableSelectedAuto,
                   &MainWndCtrl::clickAnalyzeTableAllAuto},
          Analysis{"preview.menu.analyzebydata", &MainWndCtrl::clickAnalyzeTableSelectedByData,
                   &MainWndCtrl::clickAnalyzeTableAllByData},
          Analysis{"preview.menu.analyzebyindividual", &MainWndCtrl::clickAnalyzeTableSelectedMinimunDivide,
                   &MainWndCtrl::clickAnalyzeTableAllMinimunDivide}}) {
        QMenu* sub = AddSubmenu(m, analysis.title);
        // The member pointer is copied into the lambda because the loop's table is gone by the
        // time the item is chosen. The selected area is read at that moment too, and not while the
        // menu is built.
        AddItem(sub, "preview.menu.selectedarea", [this, d, call = analysis.selectedArea] {
            CGrid* grid = m_pSelectedGrid;
            if (!grid) return;
            // The analysis can give this area a new table, so a cell selection inside it is
            // dropped. One in another area is kept.
            if (m_selectedCellInfo.m_pGrid == grid) clearCellSelection();
            (d->*call)(grid);
            RefreshGridRect(*grid);
        }, selected);
        AddItem(sub, "preview.menu.allareas", [this, d, call = analysis.allAreas] {
            // Every table area is rebuilt: no cell pointer may survive.
            clearCellSelection();
            m_pEditLineGrid = nullptr;
            (d->*call)();
        });
    }
    m->addSeparator();
    AddItem(m, "preview.menu.applyrowtoall", [this, d] {
        clearCellSelection();
        // Repainting is requested before and after the copy, so the places of both the old and the
        // new lines are covered.
        refreshAllGridRect();
        d->clickCopyRow(m_fRowPos, m_iMouseRightBtnDownPageNumber);
        refreshAllGridRect();
    }, rowFound);
    AddItem(m, "preview.menu.applycolumntoall", [this, d] {
        clearCellSelection();
        refreshAllGridRect();
        d->clickCopyColumn(m_fColumnPos, m_iMouseRightBtnDownPageNumber);
        refreshAllGridRect();
    }, columnFound);
    AddItem(m, "preview.menu.copylayout", [this, d] {
        forgetAllAreas();
        refreshAllGridRect();
        d->clickCopyLayout(currentPageIndex() + 1);
        refreshAllGridRect();
        m_canvas.update();
    });
    QMenu* save = AddSubmenu(m, "preview.menu.saveareatemplate");
    AddItem(save, "preview.menu.currentpage", [this, d] { d->clickSaveSingleArea(currentPageIndex() + 1); },
            !front.getGrids(-1, pageNumber).empty());
    bool anyArea = false;
    // Without a document there are no pages and the item stays disabled. The search stops at the
    // first page that has an area.
    const int pages = m_document ? m_document->pageCount() : 0;
    for (int page = 1; page <= pages && !anyArea; ++page) anyArea = !front.getGrids(-1, page).empty();
    AddItem(save, "preview.menu.allpages", [d] { d->clickSaveAllArea(); }, anyArea);
    QMenu* load = AddSubmenu(m, "preview.menu.loadareatemplate");
    AddItem(load, "preview.menu.currentpage", [this, d] {
        if (!m_document) return;
        // The load ends later; nothing may point at the areas it replaces.
        forgetAllAreas();
        d->clickLoadSingleArea(currentPageIndex() + 1);
    });
    AddItem(load, "preview.menu.allpages", [this, d] {
        forgetAllAreas();
        refreshAllGridRect();
        d->clickLoadAllArea();
    });
    m->addSeparator();
    // The menu offers the same tools as the bar. Each item takes its enabled and checked state
    // from its button and runs the same action, so the two cannot disagree.
    struct ToolItem {
        CustomButton* button;
        const char* key;
        void (CyclePDFView::*action)();
    };
    for (const ToolItem& tool : {ToolItem{m_btnDrawTable, "preview.menu.drawtable", &CyclePDFView::clickDrawTable},
                                 ToolItem{m_btnDrawImage, "preview.menu.drawimage", &CyclePDFView::clickDrawImage},
                                 ToolItem{m_btnAddHoriLine, "preview.menu.addhoriline", &CyclePDFView::clickAddHoriLine},
                                 ToolItem{m_btnAddVertLine, "preview.menu.addvertline", &CyclePDFView::clickAddVertLine},
                                 ToolItem{m_btnDeleteLine, "preview.menu.removeline", &CyclePDFView::clickDeleteLine}}) {
        QAction* item = AddItem(m, tool.key, [this, call = tool.action] { (this->*call)(); }, tool.button->isEnabled());
        Mark(item, tool.button->seleted());
    }
    m->addSeparator();
    // The button states are reused here, so the conditions for splitting and merging are not
    // worked out a second time.
    AddItem(m, "preview.menu.splitcell", [this] { clickSplitCells(); }, m_btnSplitCells->isEnabled());
    AddItem(m, "preview.menu.mergecells", [this] { clickMergeCells(); }, m_btnMergeCells->isEnabled());
    m->addSeparator();
    QMenu* remove = AddSubmenu(m, "preview.menu.removearea");
    AddItem(remove, "preview.menu.selectedarea", [this] { clickDeleteGrid(); }, selected);
    AddItem(remove, "preview.menu.allareas", [this] { clickClearGrid(); });
    m->addSeparator();
    QMenu* zoom = AddSubmenu(m, "menu.zoom");
    AddItem(zoom, "preview.menu.zoomin", [this] { clickZoomin(); }, canZoomIn())->setShortcut(QKeySequence(QStringLiteral("+")));
    AddItem(zoom, "preview.menu.zoomout", [this] { clickZoomout(); }, canZoomOut())->setShortcut(QKeySequence(QStringLiteral("-")));
    AddItem(zoom, "preview.menu.actualsize", [this] { clickActualSize(); });
    Mark(AddItem(zoom, "preview.menu.autoscale", [this] { clickAutoscale(); }), autoScales());
    // Asks for isHidden because isVisible would also be false when merely a parent is not shown.
    if (!m_btnRotateLeft->isHidden()) {
        m->addSeparator();
        AddItem(m, "preview.menu.rotateleft", [this] { clickRotateLeft(); }, m_btnRotateLeft->isEnabled());
        AddItem(m, "preview.menu.rotateright", [this] { clickRotateRight(); }, m_btnRotateRight->isEnabled());
    }
    return menu;
}

// ---- the window's area actions -------------------------------------------------------------------

void CyclePDFViewAreaPreview::RefreshPageRect(long page) {
    // The window's action may have replaced the page's areas.
    m_view.dropAreaPointers();
    // The window counts pages from 1 and the view from 0, so page 1 becomes index 0.
    m_view.RefreshPageRect(static_cast<int>(page) - 1);
}
void CyclePDFViewAreaPreview::RefreshAllPageRect() {
    // The pointers go first, so the repaint cannot reach an area that the window's action has
    // removed.
    m_view.dropAreaPointers();
    m_view.RefreshAllPageRect();
}
void CyclePDFViewAreaPreview::refreshAllGridRect() {
    m_view.dropAreaPointers();
    m_view.refreshAllGridRect();
}
// A plain question changes no areas, so it is passed on without dropping any pointers.
bool CyclePDFViewAreaPreview::canModifyTableGrid() const { return m_view.canModifyTableGrid(); }
void CyclePDFViewAreaPreview::showCannotModifyTableGrid() { m_view.showCannotModifyTableGrid(); }
