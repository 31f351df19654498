#include "Korvane/calendarviews/ShiftTableDateCell.h"

#include "Korvane/calendarviews/CellLabels.h"
#include "platform/ui/SystemColor.h"

#include <QLabel>
#include <QPainter>

namespace {
constexpr int kDayPixels = 15;
constexpr int kWeekdayPixels = 10;

// Right and bottom hairlines; clicks go through to the cell.
class GridLines : public View {
public:
    explicit GridLines(QWidget* parent) : View(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void drawRect(QPainter& painter, const QRectF&) override
    {
        painter.setPen(QPen(SystemColor::separator(), 1));
        const QRectF all = bounds();
        painter.drawLine(QPointF(all.right() - 0.5, 0), QPointF(all.right() - 0.5, all.bottom()));
        painter.drawLine(QPointF(0, all.bottom() - 0.5), QPointF(all.right(), all.bottom() - 0.5));
    }
};
} // namespace

View* ShiftTableDateCell::gridLines(QWidget* parent)
{
    return new GridLines(parent);
}

ShiftTableDateCell::ShiftTableDateCell()
    : dayLabel_(CellLabels::centred(contentView(), kDayPixels, true)),
      dayOfWeekLabel_(CellLabels::centred(contentView(), kWeekdayPixels, false)),
      separator_(gridLines(contentView()))
{
}

void ShiftTableDateCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const QRect all = contentView()->rect();
    separator_->setFrame(contentView()->bounds());
    dayLabel_->setGeometry(QRect(0, 2, all.width(), all.height() * 3 / 5 - 2));
    dayOfWeekLabel_->setGeometry(QRect(0, all.height() * 3 / 5, all.width(), all.height() * 2 / 5 - 2));
}
