/*
 * Checks light and dark by the pixels a window really shows as well as by the colors the code
 * reports. The fixture shows a table of one row inside a navigation controller, lets pending work
 * and painting finish, and takes the mean lightness of an area: an empty part for the background,
 * or the cell's label for the text. Style and palette belong to the whole application, so the
 * fixture puts both back after each test. The tests change the style with windows open, hidden or
 * under a dark desktop palette.
 */
#include "UiTestSupport.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/WindowCapture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

// A grouped table of one row whose cell text is long enough to count its pixels.
class OneRowScreen : public TableViewController {
public:
    OneRowScreen() : TableViewController(TableView::Style::Grouped) {}
    int tableViewNumberOfRowsInSection(TableView&, int) override { return 1; }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath&) override
    {
        TableViewCell* cell = tableView.dequeueReusableCellWithIdentifier(QStringLiteral("Row"));
        // Solid blocks cover much of the label, so the text color moves the mean lightness of the
        // area clearly; thin letters would hardly change it.
        cell->textLabel()->setText(QStringLiteral("██████████"));
        return cell;
    }
};

class InterfaceStyleTest : public ::testing::Test {
protected:
    // Runs after the test's own windows are gone. Without it a dark style or palette would carry
    // over into the next test of the process.
    ~InterfaceStyleTest() override
    {
        Window::applyInterfaceStyle(SystemColor::InterfaceStyle::Unspecified);
        QApplication::setPalette(QPalette());
    }

    static std::unique_ptr<Window> shownTable()
    {
        return showWindow(std::make_unique<NavigationController>(std::make_unique<OneRowScreen>()));
    }

    static TableViewCell* firstCell(Window& window) { return window.findChild<TableViewCell*>(); }

    // What the window shows of an area, after every pending paint is on its screen.
    static double shownLightness(Window& window, const QRect& area)
    {
        // Done twice, because the first painting may itself queue more work; the second round
        // brings that to the screen before the image is taken.
        DispatchQueue::main().runUntilIdle();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a double.
        EXPECT_TRUE(WindowCapture::paintAndWait(window, 5));
        DispatchQueue::main().runUntilIdle();
        EXPECT_TRUE(WindowCapture::paintAndWait(window, 5));
        return meanLightness(WindowCapture::shownImage(window), area);
    }

    // The label's place is turned into window coordinates, as the image is of the whole window.
    // The area is drawn in by 2 at the sides and 4 above and below, so a label of 100 by 30 is
    // measured over 96 by 22.
    static QRect cellText(Window& window)
    {
        QLabel* text = firstCell(window)->textLabel();
        return QRect(text->mapTo(&window, QPoint(0, 0)), text->size()).adjusted(2, 4, -2, -4);
    }
};

// Spans x 20 to 370 and y 600 to 800, far below the single row, so only the table's background is
// measured there.
const QRect kEmptyTablePart(20, 600, 350, 200);

TEST_F(InterfaceStyleTest, EveryWindowTakesTheNewStyleAtOnceBackgroundsAndTexts)
{
    auto first = shownTable();
    auto second = shownTable();
    ASSERT_GT(shownLightness(*first, kEmptyTablePart), 0.8);

    // The cell's text is lighter than its background in dark, darker in light.
    Window::applyInterfaceStyle(SystemColor::InterfaceStyle::Dark);
    // Both windows were open before the change, so this also proves that the style reaches more
    // than one. The text area has to be lighter than 0.15 where the bare background stays under
    // 0.1: the difference comes from the light glyphs.
    for (Window* window : {first.get(), second.get()}) {
        EXPECT_LT(shownLightness(*window, kEmptyTablePart), 0.1);
        EXPECT_GT(shownLightness(*window, cellText(*window)), 0.15);
    }

    Window::applyInterfaceStyle(SystemColor::InterfaceStyle::Light);
    for (Window* window : {first.get(), second.get()}) {
        EXPECT_GT(shownLightness(*window, kEmptyTablePart), 0.8);
        // Dark glyphs must pull the mean down; a text that kept its light color from the dark
        // style would leave the area too bright.
        EXPECT_LT(shownLightness(*window, cellText(*window)), 0.85);
    }
}

TEST_F(InterfaceStyleTest, TheUnspecifiedStyleFollowsTheLightnessOfTheDesktopPalette)
{
    auto window = shownTable();
    EXPECT_FALSE(SystemColor::isDark());

    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    // No style has been chosen here, so the palette alone must turn the answer to dark, and at
    // once: no queue is run before the next line.
    QApplication::setPalette(dark);
    EXPECT_TRUE(SystemColor::isDark());
    EXPECT_LT(shownLightness(*window, kEmptyTablePart), 0.1);

    Window::applyInterfaceStyle(SystemColor::InterfaceStyle::Light);
    EXPECT_FALSE(SystemColor::isDark()) << "a chosen style wins over the desktop";
    EXPECT_GT(shownLightness(*window, kEmptyTablePart), 0.8);
}

TEST_F(InterfaceStyleTest, AWindowHiddenAtTheChangeShowsTheNewStyleWhenItComesBack)
{
    auto window = shownTable();
    window->hide();
    Window::applyInterfaceStyle(SystemColor::InterfaceStyle::Dark);
    // The queue is emptied while the window is still hidden, so the change is over by the time it
    // is shown and the window cannot rely on hearing of it later.
    DispatchQueue::main().runUntilIdle();
    window->show();
    EXPECT_LT(shownLightness(*window, kEmptyTablePart), 0.1);
}

// Stock widgets paint by the application palette: a chosen style must be on it, whatever the
// desktop's, and the desktop's comes back with the unspecified style.
TEST_F(InterfaceStyleTest, AChosenStyleIsTheApplicationPaletteSoStockWidgetsTakeIt)
{
    // Every role that is compared below with the light style starts out dark, so a role that the
    // style failed to set would show.
    QPalette desktop;
    desktop.setColor(QPalette::Window, QColor(30, 30, 30));
    desktop.setColor(QPalette::WindowText, QColor(230, 230, 230));
    desktop.setColor(QPalette::Base, QColor(20, 20, 20));
    desktop.setColor(QPalette::Text, QColor(230, 230, 230));
    QApplication::setPalette(desktop);
    auto window = shownTable();
    // The window is the parent and deletes the check box.
    auto* box = new QCheckBox(QStringLiteral("Alarm"), window.get());
    box->show();

    struct Case {
        SystemColor::InterfaceStyle style;
        bool dark;
    };
    // Light comes first because the desktop is dark, and again last to show that the way back from
    // dark works too.
    for (const Case& c :
         {Case{SystemColor::InterfaceStyle::Light, false}, Case{SystemColor::InterfaceStyle::Dark, true},
          Case{SystemColor::InterfaceStyle::Light, false}}) {
        Window::applyInterfaceStyle(c.style);
        DispatchQueue::main().runUntilIdle();
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), SystemColor::systemBackground());
        // Taken from the widget and not from the application, to prove that the palette reached a
        // check box that was already showing.
        const QPalette shown = box->palette();
        // Lightness runs from 0 to 255, so 128 parts dark from light without fixing the exact
        // color of the base.
        EXPECT_EQ(shown.color(QPalette::Base).lightness() < 128, c.dark);
        EXPECT_EQ(shown.color(QPalette::Window), SystemColor::systemBackground());
        EXPECT_EQ(shown.color(QPalette::WindowText), SystemColor::label());
        EXPECT_EQ(shown.color(QPalette::Text), SystemColor::label());
    }

    Window::applyInterfaceStyle(SystemColor::InterfaceStyle::Unspecified);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(30, 30, 30)) << "the desktop's palette is back";
    EXPECT_TRUE(SystemColor::isDark());
}

} // namespace
