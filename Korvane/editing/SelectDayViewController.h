#pragma once

#include "platform/foundation/Date.h"
#include "platform/ui/DayPickerView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <optional>

// Which end of a repeating plan's range is being picked.
enum class SelectDayType { start, end };

// A calendar of one month to pick a day. Picking a day returns it at once through the
// unwind segue KVNSegueUnwindShiftPlan; leaving by the back button keeps the old day.
//
// Scene "SelectDayViewController" of the storyboard "Main", pushed by the plan screen,
// which sets date and type before the view loads.
class SelectDayViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr double kDatePickerHeight = 320;
    static inline const QString kSceneIdentifier = QStringLiteral("SelectDayViewController");
    static inline const QString KVNSegueUnwindShiftPlan = QStringLiteral("KVNSegueUnwindShiftPlan");
    static inline const QString kShiftPlanReturnAction = QStringLiteral("shiftPlanReturnActionFor");

    // Registers the scene and its unwind segue in the storyboard "Main" (once).
    static void registerScene();

    Date date() const { return date_; }
    void setDate(Date date) { date_ = date; }
    std::optional<SelectDayType> type() const { return type_; }
    void setType(std::optional<SelectDayType> type) { type_ = type; }
    DayPickerView* datePicker() const { return datePicker_.data(); }

    void dateChanged(const QDate& day);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    Date date_ = Date::now();
    std::optional<SelectDayType> type_;
    QPointer<DayPickerView> datePicker_;
};
