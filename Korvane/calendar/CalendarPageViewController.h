#pragma once

#include "Korvane/calendar/CalendarViewController.h"
#include "platform/foundation/Calendar.h"
#include "platform/ui/PageViewController.h"
#include "platform/ui/WeakDelegate.h"

#include <functional>
#include <memory>
#include <vector>

class KVNUser;
class SelectionFeedbackGenerator;

// The month pager: pages through months without bound in both directions, building
// every month page anew, writes the month title into the embedding screen's navigation
// item, selects day 1 after every page turn and, for the stamping screen, moves the
// selection on by one day across the month's end.
class CalendarPageViewController : public PageViewController,
                                   public PageViewControllerDataSource,
                                   public PageViewControllerDelegate {
    Q_OBJECT
public:
    explicit CalendarPageViewController(TransitionStyle style = TransitionStyle::Scroll,
                                        NavigationOrientation orientation = NavigationOrientation::Horizontal);
    ~CalendarPageViewController() override;

    Calendar calendar() const { return calendar_; }
    CalendarViewControllerDelegate* calendarDelegate() const { return calendarDelegate_.get(); }
    void setCalendarDelegate(CalendarViewControllerDelegate* delegate) { calendarDelegate_ = delegate; }
    CalendarViewController* currentCalendarViewController() const { return current_; }
    qint64 baseYear() const { return baseYear_; }
    void setBaseYear(qint64 year) { baseYear_ = year; }
    qint64 baseMonth() const { return baseMonth_; }
    void setBaseMonth(qint64 month) { baseMonth_ = month; }
    KVNUser* user() const { return user_; }
    void setUser(KVNUser* user) { user_ = user; }

    virtual void showBaseMonth();
    virtual void showPage(std::vector<std::unique_ptr<ViewController>> pages, NavigationDirection direction,
                          bool twoStep, bool animated, std::function<void(bool)> completion);
    virtual void updateTitle(CalendarViewController& page);
    virtual void advanceToNextDay();

    std::unique_ptr<ViewController> pageViewControllerViewControllerBeforeViewController(PageViewController& pager,
                                                                                         ViewController& page) override;
    std::unique_ptr<ViewController> pageViewControllerViewControllerAfterViewController(PageViewController& pager,
                                                                                        ViewController& page) override;
    void pageViewController(PageViewController& pager, const std::vector<ViewController*>& pending) override;
    void pageViewController(PageViewController& pager, bool finished, const std::vector<ViewController*>& previous,
                            bool completed) override;

protected:
    void viewDidLoad() override;

private:
    std::unique_ptr<CalendarViewController> pageFor(qint64 year, qint64 month);
    // Shows a page built for (year, month) as the current one, turning forward.
    void turnForwardTo(std::unique_ptr<CalendarViewController> page);
    // Turns forward to the month's new page and selects the day in it.
    void turnForwardToDay(qint64 year, qint64 month, qint64 day);

    Calendar calendar_;
    WeakDelegate<CalendarViewControllerDelegate> calendarDelegate_;
    CalendarViewController* current_ = nullptr;
    qint64 baseYear_ = 0;
    qint64 baseMonth_ = 0;
    KVNUser* user_ = nullptr;
    std::unique_ptr<SelectionFeedbackGenerator> feedback_;
};
