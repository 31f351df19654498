#include "platform/ui/DayPickerView.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Locale.h"
#include "platform/ui/SystemColor.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QEvent>
#include <QTextCharFormat>
#include <QToolButton>

namespace {

QTextCharFormat textFormat(const QColor& color, const QColor& background)
{
    QTextCharFormat format;
    format.setForeground(color);
    format.setBackground(background);
    return format;
}

// The locale's first weekday (1 = Sunday) as Qt counts days (7 = Sunday).
Qt::DayOfWeek firstDayOfLocale()
{
    const int weekday = Calendar::gregorian().firstWeekday();
    return weekday == 1 ? Qt::Sunday : Qt::DayOfWeek(weekday - 1);
}

// The month arrows as plain marks in the tint colour instead of the theme's icons.
void showArrowAsText(QCalendarWidget* calendar, const char* name, const QString& mark)
{
    if (auto* arrow = calendar->findChild<QToolButton*>(QLatin1String(name))) {
        arrow->setIcon(QIcon());
        arrow->setText(mark);
    }
}

} // namespace

DayPickerView::DayPickerView(QWidget* parent)
    : View(parent), calendar_(new QCalendarWidget(this)), surface_(&SystemColor::systemBackground)
{
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setGridVisible(false);
    // Month and weekday names in the user's language, not the host's.
    calendar_->setLocale(QLocale(Locale::current().identifier()));
    calendar_->setFirstDayOfWeek(firstDayOfLocale());
    showArrowAsText(calendar_, "qt_calendar_prevmonth", QStringLiteral("‹"));
    showArrowAsText(calendar_, "qt_calendar_nextmonth", QStringLiteral("›"));
    connect(calendar_, &QCalendarWidget::clicked, this, &DayPickerView::dateSelected);
    connect(calendar_, &QCalendarWidget::activated, this, &DayPickerView::dateSelected);
    if (auto* days = calendar_->findChild<QAbstractItemView*>())
        days->viewport()->installEventFilter(this);
    applyColors();
    setMinimumHeight(280);
}

QDate DayPickerView::selectedDate() const
{
    return calendar_->selectedDate();
}

void DayPickerView::setSelectedDate(const QDate& date)
{
    const QSignalBlocker quiet(calendar_);
    calendar_->setSelectedDate(date);
    calendar_->setCurrentPage(date.year(), date.month());
}

void DayPickerView::setFirstDayOfWeek(Qt::DayOfWeek day)
{
    calendar_->setFirstDayOfWeek(day);
}

void DayPickerView::setTextColor(std::optional<QColor> color)
{
    textColor_ = color;
    applyColors();
}

void DayPickerView::setSurfaceColor(SystemColorSource surface)
{
    surface_ = surface;
    applyColors();
}

void DayPickerView::layoutSubviews()
{
    calendar_->setGeometry(bounds().toRect());
}

bool DayPickerView::eventFilter(QObject* watched, QEvent* event)
{
    // A switch of the interface style repaints every widget; the calendar's own colours
    // are a style sheet, changed right after the days' paint that shows the switch.
    if (event->type() == QEvent::Paint && SystemColor::isDark() != paintedDark_)
        DispatchQueue::main().async(this, [this] { applyColors(); });
    return View::eventFilter(watched, event);
}

void DayPickerView::applyColors()
{
    paintedDark_ = SystemColor::isDark();
    const QString sheet = QStringLiteral(
        "QCalendarWidget QWidget { background-color: %1; color: %2; }"
        "QCalendarWidget QWidget#qt_calendar_navigationbar { background-color: %1; }"
        "QCalendarWidget QToolButton { color: %3; background-color: transparent; border: none; font-weight: bold;"
        " font-size: 16px; }"
        "QCalendarWidget QAbstractItemView:enabled { background-color: %1; color: %2;"
        " selection-background-color: %3; selection-color: %4; }"
        "QCalendarWidget QAbstractItemView:disabled { color: %5; }");
    const QColor background = surface_();
    const QColor text = textColor_.value_or(SystemColor::label());
    calendar_->setStyleSheet(sheet.arg(background.name(), text.name(), SystemColor::tint().name(), background.name(),
                                       SystemColor::tertiaryLabel().name()));
    calendar_->setHeaderTextFormat(textFormat(SystemColor::secondaryLabel(), background));
    calendar_->setWeekdayTextFormat(Qt::Saturday, textFormat(SystemColor::systemBlue(), background));
    calendar_->setWeekdayTextFormat(Qt::Sunday, textFormat(SystemColor::systemRed(), background));
    for (Qt::DayOfWeek day : {Qt::Monday, Qt::Tuesday, Qt::Wednesday, Qt::Thursday, Qt::Friday})
        calendar_->setWeekdayTextFormat(day, textFormat(text, background));
}
