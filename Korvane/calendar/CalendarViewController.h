/*
 * Declares a month page that stands between the month grid and the screen embedding it. The page
 * implements the grid's delegate interface and offers one of its own, whose methods have empty
 * defaults, so a screen overrides only what it needs. The setters just store their values; the
 * grid takes month, year and user from them when the view loads, which the selection methods
 * trigger if it has not happened yet.
 */
#pragma once

#include "Korvane/calendar/KVNCalendarViewDelegate.h"
#include "Korvane/data/settings/CalendarFontSize.h"
#include "platform/foundation/Calendar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WeakDelegate.h"

#include <QPointer>

#include <memory>
#include <optional>

class CalendarViewController;
class KVNDataController;
class KVNMonthlyCalendarView;
class KVNUser;

enum class KVNCalendarViewControllerType { normal, shiftInput };

// How a month page reports selections and double taps to the screen embedding it.
class CalendarViewControllerDelegate {
public:
    virtual ~CalendarViewControllerDelegate() = default;
    virtual void daySelected(CalendarViewController& /*sender*/, qint64 /*year*/, qint64 /*month*/, qint64 /*day*/) {}
    virtual void doubleTappedAtYear(qint64 /*year*/, qint64 /*month*/, qint64 /*day*/) {}
};

// One month page: the month grid under a row of seven weekday labels. It redraws on
// KVNNotificationUpdateCalendar and passes the grid's reports on to its delegate.
// Scene "KVNCalendarViewController" of the storyboard "Main".
class CalendarViewController : public ViewController, public KVNCalendarViewDelegate {
    Q_OBJECT
public:
    // The seven labels carry the tags 501 to 507 from left to right; resetWeekdayLabel finds them
    // again by these numbers.
    static constexpr int kFirstWeekdayLabelTag = 501;
    static inline const QString kSceneIdentifier = QStringLiteral("KVNCalendarViewController");

    CalendarViewController();
    ~CalendarViewController() override;

    // Takes the month before the year, unlike the report methods of this class.
    static std::unique_ptr<CalendarViewController> viewControllerWithMonth(qint64 month, qint64 year, KVNUser* user);
    static std::unique_ptr<CalendarViewController> viewController();

    std::optional<Calendar> calendar() const { return calendar_; }
    void setCalendar(std::optional<Calendar> calendar) { calendar_ = std::move(calendar); }
    KVNDataController* dataController() const { return dataController_.get(); }
    void setDataController(std::unique_ptr<KVNDataController> dataController);
    std::optional<KVNCalendarViewControllerType> type() const { return type_; }
    void setType(std::optional<KVNCalendarViewControllerType> type) { type_ = type; }
    CalendarViewControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(CalendarViewControllerDelegate* delegate) { delegate_ = delegate; }
    qint64 year() const { return year_; }
    // Changing year or month after the view has loaded does not lay out the grid again; only
    // setupCalendarView passes them on.
    void setYear(qint64 year) { year_ = year; }
    qint64 month() const { return month_; }
    void setMonth(qint64 month) { month_ = month; }
    std::optional<CalendarFontSize> fontSize() const { return fontSize_; }
    void setFontSize(std::optional<CalendarFontSize> size) { fontSize_ = size; }
    KVNUser* user() const { return user_; }
    void setUser(KVNUser* user) { user_ = user; }
    // The grid of the page's layout (loads the view).
    KVNMonthlyCalendarView* calendarView();

    // The selected date may lie in a neighbouring month, since the greyed days at the grid's edges
    // can be selected too. Read day, month and year together.
    qint64 selectedDay();
    qint64 selectedMonth();
    qint64 selectedYear();

    virtual void changeTodayLabelShowed(bool showed);
    // Meant to run once per loaded view: each call adds another seven labels.
    virtual void setupCalendarView();
    virtual void resetWeekdayLabel();
    void doubleTappedAtYear(qint64 year, qint64 month, qint64 day) override;
    void daySelected(KVNMonthlyCalendarView& calendarView, qint64 year, qint64 month, qint64 day) override;

    void updateCalendar();
    void makeCalendarView();
    void selectDay(qint64 day);
    // Moves one cell on within this page and stays put at the last cell.
    void selectNextDay();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    static void registerScene();

    std::optional<Calendar> calendar_;
    // Each page owns a data controller of its own, passed in by the factory.
    std::unique_ptr<KVNDataController> dataController_;
    std::optional<KVNCalendarViewControllerType> type_;
    // Held weakly, so each report checks for null before it is passed on.
    WeakDelegate<CalendarViewControllerDelegate> delegate_;
    qint64 year_ = 0;
    qint64 month_ = 0;
    std::optional<CalendarFontSize> fontSize_;
    // Not owned; the user has to outlive the page. It may be null.
    KVNUser* user_ = nullptr;
    // Null until loadView has run. The widget itself belongs to the page's view, so use
    // calendarView() wherever the view may not be loaded.
    QPointer<KVNMonthlyCalendarView> calendarView_;
};
