#pragma once
// The preview: shows the selected file's pages, rendered with MuPDF on the
// main thread (one engine context for the view), with page turning, zoom
// and the calls the area tools will take.
#include <QCursor>
#include <QImage>
#include <QRectF>
#include <QScrollArea>
#include <QString>
#include <QTransform>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "app/gui/AreaPainter.h"
#include "app/gui/AreaPreview.h"
#include "app/gui/EditPermission.h"
#include "app/gui/PageGeometry.h"

struct fz_context;
struct fz_document;
struct fz_display_list;
class QPainter;
class QMenu;
class QMouseEvent;
class CycleButton;
class CustomButton;
class MainWndCtrl;
class CyclePDFView;
class UserDefaults;
namespace nsPDFData {
class CGrid;
}

namespace dvpreview {

// The tools of the preview, as the view's tool field holds them.
inline constexpr int kToolNone = 0;
inline constexpr int kToolDrawTable = 1;
inline constexpr int kToolDrawImage = 2;
inline constexpr int kToolAddRowLine = 3;
inline constexpr int kToolAddColumnLine = 4;
inline constexpr int kToolDeleteLine = 5;

// Where a point lies on an area: a 3 by 3 grid counted column by column
// (1, 2, 3 down the left side, 4, 5, 6 down the middle, 7, 8, 9 down the
// right side); 0 off the area.
inline constexpr int kPosNone = 0;
inline constexpr int kPosTopLeft = 1;
inline constexpr int kPosLeft = 2;
inline constexpr int kPosBottomLeft = 3;
inline constexpr int kPosTop = 4;
inline constexpr int kPosInside = 5;
inline constexpr int kPosBottom = 6;
inline constexpr int kPosTopRight = 7;
inline constexpr int kPosRight = 8;
inline constexpr int kPosBottomRight = 9;

// What the edge test found under a point of a table area.
struct EdgeHit {
    enum class Kind { None, Column, Row };
    Kind kind = Kind::None;
    int index = 0;
};

}  // namespace dvpreview

// The engine context of the preview.
struct PreviewContext {
    PreviewContext();
    ~PreviewContext();
    PreviewContext(const PreviewContext&) = delete;
    PreviewContext& operator=(const PreviewContext&) = delete;
    fz_context* ctx = nullptr;
};

// One opened PDF of the preview (our stand-in for the desktop's PDF
// document object).
class PDFDocument {
public:
    // Null when the file cannot be opened as a PDF.
    static std::unique_ptr<PDFDocument> open(PreviewContext& context, const QString& path);
    ~PDFDocument();
    PDFDocument(const PDFDocument&) = delete;
    PDFDocument& operator=(const PDFDocument&) = delete;

    bool isLocked() const { return m_locked; }
    // True when the password opens the document (or none is needed).
    bool unlockWithPassword(const QString& password);
    int pageCount() const { return m_pageCount; }
    // The page's display box in page space (the crop box clipped to the
    // media box, as the extractor bounds its pages) and its own rotation.
    dvpreview::PageGeometry pageGeometry(int pageIndex) const;
    // The page at scale (1 = 72 dpi), turned clockwise by extra degrees on top
    // of its own rotation; a null image when the engine cannot render it.
    QImage render(int pageIndex, double scale, int rotation) const;

private:
    PDFDocument(PreviewContext& context, fz_document* doc);
    // The page's recorded drawing, made on first use and kept for a few pages.
    // The page's drawing recorded anew.
    fz_display_list* recordPage(int pageIndex) const;
    fz_display_list* displayList(int pageIndex) const;
    void dropDisplayLists() const;

    struct RecordedPage {
        int pageIndex = 0;
        fz_display_list* list = nullptr;
    };
    PreviewContext& m_context;
    fz_document* m_doc = nullptr;
    bool m_locked = false;
    int m_pageCount = 0;
    mutable std::list<RecordedPage> m_recorded;  // most recently used first
};

// The scrolled widget of the preview: it paints whatever part of the layout
// is exposed.
class PreviewCanvas : public QWidget {
public:
    explicit PreviewCanvas(CyclePDFView& view);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CyclePDFView& m_view;
};

// What the window's area actions ask of the preview, answered by the view
// (its page refresh counts pages from 1, the view's own from 0).
class CyclePDFViewAreaPreview : public IAreaPreview {
public:
    explicit CyclePDFViewAreaPreview(CyclePDFView& view) : m_view(view) {}
    void RefreshPageRect(long page) override;
    void RefreshAllPageRect() override;
    void refreshAllGridRect() override;
    bool canModifyTableGrid() const override;
    void showCannotModifyTableGrid() override;

private:
    CyclePDFView& m_view;
};

class CyclePDFView : public QScrollArea {
    Q_OBJECT
public:
    explicit CyclePDFView(QWidget* parent = nullptr);
    ~CyclePDFView() override;

    void setDelegateObject(MainWndCtrl* delegate) { m_delegate = delegate; }
    PreviewContext& context() { return m_context; }
    IAreaPreview* areaPreview() { return &m_areaPreviewSide; }

    // Shows the document (null clears the view); a still-locked document is
    // ignored. With needRotate each page is turned by the file's extra
    // rotation.
    void setDocument(std::unique_ptr<PDFDocument> document, bool needRotate, const QString& password);
    PDFDocument* document() const { return m_document.get(); }

    // ---- layout and geometry -------------------------------------------------------------------
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    // The page's rectangle on the canvas (the scrolled widget), in pixels.
    QRectF pageRectInView(int pageIndex) const;
    // The page under a canvas point; -1 in a gap or outside every page.
    int pageAtPoint(QPointF canvasPoint) const;
    // Pages that meet the visible part of the canvas, in order.
    std::vector<int> visiblePages() const;
    int shownRotation(int pageIndex) const;
    const dvpreview::PageGeometry* pageGeometry(int pageIndex) const;
    // Turns a page by the user's extra rotation (0, 90, 180 or 270).
    void setPageExtraRotation(int pageIndex, int extraRotation);
    // Recomputes the page slots after a page turned and repaints.
    void reLayoutPages();
    // The slots of the shown pages, stacked from the last page upwards.
    const std::vector<dvpreview::PageRect>& pageSlots() const { return m_slots; }

    // Area coordinates <-> page space for page number pageNumber (1-based);
    // the names follow the view's callers, "view" being the page space.
    dvpreview::PagePoint transformPointToView(nsPDFData::CPoint area, int pageNumber) const;
    nsPDFData::CPoint transformPointToPage(dvpreview::PagePoint page, int pageNumber) const;
    dvpreview::PageRect transformRectToView(const nsPDFData::CLayout& area, int pageNumber) const;
    nsPDFData::CLayout transformRectToPage(const dvpreview::PageRect& page, int pageNumber) const;
    // Page space <-> canvas pixels.
    QPointF convertPointFromPage(dvpreview::PagePoint page, int pageIndex) const;
    dvpreview::PagePoint convertPointToPage(QPointF canvasPoint, int pageIndex) const;
    QRectF convertRectFromPage(const dvpreview::PageRect& page, int pageIndex) const;
    // Concatenates the page transform onto a painter that draws in the shown
    // page's space (the state the page hook gets it in), so that it draws in
    // page space; returns the page's own rotation.
    int transformContextForPage(QPainter& painter, int pageIndex) const;
    // Page space -> canvas pixels in one transform.
    QTransform pageToCanvas(int pageIndex) const;

    // ---- painting ------------------------------------------------------------------------------
    // Called after each page image is painted, with the painter in the shown
    // page's space (points, origin bottom-left, y up). No engine-pass lock is
    // held or taken, so painting never waits for a conversion.
    using PageHook = std::function<void(QPainter& painter, int pageIndex)>;
    void setPageHook(PageHook hook) { m_pageHook = std::move(hook); }
    // Paints the page's areas from the delegate; the painter is in the shown
    // page's space, as the page hook gets it.
    void drawPage(QPainter& painter, int pageIndex);
    // Which area shows handles and which is being drawn.
    void setAreaPaintOptions(const dvpreview::AreaPaintOptions& options) { m_areaOptions = options; }
    // Paints one page (image, areas and hook) as the canvas shows it.
    QImage paintedPage(int pageIndex);
    void paintCanvas(QPainter& painter, const QRect& dirty);

    // ---- refreshes ---------------------------------------------------------------------------
    void RefreshGridRect(const nsPDFData::CGrid& grid);
    void refreshAllGridRect();
    void RefreshPageRect(int pageIndex);
    void RefreshVisiblePages();
    void RefreshAllPageRect();
    // The last rectangle a refresh invalidated (canvas pixels), for the checks.
    QRect lastInvalidatedRect() const { return m_lastInvalidated; }

    int currentPageIndex() const { return m_pageIndex; }
    void goToPage(int index);
    void goToNextPage();
    void goToPreviousPage();
    bool canGoToNextPage() const;
    bool canGoToPreviousPage() const;
    void zoomIn();
    void zoomOut();
    bool canZoomIn() const;
    bool canZoomOut() const;
    double scaleFactor() const { return m_scale; }
    void setScaleFactor(double scale);
    void setAutoScales(bool autoScales);
    bool autoScales() const { return m_autoScales; }
    // The rendered picture of the current page (null when nothing is shown).
    QImage shownImage();

    // Tool and area switches of the window: tools follow whether a file is
    // shown, the rotate buttons whether its output uses OCR, and read-only
    // display whether a conversion runs.
    void enableTools(bool enable);
    void setShowGridWithoutModify(bool show);
    void setUseOCR(bool use);
    void setCanModifyTableGrid(bool can) { m_permission.setCanModifyTableGrid(can); }
    bool toolsEnabled() const { return m_toolsEnabled; }
    bool showGridWithoutModify() const { return m_showGridWithoutModify; }
    bool useOCR() const { return m_useOCR; }
    bool canModifyTableGrid() const { return m_permission.canModifyTableGrid(); }

    // ---- edit permission ------------------------------------------------------------------------
    // Reads the tips switch from the user's settings (once, as the window loads).
    void setUpFromDefaults(const UserDefaults* defaults);
    bool showModifyTipsEnabled() const { return m_permission.showModifyTips(); }
    // Run after edits that change cells or lines of a table area.
    void modifyCheck();
    // Run after a table area was drawn, resized, detected or loaded.
    void directTest();
    // The tips step; it shows nothing.
    void showModifyTips(bool cannotModify);
    // The window-modal notice whose OK switches the file to border detection.
    void showCannotModifyTableGrid();
    void endShowCannotModifyTableGrid(bool accepted);

    // ---- editing areas with the mouse and the keyboard -------------------------------------------
    // The widget the pages are painted on and that takes the mouse.
    QWidget* canvas() { return &m_canvas; }
    int drawGridType() const { return m_eDrawGridType; }
    void setDrawGridType(int tool);
    // The area whose rectangle grown by the hit reach holds the page point.
    nsPDFData::CGrid* mouseOnObject(dvpreview::PagePoint page, int pageNumber) const;
    // The position code of a canvas point on the area; records the grab.
    int mouseOnWhichPos(QPointF canvasPoint, const nsPDFData::CGrid* grid);
    static QRectF GetPointRegion(nsPDFData::CPoint point);
    static QRectF GetLineRegion(nsPDFData::CPoint start, nsPDFData::CPoint end);
    static nsPDFData::CLayout ptForLayout(nsPDFData::CPoint first, nsPDFData::CPoint second);
    static QRectF BaseLayoutToNSRect(const nsPDFData::CLayout& layout);
    bool canMergeCells() const;
    bool canSplitCells() const;
    void setCursorForGrid(int position);

    // The canvas's mouse, in canvas pixels.
    void mouseMoved(QMouseEvent* event);
    void mouseDown(QMouseEvent* event);
    void mouseDragged(QMouseEvent* event);
    void mouseUp(QMouseEvent* event);

    // The editing state, for the painter and the checks.
    nsPDFData::CGrid* selectedGrid() const { return m_pSelectedGrid; }
    nsPDFData::CGrid* editLineGrid() const { return m_pEditLineGrid; }
    const nsPDFData::CGrid& currGrid() const { return m_currGrid; }
    const nsPDFData::CSelectedCellInfo& selectedCellInfo() const { return m_selectedCellInfo; }
    int gridPos() const { return m_gridPos; }
    bool superHandle() const { return m_bSuperHandle; }
    QCursor canvasCursor() const { return m_canvas.cursor(); }
    // Before the selected file's areas are replaced from outside the view's
    // own actions: no pointer may outlive them.
    void dropAreaPointers() { forgetAllAreas(); }

    // ---- tool buttons, context menu and their actions -------------------------------------------
    CustomButton* btnDrawTable() const { return m_btnDrawTable; }
    CustomButton* btnDrawImage() const { return m_btnDrawImage; }
    CustomButton* btnAddHoriLine() const { return m_btnAddHoriLine; }
    CustomButton* btnAddVertLine() const { return m_btnAddVertLine; }
    CustomButton* btnDeleteLine() const { return m_btnDeleteLine; }
    CycleButton* btnDelete() const { return m_btnDelete; }
    CycleButton* btnClear() const { return m_btnClear; }
    CycleButton* btnDetectTable() const { return m_btnDetectTable; }
    CycleButton* btnMergeCells() const { return m_btnMergeCells; }
    CycleButton* btnSplitCells() const { return m_btnSplitCells; }
    CycleButton* btnRotateLeft() const { return m_btnRotateLeft; }
    CycleButton* btnRotateRight() const { return m_btnRotateRight; }
    CycleButton* btnHelp() const { return m_btnHelp; }
    CycleButton* btnZoomIn() const { return m_btnZoomIn; }
    CycleButton* btnZoomOut() const { return m_btnZoomOut; }
    // Skins the buttons from the resource folder and sets their tips.
    void setUpTools(const QString& resourceFolder);
    // The context menu for a canvas point, or null (read-only display, no
    // page there); the caller shows and owns it.
    std::unique_ptr<QMenu> menuForEvent(QPointF canvasPoint);
    int rightButtonPageNumber() const { return m_iMouseRightBtnDownPageNumber; }
    float rowPos() const { return m_fRowPos; }
    float columnPos() const { return m_fColumnPos; }

    void clickDrawTable();
    void clickDrawImage();
    void clickAddHoriLine();
    void clickAddVertLine();
    void clickDeleteLine();
    void clickDeleteGrid();
    void clickClearGrid();
    void clickRotateLeft();
    void clickRotateRight();
    void clickDetectTableCurrentPage();
    void clickDetectTableAllPages();
    void clickMergeCells();
    void clickSplitCells();
    void clickZoomin();
    void clickZoomout();
    void clickActualSize();
    void clickAutoscale();
    void clickHelp();

signals:
    void pageChanged();
    void scaleChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct ShownPage {
        dvpreview::PageGeometry geometry;
        int extraRotation = 0;
        int shownRotation = 0;
    };
    struct CachedImage {
        int pageIndex = 0;
        double scale = 0.0;
        int shownRotation = 0;
        QImage image;
    };
    // The page at the current scale and rotation, from the cache or rendered.
    QImage pageImage(int pageIndex);
    void updateCanvasSize();
    void applyAutoScale();
    void invalidate(const QRectF& canvasRect);
    void followCurrentPage();
    double contentHeight() const;
    double contentWidth() const;
    // Editing helpers.
    struct EventPoint {
        int pageIndex = -1;                // -1: no page under the pointer
        dvpreview::PagePoint page;         // page space
        nsPDFData::CPoint area;            // area coordinates of that page
    };
    EventPoint pointOf(QPointF canvasPoint) const;
    int extraRotationOf(int pageNumber) const;
    dvpreview::EdgeHit edgeTest(nsPDFData::CGrid* grid, nsPDFData::CPoint area, int extraRotation);
    // Whether the add-line tool works on row edges at this extra rotation.
    bool lineToolOnRows(int extraRotation) const;
    bool withinLineMargins(const nsPDFData::CGrid& grid, nsPDFData::CPoint area, bool rows) const;
    void refreshDragStep(const dvpreview::PageRect& before, const dvpreview::PageRect& after, int pageIndex);
    void clearCellSelection();
    void forgetArea(const nsPDFData::CGrid* grid);
    void forgetAllAreas();
    dvpreview::AreaPaintOptions paintOptionsFor(int pageIndex, int ownRotation) const;
    void buildTools();
    void layoutTools();
    void chooseTool(CustomButton* button, int tool);
    void rotateCurrentPage(int step);
    void followZoomButtons();

    PreviewContext m_context;
    std::unique_ptr<PDFDocument> m_document;
    MainWndCtrl* m_delegate = nullptr;
    PreviewCanvas m_canvas{*this};
    std::vector<ShownPage> m_pages;
    std::vector<dvpreview::PageRect> m_slots;
    std::list<CachedImage> m_images;  // most recently used first
    size_t m_imageBytes = 0;
    PageHook m_pageHook;
    dvpreview::AreaPainter m_areaPainter{*this};
    dvpreview::AreaPaintOptions m_areaOptions;
    QRect m_lastInvalidated;
    int m_pageIndex = 0;
    double m_scale = 1.0;
    bool m_autoScales = true;
    bool m_pageChosen = false;  // the current page was picked, not scrolled to
    bool m_needRotate = false;
    bool m_toolsEnabled = false;
    bool m_showGridWithoutModify = false;
    bool m_useOCR = false;
    dvpreview::EditPermission m_permission;

    // Editing state; the area pointers are borrowed from the selected file's
    // store and dropped by every action that may free or rebuild them.
    int m_eDrawGridType = dvpreview::kToolDrawTable;
    nsPDFData::CGrid* m_pSelectedGrid = nullptr;
    nsPDFData::CGrid m_currGrid;
    bool m_bDrawGrid = false;
    bool m_bMouseDraged = false;
    bool m_bMouseDownOnGrid = false;
    int m_gridPos = dvpreview::kPosNone;
    nsPDFData::CPoint m_mouseDownPtSubVal;
    nsPDFData::CPoint m_mouseDownStablePos;
    dvpreview::PagePoint m_ptPageMouseDown;
    nsPDFData::CGrid* m_pEditLineGrid = nullptr;
    bool m_bMouseOnLine = false;
    bool m_bMoveHorilizeLine = false;
    int m_rowIndex = 0;
    int m_colIndex = 0;
    dvpreview::PagePoint m_ptMouseMove;
    dvpreview::PagePoint m_ptMouseDragged;
    nsPDFData::CSelectedCellInfo m_selectedCellInfo;
    bool m_bSuperHandle = false;
    int m_iMouseRightBtnDownPageNumber = 0;
    float m_fRowPos = 0.0f;
    float m_fColumnPos = 0.0f;
    QCursor m_disappearingCursor;
    CyclePDFViewAreaPreview m_areaPreviewSide{*this};

    // Tool buttons (children of the tool bar, owned through it).
    QWidget* m_toolBar = nullptr;
    CustomButton* m_btnDrawTable = nullptr;
    CustomButton* m_btnDrawImage = nullptr;
    CustomButton* m_btnAddHoriLine = nullptr;
    CustomButton* m_btnAddVertLine = nullptr;
    CustomButton* m_btnDeleteLine = nullptr;
    CycleButton* m_btnDelete = nullptr;
    CycleButton* m_btnClear = nullptr;
    CycleButton* m_btnDetectTable = nullptr;
    CycleButton* m_btnMergeCells = nullptr;
    CycleButton* m_btnSplitCells = nullptr;
    CycleButton* m_btnRotateLeft = nullptr;
    CycleButton* m_btnRotateRight = nullptr;
    CycleButton* m_btnHelp = nullptr;
    CycleButton* m_btnZoomIn = nullptr;
    CycleButton* m_btnZoomOut = nullptr;
};
