/*
 * Lets the user pick a day on a calendar and sends it back by an unwind segue. The date and the
 * type are read once, in viewDidLoad, so the title and the picker don't follow a later change to
 * either.
 */
#include "Korvane/editing/SelectDayViewController.h"

#include "Korvane/data/dates/DateUtil.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/ui/DayPickerView.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/SystemColor.h"

#include <mutex>

namespace {
// The picker across the top of the screen, at its fixed height.
class SelectDayView : public View {
public:
    explicit SelectDayView(DayPickerView* picker) : picker_(picker) {}

protected:
    void layoutSubviews() override
    {
        picker_->setFrame(QRectF(0, 0, bounds().width(), SelectDayViewController::kDatePickerHeight));
    }

private:
    DayPickerView* picker_;
};
}

void SelectDayViewController::registerScene()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Storyboard& board = Storyboard::storyboardWithName(QStringLiteral("Main"));
        board.registerScene(kSceneIdentifier, [] { return std::make_unique<SelectDayViewController>(); });
        // dateChanged performs the segue by this same identifier, so the two must stay in step.
        board.registerUnwindSegue(KVNSegueUnwindShiftPlan, kShiftPlanReturnAction);
    });
}

void SelectDayViewController::loadView()
{
    auto* picker = new DayPickerView;
    auto* layout = new SelectDayView(picker);
    // The layout owns the picker as its Qt parent; datePicker_ is only a QPointer and turns null
    // when the picker is destroyed.
    picker->setParent(layout);
    datePicker_ = picker;
    setView(layout);
}

void SelectDayViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(SystemColor::systemBackground);
    // The title tells which end of the range is being picked.
    if (type_)
        setTitle(Bundle::mainBundle().localizedString(type_ == SelectDayType::start ? QStringLiteral("StartDay")
                                                                                    : QStringLiteral("EndDay")));
    datePicker_->setSelectedDate(QDate(DateUtil::year(date_), DateUtil::month(date_), DateUtil::day(date_)));
    // Connected after the starting day is set, so that setting it can't run dateChanged and leave
    // the screen.
    connect(datePicker_, &DayPickerView::dateSelected, this, &SelectDayViewController::dateChanged);
}

void SelectDayViewController::dateChanged(const QDate& day)
{
    // Stored before the segue runs, so that date() already gives the new day to the screen
    // returned to.
    date_ = QFCalendarUtil::dateWithYear(day.year(), day.month(), day.day(), Calendar::gregorian());
    performSegueWithIdentifier(KVNSegueUnwindShiftPlan, datePicker_);
}
