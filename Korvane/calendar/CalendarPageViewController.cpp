/*
 * Feeds the month pager with freshly built pages and keeps the current page and the embedding
 * screen's title in step with what is shown. A turn made by code runs through turnForwardTo and
 * showPage; a swipe asks the data source methods for neighbours and ends in the second
 * pageViewController callback. Both ways set current_ and the title, which advanceToNextDay relies
 * on to find the grid whose selection it moves. The user, the delegate and the base month have to
 * be set before the first page is built, since pageFor passes on what it finds at that moment.
 */
#include "Korvane/calendar/CalendarPageViewController.h"

#include "Korvane/calendar/KVNMonthlyCalendarView.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNUser.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/foundation/DateComponents.h"
#include "platform/ui/SelectionFeedbackGenerator.h"
#include "platform/ui/ViewAnimation.h"

#include <QPointer>

CalendarPageViewController::CalendarPageViewController(TransitionStyle style, NavigationOrientation orientation)
    : PageViewController(style, orientation), calendar_(Calendar::gregorian())
{
}

CalendarPageViewController::~CalendarPageViewController() = default;

void CalendarPageViewController::viewDidLoad()
{
    PageViewController::viewDidLoad();
    setDataSource(this);
    setDelegate(this);
}

// A page takes user_ as it is now; a later setUser reaches only the pages built after it.
std::unique_ptr<CalendarViewController> CalendarPageViewController::pageFor(qint64 year, qint64 month)
{
    // The month goes first here and the year second, the reverse of pageFor's own order. Both are
    // qint64, so the compiler does not notice a swap.
    auto page = CalendarViewController::viewControllerWithMonth(month, year, user_);
    page->setDelegate(calendarDelegate_.get());
    return page;
}

void CalendarPageViewController::turnForwardTo(std::unique_ptr<CalendarViewController> page)
{
    // Taken before the move empties page. The pointer owns nothing: the page belongs to the pager
    // once showPage has passed it on.
    CalendarViewController* shown = page.get();
    std::vector<std::unique_ptr<ViewController>> pages;
    pages.push_back(std::move(page));
    // Showing it first ends a turn still running, whose end names its own page current.
    showPage(std::move(pages), NavigationDirection::Forward, true, true, [](bool) {});
    current_ = shown;
    updateTitle(*shown);
}

// Both base values start at 0, so they have to be set before this call.
void CalendarPageViewController::showBaseMonth()
{
    turnForwardTo(pageFor(baseYear_, baseMonth_));
}

void CalendarPageViewController::showPage(std::vector<std::unique_ptr<ViewController>> pages,
                                          NavigationDirection direction, bool twoStep, bool animated,
                                          std::function<void(bool)> completion)
{
    // Without a slide the neighbour would be made only to be released at once. A pager not
    // on the screen yet (the month a start opens on) shows its page in place: the second
    // step would run after the window appeared and slide the page in then.
    const bool slides = animated && ViewAnimation::areAnimationsEnabled() && isAppearingOrAppeared();
    // The direct way: one step is enough without a slide, and the two-step turn is meant for the
    // scroll style only.
    if (!twoStep || !slides || transitionStyle() != TransitionStyle::Scroll) {
        setViewControllers(std::move(pages), direction, animated, std::move(completion));
        return;
    }
    // First the neighbour on the side the animation comes from, at once; then the pages
    // slide in from it.
    std::unique_ptr<ViewController> neighbour;
    // Without a data source or without pages there is no neighbour, and the first step then shows
    // an empty list.
    if (!pages.empty() && dataSource()) {
        ViewController& first = *pages.front();
        // A forward turn slides in from the month before: to show June, May is put in place first
        // and June then follows it. Backward it is the month after.
        neighbour = direction == NavigationDirection::Forward
            ? dataSource()->pageViewControllerViewControllerBeforeViewController(*this, first)
            : dataSource()->pageViewControllerViewControllerAfterViewController(*this, first);
    }
    std::vector<std::unique_ptr<ViewController>> firstStep;
    if (neighbour)
        firstStep.push_back(std::move(neighbour));
    QPointer<CalendarPageViewController> pager(this);
    // std::function needs a copyable callable, and a vector of unique_ptr can only be moved. The
    // shared_ptr makes the lambda copyable while the pages keep a single owner.
    auto remaining = std::make_shared<std::vector<std::unique_ptr<ViewController>>>(std::move(pages));
    setViewControllers(std::move(firstStep), direction, false,
                       [pager, remaining, direction, animated, completion = std::move(completion)](bool) mutable {
                           // The first step may end after the pager is gone. The waiting pages are
                           // then released with the lambda, and the caller's completion is not
                           // called.
                           if (pager)
                               pager->setViewControllers(std::move(*remaining), direction, animated,
                                                         std::move(completion));
                       });
}

void CalendarPageViewController::updateTitle(CalendarViewController& page)
{
    DateComponents components;
    components.year = int(page.year());
    components.month = int(page.month());
    // A year and month that give no date fall back to the present one, so the title still names a
    // month.
    const Date date = calendar_.dateFromComponents(components).value_or(Date::now());
    ViewController* parent = parentViewController();
    // The title is written to the embedding screen's navigation item, so a pager without a parent
    // has nowhere to put it.
    if (!parent)
        return;
    parent->navigationItem().setTitle(ViewControllerConveniences::monthTitle(date));
    // The month title set just above is read back and prefixed, giving the user's name, a colon
    // and the month. The default user gets the month alone.
    if (user_ && !user_->isDefault() && !user_->name().isNull())
        parent->navigationItem().setTitle(user_->name() + QLatin1Char(':') + parent->navigationItem().title());
}

// Tries three ways in turn: past the month's last day it turns the page to day 1, within the grid
// it moves one cell on, and from the grid's last cell it turns the page to the following day.
void CalendarPageViewController::advanceToNextDay()
{
    if (!current_)
        return;
    CalendarViewController* page = current_;
    KVNMonthlyCalendarView* grid = page->calendarView();
    const qint64 days = QFCalendarUtil::daysCountAtYear(page->year(), page->month(), calendar_);
    const qint64 selected = grid->selectedDay();
    const qint64 nextYear = QFCalendarUtil::nextYearAtYear(page->year(), page->month());
    const qint64 nextMonth = QFCalendarUtil::nextMonthAtYear(page->year(), page->month());
    // With June 30 selected on June's page, 31 > 30 turns to July 1. The month is compared too
    // because a greyed May 31 on that page would also pass the first test, though its next day,
    // June 1, lies in the same grid.
    if (selected + 1 > days && page->month() == grid->selectedMonth()) {
        turnForwardToDay(nextYear, nextMonth, 1);
        return;
    }
    // The grid's last cell is a greyed day of the next month: the day after it lies in
    // that month's page, so stamping never stays on the same day.
    const bool inNextMonth = grid->selectedYear() == nextYear && grid->selectedMonth() == nextMonth;
    // selectNextDay also returns false when nothing is selected, hence the second condition. If
    // the last cell of June's page shows July 6, July's page opens with day 7.
    if (!grid->selectNextDay() && inNextMonth)
        turnForwardToDay(nextYear, nextMonth, selected + 1);
}

void CalendarPageViewController::turnForwardToDay(qint64 year, qint64 month, qint64 day)
{
    auto next = pageFor(year, month);
    CalendarViewController* shown = next.get();
    turnForwardTo(std::move(next));
    // Selecting comes last: the report it sends then finds the new page already current and
    // titled.
    shown->calendarView()->selectDay(day);
}

std::unique_ptr<ViewController> CalendarPageViewController::pageViewControllerViewControllerBeforeViewController(
    PageViewController&, ViewController& page)
{
    // The cast requires every page handed to this pager, also through showPage, to be a
    // CalendarViewController.
    auto& month = static_cast<CalendarViewController&>(page);
    return pageFor(QFCalendarUtil::prevYearAtYear(month.year(), month.month()),
                   QFCalendarUtil::prevMonthAtYear(month.year(), month.month()));
}

std::unique_ptr<ViewController> CalendarPageViewController::pageViewControllerViewControllerAfterViewController(
    PageViewController&, ViewController& page)
{
    auto& month = static_cast<CalendarViewController&>(page);
    return pageFor(QFCalendarUtil::nextYearAtYear(month.year(), month.month()),
                   QFCalendarUtil::nextMonthAtYear(month.year(), month.month()));
}

void CalendarPageViewController::pageViewController(PageViewController&, const std::vector<ViewController*>&)
{
    feedback_ = std::make_unique<SelectionFeedbackGenerator>();
    feedback_->prepare();
}

// Goes by the pages the pager shows now and ignores both flags. A turn that was given up therefore
// also names the page it fell back to as current and selects day 1 there.
void CalendarPageViewController::pageViewController(PageViewController&, bool, const std::vector<ViewController*>&,
                                                    bool)
{
    for (ViewController* shown : viewControllers()) {
        auto* page = static_cast<CalendarViewController*>(shown);
        current_ = page;
        // The delegate may have changed since the page was built as a neighbour. It is set before
        // selectDay, whose report goes to it.
        page->setDelegate(calendarDelegate_.get());
        updateTitle(*page);
        page->calendarView()->selectDay(1);
    }
    SelectionFeedbackGenerator().selectionChanged();
}
