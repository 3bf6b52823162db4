/*
 * Builds a fixed-width sheet of texts, links, pictures and one button, placing them by hand
 * instead of through a Qt layout. The content is gathered first, then the constructor creates the
 * child widgets and hands the content to the layout step, which runs once. That step goes down the
 * sheet in order with a running offset, so a text taller or shorter than designed shifts what
 * follows and changes the final height. The content is not kept, so later changes to it do not
 * reach the view.
 */
#include "app/gui/DrawGridTipsView.h"

#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <cmath>

#include "app/gui/Localized.h"
#include "app/gui/SkinnedControls.h"

namespace {

// The sheet as designed, top-down: every element's starting frame. Texts
// that need more or less room than these move the elements after them and
// change the sheet's height by the difference.
constexpr int kSheetWidth = 460;
constexpr int kMargin = 20;
constexpr int kTextWidth = kSheetWidth - 2 * kMargin;
constexpr int kDesignLine = 17;  // one line of the 13-point system font
// A vertical slot in pixels, measured from the top of the sheet. The horizontal side is not
// stored, as it follows from the margin and the width given to the layout step.
struct Frame {
    int y;
    int height;
};
// The height is the room the design gives a text: two lines of 17 make 34, so the title ends at 50
// and the video link can start at 56.
constexpr Frame kTitle{16, 2 * kDesignLine};
constexpr Frame kVideo{56, kDesignLine};
constexpr Frame kTableTitle{88, kDesignLine};
constexpr Frame kTableContent{110, 3 * kDesignLine};
constexpr Frame kTablePicture{166, 80};
constexpr Frame kImageTitle{258, kDesignLine};
constexpr Frame kImageContent{280, 2 * kDesignLine};
constexpr Frame kImagePicture{320, 80};
constexpr Frame kOK{412, 28};
constexpr int kSheetHeight = 456;
// A "Learn More" link sits this far after its heading's end.
constexpr int kLinkGap = 8;
constexpr int kVideoFontPoints = 13;
constexpr int kOKWidth = 80;

QLabel* Label(QWidget* parent, const QString& text, bool wrapped) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(wrapped);
    return label;
}

}  // namespace

// The three URLs are left empty here. They have to be filled in before the view is built, because
// the layout reads them once.
DrawGridTipsContent DrawGridTipsContent::Localised(const QString& resourceFolder) {
    DrawGridTipsContent content;
    content.title = Localized("window.drawgridtips.title");
    content.video = Localized("window.drawgridtips.video");
    content.tableTitle = Localized("window.drawgridtips.tableareatitle");
    content.tableContent = Localized("window.drawgridtips.tableareacontent");
    content.imageTitle = Localized("window.drawgridtips.imageareatitle");
    content.imageContent = Localized("window.drawgridtips.imageareacontent");
    content.learnMore = Localized("Learn More");
    content.ok = Localized("OK");
    content.tablePicture = BundleImage(resourceFolder, QStringLiteral("tips-table-areas"));
    content.imagePicture = BundleImage(resourceFolder, QStringLiteral("tips-image-areas"));
    return content;
}

DrawGridTipsView::DrawGridTipsView(const DrawGridTipsContent& content, IWorkspaceOpener* opener, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("DrawGridTipsView"));
    m_lbTitle = Label(this, content.title, true);
    m_tfVideoURL = new CycleURLLabel(this);
    m_lbTableAreasTitle = Label(this, content.tableTitle, false);
    m_urlLabelTable = new CycleURLLabel(this);
    m_lbTableAreasContent = Label(this, content.tableContent, true);
    m_tableAreasImageView = new QLabel(this);
    m_lbImageAreasTitle = Label(this, content.imageTitle, false);
    m_urlLabelImage = new CycleURLLabel(this);
    m_lbImageAreasContent = Label(this, content.imageContent, true);
    m_imageAreasImageView = new QLabel(this);
    m_btnOK = new QPushButton(content.ok, this);
    // The children belong to the view through their Qt parent, but the opener is only borrowed by
    // the links.
    for (CycleURLLabel* link : {m_tfVideoURL, m_urlLabelTable, m_urlLabelImage}) link->setOpener(opener);
    connect(m_btnOK, &QPushButton::clicked, this, &DrawGridTipsView::okClicked);
    layOut(content);
}

void DrawGridTipsView::layOut(const DrawGridTipsContent& content) {
    // Each element starts at its designed frame, moved by what the elements
    // before it grew or shrank; the sheet's height takes the sum.
    float offset = 0.0f;
    // The order of calls matters: each call adds its own height difference to the offset for the
    // calls after it. With a one-line title of 17 pixels instead of 34, the offset becomes -17 and
    // the video link moves from 56 to 39.
    auto place = [&](QWidget* widget, const Frame& frame, int width, auto size) {
        widget->setGeometry(kMargin, frame.y, width, frame.height);
        // The width is already set at this point, which the wrapped sizing needs to work out its
        // height.
        size(widget);
        widget->move(kMargin, static_cast<int>(std::trunc(static_cast<float>(frame.y) + offset)));
        offset += static_cast<float>(widget->height() - frame.height);
    };
    // Keeps the width and takes the height the text needs when broken at that width. Only labels
    // with word wrap may be passed, as the cast is unchecked.
    auto wrapped = [](QWidget* widget) {
        auto* label = static_cast<QLabel*>(widget);
        label->resize(label->width(), label->heightForWidth(label->width()));
    };
    // Shrinks the widget to its text, so a heading's right edge is where its words end.
    auto fitted = [](QWidget* widget) { widget->adjustSize(); };
    auto fixed = [](QWidget*) {};
    // Call this after the heading has been placed, since the link takes its position from the
    // heading's final frame. It sits on the heading's line and so adds nothing to the offset.
    auto link = [&](CycleURLLabel* label, QLabel* heading, const QUrl& url) {
        label->setText(content.learnMore);
        label->adjustSize();
        label->move(heading->x() + heading->width() + kLinkGap, heading->y());
        label->setURL(url);
    };

    place(m_lbTitle, kTitle, kTextWidth, wrapped);
    // Font and text are set before placing, because the fitted size is measured from both.
    QFont videoFont = m_tfVideoURL->font();
    videoFont.setPointSize(kVideoFontPoints);
    m_tfVideoURL->setFont(videoFont);
    m_tfVideoURL->setURL(content.videoURL);
    m_tfVideoURL->setText(content.video);
    place(m_tfVideoURL, kVideo, kTextWidth, fitted);
    place(m_lbTableAreasTitle, kTableTitle, kTextWidth, fitted);
    link(m_urlLabelTable, m_lbTableAreasTitle, content.tableURL);
    place(m_lbTableAreasContent, kTableContent, kTextWidth, wrapped);
    m_tableAreasImageView->setPixmap(QPixmap::fromImage(content.tablePicture));
    place(m_tableAreasImageView, kTablePicture, kTextWidth, fixed);
    place(m_lbImageAreasTitle, kImageTitle, kTextWidth, fitted);
    link(m_urlLabelImage, m_lbImageAreasTitle, content.imageURL);
    place(m_lbImageAreasContent, kImageContent, kTextWidth, wrapped);
    m_imageAreasImageView->setPixmap(QPixmap::fromImage(content.imagePicture));
    place(m_imageAreasImageView, kImagePicture, kTextWidth, fixed);
    place(m_btnOK, kOK, kOKWidth, fixed);
    // The button was placed at the left margin like the rest; this moves it to the right one, at x
    // = 460 - 20 - 80 = 360, and keeps its y.
    m_btnOK->move(kSheetWidth - kMargin - kOKWidth, m_btnOK->y());
    // The same offset is added to the designed height: with -17 in total the sheet is 439 high
    // instead of 456.
    setFixedSize(kSheetWidth, static_cast<int>(std::trunc(static_cast<float>(kSheetHeight) + offset)));
}
