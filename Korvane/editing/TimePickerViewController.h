#pragma once

#include "platform/ui/RaisedButton.h"
#include "platform/ui/TimePickerView.h"
#include "platform/ui/ViewController.h"

#include <QLabel>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class KVNShiftPattern;

enum class TimePickerViewControllerType { startTime, endTime, breakTime };

// Picks the start, end or break of a shift pattern on a time wheel and writes it into the
// pattern when Done (or, for the break, "No Break") is tapped. A pick that leaves no
// working time, or less than the break, is taken back with an error; the screen closes
// either way.
class TimePickerViewController : public ViewController {
    Q_OBJECT
public:
    static inline const QString kSceneIdentifier = QStringLiteral("TimePickerViewController");
    static constexpr double kDatePickerHeight = 162;

    std::optional<TimePickerViewControllerType> type() const { return type_; }
    void setType(std::optional<TimePickerViewControllerType> type) { type_ = type; }
    KVNShiftPattern* shiftPattern() const { return shiftPattern_; }
    void setShiftPattern(KVNShiftPattern* shiftPattern) { shiftPattern_ = shiftPattern; }

    TimePickerView* datePicker() const { return datePicker_.data(); }
    RaisedButton* doneButton() const { return doneButton_.data(); }
    RaisedButton* noBreakTimeButton() const { return noBreakTimeButton_.data(); }
    // Which value the wheel picks.
    QLabel* captionLabel() const { return captionLabel_.data(); }

protected:
    void loadView() override;
    void viewDidLoad() override;

    virtual void setupDatePicker();
    virtual bool validTimes() const;
    virtual void applyPickedTime(const RaisedButton* sender);

private:
    QString captionText() const;
    void buttonTapped(const RaisedButton* sender);
    void applyToPattern(const RaisedButton* sender);

    std::optional<TimePickerViewControllerType> type_;
    KVNShiftPattern* shiftPattern_ = nullptr;
    QPointer<QLabel> captionLabel_;
    QPointer<TimePickerView> datePicker_;
    QPointer<RaisedButton> doneButton_;
    QPointer<RaisedButton> noBreakTimeButton_;
};
