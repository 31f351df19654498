#include "Korvane/calendarviews/DashboardSummaryCell.h"

#include "Korvane/data/dates/QFCalendarUtil.h"
#include "Korvane/data/statistics/CutOffPeriod.h"
#include "Korvane/data/statistics/DashBoardRepository.h"
#include "Korvane/shell/ViewControllerConveniences.h"

#include <QLabel>

namespace {
constexpr int kCaptionPixels = 13;
constexpr int kValuePixels = 28;
constexpr double kCaptionHeight = 24;
constexpr double kTopMargin = 12;

QLabel* centredLabel(QWidget* parent, int pixels, bool bold)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    label->setFont(font);
    return label;
}
} // namespace

DashboardSummaryCell::DashboardSummaryCell()
    : TableViewCell(Style::Default, kReuseIdentifier),
      workDayLabel_(centredLabel(contentView(), kCaptionPixels, false)),
      dayOffLabel_(centredLabel(contentView(), kCaptionPixels, false)),
      workTimeLabel_(centredLabel(contentView(), kCaptionPixels, false)),
      workDayCountLabel_(centredLabel(contentView(), kValuePixels, true)),
      dayOffCountLabel_(centredLabel(contentView(), kValuePixels, true)),
      workTimeCountLabel_(centredLabel(contentView(), kValuePixels, true))
{
    workDayLabel_->setText(ViewControllerConveniences::localized("WorkDay"));
    dayOffLabel_->setText(ViewControllerConveniences::localized("DayOff"));
    workTimeLabel_->setText(ViewControllerConveniences::localized("WorkTime"));
}

void DashboardSummaryCell::configure(const CutOffPeriod& period, const QList<KVNEvent*>& entries)
{
    const int workDays = countWorkDays(entries);
    workDayCountLabel_->setText(QString::number(workDays));
    dayOffCountLabel_->setText(QString::number(period.numberOfDays() - workDays));
    workTimeCountLabel_->setText(QFCalendarUtil::hourStringWithMinute(sumWorkingMinutes(entries)));
}

void DashboardSummaryCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double column = contentView()->width() / 3;
    const double valueHeight = std::max(0.0, contentView()->height() - kTopMargin - kCaptionHeight);
    QLabel* const captions[] = {workDayLabel_, dayOffLabel_, workTimeLabel_};
    QLabel* const values[] = {workDayCountLabel_, dayOffCountLabel_, workTimeCountLabel_};
    for (int i = 0; i < 3; ++i) {
        captions[i]->setGeometry(QRectF(column * i, kTopMargin, column, kCaptionHeight).toRect());
        values[i]->setGeometry(QRectF(column * i, kTopMargin + kCaptionHeight, column, valueHeight).toRect());
    }
}
