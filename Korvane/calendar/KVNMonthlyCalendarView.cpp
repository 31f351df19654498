/*
 * Lays out, draws and hit-tests one month as a grid of seven columns, with the neighbouring
 * months' days greyed at its edges. Everything rests on a cell index counted from the top left:
 * startIndex_ is the cell of day 1, endIndex_ the cell after the last day, and column and row are
 * the index's remainder and quotient by 7. The selection is held both as a cell and as a date, and
 * selecting goes from cell to date and then to the delegate. Each entry point first calls
 * followWeekStart, as a changed week start moves every day to another cell. Drawing loads the
 * shown days in one go, paints the cells from them and drops them again.
 */
#include "Korvane/calendar/KVNMonthlyCalendarView.h"

#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "Korvane/data/util/UIColorUtil.h"
#include "Korvane/shell/KVNTextDrawing.h"
#include "Korvane/shell/StyleManager.h"
#include "Korvane/shell/ViewGeometry.h"
#include "platform/foundation/Log.h"
#include "platform/store/ScopedReadTransaction.h"
#include "platform/ui/FittedText.h"
#include "platform/ui/ReadableColor.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <QFontMetricsF>
#include <QPainter>

#include <array>
#include <cmath>

namespace {
constexpr quint8 kCentered = KVNTextDrawing::Centered;
constexpr double kEmojiFontSize = 13;
const QString kEmojiFontName = QStringLiteral("Helvetica");

// Compares the 8-bit channels. QColor's own comparison also looks at how a colour is stored and
// can tell two equal-looking colours apart.
bool sameColor(const QColor& a, const QColor& b)
{
    return a.rgba() == b.rgba();
}

qint64 dayKey(qint64 year, qint64 month, qint64 day)
{
    // 5 June 2024 becomes 20240605. Month and day stay below 100, so no two dates share a key.
    return year * 10000 + month * 100 + day;
}
}

KVNMonthlyCalendarView::KVNMonthlyCalendarView(QWidget* parent)
    : View(parent), styleManager_(StyleManager::shared()), userDefaults_(UserDefaultsRepository::shared())
{
    setup();
}

KVNMonthlyCalendarView::~KVNMonthlyCalendarView() = default;

void KVNMonthlyCalendarView::setup()
{
    dataController_ = KVNDataController::dataController();
    calendar_ = Calendar::gregorian();
    selectedDay_ = 0;
    // A column of -1 means that no cell is selected; the selection methods test for it. Day 0 says
    // the same to the drawing code.
    selectedCol_ = selectedRow_ = -1;
    addGestureRecognizer(std::make_unique<TapGestureRecognizer>([this](TapGestureRecognizer&) { doubleTapped(); }, 2));
}

// ---- Month layout --------------------------------------------------------------------

qint64 KVNMonthlyCalendarView::startIndexFor(qint64 weekdayOfFirst, qint64 weekStart)
{
    // Both taken modulo 7, so a stored week start outside 0-6 still gives a cell of
    // the first row.
    const qint64 column = ((weekdayOfFirst - 1) % 7 + 7) % 7;
    const qint64 start = ((weekStart % 7) + 7) % 7;
    // The 7 is added because % keeps the sign in C++. A first day on weekday 1 with a week start
    // of 1 gives 0 - 1 = -1 and so cell 6; weekday 7 with the same start gives cell 5.
    return ((column - start) % 7 + 7) % 7;
}

qint64 KVNMonthlyCalendarView::weekStartIndex() const
{
    return qint64(userDefaults_.weekStart() % 7);
}

// Sets the month without selecting a day or sending a report. It has to run before the first
// drawing, since all cell positions come from the layout made here.
void KVNMonthlyCalendarView::setupWithUser(KVNUser* user, qint64 year, qint64 month)
{
    user_ = user;
    year_ = year;
    month_ = month;
    layOutMonth();
    weekHeaderHeight_ = kWeekHeaderHeight;
}

// More than a getter: it also sets monthDays_, startIndex_ and endIndex_, which the other methods
// read. 30 days starting at cell 5 end at index 35 and fill 5 rows; starting at cell 6 they end at
// 36 and need 6.
qint64 KVNMonthlyCalendarView::numberOfRows()
{
    monthDays_ = QFCalendarUtil::daysCountAtYear(year_, month_, calendar_);
    const Date first = QFCalendarUtil::dateWithYear(year_, month_, 1, calendar_);
    startIndex_ = startIndexFor(calendar_.component(CalendarUnit::Weekday, first), weekStartIndex());
    endIndex_ = monthDays_ + startIndex_;
    return qint64(std::ceil(double(endIndex_) / 7.0));
}

void KVNMonthlyCalendarView::layOutMonth()
{
    laidOutWeekStart_ = weekStartIndex();
    numberOfRows_ = numberOfRows();
}

// The weekday labels above the grid follow the setting as soon as it changes; the cells
// are re-derived on their next use so that days and labels never disagree.
void KVNMonthlyCalendarView::followWeekStart()
{
    // Nothing to do before a month is set or while the week start is the one the cells were laid
    // out for, so this is cheap enough to call at every entry.
    if (numberOfRows_ == 0 || laidOutWeekStart_ == weekStartIndex())
        return;
    layOutMonth();
    if (selectedCol_ < 0)
        return;
    // Uses the new startIndex_, so it has to follow layOutMonth. The date stays and its cell
    // moves: day 10 goes from cell 14 to 15 when the month's start shifts from 5 to 6. No report
    // is sent, as the date is the same.
    const qint64 index = indexOfSelectedDate();
    if (index >= 0 && index < 7 * numberOfRows_) {
        selectedCol_ = index % 7;
        selectedRow_ = rowWithIndex(index);
        return;
    }
    // A greyed day that left the grid: its cell stays selected, with the day it now shows.
    selectedRow_ = std::min(selectedRow_, numberOfRows_ - 1);
    resetSelectedDayFromRowCol();
}

// The reverse of takeSelectedDateFromRowCol, valid for the shown month and its direct neighbours.
// The result may lie outside the grid, which the caller has to check.
qint64 KVNMonthlyCalendarView::indexOfSelectedDate() const
{
    if (selectedYear_ == year_ && selectedMonth_ == month_)
        return startIndex_ + selectedDay_ - 1;
    // Counting in months orders dates across the year's end: December 2024 is 24300 and January
    // 2025 is 24301. With startIndex_ 3 and a previous month of 31 days, its day 31 gives cell 2
    // and day 28 gives -1, off the grid.
    if (selectedYear_ * 12 + selectedMonth_ < year_ * 12 + month_)
        return startIndex_ - 1
            - (QFCalendarUtil::daysCountAtYear(selectedYear_, selectedMonth_, calendar_) - selectedDay_);
    return endIndex_ + selectedDay_ - 1;
}

// ---- Geometry --------------------------------------------------------------------------

double KVNMonthlyCalendarView::cellWidth() const
{
    return ViewGeometry::width(*this) / 7;
}

// Before the month is laid out there are no rows: cells have no height (rather than a
// division by zero).
double KVNMonthlyCalendarView::cellHeight() const
{
    if (numberOfRows_ <= 0)
        return 0;
    return (ViewGeometry::height(*this) - kWeekHeaderHeight) / double(numberOfRows_);
}

QRectF KVNMonthlyCalendarView::rectAtCol(qint64 col, qint64 row) const
{
    const double cw = cellWidth();
    const double ch = cellHeight();
    // One unit is left free at the foot, so a frame around the cell stays off the grid line below.
    return QRectF(cw * col, kWeekHeaderHeight + ch * row, cw, ch - 1);
}

// An empty rectangle stands for no selection; the column and row would be -1 then.
QRectF KVNMonthlyCalendarView::selectedRect() const
{
    return selectedDay_ == 0 ? QRectF() : rectAtCol(selectedCol_, selectedRow_);
}

qint64 KVNMonthlyCalendarView::rowWithIndex(qint64 index)
{
    return index <= 6 ? 0 : index / 7;
}

// ---- Selection -------------------------------------------------------------------------

bool KVNMonthlyCalendarView::takeSelectedDateFromRowCol()
{
    if (selectedCol_ < 0)
        return false;
    const qint64 index = selectedCol_ + 7 * selectedRow_;
    const std::array held = {selectedYear_, selectedMonth_, selectedDay_};
    if (index < startIndex_) {
        selectedYear_ = QFCalendarUtil::prevYearAtYear(year_, month_);
        selectedMonth_ = QFCalendarUtil::prevMonthAtYear(year_, month_);
        // With a previous month of 31 days and startIndex_ 3, cell 0 gives day 29 and cell 2 gives
        // day 31.
        selectedDay_ = QFCalendarUtil::daysCountAtYear(selectedYear_, selectedMonth_, calendar_) - startIndex_ + index
            + 1;
    } else if (index < endIndex_) {
        selectedYear_ = year_;
        selectedMonth_ = month_;
        selectedDay_ = index - startIndex_ + 1;
    } else {
        selectedYear_ = QFCalendarUtil::nextYearAtYear(year_, month_);
        selectedMonth_ = QFCalendarUtil::nextMonthAtYear(year_, month_);
        selectedDay_ = index - endIndex_ + 1;
    }
    return held != std::array{selectedYear_, selectedMonth_, selectedDay_};
}

// Reports even when the date is unchanged, so selecting the same day again still reaches the
// delegate. layoutSubviews avoids this method for that reason.
void KVNMonthlyCalendarView::resetSelectedDayFromRowCol()
{
    if (selectedCol_ < 0)
        return;
    takeSelectedDateFromRowCol();
    reportSelection();
}

void KVNMonthlyCalendarView::reportSelection()
{
    setNeedsDisplay();
    if (KVNCalendarViewDelegate* delegate = delegate_.get())
        delegate->daySelected(*this, selectedYear_, selectedMonth_, selectedDay_);
}

void KVNMonthlyCalendarView::selectDay(qint64 day)
{
    followWeekStart();
    // A day outside the month leaves the selection as it was and sends no report.
    if (day < 1 || day > monthDays_)
        return;
    Log::debug(QStringLiteral("selectDay:%1").arg(day));
    selectedDay_ = day;
    selectedMonth_ = month_;
    selectedYear_ = year_;
    // Day 1 sits at startIndex_, hence the -1. With startIndex_ 5, day 10 lands in cell 14, which
    // is column 0 of row 2.
    const qint64 index = startIndex_ + day - 1;
    selectedCol_ = index % 7;
    selectedRow_ = rowWithIndex(index);
    resetSelectedDayFromRowCol();
}

// Moves by cells, not by dates, so it runs on through greyed days. Returns false when nothing is
// selected or the last cell is reached; CalendarPageViewController then turns the page.
bool KVNMonthlyCalendarView::selectNextDay()
{
    followWeekStart();
    if (selectedCol_ < 0)
        return false;
    if (selectedCol_ == 6) {
        // Checked before the column is changed, so a refused step leaves the selection untouched.
        if (selectedRow_ == numberOfRows_ - 1)
            return false;
        selectedCol_ = 0;
        ++selectedRow_;
    } else {
        ++selectedCol_;
    }
    resetSelectedDayFromRowCol();
    return true;
}

// The mirror of selectNextDay: it stops at the grid's first cell, which may be a greyed day of the
// previous month.
bool KVNMonthlyCalendarView::selectPrevDay()
{
    followWeekStart();
    if (selectedCol_ < 0)
        return false;
    if (selectedCol_ == 0) {
        if (selectedRow_ == 0)
            return false;
        selectedCol_ = 6;
        --selectedRow_;
    } else {
        --selectedCol_;
    }
    resetSelectedDayFromRowCol();
    return true;
}

// A layout selects nothing: the embedding screen hears of the selection only when the new
// layout gave its cell another date.
void KVNMonthlyCalendarView::layoutSubviews()
{
    View::layoutSubviews();
    followWeekStart();
    // If followWeekStart has just moved the selection to another date and reported it, the date
    // here is unchanged and no second report goes out.
    if (takeSelectedDateFromRowCol())
        reportSelection();
}

void KVNMonthlyCalendarView::touchesEnded(const Touch& touch)
{
    View::touchesEnded(touch);
    // The touch has to be matched against the cells of the current week start, not those of an
    // earlier layout.
    followWeekStart();
    const double x = touch.location.x();
    const double y = touch.location.y();
    const double cw = cellWidth();
    const double ch = cellHeight();
    for (qint64 row = 0; row < numberOfRows_; ++row) {
        for (qint64 col = 0; col < 7; ++col) {
            // The left and upper edges are excluded and the right and lower ones included, so a
            // touch on a shared line belongs to exactly one cell. A touch in the weekday header
            // matches no row and selects nothing.
            if (cw * col < x && x <= cw * (col + 1) && kWeekHeaderHeight + ch * row < y
                && y <= kWeekHeaderHeight + ch * (row + 1)) {
                selectedCol_ = col;
                selectedRow_ = row;
                resetSelectedDayFromRowCol();
                return;
            }
        }
    }
}

// Reports the selected date, not the place of the tap; while nothing is selected the day is 0.
void KVNMonthlyCalendarView::doubleTapped()
{
    Log::debug(QStringLiteral("%1/%2/%3").arg(selectedYear_).arg(selectedMonth_).arg(selectedDay_));
    if (KVNCalendarViewDelegate* delegate = delegate_.get())
        delegate->doubleTappedAtYear(selectedYear_, selectedMonth_, selectedDay_);
}

// ---- Drawing ---------------------------------------------------------------------------

void KVNMonthlyCalendarView::drawRect(QPainter& context, const QRectF& /*rect*/)
{
    // The month's entries, holidays and their patterns are read as one run.
    const ScopedReadTransaction read(dataController_->managedObjectContext());
    // Read anew in each pass, so a changed text size shows with the next redraw.
    shiftNameFontSize_ = StyleManager::calendarShiftNameFontSize();
    dayFontSize_ = StyleManager::calendarDayFontSize();
    followWeekStart();
    context.fillRect(bounds(), SystemColor::systemBackground());
    // Every pass draws the lines, also a partial one: the window system repaints only what
    // an overlay uncovered, the background fill above erases the lines there, and the
    // painter's clip keeps everything outside the repainted part as it was.
    drawGridLines(context);

    // Taken once per pass, so that all cells agree on today even if midnight falls within the
    // drawing.
    const DateComponents today = QFCalendarUtil::todayComponentsWithCalendar(calendar_);
    const bool holidaysShown = userDefaults_.shouldShowsHolidays();
    // Has to come after followWeekStart, which settles the greyed ranges, and before the cells,
    // which look their entries up in shownDays_.
    loadShownDays(holidaysShown);
    const Date first = QFCalendarUtil::dateWithYear(year_, month_, 1, calendar_);
    const qint64 firstWeekday = calendar_.component(CalendarUnit::Weekday, first);
    for (qint64 day = 1; day <= monthDays_; ++day) {
        const qint64 index = startIndex_ + day - 1;
        // Consecutive days: the weekday steps on from the 1st's.
        const qint64 weekday = (firstWeekday - 1 + day - 1) % 7 + 1;
        // A holiday's red takes precedence over the weekday's colour. With holidays switched off
        // the entry is not looked at.
        const bool holiday = holidaysShown && entriesAtYear(year_, month_, day).holiday;
        const QColor dayColor = holiday ? SystemColor::systemRed() : StyleManager::colorAtWeekDay(weekday);
        drawInfoAtYear(context, year_, month_, day, index % 7, index / 7, dayColor, true, today);
    }
    const DayRange leading = leadingDays();
    // startIndex_ is at most 6, so the leading days fit in row 0.
    for (qint64 i = 0; i < startIndex_; ++i)
        drawInfoAtYear(context, leading.year, leading.month, leading.fromDay + i, i, 0, lightGrayColor(), false, today);
    const DayRange trailing = trailingDays();
    for (qint64 k = endIndex_; k < 7 * numberOfRows_; ++k)
        drawInfoAtYear(context, trailing.year, trailing.month, k - endIndex_ + 1, k % 7, k / 7, lightGrayColor(), false,
                       today);
    // The entries hold plain event pointers obtained for this pass; clearing them keeps none
    // beyond it.
    shownDays_.clear();

    // Drawn last, as the cells' background fills would otherwise cover parts of the frame.
    if (showToday_ && selectedDay_ != 0) {
        context.setPen(QPen(tintColor(), 3.2));
        context.setBrush(Qt::NoBrush);
        context.drawRect(selectedRect());
    }
}

// With 31 days in the previous month and startIndex_ 3 the range is 29 to 31. If the month starts
// in cell 0, fromDay is one above toDay, which loadDays takes as empty.
KVNMonthlyCalendarView::DayRange KVNMonthlyCalendarView::leadingDays() const
{
    const qint64 year = QFCalendarUtil::prevYearAtYear(year_, month_);
    const qint64 month = QFCalendarUtil::prevMonthAtYear(year_, month_);
    const qint64 days = QFCalendarUtil::daysCountAtYear(year, month, calendar_);
    return {year, month, days - startIndex_ + 1, days};
}

// With endIndex_ 36 and 6 rows the range is 1 to 6. A month that fills its last row gives 1 to 0,
// again an empty range.
KVNMonthlyCalendarView::DayRange KVNMonthlyCalendarView::trailingDays() const
{
    return {QFCalendarUtil::nextYearAtYear(year_, month_), QFCalendarUtil::nextMonthAtYear(year_, month_), 1,
            7 * numberOfRows_ - endIndex_};
}

void KVNMonthlyCalendarView::loadShownDays(bool holidaysShown)
{
    shownDays_.clear();
    // Holidays are left out for the greyed months: their days are drawn in grey whether they are
    // holidays or not.
    loadDays(leadingDays(), false);
    loadDays({year_, month_, 1, monthDays_}, holidaysShown);
    loadDays(trailingDays(), false);
}

void KVNMonthlyCalendarView::loadDays(const DayRange& days, bool holidaysShown)
{
    if (days.fromDay > days.toDay)
        return;
    const qint64 year = days.year;
    const qint64 month = days.month;
    // Every day gets an empty entry first. A day without events is then still found in shownDays_,
    // and entriesAtYear does not query the store for it.
    for (qint64 day = days.fromDay; day <= days.toDay; ++day)
        shownDays_.insert(dayKey(year, month, day), DayEntries());
    const int fromDay = int(days.fromDay);
    const int toDay = int(days.toDay);
    // One query covers the whole range for an event type. The result is keyed by the day of the
    // month, which is why a range must stay within one month.
    const auto read = [&](int type) {
        return dataController_->eventsByDayWithUser(user_, type, int(year), int(month), fromDay, toDay);
    };
    const QHash<int, KVNEvent*> shifts = read(KVNEvent::EventTypeShift);
    for (auto shift = shifts.cbegin(); shift != shifts.cend(); ++shift)
        shownDays_[dayKey(year, month, shift.key())].shift = shift.value();
    const QHash<int, KVNEvent*> notes = read(KVNEvent::EventTypeNote);
    for (auto note = notes.cbegin(); note != notes.cend(); ++note)
        shownDays_[dayKey(year, month, note.key())].note = note.value();
    if (holidaysShown) {
        for (int day : dataController_->holidayDaysAtYear(int(year), int(month), fromDay, toDay))
            shownDays_[dayKey(year, month, day)].holiday = true;
    }
}

KVNMonthlyCalendarView::DayEntries KVNMonthlyCalendarView::entriesAtYear(qint64 year, qint64 month, qint64 day)
{
    // The fallback below reads a single day from the store. It serves dates that are not loaded,
    // as outside a drawing pass, when shownDays_ is empty.
    const auto shown = shownDays_.constFind(dayKey(year, month, day));
    if (shown != shownDays_.cend())
        return *shown;
    const int y = int(year), m = int(month), d = int(day);
    return {dataController_->shiftEventWithUser(user_, y, m, d), dataController_->noteEventWithUser(user_, y, m, d),
            dataController_->isHolidayAtYear(y, m, d)};
}

void KVNMonthlyCalendarView::drawGridLines(QPainter& context)
{
    const double cw = cellWidth();
    const double ch = cellHeight();
    const double w = ViewGeometry::width(*this);
    const double h = ViewGeometry::height(*this);
    context.setPen(QPen(SystemColor::label(), 0.2));
    // Draws the left edge of each of the seven columns; the view's right edge gets no line.
    for (int i = 0; i <= 6; ++i)
        context.drawLine(QPointF(cw * i, kWeekHeaderHeight), QPointF(cw * i, h));
    context.drawLine(QPointF(0, kWeekHeaderHeight), QPointF(w, kWeekHeaderHeight));
    for (qint64 j = 1; j <= numberOfRows_; ++j)
        context.drawLine(QPointF(0, kWeekHeaderHeight + ch * j), QPointF(w, kWeekHeaderHeight + ch * j));
    // The last line of the loop lies right on the view's lower edge, where half of its width is
    // cut off. This one is drawn half a unit higher to stay visible.
    const double bottom = kWeekHeaderHeight + ch * numberOfRows_ - 0.5;
    context.drawLine(QPointF(0, bottom), QPointF(w, bottom));
}

// Paints one cell from back to front: the note's colour, its dot, today's circle, the day number,
// the shift name and the emoji. Later parts lie over earlier ones, so the order matters.
void KVNMonthlyCalendarView::drawInfoAtYear(QPainter& context, qint64 year, qint64 month, qint64 day, qint64 col,
                                            qint64 row, const QColor& dayColor, bool thisMonth,
                                            const DateComponents& today)
{
    const DayEntries entries = entriesAtYear(year, month, day);
    KVNEvent* note = entries.note;
    QColor numberColor = dayColor;
    QColor dotColor = SystemColor::label();
    QColor cellColor = SystemColor::systemBackground();
    if (note && !note->color().isEmpty()) {
        cellColor = UIColorUtil::colorWithHex(note->color());
        fillColorAtRow(context, col, row, cellColor);
        // The label colour follows the light or dark look, while the note's colour does not. A
        // number in that colour becomes black on a coloured cell; weekend, holiday and grey
        // numbers keep theirs.
        if (sameColor(numberColor, SystemColor::label()))
            numberColor = Qt::black;
        dotColor = Qt::black;
    }
    if (note && !note->note().isEmpty())
        drawCircleAtRow(context, col, row, dotColor);

    const bool isToday = year == today.year && month == today.month && day == today.day;
    // Today is circled only on its own month's page, not where it shows as a greyed day of a
    // neighbouring month.
    if (showToday_ && thisMonth && isToday) {
        drawTodayCircleAtRow(context, col, row, getTodayCircleColor(year, month, day, today));
        drawDayStringAtRow(context, col, row, QString::number(day), Qt::white);
    } else {
        drawDayStringAtRow(context, col, row, QString::number(day), numberColor);
    }

    // In the shown month the name takes the pattern's colour, fitted to the cell's actual
    // background, which may be the note's colour. Greyed days use their grey instead.
    if (KVNEvent* shift = entries.shift)
        drawShiftNameAtRow(context, col, row, shift,
                           thisMonth && shift->shiftPattern()
                               ? ReadableColor::textColor(shift->shiftPattern()->fontColor(), cellColor)
                               : dayColor);
    if (note && note->hasEmojiIcons())
        drawIconAtRow(context, col, row, note);
}

void KVNMonthlyCalendarView::fillColorAtRow(QPainter& context, qint64 col, qint64 row, const QColor& color)
{
    const double cw = cellWidth();
    const double ch = cellHeight();
    // The inset of 0.8 on each side spares the grid lines, which were drawn before the cells.
    context.fillRect(QRectF(cw * col + 0.8, kWeekHeaderHeight + ch * row + 0.8, cw - 1.6, ch - 1.6), color);
}

void KVNMonthlyCalendarView::drawCircleAtRow(QPainter& context, qint64 col, qint64 row, const QColor& color)
{
    const double d = dayFontSize_;
    context.setPen(QPen(color, 1));
    context.setBrush(color);
    // Sits right of the day number. With a font size of 10 the number's box ends 18 from the
    // cell's left edge, and the dot starts at 20 and is 4 wide.
    context.drawEllipse(
        QRectF(cellWidth() * col + 2 * d, kWeekHeaderHeight + cellHeight() * row + 0.6 * d, 0.4 * d, 0.4 * d));
}

// The day's colour, in a shade the white number reads on (the dark look's tint and the plain
// red are too light for it).
QColor KVNMonthlyCalendarView::getTodayCircleColor(qint64 year, qint64 month, qint64 day, const DateComponents& today)
{
    QColor color = tintColor();
    // A holiday comes before the weekend. An unset weekday equals neither 1 nor 7, so the optional
    // is only dereferenced when it holds a value.
    if (userDefaults_.shouldShowsHolidays() && entriesAtYear(year, month, day).holiday)
        color = plainRedColor();
    else if (today.weekday == 1 || today.weekday == 7)
        color = StyleManager::colorAtWeekDay(*today.weekday);
    return ReadableColor::textColor(color, Qt::white);
}

void KVNMonthlyCalendarView::drawTodayCircleAtRow(QPainter& context, qint64 col, qint64 row, const QColor& color)
{
    const double d = dayFontSize_;
    context.setPen(QPen(color, 1));
    context.setBrush(color);
    // Placed to surround the number: at a font size of 10 the circle's centre is 10.75 from the
    // cell's left edge and that of the number's box 11.
    context.drawEllipse(
        QRectF(cellWidth() * col + 3, kWeekHeaderHeight + cellHeight() * row + 1.5, 1.55 * d, 1.55 * d));
}

void KVNMonthlyCalendarView::drawDayStringAtRow(QPainter& context, qint64 col, qint64 row, const QString& string,
                                                const QColor& color)
{
    const double d = dayFontSize_;
    const QRectF rect(cellWidth() * col + 4, kWeekHeaderHeight + cellHeight() * row + 4, 1.4 * d, 1.8 * d);
    KVNTextDrawing::kvn_drawString(context, string, rect, float(d), styleManager_.shiftFontName(), color, kCentered, d);
}

void KVNMonthlyCalendarView::drawShiftNameAtRow(QPainter& context, qint64 col, qint64 row, KVNEvent* shiftEvent,
                                                const QColor& color)
{
    // An event without a pattern has no name to show, and the code below reads the name from the
    // pattern.
    if (!shiftEvent || !shiftEvent->shiftPattern())
        return;
    const double s = shiftNameFontSize_;
    const double cw = cellWidth();
    const QString fontName = styleManager_.shiftFontName();
    // The 4 leaves a margin of 2 on either side, matching the rectangle used below.
    const ShiftNameFit fit = fitShiftName(shiftEvent->shiftPattern()->name(), cw - 4, s, fontName, context.device());
    // Lines are placed from the rectangle's foot: its foot is set so that descenders end
    // clear of the grid line under the cell.
    const double descent = QFontMetricsF(KVNTextDrawing::fontWithName(fontName, float(fit.size), context.device()),
                                         context.device())
                               .descent();
    const double gridLine = kWeekHeaderHeight + cellHeight() * (row + 1);
    // The descent is measured at the fitted size, so a name that was shrunk is placed by its own
    // font. The line height s stays that of the full size.
    const double foot = gridLine - kShiftNameClearance + s - 2 * descent;
    const QRectF rect(cw * col + 2, foot - 2 * s, cw - 4, 2 * s);
    KVNTextDrawing::kvn_drawString(context, fit.text, rect, float(fit.size), fontName, color, kCentered, s);
}

// A name too wide for its cell is drawn smaller, down to half its size, and only then
// elided, never cut off unmarked.
KVNMonthlyCalendarView::ShiftNameFit KVNMonthlyCalendarView::fitShiftName(const QString& name, double width,
                                                                          double size, const QString& fontName,
                                                                          const QPaintDevice* device)
{
    const QFont font = KVNTextDrawing::fontWithName(fontName, float(size), device);
    const FittedText fitted = FittedText::fit(font, name, width, kMinimumShiftNameScale);
    // Scales the requested size by the ratio of the two fonts, so the result is in the caller's
    // units. A size of 8 whose font was fitted from 12 to 9 points gives 6.
    return {fitted.text, size * fitted.font.pointSizeF() / font.pointSizeF()};
}

void KVNMonthlyCalendarView::drawIconAtRow(QPainter& context, qint64 col, qint64 row, KVNEvent* noteEvent)
{
    const double cw = cellWidth();
    const double ch = cellHeight();
    // Covers the middle half of the cell's height with a tenth of its width free on each side: in
    // a cell 50 wide it starts at 5 and is 40 wide.
    const QRectF rect(cw * col + cw / 10, kWeekHeaderHeight + ch * row + ch / 4, cw - cw / 5, ch / 2);
    KVNTextDrawing::kvn_drawString(context, noteEvent->emojiIcons(), rect, float(kEmojiFontSize), kEmojiFontName,
                                   SystemColor::label(), kCentered, emojiLineHeightForCellHeight(ch));
}

double KVNMonthlyCalendarView::emojiLineHeightForCellHeight(double cellHeight)
{
    // What half the cell leaves beyond the font size. A cell 60 high gives 17; one 20 high would
    // give -3 and is held at 0.
    return std::max(0.0, cellHeight / 2 - kEmojiFontSize);
}
