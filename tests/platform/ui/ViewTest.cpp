/*
 * Exercises a view's geometry, layout passes, tag lookup and touch handling through real Qt
 * events. Changes of frame and layout requests take effect when events are processed or the view
 * is drawn, so the tests pump events or grab the view before they look at the results. Mouse
 * events sent by QTest reach the view as touches and its recognizers as taps, and callbacks count
 * or log what arrived.
 */
#include "tests/platform/ui/UiTestSupport.h"

#include "platform/ui/TapGestureRecognizer.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

struct AutoresizingCase {
    const char* name;
    unsigned mask;
    QRectF expected; // of a subview at (10, 10, 50, 50) when its superview grows from 100 x 100 to 150 x 120
};

TEST(ViewTest, SubviewsFollowTheirSuperviewsSizeByTheirMasks)
{
    // The superview grows by 50 across and 20 down, and the mask says what takes up the growth.
    // Flexible sizes turn 50 x 50 into 100 x 70; flexible left and top margins move the origin
    // from (10, 10) to (60, 30) and leave the size alone.
    const AutoresizingCase cases[] = {
        {"fixed", View::None, {10, 10, 50, 50}},
        {"flexible size", View::FlexibleWidth | View::FlexibleHeight, {10, 10, 100, 70}},
        {"flexible left and top margins", View::FlexibleLeftMargin | View::FlexibleTopMargin, {60, 30, 50, 50}},
        {"flexible width only", View::FlexibleWidth, {10, 10, 100, 50}},
    };
    for (const auto& c : cases) {
        View parent;
        parent.setFrame(QRectF(0, 0, 100, 100));
        parent.show();
        QApplication::processEvents();
        auto* child = new View(&parent);
        child->setFrame(QRectF(10, 10, 50, 50));
        child->setAutoresizingMask(c.mask);
        parent.setFrame(QRectF(0, 0, 150, 120));
        QApplication::processEvents();
        EXPECT_EQ(child->frame(), c.expected) << c.name;
    }
}

class LayoutCounter : public View {
public:
    int layouts = 0;
    QRectF lastBounds;

protected:
    void layoutSubviews() override
    {
        ++layouts;
        lastBounds = bounds();
    }
};

TEST(ViewTest, LayoutRunsOnceAfterResizesAndBeforeDrawing)
{
    LayoutCounter view;
    view.setFrame(QRectF(0, 0, 100, 100));
    view.show();
    QApplication::processEvents();
    // Showing the view has already laid it out, so later passes are counted from here and not from
    // zero.
    const int before = view.layouts;
    view.setFrame(QRectF(0, 0, 120, 100));
    view.setFrame(QRectF(0, 0, 140, 90));
    view.setNeedsLayout();
    QApplication::processEvents();
    EXPECT_EQ(view.layouts, before + 1) << "requests in one turn make one pass";
    EXPECT_EQ(view.lastBounds, QRectF(0, 0, 140, 90));
    view.setNeedsLayout();
    // grab() draws at once without returning to the event loop, so the pending layout has to be
    // run by the drawing itself.
    view.grab();
    EXPECT_EQ(view.layouts, before + 2) << "a pending layout runs before drawing";
}

TEST(ViewTest, TagsFindAnyWidgetAndTapsReachRecognizersByCount)
{
    View root;
    auto* label = new QLabel(&root);
    // A QLabel is no View and has no tag of its own to set, hence the static form that takes any
    // widget.
    View::setTag(label, 501);
    // Nested two levels down, so the lookup must search below the direct children.
    auto* inner = new View(new View(&root));
    inner->setTag(7);
    EXPECT_EQ(View::viewWithTag(&root, 501), label);
    EXPECT_EQ(View::viewWithTag(&root, 7), inner);
    EXPECT_EQ(View::viewWithTag(&root, 8), nullptr);

    root.setFrame(QRectF(0, 0, 100, 100));
    int singles = 0;
    int doubles = 0;
    root.addGestureRecognizer(std::make_unique<TapGestureRecognizer>([&](TapGestureRecognizer&) { ++singles; }, 1));
    root.addGestureRecognizer(std::make_unique<TapGestureRecognizer>([&](TapGestureRecognizer&) { ++doubles; }, 2));
    QTest::mouseClick(&root, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(singles, 1);
    EXPECT_EQ(doubles, 0);
    QTest::mouseDClick(&root, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(doubles, 1);
}

// A recognized double tap takes the touch over: the view hears its second touch cancelled,
// then nothing of it, and the next press is an ordinary touch again.
TEST(ViewTest, ARecognizedDoubleTapCancelsTheRestOfItsTouch)
{
    class TouchLog : public View {
    public:
        QStringList events;

    protected:
        void touchesBegan(const Touch& touch) override { events << QStringLiteral("began %1").arg(touch.tapCount); }
        void touchesMoved(const Touch&) override { events << QStringLiteral("moved"); }
        void touchesEnded(const Touch& touch) override { events << QStringLiteral("ended %1").arg(touch.tapCount); }
        void touchesCancelled() override { events << QStringLiteral("cancelled"); }
    } view;
    view.setFrame(QRectF(0, 0, 100, 100));
    view.addGestureRecognizer(
        std::make_unique<TapGestureRecognizer>([&](TapGestureRecognizer&) { view.events << "double"; }, 2));
    const QPoint point(50, 50);
    QTest::mousePress(&view, Qt::LeftButton, {}, point);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, point);
    // For a widget this sends only the double-click press, which is why the release is sent by
    // hand below. The callback already runs on this press: the log gets "began 2", "double" and
    // "cancelled", and the move and release that follow add nothing.
    QTest::mouseDClick(&view, Qt::LeftButton, {}, point);
    QTest::mouseMove(&view, QPoint(52, 50));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, point);
    QTest::mouseClick(&view, Qt::LeftButton, {}, point);
    EXPECT_EQ(view.events, QStringList({"began 1", "ended 1", "began 2", "double", "cancelled", "began 1", "ended 1"}));
}

} // namespace
