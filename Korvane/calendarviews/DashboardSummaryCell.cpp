/*
 * Fills three columns with a period's work days, days off and working time. The constructor sets
 * the fixed captions, configure() derives the values from the period and its entries, and
 * layoutSubviews() places each caption and value by column index.
 */
#include "Korvane/calendarviews/DashboardSummaryCell.h"

#include "Korvane/calendarviews/CellLabels.h"
#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/statistics/CutOffPeriod.h"
#include "Korvane/data/statistics/DashBoardRepository.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/ui/SystemColor.h"

#include <QLabel>

namespace {
constexpr int kCaptionPixels = 13;
constexpr int kValuePixels = 28;
constexpr double kCaptionHeight = 24;
constexpr double kTopMargin = 12;
} // namespace

DashboardSummaryCell::DashboardSummaryCell()
    : TableViewCell(Style::Default, kReuseIdentifier),
      workDayLabel_(CellLabels::centred(contentView(), kCaptionPixels, false)),
      dayOffLabel_(CellLabels::centred(contentView(), kCaptionPixels, false)),
      workTimeLabel_(CellLabels::centred(contentView(), kCaptionPixels, false)),
      workDayCountLabel_(CellLabels::centred(contentView(), kValuePixels, true)),
      dayOffCountLabel_(CellLabels::centred(contentView(), kValuePixels, true)),
      workTimeCountLabel_(CellLabels::centred(contentView(), kValuePixels, true))
{
    workDayLabel_->setText(ViewControllerConveniences::localized("WorkDay"));
    dayOffLabel_->setText(ViewControllerConveniences::localized("DayOff"));
    workTimeLabel_->setText(ViewControllerConveniences::localized("WorkTime"));
}

void DashboardSummaryCell::configure(const CutOffPeriod& period, const QList<KVNEvent*>& entries)
{
    const int workDays = countWorkDays(entries);
    workDayCountLabel_->setText(QString::number(workDays));
    // Days off are not looked up but are what remains of the period: 30 days with 22 work days
    // give 8.
    dayOffCountLabel_->setText(QString::number(period.numberOfDays() - workDays));
    workTimeCountLabel_->setText(QFCalendarUtil::hourStringWithMinute(sumWorkingMinutes(entries)));
    // Colours are set on each configuration, so a reused cell takes the label colour current at
    // that time.
    for (QLabel* label :
         {workDayLabel_, dayOffLabel_, workTimeLabel_, workDayCountLabel_, dayOffCountLabel_, workTimeCountLabel_}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, SystemColor::label());
        label->setPalette(palette);
    }
}

void DashboardSummaryCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double column = contentView()->width() / 3;
    // A content height of 100 leaves 100 - 12 - 24 = 64 for the values; a cell lower than 36 gets
    // 0, not a negative height.
    const double valueHeight = std::max(0.0, contentView()->height() - kTopMargin - kCaptionHeight);
    // Both arrays must keep the same column order, since one index places a caption and the value
    // under it.
    QLabel* const captions[] = {workDayLabel_, dayOffLabel_, workTimeLabel_};
    QLabel* const values[] = {workDayCountLabel_, dayOffCountLabel_, workTimeCountLabel_};
    for (int i = 0; i < 3; ++i) {
        captions[i]->setGeometry(QRectF(column * i, kTopMargin, column, kCaptionHeight).toRect());
        values[i]->setGeometry(QRectF(column * i, kTopMargin + kCaptionHeight, column, valueHeight).toRect());
    }
}
