#pragma once

#include "platform/ui/View.h"

#include <QDate>

#include <optional>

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
    // The weekdays' text (Monday to Friday) and the month title in this colour instead of
    // the label colour; nullopt: the label colour again.
    void setTextColor(std::optional<QColor> color);
    // The system colour the calendar is painted on (systemBackground unless set), read
    // whenever the interface style changes.
    using SystemColorSource = QColor (*)();
    void setSurfaceColor(SystemColorSource surface);
    QCalendarWidget* calendarWidget() const { return calendar_; }

signals:
    // The user chose a day.
    void dateSelected(const QDate& date);

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColors();
    // The month title as the locale writes a month of a year ("December 2026", "2026年12月").
    void orderTitleAsTheLocale();
    void showTitle(int year, int month);
    QCalendarWidget* calendar_;
    bool paintedDark_ = false;
    std::optional<QColor> textColor_;
    SystemColorSource surface_;
};
