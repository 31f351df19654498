#include "tests/platform/ui/UiTestSupport.h"

#include "platform/ui/RaisedButton.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/WindowCapture.h"

#include <QSignalSpy>

#include <cmath>

#include <gtest/gtest.h>

namespace {

struct ScopedInterfaceStyle {
    explicit ScopedInterfaceStyle(SystemColor::InterfaceStyle style) : before(SystemColor::interfaceStyle())
    {
        SystemColor::setInterfaceStyle(style);
    }
    ~ScopedInterfaceStyle() { SystemColor::setInterfaceStyle(before); }
    SystemColor::InterfaceStyle before;
};

// WCAG contrast of two opaque colours: 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b)
{
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class RaisedButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(300, 120);
        button = new RaisedButton(&host);
        button->setGeometry(20, 20, 200, 50);
        host.show();
        DispatchQueue::main().runUntilIdle();
    }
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
        unsigned state;
        QString title;
    };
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
    button->setEnabled(true);
    button->setSelected(true);
    button->setDown(true);
    EXPECT_EQ(button->currentTitleColor(), QColor(Qt::green));
    button->setDown(false);
    EXPECT_EQ(button->currentTitleColor(), QColor(Qt::red)) << "selected alone falls back to normal";
    button->setEnabled(false);
    EXPECT_EQ(button->currentTitleColor(), SystemColor::tertiaryLabel()) << "disabled greys out without its own colour";
}

TEST_F(RaisedButtonTest, ATapClicksAndADisabledButtonIgnoresIt)
{
    QSignalSpy clicks(button, &QAbstractButton::clicked);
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
        EXPECT_GT(contrast(button->currentTitleColor(), button->currentBackgroundColor()), 3.0);
        button->setDown(true);
        EXPECT_NE(button->currentBackgroundColor(), SystemColor::tertiarySystemBackground()) << "pressed shows";
        EXPECT_GT(contrast(button->currentTitleColor(), button->currentBackgroundColor()), 3.0);
        button->setDown(false);
    }
}

// What the screen shows: the face in its colour with rounded corners, a shadow under it,
// and a long title drawn inside the face, never beyond it.
TEST_F(RaisedButtonTest, TheFaceIsRoundedShadowedAndHoldsItsTitle)
{
    ScopedInterfaceStyle light(SystemColor::InterfaceStyle::Light);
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
    const QRect face = button->faceRect().translated(button->pos()).toRect();

    auto isFace = [](const QColor& c) { return c.blue() > 150 && c.red() < 60 && c.green() < 60; };
    auto isTitle = [](const QColor& c) { return c.red() > 150 && c.green() > 150 && c.blue() < 120; };
    EXPECT_TRUE(isFace(shown.pixelColor(face.center().x(), face.top() + 3)));
    EXPECT_FALSE(isFace(shown.pixelColor(face.topLeft()))) << "the corner is rounded off";
    const QColor below = shown.pixelColor(face.center().x(), face.bottom() + 2);
    EXPECT_LT(below.lightness(), 250) << "a shadow lies under the face";

    int titleInside = 0, titleOutside = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (isTitle(shown.pixelColor(x, y)))
                (face.contains(x, y) ? titleInside : titleOutside)++;
        }
    }
    EXPECT_GT(titleInside, 20);
    EXPECT_EQ(titleOutside, 0);
}

TEST_F(RaisedButtonTest, TitlesAreUpperCasedUnlessTurnedOffAndTheImageIsTintedInTheTitleColour)
{
    button->setTitle("Early", ControlState::Normal);
    EXPECT_GT(button->sizeHint().width(), 0);
    const int upperWidth = button->sizeHint().width();
    button->setUppercaseTitle(false);
    EXPECT_LT(button->sizeHint().width(), upperWidth);

    button->setTitle({}, ControlState::Normal);
    QPixmap square(16, 16);
    square.fill(Qt::black);
    button->setImage(square, ControlState::Normal);
    button->setTitleColor(QColor(220, 0, 0), ControlState::Normal);
    button->setBackgroundColor(Qt::white, ControlState::Normal);
    ASSERT_TRUE(WindowCapture::paintAndWait(*button, 5));
    const QImage shown = WindowCapture::shownImage(host);
    const QPoint centre = button->faceRect().center().toPoint() + button->pos();
    EXPECT_EQ(shown.pixelColor(centre), QColor(220, 0, 0));
}

} // namespace
