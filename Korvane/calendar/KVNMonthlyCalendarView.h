#pragma once

#include "Korvane/calendar/KVNCalendarViewDelegate.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateComponents.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakDelegate.h"

#include <QColor>
#include <QHash>
#include <QString>

#include <memory>

class QPaintDevice;

class KVNDataController;
class KVNEvent;
class KVNUser;
class StyleManager;
class UserDefaultsRepository;

// One month of one person's calendar, drawn by hand: 7 columns under a 20-point header
// band, the greyed days of the neighbouring months in the leading and trailing cells,
// and in each cell the day number, the shift name, the note colour, a note dot and the
// note's emoji. Today gets a circle and the selected cell a frame (with showToday).
// A tap selects a cell; selections and double taps go to the delegate.
//
// Cells are numbered row by row: index = column + 7 x row.
class KVNMonthlyCalendarView : public View {
    Q_OBJECT
public:
    static constexpr double kWeekHeaderHeight = 20.0;

    explicit KVNMonthlyCalendarView(QWidget* parent = nullptr);
    ~KVNMonthlyCalendarView() override;

    // Lays out the month; neither redraws nor changes the selection. The layout follows
    // a later change of the week start setting when the grid is next drawn, tapped or
    // stepped: a selected day keeps its date and moves to its new cell.
    void setupWithUser(KVNUser* user, qint64 year, qint64 month);

    KVNCalendarViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KVNCalendarViewDelegate* delegate) { delegate_ = delegate; }
    bool showToday() const { return showToday_; }
    void setShowToday(bool show) { showToday_ = show; }
    KVNUser* user() const { return user_; }
    void setUser(KVNUser* user) { user_ = user; }
    qint64 year() const { return year_; }
    void setYear(qint64 year) { year_ = year; }
    qint64 month() const { return month_; }
    void setMonth(qint64 month) { month_ = month; }
    qint64 startIndex() const { return startIndex_; }
    qint64 monthDays() const { return monthDays_; }
    qint64 endIndex() const { return endIndex_; }
    qint64 selectedDay() const { return selectedDay_; }
    void setSelectedDay(qint64 day) { selectedDay_ = day; }
    qint64 selectedMonth() const { return selectedMonth_; }
    void setSelectedMonth(qint64 month) { selectedMonth_ = month; }
    qint64 selectedYear() const { return selectedYear_; }
    void setSelectedYear(qint64 year) { selectedYear_ = year; }
    qint64 selectedRow() const { return selectedRow_; }
    qint64 selectedCol() const { return selectedCol_; }
    double shiftNameFontSize() const { return shiftNameFontSize_; }
    void setShiftNameFontSize(double size) { shiftNameFontSize_ = size; }
    double dayFontSize() const { return dayFontSize_; }
    void setDayFontSize(double size) { dayFontSize_ = size; }

    // Cell of the 1st for the weekday of the 1st (1 = Sunday) and the week's first
    // weekday index (0 = Sunday; any value counts modulo 7): always 0 to 6.
    static qint64 startIndexFor(qint64 weekdayOfFirst, qint64 weekStart);

    void selectDay(qint64 day);
    bool selectNextDay();
    bool selectPrevDay();

    // Geometry: zero sizes until the month is laid out.
    double cellWidth() const;
    double cellHeight() const;
    QRectF rectAtCol(qint64 col, qint64 row) const;
    QRectF selectedRect() const;
    static qint64 rowWithIndex(qint64 index);
    // Recomputes startIndex and endIndex as it answers.
    qint64 numberOfRows();
    // Takes the selected cell's date and reports it to the delegate (a tap or a step).
    void resetSelectedDayFromRowCol();

    // Drawing steps of one pass; after `AtRow:`/`row:` comes the column, after
    // `colum:` the row.
    void drawInfoAtYear(QPainter& context, qint64 year, qint64 month, qint64 day, qint64 col, qint64 row,
                        const QColor& dayColor, bool thisMonth, const DateComponents& today);
    void fillColorAtRow(QPainter& context, qint64 col, qint64 row, const QColor& color);
    void drawCircleAtRow(QPainter& context, qint64 col, qint64 row, const QColor& color);
    QColor getTodayCircleColor(qint64 year, qint64 month, qint64 day, const DateComponents& today);
    void drawTodayCircleAtRow(QPainter& context, qint64 col, qint64 row, const QColor& color);
    void drawDayStringAtRow(QPainter& context, qint64 col, qint64 row, const QString& string, const QColor& color);
    void drawShiftNameAtRow(QPainter& context, qint64 col, qint64 row, KVNEvent* shiftEvent, const QColor& color);
    void drawIconAtRow(QPainter& context, qint64 col, qint64 row, KVNEvent* noteEvent);

    void doubleTapped();

    // The emoji line's height in a cell of that height: half the cell less the 13-point
    // font, and never below 0 (a cell lower than 26 points leaves no room).
    static double emojiLineHeightForCellHeight(double cellHeight);
    // A shift name as a cell of that width shows it: the text (whole, or elided with "…")
    // and the size it is drawn at, between half the given size and the size itself.
    struct ShiftNameFit {
        QString text;
        double size;
    };
    static ShiftNameFit fitShiftName(const QString& name, double width, double size, const QString& fontName,
                                     const QPaintDevice* device);
    static constexpr double kMinimumShiftNameScale = 0.5;
    // The gap between a shift name's descenders and the grid line under its cell.
    static constexpr double kShiftNameClearance = 1.5;

    static QColor lightGrayColor() { return QColor(170, 170, 170); }
    static QColor plainRedColor() { return QColor(255, 0, 0); }

protected:
    void drawRect(QPainter& context, const QRectF& rect) override;
    void layoutSubviews() override;
    void touchesEnded(const Touch& touch) override;

private:
    // What a cell shows of the store: its shift, its note and whether it is a holiday.
    struct DayEntries {
        KVNEvent* shift = nullptr;
        KVNEvent* note = nullptr;
        bool holiday = false;
    };
    // Days fromDay to toDay of one month (none when toDay < fromDay).
    struct DayRange {
        qint64 year = 0;
        qint64 month = 0;
        qint64 fromDay = 1;
        qint64 toDay = 0;
    };

    void setup();
    // Reads the entries of every day the grid shows, a few queries per month, for one
    // drawing pass; each pass reads them anew, so the grid always shows the store as it is.
    void loadShownDays(bool holidaysShown);
    void loadDays(const DayRange& days, bool holidaysShown);
    // The greyed days of the neighbouring months in the first and the last row.
    DayRange leadingDays() const;
    DayRange trailingDays() const;
    // The day's entries as the pass read them; a day outside the pass is read on its own.
    DayEntries entriesAtYear(qint64 year, qint64 month, qint64 day);
    void drawGridLines(QPainter& context);
    // The weekday index (0 = Sunday) of the week's first column.
    qint64 weekStartIndex() const;
    // Rows, start and end indexes for the current week start.
    void layOutMonth();
    void followWeekStart();
    // The selected date's cell in the current layout; outside the grid when not shown.
    qint64 indexOfSelectedDate() const;
    // The date the selected cell shows in the current layout; whether it differs from the
    // date held before.
    bool takeSelectedDateFromRowCol();
    void reportSelection();

    StyleManager& styleManager_;
    UserDefaultsRepository& userDefaults_;
    std::unique_ptr<KVNDataController> dataController_;
    Calendar calendar_;
    QHash<qint64, DayEntries> shownDays_; // by year * 10000 + month * 100 + day, during a pass
    qint64 numberOfRows_ = 0;
    qint64 laidOutWeekStart_ = 0;
    qint64 endIndex_ = 0;
    double weekHeaderHeight_ = 0;
    qint64 selectedRow_ = -1;
    qint64 selectedCol_ = -1;
    bool showToday_ = false;
    WeakDelegate<KVNCalendarViewDelegate> delegate_;
    KVNUser* user_ = nullptr;
    qint64 year_ = 0;
    qint64 month_ = 0;
    qint64 startIndex_ = 0;
    qint64 monthDays_ = 0;
    qint64 selectedDay_ = 0;
    qint64 selectedMonth_ = 0;
    qint64 selectedYear_ = 0;
    double shiftNameFontSize_ = 0;
    double dayFontSize_ = 0;
};
