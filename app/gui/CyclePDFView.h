#pragma once
// The preview: shows the selected file's pages, rendered with MuPDF on the
// main thread (one engine context for the view), with page turning, zoom
// and the calls the area tools will take.
#include <QImage>
#include <QScrollArea>
#include <QString>
#include <memory>

struct fz_context;
struct fz_document;
class QLabel;
class MainWndCtrl;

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
    // The page at scale (1 = 72 dpi), turned clockwise by extra degrees; a
    // null image when the engine cannot render it.
    QImage render(int pageIndex, double scale, int rotation) const;

private:
    PDFDocument(PreviewContext& context, fz_document* doc);
    PreviewContext& m_context;
    fz_document* m_doc = nullptr;
    bool m_locked = false;
    int m_pageCount = 0;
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
    // The rendered picture of the shown page (null when nothing is shown).
    const QImage& shownImage() const { return m_shown; }

    // Tool and area switches, kept for the area editor.
    void enableTools(bool enable) { m_toolsEnabled = enable; }
    void setShowGridWithoutModify(bool show);
    void setUseOCR(bool use) { m_useOCR = use; }
    void setCanModifyTableGrid(bool can) { m_canModifyTableGrid = can; }
    bool toolsEnabled() const { return m_toolsEnabled; }
    bool showGridWithoutModify() const { return m_showGridWithoutModify; }
    bool useOCR() const { return m_useOCR; }
    bool canModifyTableGrid() const { return m_canModifyTableGrid; }

signals:
    void pageChanged();
    void scaleChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void renderShownPage();

    PreviewContext m_context;
    std::unique_ptr<PDFDocument> m_document;
    MainWndCtrl* m_delegate = nullptr;
    QLabel* m_pageLabel;
    QImage m_shown;
    int m_pageIndex = 0;
    double m_scale = 1.0;
    bool m_needRotate = false;
    bool m_toolsEnabled = false;
    bool m_showGridWithoutModify = false;
    bool m_useOCR = false;
    bool m_canModifyTableGrid = true;
};
