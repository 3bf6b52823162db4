// The skinned controls, driven with real Qt events.
#include <QSignalSpy>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "app/gui/SkinnedControls.h"

using namespace guitest;
using Shown = CycleButton::Shown;

namespace {

// The default colour has alpha 255, so any transparency found later in a derived picture comes
// from the button and not from its source.
QImage Opaque(int width, int height, QColor colour = QColor(200, 40, 40)) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The position is relative to the widget and may lie outside it, because sendEvent delivers
// straight to that widget without looking for what is under the point. A move names no button as
// its cause; the held buttons tell a drag from a hover, and a release passes none since they
// describe the state after the event.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Enter(QWidget* widget) {
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(widget, &event);
}

void Leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// The In and Out steps differ only in the point sent; Enter and Leave are separate events, so a
// drag out does not imply a Leave.
enum class Step { Enter, Leave, Press, DragIn, DragOut, ReleaseIn, ReleaseOut };

// The expected look and click count describe the end of the whole step list; what the button
// showed in between is not compared. To check an intermediate look, add a case that stops there.
struct ButtonCase {
    std::string name;
    bool toggle;
    bool selected;
    std::vector<Step> steps;
    Shown shown;
    int clicks;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of ButtonCase;
// failures then print the case's name instead of its raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class SkinnedButtonTable : public ::testing::TestWithParam<ButtonCase> {};

}  // namespace

TEST_P(SkinnedButtonTable, FollowsPressDragAndRelease) {
    const ButtonCase& c = GetParam();
    QWidget host;
    host.resize(100, 100);
    // Declared after host, so if the test is left early the button is deleted first and removes
    // itself from its parent, which avoids a second delete. At the normal end release() leaves the
    // deletion to host.
    std::unique_ptr<CycleButton> button;
    CustomButton* toggle = nullptr;
    if (c.toggle) {
        auto* made = new CustomButton(&host);
        toggle = made;
        button.reset(made);
    } else {
        button.reset(new CycleButton(&host));
    }
    button->setImage(Opaque(40, 20));
    button->setGeometry(10, 10, 40, 20);
    if (toggle) toggle->setSelected(c.selected);
    host.show();
    // The spy starts after the picture and selection are set, so the count covers the steps alone.
    QSignalSpy clicked(button.get(), &CycleButton::clicked);
    // Both points are in the button's coordinates: (5, 5) falls within its 40 x 20 area, while
    // (80, 80) is past both edges yet still over the host, at (90, 90).
    const QPoint inside(5, 5), outside(80, 80);
    for (Step step : c.steps) {
        switch (step) {
            case Step::Enter: Enter(button.get()); break;
            case Step::Leave: Leave(button.get()); break;
            case Step::Press: SendMouse(button.get(), QEvent::MouseButtonPress, inside, Qt::LeftButton); break;
            case Step::DragIn: SendMouse(button.get(), QEvent::MouseMove, inside, Qt::LeftButton); break;
            case Step::DragOut: SendMouse(button.get(), QEvent::MouseMove, outside, Qt::LeftButton); break;
            case Step::ReleaseIn: SendMouse(button.get(), QEvent::MouseButtonRelease, inside, Qt::NoButton); break;
            case Step::ReleaseOut: SendMouse(button.get(), QEvent::MouseButtonRelease, outside, Qt::NoButton); break;
        }
    }
    EXPECT_EQ(button->shown(), c.shown) << c.name;
    EXPECT_EQ(clicked.count(), c.clicks) << c.name;
    button.release();  // owned by host
}

namespace {
using S = Step;
// The shared cases run for a push button and an unselected toggle, which must behave alike.
// Pressing, dragging out, back in and releasing goes Down, Normal, Down, then MouseOn with one
// click. The toggle also ends at MouseOn after a click, so clicking by itself does not select it.
std::vector<ButtonCase> ButtonCases() {
    std::vector<ButtonCase> cases;
    for (bool toggle : {false, true}) {
        const std::string kind = toggle ? "toggle " : "push ";
        auto add = [&](const char* name, std::vector<Step> steps, Shown shown, int clicks) {
            cases.push_back({kind + name, toggle, false, std::move(steps), shown, clicks});
        };
        add("enter", {S::Enter}, Shown::MouseOn, 0);
        add("enter leave", {S::Enter, S::Leave}, Shown::Normal, 0);
        add("press", {S::Press}, Shown::Down, 0);
        add("drag out", {S::Press, S::DragOut}, Shown::Normal, 0);
        add("drag back in", {S::Press, S::DragOut, S::DragIn}, Shown::Down, 0);
        add("release inside", {S::Press, S::ReleaseIn}, Shown::MouseOn, 1);
        add("release outside", {S::Press, S::DragOut, S::ReleaseOut}, Shown::Normal, 0);
        add("back in and release", {S::Press, S::DragOut, S::DragIn, S::ReleaseIn}, Shown::MouseOn, 1);
    }
    // A selected toggle must stay Down and send no click, even for a press and release inside. The
    // last list releases outside straight after the press, with no move in between.
    for (auto steps : {std::vector<Step>{S::Enter}, std::vector<Step>{S::Enter, S::Leave},
                       std::vector<Step>{S::Press, S::DragOut}, std::vector<Step>{S::Press, S::ReleaseIn},
                       std::vector<Step>{S::Press, S::ReleaseOut}})
        cases.push_back({"selected toggle", true, true, steps, Shown::Down, 0});
    return cases;
}
}  // namespace

// Without a name generator the cases are numbered in list order, so inserting one shifts the
// numbers of those after it in test filters.
INSTANTIATE_TEST_SUITE_P(BothButtons, SkinnedButtonTable, ::testing::ValuesIn(ButtonCases()));

TEST(SkinnedButton, DisabledReactsToNothing) {
    QWidget host;
    auto* button = new CycleButton(&host);
    button->setImage(Opaque(40, 20));
    button->setGeometry(0, 0, 40, 20);
    host.show();
    button->setEnabled(false);
    EXPECT_EQ(button->shown(), Shown::Disable);
    QSignalSpy clicked(button, &CycleButton::clicked);
    // QWidget drops mouse presses and releases while disabled but still passes Enter on, so the
    // hover look has to be held back by the button itself.
    Enter(button);
    SendMouse(button, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    SendMouse(button, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
    EXPECT_EQ(button->shown(), Shown::Disable);
    EXPECT_EQ(clicked.count(), 0);
    // The Enter sent while disabled must not be remembered: enabling returns to Normal, not
    // MouseOn.
    button->setEnabled(true);
    EXPECT_EQ(button->shown(), Shown::Normal);

    auto* toggle = new CustomButton(&host);
    toggle->setImage(Opaque(40, 20));
    toggle->setSelected(true);
    // Disabling hides the selected look without clearing the selection, so Down comes back on
    // enabling with no new setSelected call.
    toggle->setEnabled(false);
    EXPECT_EQ(toggle->shown(), Shown::Disable);
    toggle->setEnabled(true);
    EXPECT_EQ(toggle->shown(), Shown::Down);
    EXPECT_TRUE(toggle->seleted());
}

TEST(SkinnedButton, OnePictureMakesAllFour) {
    CycleButton button;
    button.setImage(Opaque(40, 20));
    ASSERT_EQ(button.mouseDownImage().size(), QSize(40, 20));
    ASSERT_EQ(button.disableImage().size(), QSize(40, 20));
    // Samples the corners, edge midpoints and centre; 39 and 19 are the last column and row of a
    // 40 x 20 picture, where uneven fading at the border would show.
    for (int y : {0, 10, 19})
        for (int x : {0, 20, 39}) {
            const int pressed = qAlpha(button.mouseDownImage().pixel(x, y));
            const int disabled = qAlpha(button.disableImage().pixel(x, y));
            // Seventy percent of 255 is 178.5, so rounding either way is accepted; 102 is forty
            // percent of 255.
            EXPECT_TRUE(pressed == 178 || pressed == 179) << pressed;
            EXPECT_NEAR(disabled, 102, 1);
            EXPECT_EQ(qAlpha(button.normalImage().pixel(x, y)), 255);
        }
    EXPECT_EQ(button.shown(), Shown::Normal);
    button.setImage(QImage());
    EXPECT_EQ(button.shown(), Shown::Normal);
}

TEST(FileListView, PressesOnTheLockAndTheStateColumn) {
    QStandardItemModel model(2, 4);
    CycleTableView view;
    view.setModel(&model);
    view.resize(400, 200);
    view.setColumnWidth(0, 44);
    view.show();
    QSignalSpy lock(&view, &CycleTableView::clickedLock);
    QSignalSpy dest(&view, &CycleTableView::clickedDest);
    const int row1 = view.rowViewportPosition(1) + 3;
    // x 17 is the last position that counts as the lock and 18 the first that does not, although
    // both lie in the 44 wide first column.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(17, row1));
    ASSERT_EQ(lock.count(), 1);
    // The signal's first argument is the row. takeFirst also empties the spy, which the later zero
    // counts depend on.
    EXPECT_EQ(lock.takeFirst().at(0).toInt(), 1);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(18, row1));
    EXPECT_EQ(lock.count(), 0);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(view.columnViewportPosition(3) + 5, row1));
    ASSERT_EQ(dest.count(), 1);
    EXPECT_EQ(dest.takeFirst().at(0).toInt(), 1);
    // These two aim below the last row, once in each sensitive column, where there is no row to
    // report.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, view.rowViewportPosition(1) + 60));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(view.columnViewportPosition(3) + 5, 150));
    EXPECT_EQ(lock.count() + dest.count(), 0);
}

TEST(FileListView, IndexCellGeometry) {
    const QRectF frame(10, 40, 44, 20);
    // The picture starts 1 below the frame's top and reaches its bottom: 41 + 19 = 60. The number
    // starts at x 27, 3 before the picture's right edge, and runs to the frame's right edge at 54.
    EXPECT_EQ(CycleTextFieldCell::imageCellFrameForInteriorFrame(frame), QRectF(10, 41, 20, 19));
    const QRectF index = CycleTextFieldCell::indexCellFrameForInteriorFrame(frame);
    EXPECT_DOUBLE_EQ(index.x(), 27.0);
    EXPECT_DOUBLE_EQ(index.y(), 41.0);
    EXPECT_DOUBLE_EQ(index.height(), 17.0);
    EXPECT_DOUBLE_EQ(index.right(), frame.right());
}

TEST(FileListView, HeaderTitleWiderThanItsColumnStartsAtItsLeftEdge) {
    FixedMeasurer measurer;
    QuibrixTableHeaderView header;
    header.setMeasurer(&measurer);
    // Centring a title wider than the column would give a negative offset and start it over the
    // column to the left, so x is held at 120.
    const QPointF wide = header.titleOrigin(QRectF(120, 0, 40, 34), QStringLiteral("File Name Here"));
    EXPECT_DOUBLE_EQ(wide.x(), 120.0);
    const QPointF narrow = header.titleOrigin(QRectF(120, 0, 100, 34), QStringLiteral("Pages"));
    // The measurer's 30 x 13 text is centred across, at 120 + 35 = 155, and raised 4 from the
    // middle of the height, at 10.5 - 4 = 6.5.
    EXPECT_DOUBLE_EQ(narrow.x(), 120.0 + (100.0 - 30.0) * 0.5);
    EXPECT_DOUBLE_EQ(narrow.y(), (34.0 - 13.0) * 0.5 - 4.0);
}

TEST(Backgrounds, SkinnedViewBandAndBody) {
    CycleSkinedView view;
    view.setResourceFolder(QString::fromUtf8(std::getenv("DOCUVANE_RESOURCES")));
    view.resize(800, 600);
    // grab() paints the view without showing it. Its pixels match widget coordinates only at a
    // device pixel ratio of 1. Rows 57 and 58 pin the edge between the dark band and the light
    // body.
    const QImage shot = view.grab().toImage();
    for (QPoint p : {QPoint(1, 1), QPoint(100, 30), QPoint(700, 57)}) EXPECT_EQ(qGray(shot.pixel(p)), 46) << p.x();
    for (QPoint p : {QPoint(100, 58), QPoint(100, 300), QPoint(799, 599)}) EXPECT_EQ(qGray(shot.pixel(p)), 252);
    EXPECT_EQ(qGray(shot.pixel(600, 70)), 250);  // the strip above the preview

    WhitebackView white;
    white.resize(20, 20);
    EXPECT_EQ(white.grab().toImage().pixel(10, 10), qRgb(255, 255, 255));
}

TEST(LinkLabel, OpensItsTextAndNothingOutside) {
    RecordingOpener opener;
    QWidget host;
    auto* label = new CycleURLLabel(&host);
    label->setOpener(&opener);
    label->setText(QStringLiteral("https://example.org/guide"));
    label->setGeometry(0, 0, 200, 20);
    host.resize(300, 100);
    host.show();
    // A press on the label released beyond its 200 x 20 area opens nothing, though the release is
    // still sent to the label.
    SendMouse(label, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    SendMouse(label, QEvent::MouseButtonRelease, QPoint(250, 80), Qt::NoButton);
    EXPECT_TRUE(opener.opened.empty());
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("https://example.org/guide")));
    // An address set explicitly takes precedence over the text, which is left unchanged here.
    label->setURL(QUrl(QStringLiteral("https://example.org/other")));
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(opener.opened.back(), QUrl(QStringLiteral("https://example.org/other")));
}
