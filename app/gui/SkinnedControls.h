#pragma once
// The window's own controls: image-skinned push and toggle buttons, the file
// list's view, header and index cell, the page-range field, the password
// overlay, the link label and the two background views.
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QUrl>
#include <QWidget>
#include <functional>

class IUiTextMeasurer;
class IWorkspaceOpener;
class PDFFileInfo;

// A push button drawn from four pictures; the action is sent on release.
class CycleButton : public QWidget {
    Q_OBJECT
public:
    enum class Shown { None, Normal, MouseOn, Down, Disable };

    explicit CycleButton(QWidget* parent = nullptr);

    // One picture makes all four: itself (pointer over), a copy (normal),
    // 70 % opacity (pressed) and 40 % (disabled). A null picture keeps the
    // shown one.
    void setImage(const QImage& picture);
    void setNormalImage(const QImage& image);
    void setMouseOnImage(const QImage& image) { m_imageOn = image; }
    void setMouseDownImage(const QImage& image) { m_imageDown = image; }
    void setDisableImage(const QImage& image) { m_imageDisable = image; }

    const QImage& normalImage() const { return m_imageNormal; }
    const QImage& mouseOnImage() const { return m_imageOn; }
    const QImage& mouseDownImage() const { return m_imageDown; }
    const QImage& disableImage() const { return m_imageDisable; }
    Shown shown() const { return m_shown; }
    // Shows the normal or the disabled picture, as the enabled state says.
    void refreshShown();

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    // A toggle button that is selected keeps its pressed look and sends nothing.
    virtual bool keepsPressedLook() const { return false; }
    void show(Shown which);
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QImage m_imageOn;
    QImage m_imageDown;
    QImage m_imageNormal;
    QImage m_imageDisable;
    Shown m_shown = Shown::None;
};

// The toggle form: selected, it shows its pressed picture whatever the
// pointer does.
class CustomButton : public CycleButton {
    Q_OBJECT
public:
    explicit CustomButton(QWidget* parent = nullptr) : CycleButton(parent) {}
    void setSelected(bool selected);
    bool seleted() const { return m_bSelected; }

protected:
    bool keepsPressedLook() const override { return m_bSelected; }
    void changeEvent(QEvent* event) override;

private:
    bool m_bSelected = false;
};

// The picture with its alpha scaled by opacity (0..1).
QImage ImageWithOpacity(const QImage& picture, double opacity);

// The file list: reports presses on the lock and the state column, and the
// pointer's cell while it moves.
class CycleTableView : public QTableView {
    Q_OBJECT
public:
    explicit CycleTableView(QWidget* parent = nullptr);
    // Asked before a press or key changes the selection; false keeps it.
    void setShouldSelectRow(std::function<bool(int row)> ask) { m_shouldSelectRow = std::move(ask); }

signals:
    void clickedDest(int row);
    void clickedLock(int row);
    void mouseOnItem(int row, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    std::function<bool(int row)> m_shouldSelectRow;
};

// The list header: light cells, centred titles in "HelveticaNeue" 13 and
// thin grey separators.
class QuibrixTableHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit QuibrixTableHeaderView(QWidget* parent = nullptr);
    void setMeasurer(IUiTextMeasurer* measurer) { m_measurer = measurer; }
    // Where the title's top left is drawn in the column rectangle.
    QPointF titleOrigin(const QRectF& rect, const QString& title) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawColumnCell(QPainter& painter, const QRectF& rect, const QString& title) const;
    IUiTextMeasurer* m_measurer = nullptr;
};

// Draws the index column: the lock picture of a locked file, then its number.
class CycleTextFieldCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Roles the list model answers for this column.
    static constexpr int kLockRole = Qt::UserRole + 1;

    explicit CycleTextFieldCell(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
    void setCellImage(const QImage& image) { m_image = image; }

    static QRectF imageCellFrameForInteriorFrame(const QRectF& frame);
    static QRectF indexCellFrameForInteriorFrame(const QRectF& frame);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QImage m_image;
};

// Draws the file name column: the name, elided where needed, and the file's
// size text in grey at the right.
class FileNameCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    FileNameCell(int sizeRole, QObject* parent) : QStyledItemDelegate(parent), m_sizeRole(sizeRole) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_sizeRole;
};

// The page-range field: reports every change and, while its end check is
// on, the end of editing.
class CycleTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit CycleTextField(QWidget* parent = nullptr);
    void setCheckEnd(bool check) { m_bCheckEnd = check; }
    bool checkEnd() const { return m_bCheckEnd; }

signals:
    void editPageRange();
    void endEditPageRange();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_bCheckEnd = true;
};

// The overlay's password field: the end of editing goes to the overlay.
class CycleSecureTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit CycleSecureTextField(QWidget* parent = nullptr);

signals:
    // fromKey: Return or Tab ended it (the focus stays in the overlay).
    void endEditing(bool fromKey);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
};

// Shown in the preview's place for a locked file.
class CycleInputPasswordView : public QWidget {
    Q_OBJECT
public:
    // Answers whether the password opened the file.
    using TryPasswordHandler = std::function<bool(const QString& password, PDFFileInfo* file)>;

    explicit CycleInputPasswordView(QWidget* parent = nullptr);
    void setDelegateObject(TryPasswordHandler handler) { m_delegate = std::move(handler); }
    void setFileInfo(PDFFileInfo* file) { m_fileInfo = file; }
    PDFFileInfo* fileInfo() const { return m_fileInfo; }
    void setVisible(bool visible) override;
    void tryPassword(bool refocus = true);

    CycleSecureTextField* passwordField() const { return m_inputPassword; }
    QLabel* invalidLine() const { return m_labelLine4; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QLabel* m_labelLine1;
    QLabel* m_labelLine2;
    QLabel* m_labelLine3;
    CycleSecureTextField* m_inputPassword;
    QLabel* m_labelLine4;
    TryPasswordHandler m_delegate;
    PDFFileInfo* m_fileInfo = nullptr;
};

// A blue label that opens its address, or its own text as one, on release.
class CycleURLLabel : public QLabel {
    Q_OBJECT
public:
    explicit CycleURLLabel(QWidget* parent = nullptr);
    void setURL(const QUrl& url) { m_url = url; }
    void setOpener(IWorkspaceOpener* opener) { m_opener = opener; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QUrl m_url;
    IWorkspaceOpener* m_opener = nullptr;
};

class WhitebackView : public QWidget {
    Q_OBJECT
public:
    explicit WhitebackView(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override;
};

// The main window's background: light grey, a dark band along the top with
// the "back-left" picture under it, and the light strip above the preview.
class CycleSkinedView : public QWidget {
    Q_OBJECT
public:
    explicit CycleSkinedView(QWidget* parent = nullptr) : QWidget(parent) {}
    void setResourceFolder(const QString& folder) { m_resourceFolder = folder; }

    static constexpr double kBandHeight = 58.0;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_resourceFolder;
    QImage m_imageBackLeft;
    bool m_backLeftLoaded = false;
};

// "<folder>/skins/<name>-normal.png" and its two companions on the button:
// frame size of the normal picture, "-down" for pointer-over and pressed,
// "-disable" for disabled.
void skinButton(const QString& resourceFolder, const QString& name, CycleButton* button);
// A picture of the resources folder by name ("lock", "back-left", ...).
QImage BundleImage(const QString& resourceFolder, const QString& name);
