#include "tests/platform/ui/UiTestSupport.h"

#include "platform/ui/Switch.h"
#include "platform/ui/SystemColor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The knob is the widest run of white pixels across the switch's middle line.
std::pair<int, int> whiteRun(const QImage& image)
{
    const int y = image.height() / 2;
    std::pair<int, int> widest{0, -1};
    for (int x = 0, start = -1; x <= image.width(); ++x) {
        const bool white = x < image.width() && QColor(image.pixel(x, y)).lightness() > 245;
        if (white && start < 0)
            start = x;
        if (!white && start >= 0) {
            if (x - start > widest.second - widest.first)
                widest = {start, x};
            start = -1;
        }
    }
    return widest;
}

// A tap flips the switch; off shows a grey track with the knob at the left, on a green
// track with the knob at the right, in both interface styles.
TEST(SwitchTest, ATapFlipsItAndTheKnobSitsAtTheSideOfItsState)
{
    for (const auto style : {SystemColor::InterfaceStyle::Light, SystemColor::InterfaceStyle::Dark}) {
        SystemColor::setInterfaceStyle(style);
        QWidget host;
        host.setStyleSheet(QStringLiteral("background: %1;").arg(SystemColor::systemBackground().name()));
        host.resize(120, 60);
        auto* toggle = new Switch(&host);
        toggle->move(20, 10);
        host.show();
        QSignalSpy flips(toggle, &Switch::toggled);
        const auto render = [&] { return toggle->grab().toImage().convertToFormat(QImage::Format_RGB32); };

        QImage image = render();
        auto [left, right] = whiteRun(image);
        EXPECT_GE(right - left, Switch::kHeight / 2) << "a knob is drawn";
        EXPECT_LT(right, Switch::kWidth / 2 + 6) << "off: the knob at the left";
        EXPECT_EQ(QColor(image.pixel(Switch::kWidth - 8, Switch::kHeight / 2)).rgb(), SystemColor::systemGray4().rgb());

        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_TRUE(toggle->isChecked());
        ASSERT_EQ(flips.size(), 1);
        image = render();
        std::tie(left, right) = whiteRun(image);
        EXPECT_GT(left, Switch::kWidth / 2 - 6) << "on: the knob at the right";
        EXPECT_EQ(QColor(image.pixel(8, Switch::kHeight / 2)).rgb(), SystemColor::systemGreen().rgb());
    }
    SystemColor::setInterfaceStyle(SystemColor::InterfaceStyle::Unspecified);
}

} // namespace
