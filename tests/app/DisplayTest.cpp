// The application as a user starts it, on a real X server (tests/app/on-xvfb gives this test
// one) with the xcb platform. What is checked is the X server's own image of the window: a
// widget grab re-renders the widget tree and shows neither a page that was never drawn nor
// stale pixels a widget failed to paint over.

#include "Korvane/calendar/KVNMonthlyCalendarView.h"
#include "Korvane/calendarviews/MainCalendarViewController.h"
#include "Korvane/calendarviews/ShiftTableCollectionViewLayout.h"
#include "Korvane/calendarviews/ShiftTableViewController.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/drawer/MainMenuViewController.h"
#include "platform/foundation/Date.h"
#include "platform/services/ConsentInformation.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

constexpr int kSecondsToShow = 30;
// How often the screen is read while waiting for it to settle.
constexpr int kFrameGapMs = 150;
const QString kZone = QStringLiteral("Asia/Tokyo");

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Where a month lies in the window, for a week starting on Sunday: the window opens on the
// main screen, whose month grid ends above the selected day's detail.
class MonthLayout {
public:
    explicit MonthLayout(QDate first)
        : first_(first), leading_(first.dayOfWeek() % 7), rows_((leading_ + first.daysInMonth() + 6) / 7)
    {
    }

    int days() const { return first_.daysInMonth(); }
    QRectF cell(int day) const
    {
        const int index = leading_ + day - 1;
        const double top = NavigationBar::kHeight + KVNMonthlyCalendarView::kWeekHeaderHeight;
        const double gridBottom = NavigationBar::kHeight + MainCalendarViewController::kCalendarHeight;
        const double height = (gridBottom - NavigationBar::kHeight - KVNMonthlyCalendarView::kWeekHeaderHeight) / rows_;
        return QRectF(cellWidth() * (index % 7), top + height * (index / 7), cellWidth(), height);
    }
    // Where the day's number is drawn, inside the selection frame.
    QRect number(int day) const { return QRect(cell(day).topLeft().toPoint() + QPoint(5, 5), QSize(15, 19)); }
    // Inside today's circle, around the number.
    QRect circle(int day) const { return QRect(cell(day).topLeft().toPoint() + QPoint(6, 4), QSize(13, 13)); }
    static QRect weekdayLabel(int column)
    {
        return QRectF(cellWidth() * column, NavigationBar::kHeight, cellWidth(),
                      KVNMonthlyCalendarView::kWeekHeaderHeight)
            .toRect();
    }
    // The selected day's title line under the grid.
    static QRect dayTitle()
    {
        constexpr double margin = MainCalendarViewController::kDetailMargin;
        return QRectF(margin, NavigationBar::kHeight + MainCalendarViewController::kCalendarHeight + margin,
                      Window::kWidth - 2 * margin, 20)
            .toRect();
    }
    static QRect weekdayRow()
    {
        return QRect(0, int(NavigationBar::kHeight), Window::kWidth, int(KVNMonthlyCalendarView::kWeekHeaderHeight));
    }
    // The weekday row and the grid under it.
    static QRect monthArea()
    {
        return QRect(0, int(NavigationBar::kHeight), Window::kWidth, int(MainCalendarViewController::kCalendarHeight));
    }

private:
    static double cellWidth() { return Window::kWidth / 7.0; }

    QDate first_;
    int leading_;
    int rows_;
};

bool isInk(QRgb pixel, QRgb background)
{
    return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background))
        + std::abs(qBlue(pixel) - qBlue(background))
        > 96;
}

int inkCount(const QImage& image, const QRect& area, QRgb background)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isInk(image.pixel(x, y), background);
    return count;
}

// Pixels of a strong colour (a circle's fill), not black, white or grey text.
int colouredCount(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 120;
        }
    return count;
}

// The columns of a weekday label that carry ink, as [first, last] inside the label.
std::pair<int, int> inkColumns(const QImage& image, const QRect& label, QRgb background)
{
    int first = -1, last = -1;
    for (int x = label.left(); x <= label.right(); ++x) {
        if (inkCount(image, QRect(x, label.top(), 1, label.height()), background) > 0) {
            first = first < 0 ? x - label.left() : first;
            last = x - label.left();
        }
    }
    return {first, last};
}

bool everyDayNumberDrawn(const QImage& image, const MonthLayout& month, QRgb background)
{
    for (int day = 1; day <= month.days(); ++day)
        if (inkCount(image, month.number(day), background) < 4)
            return false;
    return true;
}

// One weekday name per label: its ink is centred and narrower than the label. Names drawn
// over names (a label that never paints its background while it slides) fill the label.
void expectCleanWeekdayRow(const QImage& image, QRgb background)
{
    for (int column = 0; column < 7; ++column) {
        const QRect label = MonthLayout::weekdayLabel(column);
        const auto [first, last] = inkColumns(image, label, background);
        ASSERT_GE(first, 0) << "label " << column << " shows no name";
        EXPECT_LE(last - first + 1, label.width() * 3 / 4) << "label " << column << " carries more than one name";
        EXPECT_NEAR((first + last) / 2.0, label.width() / 2.0, 4) << "label " << column << " is not one centred name";
    }
}

// korvane started as a user starts it, on this test's X server, in its own home, in English
// and in Tokyo.
class RunningKorvane {
public:
    // With `recordsFirstFrames`, every image the screen shows from the start until the
    // window has been still for a while is kept (grabbed as fast as the server gives them,
    // before the window is looked for), for `firstPainted`.
    // At most `framesKept` images are kept (a playing video never lets the screen rest).
    explicit RunningKorvane(const QString& home, bool recordsFirstFrames = false,
                            const QString& locale = QStringLiteral("en_US"), std::size_t framesKept = SIZE_MAX)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KORVANE_HOME"), home);
        environment.insert(QStringLiteral("KORVANE_LOCALE"), locale);
        environment.insert(QStringLiteral("TZ"), kZone);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.start(QStringLiteral(KORVANE_EXECUTABLE), {});
        process_.waitForStarted();
        if (recordsFirstFrames)
            recordScreen(framesKept);
        window_ = findWindow();
    }
    ~RunningKorvane()
    {
        process_.kill();
        process_.waitForFinished();
    }

    bool hasWindow() const { return !window_.isEmpty(); }

    // The window as the X server holds it.
    QImage shown() const
    {
        const QPixmap grabbed = QGuiApplication::primaryScreen()->grabWindow(window_.toULongLong());
        return grabbed.toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Waits until the window shows what `ready` looks for and has stopped changing
    // (transitions over); a null image when that does not happen in time.
    QImage settled(const std::function<bool(const QImage&)>& ready, int stillMilliseconds = kFrameGapMs) const
    {
        QElapsedTimer clock;
        clock.start();
        QElapsedTimer still;
        still.start();
        QImage previous;
        while (clock.elapsed() < kSecondsToShow * 1000) {
            const QImage image = shown();
            if (image != previous)
                still.restart();
            if (!image.isNull() && image.size() == QSize(Window::kWidth, Window::kHeight) && ready(image)
                && image == previous && still.elapsed() >= stillMilliseconds)
                return image;
            previous = image;
            QThread::msleep(kFrameGapMs);
        }
        return {};
    }

    // A finger's tap at a point of the window.
    void tap(QPoint at) const
    {
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("--window"), window_, QString::number(at.x()),
             QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    }

    // The first image of the window in which `area` shows anything drawn (more than one
    // colour), from the screen's images recorded since the start; a null image when none.
    QImage firstPainted(const QRect& area) const
    {
        const QRect window(windowPosition(), QSize(Window::kWidth, Window::kHeight));
        for (const QImage& screen : screenFrames_) {
            if (!isOneColour(screen.copy(area.translated(window.topLeft()))))
                return screen.copy(window);
        }
        return {};
    }

    // The window's images recorded since the start, from the first in which `area` shows
    // anything drawn, in order, each once.
    std::vector<QImage> paintedFrames(const QRect& area) const
    {
        const QRect window(windowPosition(), QSize(Window::kWidth, Window::kHeight));
        std::vector<QImage> frames;
        for (const QImage& screen : screenFrames_) {
            const QImage frame = screen.copy(window);
            if (frames.empty() && isOneColour(frame.copy(area)))
                continue;
            if (frames.empty() || frame != frames.back())
                frames.push_back(frame);
        }
        return frames;
    }

    // A finger's swipe across the window, from and to points in the window.
    void swipe(QPoint from, QPoint to) const
    {
        QStringList actions{QStringLiteral("mousemove"), QStringLiteral("--window"), window_,
                            QString::number(from.x()),   QString::number(from.y()),  QStringLiteral("mousedown"),
                            QStringLiteral("1")};
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = from + (to - from) * step / 4;
            actions << QStringLiteral("mousemove") << QStringLiteral("--window") << window_ << QString::number(at.x())
                    << QString::number(at.y());
        }
        actions << QStringLiteral("mouseup") << QStringLiteral("1");
        run(QStringLiteral("xdotool"), actions);
    }

private:
    // The process's one shown window of the application's size.
    QString findWindow() const
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kSecondsToShow * 1000 && process_.state() == QProcess::Running) {
            const QString found = run(QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--pid"), QString::number(process_.processId())});
            for (const QString& window : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QString geometry = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), window});
                if (geometry.contains(QStringLiteral("%1x%2").arg(Window::kWidth).arg(Window::kHeight)))
                    return window;
            }
            QThread::msleep(100);
        }
        return {};
    }

    void recordScreen(std::size_t framesKept)
    {
        constexpr qint64 kStillMs = 1500;
        QElapsedTimer clock, still;
        clock.start();
        still.start();
        while (clock.elapsed() < kSecondsToShow * 1000 && screenFrames_.size() < framesKept
               && (screenFrames_.size() < 2 || still.elapsed() < kStillMs)) {
            QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            if (screenFrames_.empty() || screen != screenFrames_.back()) {
                screenFrames_.push_back(std::move(screen));
                still.restart();
            }
        }
    }

    QPoint windowPosition() const
    {
        const QString geometry = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), window_});
        const QString position = geometry.section(QStringLiteral("Position: "), 1).section(QLatin1Char(' '), 0, 0);
        return QPoint(position.section(QLatin1Char(','), 0, 0).toInt(),
                      position.section(QLatin1Char(','), 1, 1).toInt());
    }

    static bool isOneColour(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != image.pixel(0, 0))
                    return false;
        return true;
    }

    QProcess process_;
    QString window_;
    std::vector<QImage> screenFrames_;
};

// The day of the clock the test main starts, which the application it starts reads too.
QDate todayInZone()
{
    return QDateTime::fromMSecsSinceEpoch(qint64(Date::now().timeIntervalSince1970() * 1000), QTimeZone(kZone.toUtf8()))
        .date();
}

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run through tests/app/on-xvfb"; }

    // The consent form was answered at an earlier start, so none covers the month.
    static void answerConsent() { ConsentInformation::shared().recordAnswer(true); }

    const QRgb white = qRgb(255, 255, 255);
    const QRgb black = qRgb(0, 0, 0);
};

TEST_F(DisplayTest, TheFirstMonthIsDrawnAndASwipeShowsTheNextWithACleanWeekdayRow)
{
    TemporaryHome home;
    answerConsent();
    const QDate today = todayInZone();
    const MonthLayout month(QDate(today.year(), today.month(), 1));
    RunningKorvane korvane(home.path(), true);
    ASSERT_TRUE(korvane.hasWindow()) << "no window of 390 x 844 within " << kSecondsToShow << " s";

    const QImage firstPainted = korvane.firstPainted(MonthLayout::monthArea());
    ASSERT_FALSE(firstPainted.isNull()) << "nothing was ever drawn where the month lies";
    const QImage first = korvane.settled([&](const QImage& image) { return everyDayNumberDrawn(image, month, white); });
    ASSERT_FALSE(first.isNull()) << "the first month's day numbers never reached the screen";
    // The month appears in place: its first frame is the month as it stays, not a slide.
    EXPECT_EQ(firstPainted.copy(MonthLayout::monthArea()), first.copy(MonthLayout::monthArea()))
        << "the first painted frame shows the month otherwise than it settles";
    EXPECT_GT(colouredCount(first, month.circle(today.day())), 80) << "today's circle";
    const int sameWeekday = today.day() > 7 ? today.day() - 7 : today.day() + 7;
    EXPECT_LT(colouredCount(first, month.circle(sameWeekday)), 40) << "a circle on a day that is not today";
    expectCleanWeekdayRow(first, white);
    EXPECT_GT(inkCount(first, MonthLayout::dayTitle(), white), 60) << "today's date and weekday under the month";

    const QDate nextFirst = QDate(today.year(), today.month(), 1).addMonths(1);
    const MonthLayout next(nextFirst);
    korvane.swipe(QPoint(300, 400), QPoint(60, 400));
    const QImage turned = korvane.settled(
        [&](const QImage& image) { return image != first && everyDayNumberDrawn(image, next, white); });
    ASSERT_FALSE(turned.isNull()) << "the next month never settled on the screen after the swipe";
    expectCleanWeekdayRow(turned, white);
    EXPECT_EQ(turned.copy(MonthLayout::weekdayRow()), first.copy(MonthLayout::weekdayRow()))
        << "the weekday row after the slide differs from the one drawn at start";
}

TEST_F(DisplayTest, DarkThemeWeekdayNamesStandOutFromTheirBackground)
{
    TemporaryHome home;
    answerConsent();
    UserDefaultsRepository::shared().setTheme(Theme::dark);
    UserDefaultsRepository::shared().save();
    const QDate today = todayInZone();
    const MonthLayout month(QDate(today.year(), today.month(), 1));
    RunningKorvane korvane(home.path());
    ASSERT_TRUE(korvane.hasWindow());

    const QImage shown = korvane.settled([&](const QImage& image) { return everyDayNumberDrawn(image, month, black); });
    ASSERT_FALSE(shown.isNull()) << "the month never reached the screen in the dark theme";
    for (int column = 0; column < 7; ++column) {
        const QRect label = MonthLayout::weekdayLabel(column);
        EXPECT_EQ(shown.pixel(label.topLeft() + QPoint(1, 1)), black) << "label " << column << " background";
        EXPECT_GT(inkCount(shown, label, black), 20) << "label " << column << " text against its background";
    }
    expectCleanWeekdayRow(shown, black);
}

// Menu, Shift table, a tap on tomorrow's cell of the owner's row: the stamping screen opens
// on that day, once, and a pattern tapped there shows in the table after Done.
TEST_F(DisplayTest, AShiftTableCellOpensStampingAndTheStampShowsInTheTable)
{
    TemporaryHome home;
    answerConsent();
    const QDate today = todayInZone();
    const MonthLayout month(QDate(today.year(), today.month(), 1));
    RunningKorvane korvane(home.path());
    ASSERT_TRUE(korvane.hasWindow());
    const QImage start = korvane.settled([&](const QImage& image) { return everyDayNumberDrawn(image, month, white); });
    ASSERT_FALSE(start.isNull());

    const QPoint menuButton(20, int(NavigationBar::kHeight / 2));
    const QPoint shiftTableRow(100, int(MainMenuViewController::kRowHeight * 3.5));
    constexpr double side = ShiftTableCollectionViewLayout::kItemSide;
    // The table opens scrolled to today's column; tomorrow's is the next.
    const QRect tomorrow = QRectF(ShiftTableViewController::kNameColumnWidth + side, NavigationBar::kHeight + side,
                                  side, side)
                               .toRect()
                               .adjusted(3, 3, -3, -3);
    korvane.tap(menuButton);
    ASSERT_FALSE(korvane.settled([&](const QImage& image) { return image != start; }).isNull()) << "no drawer";
    korvane.tap(shiftTableRow);
    // Still for longer than the table waits before it scrolls to today, so the scroll is over.
    const int pastTheScroll = int(ShiftTableViewController::kScrollToTodayDelaySeconds * 2000);
    const QImage table = korvane.settled(
        [&](const QImage& image) { return !everyDayNumberDrawn(image, month, white); }, pastTheScroll);
    ASSERT_FALSE(table.isNull()) << "the shift table never settled";
    ASSERT_LT(inkCount(table, tomorrow, table.pixel(tomorrow.topLeft())), 10)
        << "tomorrow's cell is empty before the stamp";

    korvane.tap(tomorrow.center());
    const QRect buttonArea(0, Window::kHeight / 2, Window::kWidth, Window::kHeight / 2);
    const QImage stamping = korvane.settled(
        [&](const QImage& image) { return image != table && colouredCount(image, buttonArea) > 200; });
    ASSERT_FALSE(stamping.isNull()) << "the stamping screen never settled: the tap must open it once";

    // The patterns' buttons lie under the month, above the toolbar; the first after the
    // erase button is the first default pattern, its name drawn in its colour.
    QPoint patternButton;
    for (int y = Window::kHeight / 2; y < Window::kHeight && patternButton.isNull(); ++y)
        for (int x = Window::kWidth / 5; x < Window::kWidth * 2 / 5 && patternButton.isNull(); ++x)
            if (colouredCount(stamping, QRect(x, y, 1, 1)) == 1)
                patternButton = QPoint(x, y);
    ASSERT_FALSE(patternButton.isNull()) << "no coloured pattern button under the month";
    korvane.tap(patternButton);
    ASSERT_FALSE(korvane.settled([&](const QImage& image) { return image != stamping; }).isNull())
        << "the stamp never showed on the stamping screen";
    korvane.tap(QPoint(Window::kWidth - 30, int(NavigationBar::kHeight / 2))); // Done
    const QRgb cellBackground = table.pixel(tomorrow.topLeft());
    const QImage stamped = korvane.settled(
        [&](const QImage& image) { return inkCount(image, tomorrow, cellBackground) > 10; });
    ASSERT_FALSE(stamped.isNull()) << "the stamped pattern never showed in tomorrow's cell";
}

// Where a sheet's top edge is in a frame: the first row, from the top, in which the frame
// differs from `under` (the month it covers); the window's height when none does. What
// changes under the sheet's edge (a banner, a snackbar) lies at the bottom, where the
// sheet passes first.
int sheetTop(const QImage& frame, const QImage& under)
{
    constexpr int kPixelsOfAnEdge = 8;
    for (int y = 0; y < frame.height(); ++y) {
        int differing = 0;
        for (int x = 0; x < frame.width(); ++x)
            differing += frame.pixel(x, y) != under.pixel(x, y);
        if (differing > kPixelsOfAnEdge)
            return y;
    }
    return frame.height();
}

// A first start: the month is drawn first, under nothing, and the sheet that asks the user
// (the consent form; in Japanese the introduction) then slides up over it once, from the
// bottom to the top, and stays.
TEST_F(DisplayTest, AFirstStartShowsTheMonthFirstThenSlidesItsSheetUpOnce)
{
    for (const char* locale : {"en_US", "ja_JP"}) {
        SCOPED_TRACE(locale);
        TemporaryHome home;
        const QDate today = todayInZone();
        const MonthLayout month(QDate(today.year(), today.month(), 1));
        constexpr std::size_t kFramesKept = 40;
        RunningKorvane korvane(home.path(), true, QString::fromLatin1(locale), kFramesKept);
        ASSERT_TRUE(korvane.hasWindow());
        const std::vector<QImage> frames = korvane.paintedFrames(QRect(0, 0, Window::kWidth, Window::kHeight));
        const QString dumped = qEnvironmentVariable("KORVANE_FRAMES_DIR");
        for (std::size_t i = 0; !dumped.isEmpty() && i < frames.size(); ++i)
            frames[i].save(QStringLiteral("%1/%2-%3.png").arg(dumped, QString::fromLatin1(locale)).arg(i));
        ASSERT_GE(frames.size(), 2u);
        EXPECT_TRUE(everyDayNumberDrawn(frames.front(), month, white)) << "the first painted frame is not the month";
        std::vector<int> tops;
        for (const QImage& frame : frames)
            tops.push_back(sheetTop(frame, frames.front()));
        EXPECT_EQ(tops.front(), Window::kHeight);
        EXPECT_TRUE(std::is_sorted(tops.rbegin(), tops.rend())) << "the sheet moved down on its way up";
        EXPECT_EQ(tops.back(), 0) << "the sheet never covered the window";
    }
}

} // namespace
