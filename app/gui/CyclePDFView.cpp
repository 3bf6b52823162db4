/*
 * Shows a document as a scrolling column of pages with the table areas painted over them.
 * PDFDocument records a page once as a MuPDF display list and renders images from it; CyclePDFView
 * lays the pages out, caches those images and paints through PreviewCanvas, which sends mouse
 * events back. Points pass from area to page to canvas coordinates through the page's geometry,
 * its shown rotation and m_scale. setDocument() reads stored rotations through m_delegate, so the
 * delegate must be set before it. Page indexes count from 0, while the page numbers that areas
 * carry count from 1.
 */
#include "app/gui/CyclePDFView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include "Common/BaseData/PDFPageData.h"
#include "app/gui/Localized.h"
#include "app/gui/MainWndCtrl.h"
#include "extraction/engine/EngineDoc.h"
#include <QMessageBox>
#include <QPushButton>

namespace {

// Zoom runs in steps of a factor of sqrt 2 between a quarter and four times
// the page's own size.
constexpr double kZoomStep = 1.4142135623730951;
constexpr double kMinScale = 0.25;
constexpr double kMaxScale = 4.0;
// Two scales this close are the same step (rounding of repeated products).
constexpr double kScaleEpsilon = 1e-6;
// Rendered page images kept for scrolling back: about two dozen letter pages
// at scale 2, so memory stays flat however long the document is.
constexpr size_t kImageCacheBytes = 192u * 1024u * 1024u;
// Recorded page drawings kept; re-recording is cheap next to rendering.
constexpr size_t kRecordedPageLimit = 32;
// Every rotation the engine and the page model know is a quarter-turn step.
constexpr int kQuarterTurn = 90;
constexpr int kFullTurn = 360;

// MuPDF's own snapping of a /Rotate value to a quarter turn, so that the
// rotation we report is the one the engine renders with.
int SnappedRotation(int stored) {
    // For example, -90 becomes 270, 450 becomes 90, and 100 becomes 90 because (100 + 45) / 90 is
    // 1 in whole numbers. 350 rounds up to 360, which the last line turns into 0.
    int rotation = stored;
    if (rotation < 0) rotation = kFullTurn - ((-rotation) % kFullTurn);
    if (rotation >= kFullTurn) rotation %= kFullTurn;
    rotation = kQuarterTurn * ((rotation + kQuarterTurn / 2) / kQuarterTurn);
    return rotation >= kFullTurn ? 0 : rotation;
}

}  // namespace

// The preview draws on the window's thread while a job's readers read on
// theirs; only a context made like theirs shares the lock that guards the
// engine's process-wide font glue.
PreviewContext::PreviewContext() : ctx(nsDvEngine::NewContext()) {}

// A PDFDocument keeps a reference to its context and uses it in its destructor, so documents must
// be destroyed before the context.
PreviewContext::~PreviewContext() { nsDvEngine::DropContext(ctx); }

// Takes over doc and drops it in the destructor. While a password is needed the pages are not
// counted; unlockWithPassword() does that later. A count that fails leaves a document with no
// pages.
PDFDocument::PDFDocument(PreviewContext& context, fz_document* doc) : m_context(context), m_doc(doc) {
    fz_context* ctx = m_context.ctx;
    m_locked = fz_needs_password(ctx, doc) != 0;
    if (!m_locked) {
        fz_try(ctx) m_pageCount = fz_count_pages(ctx, doc);
        fz_catch(ctx) m_pageCount = 0;
    }
}

PDFDocument::~PDFDocument() {
    dropDisplayLists();
    if (m_doc) fz_drop_document(m_context.ctx, m_doc);
}

void PDFDocument::dropDisplayLists() const {
    for (RecordedPage& recorded : m_recorded) fz_drop_display_list(m_context.ctx, recorded.list);
    m_recorded.clear();
}

// Returns null when there is no context or the file cannot be opened. A file that needs a password
// does open, but locked, so the caller has to ask isLocked().
std::unique_ptr<PDFDocument> PDFDocument::open(PreviewContext& context, const QString& path) {
    fz_context* ctx = context.ctx;
    if (!ctx) return nullptr;
    fz_document* doc = nullptr;
    // MuPDF reports errors by a long jump; fz_var keeps a local changed inside fz_try readable
    // after it.
    fz_var(doc);
    const QByteArray narrow = path.toUtf8();
    fz_try(ctx) doc = fz_open_document(ctx, narrow.constData());
    fz_catch(ctx) doc = nullptr;
    if (!doc) return nullptr;
    return std::unique_ptr<PDFDocument>(new PDFDocument(context, doc));
}

// A wrong password leaves the document locked, so the call can be repeated. A document that is not
// locked accepts whatever it is given.
bool PDFDocument::unlockWithPassword(const QString& password) {
    if (!m_locked) return true;
    fz_context* ctx = m_context.ctx;
    const QByteArray bytes = password.toUtf8();
    if (!fz_authenticate_password(ctx, m_doc, bytes.constData())) return false;
    m_locked = false;
    fz_try(ctx) m_pageCount = fz_count_pages(ctx, m_doc);
    fz_catch(ctx) m_pageCount = 0;
    return true;
}

// Gives a default geometry for a locked document, an index out of range or a page that fails to
// load, so callers need no error path.
dvpreview::PageGeometry PDFDocument::pageGeometry(int pageIndex) const {
    if (m_locked || pageIndex < 0 || pageIndex >= m_pageCount) return dvpreview::PageGeometry();
    fz_context* ctx = m_context.ctx;
    fz_page* page = nullptr;
    fz_var(page);
    dvpreview::PageGeometry geometry;
    fz_try(ctx) {
        page = nsDvEngine::LoadPage(ctx, m_doc, pageIndex);
        if (pdf_page* pdfPage = pdf_page_from_fz_page(ctx, page)) {
            fz_rect box;
            fz_matrix ctm;
            // The box is the page's own, before rotation, and may start away from 0,0. The matrix
            // is filled by the call but not used here.
            pdf_page_transform(ctx, pdfPage, &box, &ctm);
            // A page may take /Rotate from a parent node of the page tree, hence the inheritable
            // lookup; a missing entry reads as 0.
            const int stored = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, pdfPage->obj, PDF_NAME(Rotate)));
            geometry = dvpreview::PageGeometry(dvpreview::PageRect{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0},
                                               SnappedRotation(stored));
        } else {
            // Not a PDF: the engine's bounds are the page as it stands.
            const fz_rect bounds = fz_bound_page(ctx, page);
            geometry = dvpreview::PageGeometry(
                dvpreview::PageRect{0, 0, bounds.x1 - bounds.x0, bounds.y1 - bounds.y0}, 0);
        }
    }
    // Runs after success and failure alike; dropping a page that was never loaded does nothing.
    fz_always(ctx) fz_drop_page(ctx, page);
    fz_catch(ctx) geometry = dvpreview::PageGeometry();
    return geometry;
}

// Keeps the recordings ordered by last use, newest first. The list returned still belongs to
// m_recorded: the caller must not drop it, nor hold it across a later call that may push it out.
fz_display_list* PDFDocument::displayList(int pageIndex) const {
    for (auto it = m_recorded.begin(); it != m_recorded.end(); ++it) {
        if (it->pageIndex != pageIndex) continue;
        // splice() moves the node without copying it, so the list pointer changes neither place
        // nor owner.
        m_recorded.splice(m_recorded.begin(), m_recorded, it);
        return m_recorded.front().list;
    }
    fz_display_list* list = recordPage(pageIndex);
    if (!list) return nullptr;
    m_recorded.push_front(RecordedPage{pageIndex, list});
    // The new recording is at the front, so it is never the one dropped: the 33rd page pushes out
    // the one unused for longest.
    while (m_recorded.size() > kRecordedPageLimit) {
        fz_drop_display_list(m_context.ctx, m_recorded.back().list);
        m_recorded.pop_back();
    }
    return list;
}

// The caller owns the list returned; null means the page could not be loaded or recorded.
fz_display_list* PDFDocument::recordPage(int pageIndex) const {
    fz_context* ctx = m_context.ctx;
    fz_page* page = nullptr;
    fz_device* device = nullptr;
    fz_display_list* list = nullptr;
    fz_var(page);
    fz_var(device);
    fz_var(list);
    // Recorded as page images draw it, within what a page may cost (a page
    // of soft masks inside soft masks would otherwise take the window's
    // memory before it showed) and keeping what was drawn before an error.
    fz_try(ctx) {
        // Loaded as the conversion loads it, so that a page it cannot read
        // is not previewed as a blank one.
        page = nsDvEngine::LoadPage(ctx, m_doc, pageIndex);
        list = fz_new_display_list(ctx, fz_bound_page(ctx, page));
        device = fz_new_list_device(ctx, list);
        // Recorded with the identity matrix, so a single recording serves every zoom and rotation;
        // render() applies both.
        nsDvEngine::RunPageKeepingWhatWasDrawn(ctx, page, device, fz_identity);
        // The device must be closed before it is dropped, so that pending drawing reaches the
        // list.
        fz_close_device(ctx, device);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, device);
        fz_drop_page(ctx, page);
    }
    fz_catch(ctx) {
        fz_drop_display_list(ctx, list);
        list = nullptr;
    }
    return list;
}

// The rotation is what is added to the page's own, which the recording already contains. A 612 by
// 792 page at scale 2 turned by 90 gives an image 1584 wide and 1224 high. A null image stands for
// every failure.
QImage PDFDocument::render(int pageIndex, double scale, int rotation) const {
    if (m_locked || pageIndex < 0 || pageIndex >= m_pageCount) return QImage();
    fz_display_list* list = displayList(pageIndex);
    if (!list) return QImage();
    fz_context* ctx = m_context.ctx;
    fz_pixmap* pix = nullptr;
    fz_device* device = nullptr;
    QImage image;
    fz_var(pix);
    fz_var(device);
    fz_try(ctx) {
        const fz_matrix ctm = fz_pre_rotate(fz_scale(static_cast<float>(scale), static_cast<float>(scale)),
                                            static_cast<float>(rotation));
        // Turning about the origin can move the page to negative coordinates. The pixmap is made
        // with this same box, so the drawing lands in it without a further shift.
        const fz_irect box = fz_round_rect(fz_transform_rect(fz_bound_display_list(ctx, list), ctm));
        // The last argument leaves out alpha, giving three bytes per pixel as Format_RGB888
        // expects.
        pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), box, nullptr, 0);
        // Pages seldom paint their own background, so the pixmap starts as white paper.
        fz_clear_pixmap_with_value(ctx, pix, 255);
        device = fz_new_draw_device(ctx, fz_identity, pix);
        fz_run_display_list(ctx, list, device, ctm, fz_infinite_rect, nullptr);
        fz_close_device(ctx, device);
        const int width = fz_pixmap_width(ctx, pix), height = fz_pixmap_height(ctx, pix);
        const QImage view(fz_pixmap_samples(ctx, pix), width, height, static_cast<qsizetype>(fz_pixmap_stride(ctx, pix)),
                          QImage::Format_RGB888);
        // The view only borrows the pixmap's samples, which are freed in fz_always below, so a
        // deep copy has to be taken here.
        image = view.copy();
    }
    fz_always(ctx) {
        fz_drop_device(ctx, device);
        fz_drop_pixmap(ctx, pix);
    }
    fz_catch(ctx) image = QImage();
    return image;
}

PreviewCanvas::PreviewCanvas(CyclePDFView& view) : m_view(view) {
    // Hover changes the cursor and the line preview, so moves without a
    // button must arrive too.
    setMouseTracking(true);
}

void PreviewCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    m_view.paintCanvas(painter, event->rect());
}

// A move with the left button down is a drag even if another button is held as well. A move with
// only other buttons down is passed on.
void PreviewCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) m_view.mouseDragged(event);
    else if (event->buttons() == Qt::NoButton) m_view.mouseMoved(event);
    else event->ignore();
}

void PreviewCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_view.mouseDown(event);
    else event->ignore();
}

void PreviewCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_view.mouseUp(event);
    else event->ignore();
}

void PreviewCanvas::contextMenuEvent(QContextMenuEvent* event) {
    // The menu is owned here, and exec() blocks until it closes, so it lives as long as it is
    // shown.
    std::unique_ptr<QMenu> menu = m_view.menuForEvent(QPointF(event->pos()));
    if (!menu) {
        event->ignore();
        return;
    }
    menu->exec(event->globalPos());
}

CyclePDFView::CyclePDFView(QWidget* parent) : QScrollArea(parent) {
    setWidget(&m_canvas);
    // The canvas takes its size from updateCanvasSize(), not from the viewport.
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    // The Delete key reaches the view once a press made it the focus.
    setFocusPolicy(Qt::StrongFocus);
    // setWidget() turns background filling on, so this has to come after it; paintCanvas() fills
    // the background itself.
    m_canvas.setAutoFillBackground(false);
    m_currGrid.m_gridType = m_eDrawGridType;
    buildTools();
    layoutTools();
}

CyclePDFView::~CyclePDFView() {
    // The canvas is ours, not the scroll area's to delete.
    takeWidget();
    m_images.clear();
    m_document.reset();
}

// A null document empties the view. Otherwise the document is taken over and shown from its first
// page, fitted to the width.
void CyclePDFView::setDocument(std::unique_ptr<PDFDocument> document, bool needRotate, const QString&) {
    // A locked document is not shown: the view keeps what it showed.
    if (document && document->isLocked()) return;
    // The areas pointed at belong to the file shown until now.
    forgetAllAreas();
    m_bDrawGrid = false;
    m_bMouseDraged = false;
    m_document = std::move(document);
    m_needRotate = needRotate;
    // Cached images are keyed by page index and not by document, so old ones would show up as
    // pages of the new file.
    m_images.clear();
    m_imageBytes = 0;
    m_pages.clear();
    const int count = m_document ? m_document->pageCount() : 0;
    m_pages.reserve(static_cast<size_t>(count));
    for (int index = 0; index < count; ++index) {
        ShownPage page;
        page.geometry = m_document->pageGeometry(index);
        // The store answers 0 for pages past the file's own count.
        const PDFFileInfo* file = m_delegate ? m_delegate->selectedFileInfo() : nullptr;
        page.extraRotation = file ? dvpreview::NormalizedRotation(file->areas().pageImageRotation(index + 1)) : 0;
        // The shown rotation is the page's own plus the user's: 90 stored in the page and 90 added
        // give 180.
        page.shownRotation = dvpreview::NormalizedRotation(page.geometry.ownRotation() + page.extraRotation);
        m_pages.push_back(page);
    }
    m_pageIndex = 0;
    m_pageChosen = false;
    m_autoScales = true;
    // The layout must come before the scale, because the fit divides by the width of the slots
    // made here.
    reLayoutPages();
    applyAutoScale();
    verticalScrollBar()->setValue(0);
    emit pageChanged();
    emit scaleChanged();
}

// Must run after a change to a page's shown rotation. It passes the unturned box together with the
// rotation, and fills m_slots in the order of m_pages, so one index serves both.
void CyclePDFView::reLayoutPages() {
    std::vector<dvpreview::PageSlotInput> inputs;
    inputs.reserve(m_pages.size());
    for (const ShownPage& page : m_pages) {
        const dvpreview::PageRect& box = page.geometry.displayBox();
        inputs.push_back(dvpreview::PageSlotInput{box.x, box.width, box.height, page.shownRotation});
    }
    m_slots = dvpreview::ComputePageSlots(inputs);
    updateCanvasSize();
    RefreshVisiblePages();
}

// Changes the view's copy only; the rotation stored with the file is not written here. Cached
// images can stay, since their key includes the shown rotation, and turning back reuses them.
void CyclePDFView::setPageExtraRotation(int pageIndex, int extraRotation) {
    if (pageIndex < 0 || pageIndex >= pageCount()) return;
    ShownPage& page = m_pages[static_cast<size_t>(pageIndex)];
    page.extraRotation = dvpreview::NormalizedRotation(extraRotation);
    page.shownRotation = dvpreview::NormalizedRotation(page.geometry.ownRotation() + page.extraRotation);
    reLayoutPages();
}

// The slots stack upwards with the first page on top, so its upper edge plus one gap is the whole
// height. With the first slot at 812, 792 high, and a gap of 10, that is 1614.
double CyclePDFView::contentHeight() const {
    if (m_slots.empty()) return 0.0;
    const dvpreview::PageRect& first = m_slots.front();
    return first.y + first.height + dvpreview::kPageGap;
}

double CyclePDFView::contentWidth() const {
    double widest = 0.0;
    for (const dvpreview::PageRect& slot : m_slots) widest = std::max(widest, slot.width);
    return widest + 2.0 * dvpreview::kPageGap;
}

void CyclePDFView::updateCanvasSize() {
    // Rounded up so that a last partial pixel is kept: 612.4 points at scale 1 need 613. An empty
    // layout still gets a canvas of at least one pixel.
    const int width = static_cast<int>(std::ceil(contentWidth() * m_scale));
    const int height = static_cast<int>(std::ceil(contentHeight() * m_scale));
    m_canvas.resize(std::max(width, 1), std::max(height, 1));
    m_canvas.update();
}

void CyclePDFView::applyAutoScale() {
    if (!m_autoScales || m_slots.empty()) {
        updateCanvasSize();
        return;
    }
    // A viewport of 800 over content 640 wide gives 1.25. One of 3200 would give 5 and is held at
    // 4.
    const double fit = viewport()->width() / contentWidth();
    m_scale = std::clamp(fit, kMinScale, kMaxScale);
    updateCanvasSize();
}

void CyclePDFView::setAutoScales(bool autoScales) {
    m_autoScales = autoScales;
    applyAutoScale();
    emit scaleChanged();
}

// Choosing a scale ends fitting to the width, so later resizes leave it alone.
void CyclePDFView::setScaleFactor(double scale) {
    m_autoScales = false;
    m_scale = std::clamp(scale, kMinScale, kMaxScale);
    updateCanvasSize();
    // A page's pixel position moves with the scale, so a page picked by goToPage() is scrolled to
    // again.
    if (m_pageChosen) goToPage(m_pageIndex);
    emit scaleChanged();
}

// Gives canvas pixels with y down. In content 1614 high and 632 wide, a slot at y 812 that is 792
// high and 612 wide has its top and left at 10; at scale 1.5 both are 15. An unknown page gives an
// empty rectangle.
QRectF CyclePDFView::pageRectInView(int pageIndex) const {
    if (pageIndex < 0 || pageIndex >= static_cast<int>(m_slots.size())) return QRectF();
    const dvpreview::PageRect& slot = m_slots[static_cast<size_t>(pageIndex)];
    // The slots stack upwards; the canvas reads them downwards.
    const double top = contentHeight() - (slot.y + slot.height);
    const double left = (contentWidth() - slot.width) / 2.0;
    // Whole-pixel corners: a page image drawn between pixels would be
    // resampled and blurred.
    return QRectF(std::floor(left * m_scale), std::floor(top * m_scale), slot.width * m_scale, slot.height * m_scale);
}

// A point in a gap or margin belongs to no page and gives -1.
int CyclePDFView::pageAtPoint(QPointF canvasPoint) const {
    for (int index = 0; index < pageCount(); ++index) {
        if (pageRectInView(index).contains(canvasPoint)) return index;
    }
    return -1;
}

std::vector<int> CyclePDFView::visiblePages() const {
    std::vector<int> pages;
    // The scroll area moves the canvas to negative positions, so the negated position is the
    // scroll offset: a canvas at y -300 shows from 300 down.
    const QRectF visible(-m_canvas.x(), -m_canvas.y(), viewport()->width(), viewport()->height());
    for (int index = 0; index < pageCount(); ++index) {
        if (pageRectInView(index).intersects(visible)) pages.push_back(index);
    }
    return pages;
}

int CyclePDFView::shownRotation(int pageIndex) const {
    return pageIndex >= 0 && pageIndex < pageCount() ? m_pages[static_cast<size_t>(pageIndex)].shownRotation : 0;
}

// Points into m_pages, so it must not be kept across setDocument(), which refills that vector.
const dvpreview::PageGeometry* CyclePDFView::pageGeometry(int pageIndex) const {
    return pageIndex >= 0 && pageIndex < pageCount() ? &m_pages[static_cast<size_t>(pageIndex)].geometry : nullptr;
}

// This and the next three convert between area and page coordinates and take page numbers from 1.
// A page that is not shown gives a default point or rectangle, which cannot be told apart from a
// real one at the origin.
dvpreview::PagePoint CyclePDFView::transformPointToView(nsPDFData::CPoint area, int pageNumber) const {
    const dvpreview::PageGeometry* geometry = pageGeometry(pageNumber - 1);
    return geometry ? geometry->areaToPage(area) : dvpreview::PagePoint{};
}

nsPDFData::CPoint CyclePDFView::transformPointToPage(dvpreview::PagePoint page, int pageNumber) const {
    const dvpreview::PageGeometry* geometry = pageGeometry(pageNumber - 1);
    return geometry ? geometry->pageToArea(page) : nsPDFData::CPoint();
}

dvpreview::PageRect CyclePDFView::transformRectToView(const nsPDFData::CLayout& area, int pageNumber) const {
    const dvpreview::PageGeometry* geometry = pageGeometry(pageNumber - 1);
    return geometry ? geometry->areaRectToPage(area) : dvpreview::PageRect{};
}

nsPDFData::CLayout CyclePDFView::transformRectToPage(const dvpreview::PageRect& page, int pageNumber) const {
    const dvpreview::PageGeometry* geometry = pageGeometry(pageNumber - 1);
    return geometry ? geometry->pageRectToArea(page) : nsPDFData::CLayout();
}

QTransform CyclePDFView::pageToCanvas(int pageIndex) const {
    const dvpreview::PageGeometry* geometry = pageGeometry(pageIndex);
    if (!geometry) return QTransform();
    const dvpreview::PageAffine map = geometry->pageTransform(shownRotation(pageIndex));
    const QTransform toShown(map.m11, map.m12, map.m21, map.m22, map.dx, map.dy);
    const QRectF rect = pageRectInView(pageIndex);
    // The shown page's space has its origin bottom-left and y up.
    const QTransform shownToCanvas(m_scale, 0, 0, -m_scale, rect.left(), rect.bottom());
    // QTransform products apply from left to right: first the page's rotation, then scale, flip
    // and offset. At scale 2, with the rectangle's left at 20 and bottom at 1604, the shown point
    // (100, 50) lands at (220, 1504).
    return toShown * shownToCanvas;
}

QPointF CyclePDFView::convertPointFromPage(dvpreview::PagePoint page, int pageIndex) const {
    return pageToCanvas(pageIndex).map(QPointF(page.x, page.y));
}

dvpreview::PagePoint CyclePDFView::convertPointToPage(QPointF canvasPoint, int pageIndex) const {
    const QPointF page = pageToCanvas(pageIndex).inverted().map(canvasPoint);
    return dvpreview::PagePoint{page.x(), page.y()};
}

// mapRect() returns the upright bounding box, so the flip of y leaves no negative height.
QRectF CyclePDFView::convertRectFromPage(const dvpreview::PageRect& page, int pageIndex) const {
    return pageToCanvas(pageIndex).mapRect(QRectF(page.x, page.y, page.width, page.height));
}

// Expects the painter's origin at the shown page's lower left with y up, as paintCanvas() sets it,
// and adds to that transform instead of replacing it. The caller saves and restores the painter.
// Returns the own rotation, which paintOptionsFor() needs.
int CyclePDFView::transformContextForPage(QPainter& painter, int pageIndex) const {
    const dvpreview::PageGeometry* geometry = pageGeometry(pageIndex);
    if (!geometry) return 0;
    const dvpreview::PageAffine map = geometry->pageTransform(shownRotation(pageIndex));
    painter.setTransform(QTransform(map.m11, map.m12, map.m21, map.m22, map.dx, map.dy), true);
    return dvpreview::OwnRotation(shownRotation(pageIndex), m_pages[static_cast<size_t>(pageIndex)].extraRotation);
}

QImage CyclePDFView::pageImage(int pageIndex) {
    const int rotation = shownRotation(pageIndex);
    for (auto it = m_images.begin(); it != m_images.end(); ++it) {
        // Scales are compared with a tolerance, as zooming in and out again may not return to
        // exactly the same number.
        if (it->pageIndex != pageIndex || it->shownRotation != rotation || std::fabs(it->scale - m_scale) > kScaleEpsilon)
            continue;
        m_images.splice(m_images.begin(), m_images, it);
        return m_images.front().image;
    }
    if (!m_document) return QImage();
    // The engine applies the page's own rotation; we add the user's.
    const QImage image = m_document->render(pageIndex, m_scale, m_pages[static_cast<size_t>(pageIndex)].extraRotation);
    // A failure is not cached, so the next paint tries again.
    if (image.isNull()) return image;
    m_images.push_front(CachedImage{pageIndex, m_scale, rotation, image});
    m_imageBytes += static_cast<size_t>(image.sizeInBytes());
    // m_imageBytes has to follow each push and pop. One image is kept even when it alone exceeds
    // the limit, so the page just rendered is not thrown away.
    while (m_images.size() > 1 && m_imageBytes > kImageCacheBytes) {
        m_imageBytes -= static_cast<size_t>(m_images.back().image.sizeInBytes());
        m_images.pop_back();
    }
    return image;
}

QImage CyclePDFView::shownImage() {
    if (!m_document || m_pageIndex >= pageCount()) return QImage();
    return pageImage(m_pageIndex);
}

void CyclePDFView::paintCanvas(QPainter& painter, const QRect& dirty) {
    painter.fillRect(dirty, palette().color(QPalette::Dark));
    for (int index = 0; index < pageCount(); ++index) {
        const QRectF rect = pageRectInView(index);
        // Pages outside the dirty part are neither rendered nor drawn, so a long document costs
        // only what is seen.
        if (!rect.intersects(dirty)) continue;
        const QImage image = pageImage(index);
        painter.save();
        if (image.isNull()) {
            painter.fillRect(rect, Qt::white);
        } else {
            // Drawn before the flip below, or the page would appear upside down. It was rendered
            // at m_scale and needs no scaling here.
            painter.drawImage(rect.topLeft(), image);
        }
        painter.setClipRect(rect, Qt::IntersectClip);
        // From here on, units are points with the origin at the page's lower left and y up, both
        // for the areas and for m_pageHook.
        painter.translate(rect.left(), rect.bottom());
        painter.scale(m_scale, -m_scale);
        painter.setRenderHint(QPainter::Antialiasing, true);
        drawPage(painter, index);
        if (m_pageHook) m_pageHook(painter, index);
        painter.restore();
    }
}

void CyclePDFView::drawPage(QPainter& painter, int pageIndex) {
    if (!m_delegate) return;
    const int pageNumber = pageIndex + 1;
    // The selected file's own areas as the window edits them (the runner's
    // questions answer from a job's snapshot instead).
    const PDFFileInfo* file = m_delegate->selectedFileInfo();
    if (!file) return;
    // Read in place: the window edits them on this thread, and a running
    // conversion reads its own snapshot.
    const dvareas::GridList& own = file->areas().getGrids(pageNumber);
    const std::vector<const nsPDFData::CGrid*> areas(own.begin(), own.end());
    painter.save();
    const int ownRotation = transformContextForPage(painter, pageIndex);
    const dvpreview::AreaPaintOptions options = paintOptionsFor(pageIndex, ownRotation);
    m_areaPainter.paintPage(painter, pageNumber, areas, options);
    painter.restore();
}

// Lays the state of the current edit over the standing options. The result points at members of
// the view, so it is meant for the paint at hand and not for keeping.
dvpreview::AreaPaintOptions CyclePDFView::paintOptionsFor(int pageIndex, int ownRotation) const {
    dvpreview::AreaPaintOptions options = m_areaOptions;
    if (m_pSelectedGrid) options.selected = m_pSelectedGrid;
    // A press alone draws nothing; the new area appears once the mouse has been dragged.
    if (m_bDrawGrid && m_bMouseDraged) options.beingDrawn = &m_currGrid;
    if (m_pEditLineGrid) {
        dvpreview::LinePreview& line = options.line;
        line.grid = m_pEditLineGrid;
        line.tool = m_eDrawGridType;
        line.mouseOnLine = m_bMouseOnLine;
        line.mouseDragged = m_bMouseDraged;
        line.moveHorizontalLine = m_bMoveHorilizeLine;
        line.mouseMove = m_ptMouseMove;
        line.mouseDraggedAt = m_ptMouseDragged;
        line.ownRotation = ownRotation;
        line.extraRotation = extraRotationOf(pageIndex + 1);
    }
    if (m_selectedCellInfo.m_pGrid) options.selectedCells = &m_selectedCellInfo;
    return options;
}

// Paints into an image by the same route as the screen, moved so that the page's corner falls on
// the image's origin.
QImage CyclePDFView::paintedPage(int pageIndex) {
    const QRect rect = pageRectInView(pageIndex).toAlignedRect();
    if (rect.isEmpty()) return QImage();
    QImage out(rect.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.translate(-rect.topLeft());
    paintCanvas(painter, rect);
    painter.end();
    return out;
}

void CyclePDFView::invalidate(const QRectF& canvasRect) {
    const dvpreview::PageRect widened = dvpreview::WidenedRefreshRect(
        dvpreview::PageRect{canvasRect.x(), canvasRect.y(), canvasRect.width(), canvasRect.height()}, m_scale);
    // Rounded outwards to whole pixels, so that partly covered edges are redrawn too.
    m_lastInvalidated = QRectF(widened.x, widened.y, widened.width, widened.height).toAlignedRect();
    m_canvas.update(m_lastInvalidated);
}

void CyclePDFView::RefreshGridRect(const nsPDFData::CGrid& grid) {
    const int pageIndex = grid.m_pageNum - 1;
    if (!pageGeometry(pageIndex)) return;
    invalidate(convertRectFromPage(transformRectToView(grid.m_layout, grid.m_pageNum), pageIndex));
}

void CyclePDFView::refreshAllGridRect() {
    if (!m_delegate) return;
    PDFFileInfo* file = m_delegate->selectedFileInfo();
    if (!file) return;
    // Goes by the file's page count, which may differ from the shown document's; RefreshGridRect()
    // skips pages the view does not have.
    for (int page = 1; page <= file->pageCount(); ++page) {
        for (const nsPDFData::CGrid* grid : file->areas().getGrids(page)) {
            if (grid) RefreshGridRect(*grid);
        }
    }
}

// Takes an index from 0, so a caller with an area's page number has to subtract 1.
void CyclePDFView::RefreshPageRect(int pageIndex) {
    if (pageIndex < 0 || pageIndex >= pageCount()) return;
    invalidate(pageRectInView(pageIndex));
}

void CyclePDFView::RefreshVisiblePages() {
    for (int index : visiblePages()) RefreshPageRect(index);
}

void CyclePDFView::RefreshAllPageRect() {
    for (int index = 0; index < pageCount(); ++index) RefreshPageRect(index);
}

void CyclePDFView::goToPage(int index) {
    if (!m_document || index < 0 || index >= pageCount()) return;
    const bool changed = index != m_pageIndex;
    m_pageIndex = index;
    // Set before scrolling, so that followCurrentPage() does not replace the chosen page by the
    // one at the middle. This matters near the end, where the last page may not reach the top.
    m_pageChosen = true;
    verticalScrollBar()->setValue(static_cast<int>(pageRectInView(index).top() - dvpreview::kPageGap * m_scale));
    // Scrolling runs scrollContentsBy(), which clears the flag, so it is set again.
    m_pageChosen = true;
    if (changed) emit pageChanged();
}

// Stepping past either end is harmless, as goToPage() ignores an index out of range.
void CyclePDFView::goToNextPage() { goToPage(m_pageIndex + 1); }
void CyclePDFView::goToPreviousPage() { goToPage(m_pageIndex - 1); }
bool CyclePDFView::canGoToNextPage() const { return m_document && m_pageIndex + 1 < m_document->pageCount(); }
bool CyclePDFView::canGoToPreviousPage() const { return m_document && m_pageIndex > 0; }

void CyclePDFView::zoomIn() {
    if (!canZoomIn()) return;
    // From 1 the steps are about 1.41, 2, 2.83 and 4; from 3 the next would be 4.24 and stops at
    // 4.
    setScaleFactor(std::min(kMaxScale, m_scale * kZoomStep));
}

void CyclePDFView::zoomOut() {
    if (!canZoomOut()) return;
    setScaleFactor(std::max(kMinScale, m_scale / kZoomStep));
}

// The tolerance counts a scale a rounding error below the limit as having reached it.
bool CyclePDFView::canZoomIn() const { return m_document && m_scale < kMaxScale - kScaleEpsilon; }
bool CyclePDFView::canZoomOut() const { return m_document && m_scale > kMinScale + kScaleEpsilon; }


void CyclePDFView::followCurrentPage() {
    if (m_pageChosen || m_pages.empty()) return;
    // The current page is the one across the middle of the visible part.
    const double middle = -m_canvas.y() + viewport()->height() / 2.0;
    int current = m_pageIndex;
    for (int index = 0; index < pageCount(); ++index) {
        const QRectF rect = pageRectInView(index);
        // The gap under a page counts as part of it. The first page whose end lies below the
        // middle wins; if there is none, the current page stays.
        if (middle < rect.bottom() + dvpreview::kPageGap * m_scale) {
            current = index;
            break;
        }
    }
    if (current == m_pageIndex) return;
    m_pageIndex = current;
    emit pageChanged();
}

void CyclePDFView::scrollContentsBy(int dx, int dy) {
    // The base class moves the canvas first, since followCurrentPage() reads its new position.
    QScrollArea::scrollContentsBy(dx, dy);
    followCurrentPage();
    // The first scroll after goToPage() only clears the choice; later ones let the current page
    // follow the view.
    m_pageChosen = false;
}

void CyclePDFView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    layoutTools();
    // The scale depends on the viewport's width only while fitting is on; a scale set by hand
    // survives the resize.
    if (m_autoScales) {
        applyAutoScale();
        emit scaleChanged();
    }
    if (m_delegate) m_delegate->pdfviewResized();
}

void CyclePDFView::setUpFromDefaults(const UserDefaults* defaults) {
    // Editing starts out allowed whatever the defaults say; only the tips setting is read from
    // them.
    m_permission.setCanModifyTableGrid(true);
    m_permission.setShowModifyTips(dvpreview::EditPermission::ShowModifyTipsFrom(defaults));
}

void CyclePDFView::modifyCheck() {
    if (m_permission.showModifyTips()) {
        // With tips on, the alert is not considered. The argument is true when editing is not
        // allowed.
        showModifyTips(!m_permission.canModifyTableGrid());
        return;
    }
    if (m_permission.modifyCheckWantsAlert()) showCannotModifyTableGrid();
}

void CyclePDFView::directTest() {
    if (m_permission.directTestWantsAlert()) showCannotModifyTableGrid();
}

void CyclePDFView::showModifyTips(bool) {}

// Returns while the alert is still open; the answer arrives later in
// endShowCannotModifyTableGrid().
void CyclePDFView::showCannotModifyTableGrid() {
    auto* alert = new QMessageBox(window());
    alert->setObjectName(QStringLiteral("CannotModifyTableGrid"));
    alert->setIcon(QMessageBox::NoIcon);
    alert->setText(Localized("csNotice"));
    alert->setInformativeText(Localized("csCannotModifyTableGrid"));
    QPushButton* ok = alert->addButton(Localized("OK"), QMessageBox::AcceptRole);
    alert->addButton(Localized("Cancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(ok);
    // The clicked button is compared because the number passed in is not a dependable answer for
    // buttons added by hand. Closing with Escape counts as Cancel.
    auto onEnd = [this, alert, ok](int) { endShowCannotModifyTableGrid(alert->clickedButton() == ok); };
    if (m_delegate) {
        m_delegate->beginSheet(alert, onEnd);
        return;
    }
    // Without a delegate to run the sheet, the alert has to delete itself once closed.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    connect(alert, &QDialog::finished, this, onEnd);
    alert->open();
}

void CyclePDFView::endShowCannotModifyTableGrid(bool accepted) {
    // The edit that led here stays either way.
    if (accepted && m_delegate) m_delegate->changeToDetectBaseOnTable();
}
