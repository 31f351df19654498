#pragma once

#include "platform/ui/View.h"

#include <QDate>

class QCalendarWidget;

// The inline calendar of a date picker: one month of days, the chosen one marked, arrows to
// the months around it. Its colours are the system colours of the interface style it is
// painted in, so it follows a switch between light and dark.
class DayPickerView : public View {
    Q_OBJECT
public:
    explicit DayPickerView(QWidget* parent = nullptr);

    QDate selectedDate() const;
    // Shows the day as chosen (and its month) without telling anyone.
    void setSelectedDate(const QDate& date);
    void setFirstDayOfWeek(Qt::DayOfWeek day);
    QCalendarWidget* calendarWidget() const { return calendar_; }

signals:
    // The user chose a day.
    void dateSelected(const QDate& date);

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColors();
    QCalendarWidget* calendar_;
    bool paintedDark_ = false;
};
