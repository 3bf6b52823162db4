// The area-drawing tips sheet: its layout follows its texts, it opens
// window-modal the same way each time, its links go to the replaceable
// opener, and OK closes it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "GuiTestSupport.h"
#include "app/gui/CyclePDFView.h"
#include "app/gui/DrawGridTipsView.h"
#include "app/gui/SkinnedControls.h"

using namespace guitest;

namespace {

// Where a widget lies measured from the sheet's bottom edge, which stays put
// for everything below a text that grew.
int FromBottom(const QWidget* sheet, const QWidget* widget) { return sheet->height() - widget->y(); }

struct Placed {
    QRect geometry;
};

TEST(DrawGridTips, ShowsWindowModalWithTheSameLayoutEachTime) {
    FreshUser user;
    StartedApp app;
    app.start();
    MainWndCtrl* w = app.window;
    DrawGridTipsView* tips = w->drawGridTipsView();
    ASSERT_NE(tips, nullptr);
    std::vector<QRect> first;
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        w->pdfView()->clickHelp();
        QDialog* sheet = OpenSheet(w);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(tips->parentWidget(), sheet);
        EXPECT_EQ(sheet->size(), tips->size());
        std::vector<QRect> frames;
        for (QWidget* child : tips->findChildren<QWidget*>()) frames.push_back(child->geometry());
        frames.push_back(tips->geometry());
        if (showing == 0) first = frames;
        else EXPECT_EQ(frames, first);
        // A link opens its address and leaves the sheet open.
        const size_t opened = app.opener.opened.size();
        QTest::mouseClick(tips->tableLink(), Qt::LeftButton);
        ASSERT_EQ(app.opener.opened.size(), opened + 1);
        EXPECT_FALSE(app.opener.opened.back().isEmpty());
        EXPECT_EQ(OpenSheet(w), sheet);
        QTest::mouseClick(tips->okButton(), Qt::LeftButton);
        Settle();
        EXPECT_EQ(OpenSheet(w), nullptr);
        EXPECT_EQ(tips->parentWidget(), w);
    }
}

TEST(DrawGridTips, LongerTextMovesTheElementsAboveItAndMakesTheSheetTaller) {
    RecordingOpener opener;
    DrawGridTipsContent content;
    content.title = QStringLiteral("Marking areas");
    content.video = QStringLiteral("Video");
    content.tableTitle = QStringLiteral("Table areas");
    content.tableContent = QStringLiteral("Drag around a table.");
    content.imageTitle = QStringLiteral("Image areas");
    content.imageContent = QStringLiteral("Drag around a picture.");
    content.learnMore = QStringLiteral("Learn More");
    content.ok = QStringLiteral("OK");
    content.tableURL = QUrl(QStringLiteral("https://example.org/tables"));
    content.imageURL = QUrl(QStringLiteral("https://example.org/images"));
    content.videoURL = QUrl(QStringLiteral("https://example.org/video"));
    DrawGridTipsView shortText(content, &opener);
    DrawGridTipsContent longer = content;
    for (int i = 0; i < 12; ++i) longer.tableContent += QStringLiteral(" Then add row and column lines where they belong.");
    DrawGridTipsView longText(longer, &opener);
    const int extra = longText.tableContentLabel()->height() - shortText.tableContentLabel()->height();
    ASSERT_GT(extra, 0);
    EXPECT_EQ(longText.height(), shortText.height() + extra);
    // Above the grown text: farther from the bottom by the extra height.
    for (auto pick : {&DrawGridTipsView::titleLabel, &DrawGridTipsView::tableTitleLabel}) {
        EXPECT_EQ(FromBottom(&longText, (longText.*pick)()), FromBottom(&shortText, (shortText.*pick)()) + extra);
    }
    EXPECT_EQ(FromBottom(&longText, longText.videoLink()), FromBottom(&shortText, shortText.videoLink()) + extra);
    // Below it: where they were.
    for (auto pick : {&DrawGridTipsView::imageTitleLabel, &DrawGridTipsView::imageContentLabel,
                      &DrawGridTipsView::tablePictureView}) {
        EXPECT_EQ(FromBottom(&longText, (longText.*pick)()), FromBottom(&shortText, (shortText.*pick)()));
    }
    // Each "Learn More" sits 8 points after its heading, at its height.
    for (const DrawGridTipsView* view : {&shortText, &longText}) {
        EXPECT_EQ(view->tableLink()->x(), view->tableTitleLabel()->geometry().right() + 1 + 8);
        EXPECT_EQ(view->tableLink()->y(), view->tableTitleLabel()->y());
        EXPECT_EQ(view->imageLink()->x(), view->imageTitleLabel()->geometry().right() + 1 + 8);
        EXPECT_EQ(view->imageLink()->y(), view->imageTitleLabel()->y());
    }
    QTest::mouseClick(shortText.imageLink(), Qt::LeftButton);
    QTest::mouseClick(shortText.videoLink(), Qt::LeftButton);
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(opener.opened[0], content.imageURL);
    EXPECT_EQ(opener.opened[1], content.videoURL);
}

}  // namespace
