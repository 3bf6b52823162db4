#pragma once
// The preview: shows the selected file's pages, rendered with MuPDF on the
// main thread (one engine context for the view), with page turning, zoom
// and the calls the area tools will take.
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
#include "app/gui/EditPermission.h"
#include "app/gui/PageGeometry.h"

struct fz_context;
struct fz_document;
struct fz_display_list;
class QPainter;
class MainWndCtrl;
class CyclePDFView;
class UserDefaults;
namespace nsPDFData {
class CGrid;
}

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
    explicit PreviewCanvas(CyclePDFView& view) : m_view(view) {}

protected:
    void paintEvent(QPaintEvent* event) override;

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

    // Tool and area switches, kept for the area editor.
    void enableTools(bool enable) { m_toolsEnabled = enable; }
    void setShowGridWithoutModify(bool show);
    void setUseOCR(bool use) { m_useOCR = use; }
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

signals:
    void pageChanged();
    void scaleChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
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
};
