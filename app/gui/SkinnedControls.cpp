/*
 * Paints the window's custom widgets and turns raw mouse, key and focus events into signals or
 * callbacks. A button holds one picture per look: its event handlers only switch the look through
 * show(), and paintEvent draws the picture that belongs to it. The list reports presses on certain
 * cells before Qt handles them, and its cell painters let the style draw an item without text and
 * then add their own text. The password overlay waits for its field to end editing, asks its
 * delegate and shows an error line on refusal. Pictures are PNG files under a resource folder; a
 * missing one becomes a null image, which is not drawn.
 */
#include "app/gui/SkinnedControls.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "app/gui/Localized.h"
#include "app/gui/ShellServices.h"

namespace {

constexpr double kPressedOpacity = 0.7;
constexpr double kDisabledOpacity = 0.4;
// Presses left of this x in the index column hit the lock picture.
constexpr int kLockHitWidth = 18;
// A press in this column is reported through clickedDest, wherever in the cell it lands.
constexpr int kStateColumn = 3;
constexpr int kIndexColumn = 0;
constexpr int kListColumns = 4;

// Header drawing.
constexpr double kHeaderFill = 0.98;
constexpr double kSeparatorGrey = 0.5;
constexpr double kSeparatorAlpha = 0.5;
constexpr double kSeparatorInset = 8.0;
// Used both to measure and to draw the title; with two different values the title would sit off
// centre.
constexpr double kHeaderTitleSize = 13.0;
// The title is drawn this much above its centred box (the font's leading).
constexpr double kHeaderTitleRaise = 4.0;
// A measured width or height below this counts as no measurement, which covers the (0, 0) given
// for a font that cannot be made.
constexpr double kMeasureFloor = 0.1;

// Index cell geometry.
constexpr double kIndexOverlap = 3.0;
constexpr double kIndexHeight = 17.0;
constexpr int kIndexFontSize = 12;

// Background view.
constexpr double kBackgroundGrey = 252.0 / 255.0;
constexpr double kBandGrey = 0.180357;
constexpr double kBackLeftX = 3.0;
constexpr double kStripLeft = 432.0;
// This is the strip's lower edge: the strip is filled from 91.5 - 32 = 59.5 down to 91.5, and the
// separator line runs along 91.5.
constexpr double kStripTop = 91.5;
constexpr double kStripHeight = 32.0;

QColor Grey(double level, double alpha = 1.0) { return QColor::fromRgbF(level, level, level, alpha); }

}  // namespace

// Works on a copy whose colours are not premultiplied, so changing the alpha byte alone fades a
// pixel and its colour values stay right. An alpha of 200 at opacity 0.7 becomes 140. The opacity
// has to lie between 0 and 1, because qRgba keeps only the low eight bits of the alpha. A null
// picture has no rows and comes back null.
QImage ImageWithOpacity(const QImage& picture, double opacity) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(qRed(p), qGreen(p), qBlue(p), static_cast<int>(std::lround(qAlpha(p) * opacity)));
        }
    }
    return out;
}

// ---- buttons ---------------------------------------------------------------

CycleButton::CycleButton(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

QSize CycleButton::sizeHint() const { return m_imageNormal.isNull() ? QSize(0, 0) : m_imageNormal.size(); }

// Makes all looks from one picture: normal and hover show it unchanged, pressed has 70% of its
// opacity and disabled 40%. The faded copies are made once here, so painting only has to choose
// between them.
void CycleButton::setImage(const QImage& picture) {
    m_imageNormal = QImage();
    m_imageOn = QImage();
    m_imageDisable = QImage();
    if (picture.isNull()) return;
    m_imageOn = picture;
    m_imageNormal = picture.copy();
    m_imageDown = ImageWithOpacity(picture, kPressedOpacity);
    m_imageDisable = ImageWithOpacity(picture, kDisabledOpacity);
    show(Shown::Normal);
}

void CycleButton::setNormalImage(const QImage& image) {
    m_imageNormal = image;
    show(Shown::Normal);
}

// Needed after pictures were replaced, because setNormalImage switches to the Normal look even on
// a disabled button.
void CycleButton::refreshShown() { show(isEnabled() ? Shown::Normal : Shown::Disable); }

void CycleButton::show(Shown which) {
    m_shown = which;
    update();
}

// The picture is drawn into the whole widget rectangle, so one of another size is stretched or
// shrunk to fit. A look without a picture paints nothing.
void CycleButton::paintEvent(QPaintEvent*) {
    const QImage* image = nullptr;
    switch (m_shown) {
        case Shown::Normal: image = &m_imageNormal; break;
        case Shown::MouseOn: image = &m_imageOn; break;
        case Shown::Down: image = &m_imageDown; break;
        case Shown::Disable: image = &m_imageDisable; break;
        case Shown::None: break;
    }
    if (!image || image->isNull()) return;
    QPainter painter(this);
    painter.drawImage(rect(), *image);
}

// Hover is ignored while the button is disabled or keepsPressedLook() is true, so that passing
// over it does not replace the look it has to keep.
void CycleButton::enterEvent(QEnterEvent*) {
    if (!isEnabled() || keepsPressedLook()) return;
    show(Shown::MouseOn);
}

void CycleButton::leaveEvent(QEvent*) {
    if (!isEnabled() || keepsPressedLook()) return;
    show(Shown::Normal);
}

void CycleButton::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled()) return;
    event->accept();
    // A button without a pressed picture normally keeps its current look, because Down would paint
    // nothing.
    if (keepsPressedLook() || !m_imageDown.isNull()) show(Shown::Down);
}

void CycleButton::mouseMoveEvent(QMouseEvent* event) {
    if (!isEnabled() || !(event->buttons() & Qt::LeftButton)) return;
    if (keepsPressedLook()) return;
    // While the button is held, moves arrive here even from outside the widget. Showing Normal out
    // there tells the user that letting go now will not count as a click.
    show(rect().contains(event->position().toPoint()) ? Shown::Down : Shown::Normal);
}

// A click needs the left button released inside the rectangle; a press that is dragged out and
// released there only restores the Normal look. While keepsPressedLook() is true, the release puts
// Down back and clicked() is not emitted.
void CycleButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!isEnabled() || event->button() != Qt::LeftButton) return;
    if (keepsPressedLook()) {
        show(Shown::Down);
        return;
    }
    if (rect().contains(event->position().toPoint())) {
        show(m_imageOn.isNull() ? Shown::Normal : Shown::MouseOn);
        // Emitted after the look is set, so a slot that selects or disables the button has the
        // last word on how it looks.
        emit clicked();
    } else {
        show(Shown::Normal);
    }
}

// Qt also sends EnabledChange when a parent is enabled or disabled and this button follows, so the
// look stays in step then too.
void CycleButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) show(isEnabled() ? Shown::Normal : Shown::Disable);
}

void CustomButton::setSelected(bool selected) {
    m_bSelected = selected;
    show(selected ? Shown::Down : Shown::Normal);
}

// The base class has to run first: it gives a button that was just enabled the Normal look, and a
// selected one is then put back to Down. While the button is disabled, the Disable look wins and
// the selection is only remembered.
void CustomButton::changeEvent(QEvent* event) {
    CycleButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && isEnabled() && m_bSelected) show(Shown::Down);
}

// The button takes the size of its normal picture, so a missing one shrinks it to nothing. The
// down picture serves for hover as well as for pressing.
void skinButton(const QString& resourceFolder, const QString& name, CycleButton* button) {
    const QImage normal = BundleImage(resourceFolder, name + QStringLiteral("-normal"));
    const QImage down = BundleImage(resourceFolder, name + QStringLiteral("-down"));
    const QImage disable = BundleImage(resourceFolder, name + QStringLiteral("-disable"));
    button->setFixedSize(normal.isNull() ? QSize(0, 0) : normal.size());
    button->setNormalImage(normal);
    button->setMouseOnImage(down);
    button->setMouseDownImage(down);
    button->setDisableImage(disable);
    button->refreshShown();
}

// The skins folder is tried first, so its picture wins over one of the same name in images. Only
// the file's existence decides: one that exists but cannot be read gives a null image without a
// look in the second folder.
QImage BundleImage(const QString& resourceFolder, const QString& name) {
    for (const QString& folder : {QStringLiteral("/skins/"), QStringLiteral("/images/")}) {
        const QString path = resourceFolder + folder + name + QStringLiteral(".png");
        if (QFile::exists(path)) return QImage(path);
    }
    return QImage();
}

// ---- list ------------------------------------------------------------------

CycleTableView::CycleTableView(QWidget* parent) : QTableView(parent) { setMouseTracking(true); }

// Both signals go out before the base class handles the press, so their slots run before Qt
// changes the selection. The position is relative to the viewport, so the lock test assumes that
// the index column starts at the left edge: x = 17 hits the lock, x = 18 does not.
void CycleTableView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (index.isValid() && index.row() >= 0) {
        if (index.column() == kStateColumn) emit clickedDest(index.row());
        else if (index.column() == kIndexColumn && pos.x() < kLockHitWidth) emit clickedLock(index.row());
    }
    QTableView::mousePressEvent(event);
}

QItemSelectionModel::SelectionFlags CycleTableView::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const {
    // Only a user's press or key asks; moves while a button is held do not.
    const bool asks = event && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress);
    // A refusal gives NoUpdate, which leaves the present selection as it was. A press below the
    // last row has no valid index, so the callback can be asked about row -1.
    if (asks && m_shouldSelectRow && !m_shouldSelectRow(index.row())) return QItemSelectionModel::NoUpdate;
    return QTableView::selectionCommand(index, event);
}

// Reports each move, also within the same cell, so receivers get repeats. The pair -1, -1 means
// that the pointer is over no cell.
void CycleTableView::mouseMoveEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    emit mouseOnItem(index.isValid() ? index.row() : -1, index.isValid() ? index.column() : -1);
    QTableView::mouseMoveEvent(event);
}

// ---- header ----------------------------------------------------------------

QuibrixTableHeaderView::QuibrixTableHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // paintEvent leaves out the separator after logical column 3, which is the rightmost one only
    // while the sections keep their order.
    setSectionsMovable(false);
}

// Centres the title in the cell and then raises it. A title measured as 60 by 16 in a cell 100
// wide and 24 high at (0, 0) gets x = 20 and y = 4 - 4 = 0. A title wider than the cell starts at
// its left edge. Without a usable measurement the size counts as zero, so the text starts at the
// middle of the cell.
QPointF QuibrixTableHeaderView::titleOrigin(const QRectF& rect, const QString& title) const {
    QSizeF size = m_measurer ? m_measurer->getTextSize(QStringLiteral("HelveticaNeue"), kHeaderTitleSize, false,
                                                       false, title)
                             : QSizeF();
    if (size.width() < kMeasureFloor || size.height() < kMeasureFloor) size = QSizeF(0, 0);
    const double x = rect.width() > size.width() ? rect.x() + (rect.width() - size.width()) * 0.5 : rect.x();
    const double y = rect.y() + (rect.height() - size.height()) * 0.5;
    return QPointF(x, y - kHeaderTitleRaise);
}

void QuibrixTableHeaderView::drawColumnCell(QPainter& painter, const QRectF& rect, const QString& title) const {
    painter.fillRect(rect, Grey(kHeaderFill));
    const QPointF origin = titleOrigin(rect, title);
    painter.save();
    QFont font(QStringLiteral("Helvetica Neue"));
    font.setPixelSize(static_cast<int>(kHeaderTitleSize));
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The rectangle ends at the cell's right edge, so a title that is too long is cut there and
    // does not run into the next column.
    painter.drawText(QRectF(origin, QSizeF(rect.right() - origin.x(), rect.height())),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
    painter.restore();
}

void QuibrixTableHeaderView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.save();
    const int columns = std::min(count(), kListColumns);
    const QColor line = Grey(kSeparatorGrey, kSeparatorAlpha);
    for (int column = 0; column < columns; ++column) {
        const QRectF r(sectionViewportPosition(column), 0, sectionSize(column), height());
        const QString title = model() ? model()->headerData(column, Qt::Horizontal).toString() : QString();
        drawColumnCell(painter, r, title);
        if (column < kListColumns - 1) {
            painter.setPen(QPen(line, 1));
            // The line stops 8 short of the top and bottom: in a header 24 high it runs from y = 8
            // to y = 16.
            painter.drawLine(QPointF(r.x() + r.width(), r.y() + kSeparatorInset),
                             QPointF(r.x() + r.width(), r.y() + r.height() - kSeparatorInset));
        }
        QLineF bottom(r.x(), r.y() + r.height(), r.x() + r.width(), r.y() + r.height());
        if (column >= 2)
            bottom = QLineF(std::trunc(bottom.x1()), std::trunc(bottom.y1()), std::trunc(bottom.x2()),
                            std::trunc(bottom.y2()));
        painter.setPen(QPen(line, 2));
        painter.drawLine(bottom);
    }
    painter.restore();
}

// ---- index cell --------------------------------------------------------------

QRectF CycleTextFieldCell::imageCellFrameForInteriorFrame(const QRectF& frame) {
    // The picture takes a nearly square place at the left of the cell: a frame 18 high gives a
    // height of 17 and a width of 17 + 1 = 18, starting 1 below the top.
    return QRectF(frame.x(), frame.y() + 1, std::ceil(frame.height() - 1) + 1, frame.height() - 1);
}

QRectF CycleTextFieldCell::indexCellFrameForInteriorFrame(const QRectF& frame) {
    const QRectF image = imageCellFrameForInteriorFrame(frame);
    // The text starts 3 before the right edge of the picture's place. For a frame at x = 0 that is
    // 40 wide and 18 high, this is 18 - 3 = 15, which leaves a width of 25. The place is kept free
    // without a lock too, so the numbers line up from row to row.
    const double x = image.x() + image.width() - kIndexOverlap;
    return QRectF(x, std::trunc(image.y()), frame.x() + frame.width() - x, kIndexHeight);
}

void CycleTextFieldCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The text has to be cleared after initStyleOption, which fills it in from the model. The
    // style then draws the background and selection, and the number is not painted twice.
    background.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
    const QRectF frame = option.rect;
    if (index.data(kLockRole).toBool() && !m_image.isNull())
        painter->drawImage(imageCellFrameForInteriorFrame(frame), m_image);
    // The view uses the same painter for other cells, so the font and pen set here must be undone
    // afterwards.
    painter->save();
    QFont font = option.font;
    font.setPixelSize(kIndexFontSize);
    painter->setFont(font);
    painter->setPen(option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                         : option.palette.text().color());
    painter->drawText(indexCellFrameForInteriorFrame(frame), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

namespace {
// Room kept between the name and its size text.
constexpr int kSizeGap = 6;
constexpr int kSizeGrey = 128;
}  // namespace

// Puts the name at the left and the size at the right of one cell. The size is given its room
// first, and the name is shortened in the middle to fit the rest, so its beginning and its
// extension stay readable. In a cell 200 wide with a size text 40 wide, the text area is 188, the
// size takes 40 + 6 = 46 and the name gets 142.
void FileNameCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString size = index.data(m_sizeRole).toString();
    QStyleOptionViewItem named = option;
    initStyleOption(&named, index);
    const int sizeWidth = size.isEmpty() ? 0 : named.fontMetrics.horizontalAdvance(size) + kSizeGap;
    // Saved before the clearing below, because the style must draw the cell without the name while
    // the name is still needed for the shortened text.
    const QString name = named.text;
    named.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &named, painter, option.widget);
    QRect textRect = option.rect.adjusted(kSizeGap, 0, -kSizeGap, 0);
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
    const QRect nameRect = textRect.adjusted(0, 0, -sizeWidth, 0);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                      named.fontMetrics.elidedText(name, Qt::ElideMiddle, nameRect.width()));
    if (!size.isEmpty()) {
        painter->setPen(selected ? option.palette.highlightedText().color() : QColor(kSizeGrey, kSizeGrey, kSizeGrey));
        painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, size);
    }
    painter->restore();
}

// ---- text fields -------------------------------------------------------------

CycleTextField::CycleTextField(QWidget* parent) : QLineEdit(parent) {
    // textEdited comes only from the user's typing, not from setText, so filling the field from
    // code does not trigger editPageRange.
    connect(this, &QLineEdit::textEdited, this, &CycleTextField::editPageRange);
}

void CycleTextField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A sheet opening over the window takes the focus without ending the edit.
    const bool ended = event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    if (m_bCheckEnd && ended) emit endEditPageRange();
}

void CycleTextField::keyPressEvent(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
    // Return does not move the focus by itself, so leaving the field later can report the end a
    // second time; receivers have to cope with the repeat.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_bCheckEnd) emit endEditPageRange();
}

CycleSecureTextField::CycleSecureTextField(QWidget* parent) : QLineEdit(parent) {
    setEchoMode(QLineEdit::Password);
}

// Return and Enter stop here, so QLineEdit emits no returnPressed or editingFinished for them. The
// value true marks an end made by a key.
void CycleSecureTextField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit endEditing(true);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Tab and Backtab arrive here and count as an end by key. Answering true tells Qt that the request
// is dealt with, and since the base class is not called, the focus stays unless a receiver moves
// it.
bool CycleSecureTextField::focusNextPrevChild(bool) {
    emit endEditing(true);
    return true;
}

void CycleSecureTextField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // An end by Tab is reported by focusNextPrevChild, so a focus change with a Tab reason is not
    // reported again. Other losses, such as a click elsewhere, report false.
    if (event->reason() != Qt::TabFocusReason && event->reason() != Qt::BacktabFocusReason)
        emit endEditing(false);
}

// ---- password overlay --------------------------------------------------------

namespace {
constexpr int kOverlayRed = 130, kOverlayGreen = 28, kOverlayBlue = 28;
constexpr int kOverlayFieldWidth = 220;
}  // namespace

CycleInputPasswordView::CycleInputPasswordView(QWidget* parent) : QWidget(parent) {
    m_labelLine1 = new QLabel(Localized("view.password.encrypted"), this);
    m_labelLine2 = new QLabel(Localized("view.password.input"), this);
    m_labelLine3 = new QLabel(Localized("view.password.password"), this);
    m_inputPassword = new CycleSecureTextField(this);
    m_labelLine4 = new QLabel(Localized("view.password.invalid"), this);
    m_inputPassword->setFixedWidth(kOverlayFieldWidth);
    for (QLabel* label : {m_labelLine1, m_labelLine2, m_labelLine3, m_labelLine4}) {
        label->setStyleSheet(QStringLiteral("color: white;"));
        label->setAlignment(Qt::AlignCenter);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_labelLine1);
    layout->addWidget(m_labelLine2);
    layout->addSpacing(12);
    layout->addWidget(m_labelLine3);
    layout->addWidget(m_inputPassword, 0, Qt::AlignHCenter);
    layout->addWidget(m_labelLine4);
    layout->addStretch();
    m_labelLine4->hide();
    connect(m_inputPassword, &CycleSecureTextField::endEditing, this,
            [this](bool fromKey) { tryPassword(fromKey); });
}

// Showing starts a fresh attempt with an empty field and no error line; doing so while the overlay
// is already visible also drops what was typed. The base call comes first because a hidden field
// cannot take the focus at once.
void CycleInputPasswordView::setVisible(bool visible) {
    QWidget::setVisible(visible);
    if (visible) {
        m_labelLine4->hide();
        m_inputPassword->clear();
        m_inputPassword->setFocus(Qt::OtherFocusReason);
    }
}

// An empty password is not tried and only removes the error line. A refusal and an absent delegate
// are treated alike: the error line appears and the typed text stays. After acceptance nothing
// more is touched here, since the delegate may have hidden the overlay by then.
void CycleInputPasswordView::tryPassword(bool refocus) {
    // The field also ends editing when the overlay is taken away.
    if (!isVisible()) return;
    const QString password = m_inputPassword->text();
    if (password.isEmpty()) {
        m_labelLine4->hide();
    } else {
        if (m_delegate && m_delegate(password, m_fileInfo)) return;
        m_labelLine4->show();
    }
    // Only a key keeps the focus here: a click elsewhere may leave.
    if (refocus) m_inputPassword->setFocus(Qt::OtherFocusReason);
}

void CycleInputPasswordView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(kOverlayRed, kOverlayGreen, kOverlayBlue));
}

void CycleInputPasswordView::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    // A press on the overlay beside the field also leads to the field, so typing can go on without
    // hitting it exactly.
    m_inputPassword->setFocus(Qt::MouseFocusReason);
}

// Nothing to do: Qt informs the layout of a new size apart from this handler, and the layout
// places the labels and the field.
void CycleInputPasswordView::resizeEvent(QResizeEvent*) {}

// ---- link label ----------------------------------------------------------------

CycleURLLabel::CycleURLLabel(QWidget* parent) : QLabel(parent) {
    setStyleSheet(QStringLiteral("color: #0000ee;"));
    setCursor(Qt::PointingHandCursor);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

// A release outside the label, or a label without an opener, opens nothing. When no address was
// set, the label's own text is used as the address.
void CycleURLLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (!rect().contains(event->position().toPoint()) || !m_opener) return;
    m_opener->openURL(m_url.isEmpty() ? QUrl(text()) : m_url);
}

// ---- backgrounds -----------------------------------------------------------------

void WhitebackView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

// Paints in layers, where later fills cover earlier ones: the grey ground, the picture, the band
// across the top, then the strip and its line.
void CycleSkinedView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double width = this->width();
    painter.fillRect(rect(), Grey(kBackgroundGrey));
    if (!m_backLeftLoaded) {
        m_imageBackLeft = BundleImage(m_resourceFolder, QStringLiteral("back-left"));
        // Set even when the picture is missing, so that the disk is not searched again at each
        // repaint.
        m_backLeftLoaded = true;
    }
    if (!m_imageBackLeft.isNull()) {
        // Source mode replaces the pixels below the picture, alpha included, and does not blend.
        // Normal blending has to return afterwards, because the separator line at the end is half
        // transparent.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(kBackLeftX, 0), m_imageBackLeft);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.fillRect(QRectF(0, 0, width, kBandHeight), Grey(kBandGrey));
    painter.fillRect(QRectF(kStripLeft, kStripTop - kStripHeight, width - kStripLeft, kStripHeight),
                     Grey(kHeaderFill));
    painter.setPen(QPen(Grey(kSeparatorGrey, kSeparatorAlpha), 1));
    painter.drawLine(QPointF(kStripLeft, kStripTop), QPointF(std::trunc(width), kStripTop));
}
