/*
 * Builds one month page from the storyboard scene, lays the weekday labels over the grid and
 * relays selections between the grid and the embedding screen. The factory stores month, year and
 * user first; loading the view then creates the grid, and viewDidLoad hands it those values once.
 * Calls from outside go through calendarView(), which loads the view on demand, while the grid's
 * reports come back through daySelected and doubleTappedAtYear to the weakly held delegate.
 */
#include "Korvane/calendar/CalendarViewController.h"

#include "Korvane/calendar/KVNMonthlyCalendarView.h"
#include "Korvane/calendar/KVNWeekdayLabel.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNNotificationNames.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/shell/KVNTextDrawing.h"
#include "Korvane/shell/StyleManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <mutex>

namespace {
// The page's layout: the grid fills the page; the weekday labels lie over its header band.
class CalendarPageView : public View {
public:
    explicit CalendarPageView(KVNMonthlyCalendarView* grid) : grid_(grid) {}

protected:
    void layoutSubviews() override { grid_->setFrame(bounds()); }

private:
    // Not owned here: the grid is a child widget of this view and is deleted with it.
    KVNMonthlyCalendarView* grid_;
};

}

CalendarViewController::CalendarViewController() = default;
CalendarViewController::~CalendarViewController() = default;

void CalendarViewController::registerScene()
{
    // Every page creation calls this method, but the scene is registered just once per process.
    static std::once_flag once;
    std::call_once(once, [] {
        Storyboard::storyboardWithName(QStringLiteral("Main")).registerScene(kSceneIdentifier, [] {
            return std::make_unique<CalendarViewController>();
        });
    });
}

std::unique_ptr<CalendarViewController> CalendarViewController::viewController()
{
    // The scene has to be known to the storyboard before it can be instantiated by its identifier.
    registerScene();
    return Storyboard::storyboardWithName(QStringLiteral("Main"))
        .instantiateViewController<CalendarViewController>(kSceneIdentifier);
}

// Only stores the values and leaves the view unloaded. Month, year and user have to be in place
// before the first call that loads it, since the grid is laid out from them in viewDidLoad.
std::unique_ptr<CalendarViewController> CalendarViewController::viewControllerWithMonth(qint64 month, qint64 year,
                                                                                        KVNUser* user)
{
    auto page = viewController();
    page->setCalendar(Calendar::gregorian());
    page->setDataController(KVNDataController::dataController());
    page->setMonth(month);
    page->setYear(year);
    page->setUser(user);
    return page;
}

void CalendarViewController::setDataController(std::unique_ptr<KVNDataController> dataController)
{
    dataController_ = std::move(dataController);
}

void CalendarViewController::loadView()
{
    auto* grid = new KVNMonthlyCalendarView;
    auto* page = new CalendarPageView(grid);
    // Makes the page the grid's owner. calendarView_ is a QPointer and turns null when the grid is
    // deleted with the page.
    grid->setParent(page);
    calendarView_ = grid;
    setView(page);
}

KVNMonthlyCalendarView* CalendarViewController::calendarView()
{
    loadViewIfNeeded();
    return calendarView_.data();
}

void CalendarViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The grid is set up before the observer is added, so an update finds the labels and the month
    // in place.
    setupCalendarView();
    NotificationCenter::defaultCenter().addObserver(this, KVNNotificationUpdateCalendar,
                                                    [this](const Notification&) { updateCalendar(); });
}

void CalendarViewController::setupCalendarView()
{
    KVNMonthlyCalendarView* grid = calendarView_.data();
    // Lays out the month before the delegate is set and before the first layout pass, so the row
    // count is known when cell heights are needed.
    grid->setupWithUser(user_, year_, month_);
    grid->setBackgroundColor(SystemColor::systemBackground);
    grid->setDelegate(this);
    grid->setShowToday(true);

    // The window's fixed width is used because the view has no final size yet. With a width of 350
    // each label is 50 wide and the third starts at 100.
    const double width = Window::kWidth;
    for (int i = 0; i < 7; ++i) {
        auto* label = new KVNWeekdayLabel(view());
        label->setGeometry(QRectF(width / 7 * i, 0, width / 7, KVNMonthlyCalendarView::kWeekHeaderHeight).toRect());
        View::setTag(label, kFirstWeekdayLabelTag + i);
        label->show();
    }
    // Needs the tags given in the loop above, as it finds the labels by them.
    resetWeekdayLabel();
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
}

void CalendarViewController::resetWeekdayLabel()
{
    // Held to 0-6, so the names keep wrapping whatever week start is stored.
    qint64 weekdayIndex = qint64(UserDefaultsRepository::shared().weekStart() % 7);
    const QString fontName = StyleManager::shared().shiftFontName();
    const CalendarFontSize textSize = UserDefaultsRepository::shared().textSize();
    // Despite the name, the value is set as a pixel size below.
    const int pointSize = textSize == CalendarFontSize::small ? 10 : textSize == CalendarFontSize::medium ? 12 : 14;
    for (int tag = kFirstWeekdayLabelTag; tag < kFirstWeekdayLabelTag + 7; ++tag) {
        auto* label = qobject_cast<KVNWeekdayLabel*>(View::viewWithTag(view(), tag));
        if (label) {
            // Without a font name the label keeps its present font, and the text size setting has
            // no effect on it.
            if (!fontName.isEmpty()) {
                QFont font = KVNTextDrawing::fontNamed(fontName);
                font.setPixelSize(pointSize);
                label->setFont(font);
            }
            const qint64 weekday = weekdayIndex + 1;
            const QString name = QFCalendarUtil::weekdayStringWithWeekday(weekday);
            label->setText(name);
            label->setWeekday(weekday);
        }
        // Steps on even when a label was not found, so the others keep their right day. A week
        // start of 1 gives the labels weekdays 2, 3, 4, 5, 6, 7 and, after the wrap from index 6
        // to 0, 1.
        weekdayIndex = weekdayIndex == 6 ? 0 : weekdayIndex + 1;
    }
}

void CalendarViewController::updateCalendar()
{
    // A redraw is enough to show changed data, as the grid reads its entries anew in each drawing
    // pass. It also picks up a new week start then, in step with the labels.
    calendarView()->setNeedsDisplay();
    resetWeekdayLabel();
}

void CalendarViewController::makeCalendarView()
{
    updateCalendar();
}

void CalendarViewController::changeTodayLabelShowed(bool showed)
{
    // The flag governs the circle around today and also the frame around the selected day.
    calendarView()->setShowToday(showed);
    calendarView()->setNeedsDisplay();
}

void CalendarViewController::selectDay(qint64 day)
{
    calendarView()->selectDay(day);
}

void CalendarViewController::selectNextDay()
{
    // The result is dropped: at the grid's last cell the selection stays where it is.
    // CalendarPageViewController::advanceToNextDay is the way across pages.
    calendarView()->selectNextDay();
}

qint64 CalendarViewController::selectedDay()
{
    return calendarView()->selectedDay();
}

qint64 CalendarViewController::selectedMonth()
{
    return calendarView()->selectedMonth();
}

qint64 CalendarViewController::selectedYear()
{
    return calendarView()->selectedYear();
}

// Replaces the grid with this page as the sender, so the embedding screen deals with pages only.
void CalendarViewController::daySelected(KVNMonthlyCalendarView&, qint64 year, qint64 month, qint64 day)
{
    if (CalendarViewControllerDelegate* delegate = delegate_.get())
        delegate->daySelected(*this, year, month, day);
}

void CalendarViewController::doubleTappedAtYear(qint64 year, qint64 month, qint64 day)
{
    if (CalendarViewControllerDelegate* delegate = delegate_.get())
        delegate->doubleTappedAtYear(year, month, day);
}
