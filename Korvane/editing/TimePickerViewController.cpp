/*
 * Writes the wheel's value into the pattern first and checks the result afterwards, putting the
 * old values back if it doesn't hold. The type has to be set before the view loads, because
 * viewDidLoad takes the time zone, caption and buttons from it once. Both buttons follow one path,
 * from buttonTapped through applyPickedTime to applyToPattern, and the sender tells them apart.
 * Without a pattern or a type, a tap only closes the screen or leaves the pattern's values as they
 * were.
 */
#include "Korvane/editing/TimePickerViewController.h"

#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RaisedButton.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TimePickerView.h"

#include <QVBoxLayout>

namespace {

constexpr int kButtonHeight = 44;
constexpr int kCaptionPixelSize = 17;
} // namespace

void TimePickerViewController::loadView()
{
    auto* root = new View;
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(16, 24, 16, 24);
    layout->setSpacing(12);
    captionLabel_ = new QLabel(root);
    captionLabel_->setAlignment(Qt::AlignCenter);
    QFont font = captionLabel_->font();
    font.setPixelSize(kCaptionPixelSize);
    font.setBold(true);
    captionLabel_->setFont(font);
    datePicker_ = new TimePickerView(TimePickerView::Mode::Time, root);
    doneButton_ = new RaisedButton(root);
    noBreakTimeButton_ = new RaisedButton(root);
    for (RaisedButton* button : {doneButton_.data(), noBreakTimeButton_.data()})
        button->setFixedHeight(kButtonHeight);
    // This stretch and the one at the end share the spare height, which keeps the controls centred
    // vertically.
    layout->addStretch();
    layout->addWidget(captionLabel_);
    layout->addWidget(datePicker_);
    layout->addWidget(doneButton_);
    layout->addWidget(noBreakTimeButton_);
    layout->addStretch();
    setView(root);
}

void TimePickerViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(SystemColor::systemBackground);
    datePicker_->setFixedHeight(int(kDatePickerHeight));
    // A break is a length, shown as a time of day in GMT.
    datePicker_->setTimeZone(type_ == TimePickerViewControllerType::breakTime ? TimeZone::forSecondsFromGMT(0)
                                                                              : TimeZone::system());
    captionLabel_->setText(captionText());
    doneButton_->setTitle(ViewControllerConveniences::localized("Done"), ControlState::Normal);
    noBreakTimeButton_->setTitle(ViewControllerConveniences::localized("NoBreakTimeButtonTitle"), ControlState::Normal);
    // An unset type also differs from breakTime, so the button stays hidden then too.
    noBreakTimeButton_->setHidden(type_ != TimePickerViewControllerType::breakTime);
    // The button is captured so that applyToPattern can tell "No Break" from Done.
    for (RaisedButton* button : {doneButton_.data(), noBreakTimeButton_.data()})
        connect(button, &RaisedButton::clicked, this, [this, button] { buttonTapped(button); });
    // Comes after the time zone is set, since the wheel shows its date in that zone.
    setupDatePicker();
}

QString TimePickerViewController::captionText() const
{
    if (!type_)
        return {};
    switch (*type_) {
    case TimePickerViewControllerType::startTime: return ViewControllerConveniences::localized("StartTime");
    case TimePickerViewControllerType::endTime: return ViewControllerConveniences::localized("EndTime");
    case TimePickerViewControllerType::breakTime: return ViewControllerConveniences::localized("BreakTime");
    }
    return {};
}

void TimePickerViewController::setupDatePicker()
{
    if (!shiftPattern_ || !type_)
        return;
    switch (*type_) {
    case TimePickerViewControllerType::startTime: datePicker_->setDate(shiftPattern_->startDate()); break;
    case TimePickerViewControllerType::endTime: datePicker_->setDate(shiftPattern_->endDate()); break;
    case TimePickerViewControllerType::breakTime:
        // In this mode the wheel stands for a length, which applyToPattern reads back through
        // countDownDuration.
        datePicker_->setMode(TimePickerView::Mode::CountDownTimer);
        datePicker_->setDate(shiftPattern_->breaktimeDate());
        break;
    }
}

bool TimePickerViewController::validTimes() const
{
    if (!shiftPattern_)
        return true;
    // A duration of 480 with a break of 60 passes and 30 with 60 fails; a break as long as the
    // whole shift, 60 with 60, still passes.
    return shiftPattern_->duration() != 0 && shiftPattern_->duration() >= shiftPattern_->breakTime();
}

void TimePickerViewController::applyPickedTime(const RaisedButton* sender)
{
    if (!shiftPattern_)
        return;
    // Taken before the pattern is touched, as these are the values a refused pick is rolled back
    // to.
    const QString startTimeString = shiftPattern_->startTimeString();
    const int duration = shiftPattern_->duration();
    const int breakTime = shiftPattern_->breakTime();
    // Has to come before the check, because validTimes reads the pattern and not the wheel.
    applyToPattern(sender);
    if (validTimes())
        return;
    shiftPattern_->setStartTimeString(startTimeString);
    shiftPattern_->setDuration(duration);
    shiftPattern_->setBreakTime(breakTime);
    ProgressHUD::showErrorWithStatus(ViewControllerConveniences::localized("ShiftPatternTimeValidateError"));
}

// Expects a pattern to be set; applyPickedTime makes sure of that before calling.
void TimePickerViewController::applyToPattern(const RaisedButton* sender)
{
    if (!type_)
        return;
    switch (*type_) {
    case TimePickerViewControllerType::startTime: shiftPattern_->setStartDate(datePicker_->date()); break;
    case TimePickerViewControllerType::endTime: shiftPattern_->setEndDate(datePicker_->date()); break;
    case TimePickerViewControllerType::breakTime:
        // The wheel gives seconds and the pattern keeps whole minutes: 2700 becomes 45. "No Break"
        // stores 0 wherever the wheel stands.
        shiftPattern_->setBreakTime(sender == noBreakTimeButton_ ? 0 : int(datePicker_->countDownDuration() / 60));
        break;
    }
}

void TimePickerViewController::buttonTapped(const RaisedButton* sender)
{
    applyPickedTime(sender);
    dismissViewControllerAnimated(true);
}
