/*
 * Shows a welcome panel: a column of labels and links kept by a layout, plus two parts placed by
 * hand, the halves of the help line and a banner at the bottom edge. Those two are placed again
 * when the panel is resized or their content changes. The banner stays hidden until setAdvImage
 * gets a picture; its link is set separately. Closing the banner hides it and records the choice
 * in the settings, while pressing it hands the link to the opener.
 */
#include "app/gui/TutorialView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>

#include "app/gui/Localized.h"
#include "app/gui/ShellServices.h"
#include "app/gui/SkinnedControls.h"
#include "app/gui/StringBridge.h"
#include "app/gui/UserDefaults.h"

namespace {
constexpr int kWelcomeTitleSize = 28;
constexpr int kIconSize = 96;
// The rule along the left edge: 2 points of grey 197.
constexpr int kRuleWidth = 2;
constexpr int kRuleGrey = 197;
constexpr int kHelpLineHeight = 22;
constexpr int kCloseButtonSize = 20;
}  // namespace

AdvImageView::AdvImageView(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

// Accepting the press keeps it from travelling on to the panel behind. The close button is a child
// of this label and takes its own presses, so closing does not also follow the link.
void AdvImageView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    emit pressed();
}

TutorialView::TutorialView(QWidget* parent, const TutorialServices& services, const QString& resourceFolder)
    : QWidget(parent), m_services(services) {
    auto* layout = new QVBoxLayout(this);
    m_lbWelcome = new QLabel(Localized("view.preview.welcome"), this);
    m_imageProduct = new QLabel(this);
    const QImage icon = BundleImage(resourceFolder, QStringLiteral("docuvane"));
    // Without a picture the label stays empty. Scaling keeps the proportions, so a 200 x 100
    // picture becomes 96 x 48.
    if (!icon.isNull())
        m_imageProduct->setPixmap(
            QPixmap::fromImage(icon.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_lbProductName = new QLabel(QStringLiteral("Quibrix %1").arg(getProductName()), this);
    QFont font = m_lbProductName->font();
    font.setPixelSize(kWelcomeTitleSize);
    font.setBold(true);
    m_lbProductName->setFont(font);
    m_lbProductDescription = new QLabel(Localized("DocuvaneDescription"), this);
    m_lbProductDescription->setWordWrap(true);
    m_lbG1 = new QLabel(Localized("view.preview.onlinehelp"), this);
    m_lbG2 = new QWidget(this);
    // This widget has no layout to report a height for its two labels, so without a minimum the
    // column could squeeze the line away.
    m_lbG2->setMinimumHeight(kHelpLineHeight);
    m_lbG2Left = new QLabel(m_lbG2);
    m_lbG2Right = new QLabel(m_lbG2);
    m_lbG3 = new QLabel(Localized("view.preview.contact"), this);
    m_lbSupport = new CycleURLLabel(this);
    m_lbSupport->setText(Localized("view.preview.support"));
    m_lbSupport2 = new CycleURLLabel(this);
    m_lbSupport2->setText(Localized("view.preview.support2"));
    m_lbCheckOther = new CycleURLLabel(this);
    m_lbCheckOther->setText(Localized("view.preview.checkother"));
    for (CycleURLLabel* link : {m_lbSupport, m_lbSupport2, m_lbCheckOther}) {
        link->setOpener(services.opener);
        link->setAlignment(Qt::AlignCenter);
    }
    // Both support labels lead to the same page and differ only in their text.
    m_lbSupport->setURL(services.supportURL);
    m_lbSupport2->setURL(services.supportURL);
    m_lbCheckOther->setURL(services.otherSoftwareURL);
    for (QLabel* label : {m_lbWelcome, m_imageProduct, m_lbProductName, m_lbProductDescription, m_lbG1, m_lbG3})
        label->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    // The order here is the order on the panel, top to bottom. The two help labels are absent
    // because they live inside m_lbG2.
    for (QWidget* widget : std::initializer_list<QWidget*>{m_lbWelcome, m_imageProduct, m_lbProductName,
                                                           m_lbProductDescription, m_lbG1, m_lbG2, m_lbG3,
                                                           m_lbSupport, m_lbSupport2, m_lbCheckOther})
        layout->addWidget(widget);
    layout->addStretch(2);
    // Needs m_lbG2 and both its labels to exist already. The width is not final yet, so
    // resizeEvent centres the line again.
    setHelpLinkText(Localized("view.preview.helplink"));

    // Kept out of the layout so that it can lie over the column without pushing the labels around.
    m_advImageView = new AdvImageView(this);
    m_advImageView->hide();
    m_advCloseButton = new QPushButton(QStringLiteral("×"), m_advImageView);
    m_advCloseButton->setFixedSize(kCloseButtonSize, kCloseButtonSize);
    m_advCloseButton->hide();
    connect(m_advCloseButton, &QPushButton::clicked, this, &TutorialView::clickCloseAdv);
    connect(m_advImageView, &AdvImageView::pressed, this, &TutorialView::clickedAdv);
}

// "See @our help" gives "See " and "our help": the "@" itself is dropped, and any later one stays
// in the right half.
void TutorialView::setHelpLinkText(const QString& text) {
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        m_lbG2Left->setText(text.left(at));
        m_lbG2Right->setText(text.mid(at + 1));
        m_lbG2Left->show();
    } else {
        m_lbG2Left->hide();
        m_lbG2Right->setText(text);
    }
    // No layout sizes these labels, and placeHelpLine computes from their widths, so they must fit
    // their new texts first.
    m_lbG2Left->adjustSize();
    m_lbG2Right->adjustSize();
    placeHelpLine();
}

void TutorialView::placeHelpLine() {
    const int width = m_lbG2->width();
    if (!m_lbG2Left->isHidden()) {
        const int x = (width - m_lbG2Left->width() - m_lbG2Right->width()) / 2;
        m_lbG2Left->move(x, m_lbG2Left->y());
        m_lbG2Right->move(x + m_lbG2Left->width(), m_lbG2Right->y());
    } else {
        m_lbG2Right->move((width - m_lbG2Right->width()) / 2, m_lbG2Right->y());
    }
}

void TutorialView::setAdvImage(const QImage& picture) {
    // A null picture leaves the present banner, or its absence, as it is.
    if (picture.isNull()) return;
    m_advImage = picture;
    m_advImageSize = picture.size();
    // One point per pixel, whatever resolution the file declares.
    QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    pixels.setDevicePixelRatio(1.0);
    pixels.setDotsPerMeterX(0);
    pixels.setDotsPerMeterY(0);
    m_advImageView->setPixmap(QPixmap::fromImage(pixels));
    m_advImageView->setFixedSize(m_advImageSize);
    // Reads m_advImageSize, so the new size has to be stored before this call.
    placeBanner();
    m_advImageView->show();
    m_advImageView->raise();
    // clickCloseAdv hides the button on its own, so showing the banner alone would not bring it
    // back.
    m_advCloseButton->show();
    update();
}

void TutorialView::placeBanner() {
    if (m_advImageSize.isEmpty()) return;
    // A 300 x 80 banner in a 600 x 400 panel goes to (150, 320). The button's position is relative
    // to the banner, so a 20 wide button sits at x = 280.
    m_advImageView->move((width() - m_advImageSize.width()) / 2, height() - m_advImageSize.height());
    m_advCloseButton->move(m_advImageSize.width() - m_advCloseButton->width(), 0);
}

// The banner is hidden before the settings are touched, so it goes away even when saving fails.
// Without a settings object there is nothing to save, and that counts as success.
bool TutorialView::clickCloseAdv() {
    m_advImageView->hide();
    m_advCloseButton->hide();
    if (!m_services.defaults) return true;
    m_services.defaults->setBool(defaults_keys::kShowAdv, false);
    if (m_services.defaults->sync()) return true;
    std::fprintf(stderr, "cannot write the settings file %s\n",
                 m_services.defaults->filePath().toLocal8Bit().constData());
    return false;
}

void TutorialView::clickedAdv() {
    // Strict parsing makes a malformed address invalid instead of repairing it. An address without
    // a scheme, or with one such as "file", is dropped silently.
    const QUrl url(m_advURL, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("https") && scheme != QStringLiteral("http"))) return;
    if (m_services.opener) m_services.opener->openURL(url);
}

void TutorialView::resizeEvent(QResizeEvent*) {
    placeHelpLine();
    placeBanner();
}

void TutorialView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The fill has to come before the rule, which it would otherwise cover. Painting is clipped to
    // the exposed area, so the rule can be drawn at full height each time.
    painter.fillRect(event->rect(), Qt::white);
    QPen rule(QColor(kRuleGrey, kRuleGrey, kRuleGrey));
    rule.setWidth(kRuleWidth);
    painter.setPen(rule);
    painter.drawLine(0, 0, 0, height());
}
