/*
 * Checks a RaisedButton from its state logic down to its pixels. A fixture puts one button on a
 * small host widget for each test; some tests read its current title and colours, others capture
 * the host and examine what was painted. Positions from the button are moved by its place in the
 * host before they are used on the captured image. Tests that depend on the light or dark theme
 * set it through a scoped guard.
 */
#include "tests/platform/ui/UiTestSupport.h"

#include "platform/ui/RaisedButton.h"
#include "platform/ui/ReadableColor.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/WindowCapture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The style is global, so the destructor restores the one found at the start, even when a failed
// ASSERT leaves the test early.
struct ScopedInterfaceStyle {
    explicit ScopedInterfaceStyle(SystemColor::InterfaceStyle style) : before(SystemColor::interfaceStyle())
    {
        SystemColor::setInterfaceStyle(style);
    }
    ~ScopedInterfaceStyle() { SystemColor::setInterfaceStyle(before); }
    SystemColor::InterfaceStyle before;
};

class RaisedButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(300, 120);
        // The host is the button's parent and deletes it, so the fixture keeps a plain pointer.
        button = new RaisedButton(&host);
        button->setGeometry(20, 20, 200, 50);
        host.show();
        DispatchQueue::main().runUntilIdle();
    }
    // In the button's own coordinates, as tap() is given the button and not the host.
    QPoint middle() const { return button->rect().center(); }

    QWidget host;
    RaisedButton* button = nullptr;
};

// Pressed, disabled, selected and their combinations, each with the title it shows.
TEST_F(RaisedButtonTest, EachStateShowsItsOwnTitleOrTheNormalOne)
{
    button->setTitle("Go", ControlState::Normal);
    button->setTitle("Pressed", ControlState::Highlighted);
    button->setTitle("On", ControlState::Selected);
    button->setTitle("Held", ControlState::Highlighted | ControlState::Selected);
    button->setTitleColor(Qt::red, ControlState::Normal);
    button->setTitleColor(Qt::green, ControlState::Highlighted | ControlState::Selected);

    struct Case {
        bool pressed, selected, enabled;
        // The state bits expected from the three flags. Pressed with selected is written as the
        // plain number 5, which pins the combined value as well as the names.
        unsigned state;
        QString title;
    };
    // A combination without a title of its own goes straight to the normal one: disabled and
    // selected shows "Go", not the "On" set for selected alone.
    const Case cases[] = {
        {false, false, true, ControlState::Normal, "Go"},
        {true, false, true, ControlState::Highlighted, "Pressed"},
        {false, true, true, ControlState::Selected, "On"},
        {true, true, true, 5, "Held"},
        {false, false, false, ControlState::Disabled, "Go"},
        {false, true, false, ControlState::Disabled | ControlState::Selected, "Go"},
    };
    for (const Case& c : cases) {
        button->setEnabled(c.enabled);
        button->setSelected(c.selected);
        button->setDown(c.pressed);
        EXPECT_EQ(button->state(), c.state) << c.title.toStdString();
        EXPECT_EQ(button->currentTitle(), c.title) << "state " << c.state;
    }
    // The last case left the button disabled, so it is enabled again before the colours are
    // checked.
    button->setEnabled(true);
    button->setSelected(true);
    button->setDown(true);
    EXPECT_EQ(button->currentTitleColor(), QColor(Qt::green));
    button->setDown(false);
    EXPECT_EQ(button->currentTitleColor(), QColor(Qt::red)) << "selected alone falls back to normal";
    // The button is still selected here, and the red set for the normal state must not be used:
    // the disabled grey comes first.
    button->setEnabled(false);
    EXPECT_EQ(button->currentTitleColor(), SystemColor::tertiaryLabel()) << "disabled greys out without its own colour";
}

TEST_F(RaisedButtonTest, ATapClicksAndADisabledButtonIgnoresIt)
{
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    // This tap proves that taps arrive, which gives meaning to the unchanged count after
    // disabling.
    tap(button, middle());
    EXPECT_EQ(clicks.count(), 1);
    button->setEnabled(false);
    tap(button, middle());
    EXPECT_EQ(clicks.count(), 1);
}

// Unset colours come from the system at each read, readable on either theme.
TEST_F(RaisedButtonTest, DefaultColoursFollowTheThemeAndStayReadable)
{
    button->setTitle("Go", ControlState::Normal);
    for (auto style : {SystemColor::InterfaceStyle::Light, SystemColor::InterfaceStyle::Dark}) {
        ScopedInterfaceStyle scoped(style);
        EXPECT_EQ(button->currentTitleColor(), SystemColor::tint());
        EXPECT_EQ(button->currentBackgroundColor(), SystemColor::tertiarySystemBackground());
        EXPECT_GT(ReadableColor::contrastRatio(button->currentTitleColor(), button->currentBackgroundColor()), 3.0);
        // The pressed face has another colour than the resting one, so the title's contrast is
        // measured again against it.
        button->setDown(true);
        EXPECT_NE(button->currentBackgroundColor(), SystemColor::tertiarySystemBackground()) << "pressed shows";
        EXPECT_GT(ReadableColor::contrastRatio(button->currentTitleColor(), button->currentBackgroundColor()), 3.0);
        button->setDown(false);
    }
}

// What the screen shows: the face in its colour with rounded corners, a shadow under it,
// and a long title drawn inside the face, never beyond it.
TEST_F(RaisedButtonTest, TheFaceIsRoundedShadowedAndHoldsItsTitle)
{
    ScopedInterfaceStyle light(SystemColor::InterfaceStyle::Light);
    // A plain white host makes the surroundings known: whatever is darker just below the face must
    // be the shadow.
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, Qt::white);
    host.setPalette(palette);
    button->setCornerRadius(10);
    button->setBackgroundColor(QColor(0, 0, 200), ControlState::Normal);
    button->setTitleColor(QColor(255, 255, 0), ControlState::Normal);
    button->setTitle("A title far too long to fit on the face of this button", ControlState::Normal);
    ASSERT_TRUE(WindowCapture::paintAndWait(*button, 5));
    const QImage shown = WindowCapture::shownImage(host);
    ASSERT_FALSE(shown.isNull());
    // The image has the host's coordinates while faceRect() has the button's, so the face is moved
    // by the button's position.
    const QRect face = button->faceRect().translated(button->pos()).toRect();

    // The limits leave room for blended edges yet keep the colours apart: the face needs blue
    // above 150, the title blue below 120, and white passes neither test.
    auto isFace = [](const QColor& c) { return c.blue() > 150 && c.red() < 60 && c.green() < 60; };
    auto isTitle = [](const QColor& c) { return c.red() > 150 && c.green() > 150 && c.blue() < 120; };
    EXPECT_TRUE(isFace(shown.pixelColor(face.center().x(), face.top() + 3)));
    EXPECT_FALSE(isFace(shown.pixelColor(face.topLeft()))) << "the corner is rounded off";
    // QRect::bottom() is the last row inside the face, so this is the second row beneath it.
    const QColor below = shown.pixelColor(face.center().x(), face.bottom() + 2);
    EXPECT_LT(below.lightness(), 250) << "a shadow lies under the face";

    int titleInside = 0, titleOutside = 0;
    // The whole host is scanned, not just the button, so title pixels drawn anywhere outside the
    // face are counted.
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (isTitle(shown.pixelColor(x, y)))
                (face.contains(x, y) ? titleInside : titleOutside)++;
        }
    }
    // Without this, a title that was not drawn at all would pass the check for none outside.
    EXPECT_GT(titleInside, 20);
    EXPECT_EQ(titleOutside, 0);
}

TEST_F(RaisedButtonTest, TitlesAreUpperCasedUnlessTurnedOffAndTheImageIsTintedInTheTitleColour)
{
    button->setTitle("Early", ControlState::Normal);
    EXPECT_GT(button->sizeHint().width(), 0);
    // Measured with capitals on, as they are by default; "EARLY" needs more room than "Early".
    const int upperWidth = button->sizeHint().width();
    button->setUppercaseTitle(false);
    EXPECT_LT(button->sizeHint().width(), upperWidth);

    // With no title beside it the image sits in the middle of the face, where the pixel is read.
    button->setTitle({}, ControlState::Normal);
    QPixmap square(16, 16);
    // The source is solid black, so a red pixel can only come from tinting with the title colour.
    square.fill(Qt::black);
    button->setImage(square, ControlState::Normal);
    button->setTitleColor(QColor(220, 0, 0), ControlState::Normal);
    button->setBackgroundColor(Qt::white, ControlState::Normal);
    ASSERT_TRUE(WindowCapture::paintAndWait(*button, 5));
    const QImage shown = WindowCapture::shownImage(host);
    const QPoint centre = button->faceRect().center().toPoint() + button->pos();
    EXPECT_EQ(shown.pixelColor(centre), QColor(220, 0, 0));
}

// A pale title on a pale face is drawn darker; a title that reads well is drawn as chosen.
// On a dark face even black becomes readable.
TEST_F(RaisedButtonTest, ATitleThatHardlyShowsOnTheFaceIsDrawnSoThatItReads)
{
    button->setUppercaseTitle(false);
    button->setTitle("Early", ControlState::Normal);
    struct Case {
        QColor face, title;
        // Whether the shown colour must differ from the chosen one; the required contrast holds
        // either way.
        bool changed;
    };
    const Case cases[] = {
        {Qt::white, QColor(255, 204, 0), true}, // yellow on white
        {Qt::white, QColor(0, 0, 220), false},  // blue on white
        {QColor(44, 44, 46), Qt::black, true},  // black on a dark face
        {QColor(44, 44, 46), QColor(255, 204, 0), false},
    };
    for (const Case& c : cases) {
        button->setBackgroundColor(c.face, ControlState::Normal);
        button->setTitleColor(c.title, ControlState::Normal);
        const QColor shown = button->shownTitleColor();
        EXPECT_GE(ReadableColor::contrastRatio(shown, c.face), ReadableColor::kTextContrast)
            << c.title.name().toStdString();
        // Checks both directions: a poor colour has to be altered, and a readable one must come
        // back exactly as set.
        EXPECT_EQ(shown != c.title, c.changed) << c.title.name().toStdString();
    }

    // What the screen shows is the readable colour.
    button->setBackgroundColor(Qt::white, ControlState::Normal);
    button->setTitleColor(QColor(255, 204, 0), ControlState::Normal);
    ASSERT_TRUE(WindowCapture::paintAndWait(*button, 5));
    const QImage shown = WindowCapture::shownImage(host);
    const QRect face = button->faceRect().translated(button->pos()).toRect();
    // The painted pixels are compared with the adjusted colour, not with the yellow that was set.
    const QColor drawn = button->shownTitleColor();
    int titlePixels = 0;
    for (int y = face.top(); y <= face.bottom(); ++y)
        for (int x = face.left(); x <= face.right(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            // A pixel counts when its three channel differences add up to less than 30: 10, 10 and
            // 9 count, three tens do not. This accepts the solid parts of the letters and leaves
            // out most of their blended edges.
            titlePixels += std::abs(c.red() - drawn.red()) + std::abs(c.green() - drawn.green())
                    + std::abs(c.blue() - drawn.blue())
                < 30;
        }
    EXPECT_GT(titlePixels, 10);
}

} // namespace
