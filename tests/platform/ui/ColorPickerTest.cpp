/*
 * Drives the color picker through a real window and checks what its delegate hears. A screen
 * presents the picker and is also its delegate, turning each callback into a line of text with the
 * color selected at that moment, so one string list proves both order and content. The first test
 * picks twice, closes with the button and expects two "select" lines, then one "finish" line. The
 * second needs no window: it loads the picker's view under a Japanese locale and reads its texts.
 */
#include "tests/platform/ui/UiTestSupport.h"

#include "platform/ui/ColorPickerViewController.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ViewAnimation.h"
#include "tests/support/TestEnvironment.h"

#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A screen that presents the picker and writes down what it hears.
class ColorChoosingScreen : public ViewController, public ColorPickerViewControllerDelegate {
public:
    void colorPickerViewControllerDidSelectColor(ColorPickerViewController& picker) override
    {
        heard << QStringLiteral("select ") + picker.selectedColor().name();
    }
    void colorPickerViewControllerDidFinish(ColorPickerViewController& picker) override
    {
        heard << QStringLiteral("finish ") + picker.selectedColor().name();
        // Read inside the callback, because after it nobody could tell whether the sheet was
        // already down when the end was reported.
        finishedWhilePresented = presentedViewController() != nullptr;
    }
    QStringList heard;
    // Starts as true, so the test's EXPECT_FALSE can pass only if the finish callback ran and
    // found nothing presented.
    bool finishedWhilePresented = true;
};

// Gives null when no picker is presented, which the test uses both to wait for the sheet and to
// see that it has gone.
ColorPickerViewController* shownPicker()
{
    for (ViewController* shown : Presenter::shared().presentedViewControllers()) {
        if (auto* picker = dynamic_cast<ColorPickerViewController*>(shown))
            return picker;
    }
    return nullptr;
}

TEST(ColorPickerTest, EachPickIsReportedAtOnceAndDoneReportsTheEndAfterClosing)
{
    ViewAnimation::setAnimationsEnabled(false);
    // The window takes ownership of the screen, so the raw pointer is taken before the move and is
    // good only while the window lives.
    auto owned = std::make_unique<ColorChoosingScreen>();
    ColorChoosingScreen* screen = owned.get();
    auto window = showWindow(std::move(owned));
    auto picker = std::make_unique<ColorPickerViewController>();
    picker->setDelegate(screen);
    picker->setSelectedColor(QColor(0xFF, 0x3B, 0x30));
    screen->presentViewController(std::move(picker), true);
    ASSERT_TRUE(settle([] { return shownPicker() != nullptr; }));
    EXPECT_TRUE(screen->heard.isEmpty()) << "what the screen passed in is not a pick";

    const QColor offered = ColorPickerViewController::offeredColors().at(20);
    QToolButton* swatch = shownPicker()->swatchForColor(offered);
    ASSERT_NE(swatch, nullptr);
    ASSERT_TRUE(swatch->isVisible());
    tap(swatch, QRectF(swatch->rect()).center());
    shownPicker()->selectColor(QColor(0x12, 0x34, 0x56));
    // Nothing is awaited between the picks and this check, so a report that came a turn later
    // would fail it.
    EXPECT_EQ(screen->heard, (QStringList{"select " + offered.name(), "select #123456"}));
    EXPECT_NE(shownPicker(), nullptr) << "a pick closed the sheet";

    QPushButton* done = nullptr;
    for (QPushButton* button : shownPicker()->view()->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Done"))
            done = button;
    }
    ASSERT_NE(done, nullptr);
    tap(done, QRectF(done->rect()).center());
    ASSERT_TRUE(settle([&] { return screen->heard.size() == 3; }));
    EXPECT_EQ(screen->heard.last(), QStringLiteral("finish #123456"));
    EXPECT_FALSE(screen->finishedWhilePresented);
    EXPECT_EQ(shownPicker(), nullptr);
}

TEST(ColorPickerTest, TheSheetSpeaksTheUsersLanguage)
{
    // Set before the picker is made, so that the title and the button text are both looked up in
    // Japanese.
    ScopedLocale japanese{QStringLiteral("ja_JP")};
    ColorPickerViewController picker;
    picker.loadViewIfNeeded();
    EXPECT_EQ(picker.title(), QStringLiteral("カラー"));
    QStringList buttons;
    for (QPushButton* button : picker.view()->findChildren<QPushButton*>())
        buttons << button->text();
    EXPECT_EQ(buttons, QStringList{"完了"});
}

} // namespace
