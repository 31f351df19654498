#include "platform/ui/DayPickerView.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/ui/SystemColor.h"

#include <QAbstractItemView>
#include <QBoxLayout>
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

// The moment in the middle of a month, for texts of that month.
std::optional<Date> middleOfMonth(int year, int month)
{
    DateComponents parts;
    parts.year = year;
    parts.month = month;
    parts.day = 15;
    parts.hour = 12;
    return Calendar::gregorian().dateFromComponents(parts);
}

QString monthText(const QString& skeleton, Date moment)
{
    return DateFormatter(DateFormatter::dateFormatFromTemplate(skeleton, Locale::current())).stringFromDate(moment);
}

// Today by the platform's clock: the host's date may be another day than the one the
// application lives in.
QDate today()
{
    const DateComponents parts = Calendar::gregorian().components(
        CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day, Date::now());
    return QDate(parts.year.value_or(0), parts.month.value_or(0), parts.day.value_or(0));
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
    orderTitleAsTheLocale();
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, &DayPickerView::showTitle);
    connect(calendar_, &QCalendarWidget::clicked, this, &DayPickerView::dateSelected);
    connect(calendar_, &QCalendarWidget::activated, this, &DayPickerView::dateSelected);
    if (auto* days = calendar_->findChild<QAbstractItemView*>())
        days->viewport()->installEventFilter(this);
    applyColors();
    setSelectedDate(today());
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
    // The page changed without its signal: the title is still the old page's.
    showTitle(date.year(), date.month());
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
        // The month list's arrow is drawn inside the button: room beside the name keeps it off the text.
        "QCalendarWidget QToolButton#qt_calendar_monthbutton { padding-right: 12px; }"
        "QCalendarWidget QAbstractItemView:enabled { background-color: %1; color: %2;"
        " selection-background-color: %3; selection-color: %4; }"
        // Qt writes the days of the months around the shown one in the disabled colour.
        "QCalendarWidget QAbstractItemView:disabled { color: %5; }");
    const QColor background = surface_();
    const QColor text = textColor_.value_or(SystemColor::label());
    calendar_->setStyleSheet(sheet.arg(background.name(), text.name(), SystemColor::tint().name(), background.name(),
                                       SystemColor::secondaryLabel().name(QColor::HexArgb)));
    calendar_->setHeaderTextFormat(textFormat(SystemColor::secondaryLabel(), background));
    calendar_->setWeekdayTextFormat(Qt::Saturday, textFormat(SystemColor::systemBlue(), background));
    calendar_->setWeekdayTextFormat(Qt::Sunday, textFormat(SystemColor::systemRed(), background));
    for (Qt::DayOfWeek day : {Qt::Monday, Qt::Tuesday, Qt::Wednesday, Qt::Thursday, Qt::Friday})
        calendar_->setWeekdayTextFormat(day, textFormat(text, background));
}

void DayPickerView::orderTitleAsTheLocale()
{
    auto* bar = calendar_->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    auto* month = calendar_->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    auto* year = calendar_->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
    auto* row = bar ? qobject_cast<QBoxLayout*>(bar->layout()) : nullptr;
    if (!row || !month || !year || row->indexOf(year) < 0)
        return;
    const QString pattern = DateFormatter::dateFormatFromTemplate(QStringLiteral("yMMMM"), Locale::current());
    const bool yearFirst = pattern.indexOf(QLatin1Char('y')) < pattern.indexOf(QLatin1Char('M'));
    if (yearFirst && row->indexOf(month) < row->indexOf(year)) {
        row->removeWidget(month);
        row->insertWidget(row->indexOf(year) + 1, month);
    }
    showTitle(calendar_->yearShown(), calendar_->monthShown());
}

void DayPickerView::showTitle(int year, int month)
{
    const std::optional<Date> moment = middleOfMonth(year, month);
    auto* monthButton = calendar_->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    auto* yearButton = calendar_->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
    if (!moment || !monthButton || !yearButton)
        return;
    monthButton->setText(monthText(QStringLiteral("LLLL"), *moment));
    yearButton->setText(monthText(QStringLiteral("y"), *moment));
}
