#include "app/gui/CyclePDFView.h"

#include <QLabel>
#include <QPixmap>
#include <mupdf/fitz.h>

#include "app/gui/MainWndCtrl.h"

namespace {

// Zoom runs in steps of a factor of sqrt 2 between a quarter and four times
// the page's own size.
constexpr double kZoomStep = 1.4142135623730951;
constexpr double kMinScale = 0.25;
constexpr double kMaxScale = 4.0;
// Two scales this close are the same step (rounding of repeated products).
constexpr double kScaleEpsilon = 1e-6;

}  // namespace

PreviewContext::PreviewContext() {
    ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx) return;
    fz_try(ctx) fz_register_document_handlers(ctx);
    fz_catch(ctx) {
        fz_drop_context(ctx);
        ctx = nullptr;
    }
}

PreviewContext::~PreviewContext() {
    if (ctx) fz_drop_context(ctx);
}

PDFDocument::PDFDocument(PreviewContext& context, fz_document* doc) : m_context(context), m_doc(doc) {
    fz_context* ctx = m_context.ctx;
    m_locked = fz_needs_password(ctx, doc) != 0;
    if (!m_locked) {
        fz_try(ctx) m_pageCount = fz_count_pages(ctx, doc);
        fz_catch(ctx) m_pageCount = 0;
    }
}

PDFDocument::~PDFDocument() {
    if (m_doc) fz_drop_document(m_context.ctx, m_doc);
}

std::unique_ptr<PDFDocument> PDFDocument::open(PreviewContext& context, const QString& path) {
    fz_context* ctx = context.ctx;
    if (!ctx) return nullptr;
    fz_document* doc = nullptr;
    fz_var(doc);
    const QByteArray narrow = path.toUtf8();
    fz_try(ctx) doc = fz_open_document(ctx, narrow.constData());
    fz_catch(ctx) doc = nullptr;
    if (!doc) return nullptr;
    return std::unique_ptr<PDFDocument>(new PDFDocument(context, doc));
}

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

QImage PDFDocument::render(int pageIndex, double scale, int rotation) const {
    if (m_locked || pageIndex < 0 || pageIndex >= m_pageCount) return QImage();
    fz_context* ctx = m_context.ctx;
    fz_page* page = nullptr;
    fz_pixmap* pix = nullptr;
    QImage image;
    fz_var(page);
    fz_var(pix);
    fz_try(ctx) {
        page = fz_load_page(ctx, m_doc, pageIndex);
        const fz_matrix ctm = fz_pre_rotate(fz_scale(static_cast<float>(scale), static_cast<float>(scale)),
                                            static_cast<float>(rotation));
        pix = fz_new_pixmap_from_page(ctx, page, ctm, fz_device_rgb(ctx), 0);
        const int width = fz_pixmap_width(ctx, pix), height = fz_pixmap_height(ctx, pix);
        const QImage view(fz_pixmap_samples(ctx, pix), width, height, static_cast<qsizetype>(fz_pixmap_stride(ctx, pix)),
                          QImage::Format_RGB888);
        image = view.copy();
    }
    fz_always(ctx) {
        fz_drop_pixmap(ctx, pix);
        fz_drop_page(ctx, page);
    }
    fz_catch(ctx) image = QImage();
    return image;
}

CyclePDFView::CyclePDFView(QWidget* parent) : QScrollArea(parent), m_pageLabel(new QLabel) {
    m_pageLabel->setAlignment(Qt::AlignCenter);
    setWidget(m_pageLabel);
    setWidgetResizable(true);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
}

CyclePDFView::~CyclePDFView() { m_document.reset(); }

void CyclePDFView::setDocument(std::unique_ptr<PDFDocument> document, bool needRotate, const QString&) {
    if (document && document->isLocked()) return;
    m_document = std::move(document);
    m_needRotate = needRotate;
    m_pageIndex = 0;
    renderShownPage();
    emit pageChanged();
    emit scaleChanged();
}

void CyclePDFView::renderShownPage() {
    if (!m_document) {
        m_shown = QImage();
        m_pageLabel->clear();
        return;
    }
    int rotation = 0;
    if (m_needRotate && m_delegate) {
        if (PDFFileInfo* file = m_delegate->selectedFileInfo()) {
            rotation = file->areas().pageImageRotation(m_pageIndex + 1);
        }
    }
    m_shown = m_document->render(m_pageIndex, m_scale, rotation);
    m_pageLabel->setPixmap(QPixmap::fromImage(m_shown));
}

void CyclePDFView::goToPage(int index) {
    if (!m_document || index < 0 || index >= m_document->pageCount() || index == m_pageIndex) return;
    m_pageIndex = index;
    renderShownPage();
    emit pageChanged();
}

void CyclePDFView::goToNextPage() { goToPage(m_pageIndex + 1); }
void CyclePDFView::goToPreviousPage() { goToPage(m_pageIndex - 1); }
bool CyclePDFView::canGoToNextPage() const { return m_document && m_pageIndex + 1 < m_document->pageCount(); }
bool CyclePDFView::canGoToPreviousPage() const { return m_document && m_pageIndex > 0; }

void CyclePDFView::zoomIn() {
    if (!canZoomIn()) return;
    m_scale = std::min(kMaxScale, m_scale * kZoomStep);
    renderShownPage();
    emit scaleChanged();
}

void CyclePDFView::zoomOut() {
    if (!canZoomOut()) return;
    m_scale = std::max(kMinScale, m_scale / kZoomStep);
    renderShownPage();
    emit scaleChanged();
}

bool CyclePDFView::canZoomIn() const { return m_document && m_scale < kMaxScale - kScaleEpsilon; }
bool CyclePDFView::canZoomOut() const { return m_document && m_scale > kMinScale + kScaleEpsilon; }

void CyclePDFView::setShowGridWithoutModify(bool show) {
    if (show == m_showGridWithoutModify) return;
    m_showGridWithoutModify = show;
}

void CyclePDFView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (m_delegate) m_delegate->pdfviewResized();
}
