#pragma once

#include "platform/ui/View.h"

// The date dialog's card: a rounded panel in the secondary system background with a hairline
// border and a separator above its button row, all in the colours of the interface style
// it is painted in.
class DatePickerCardView : public View {
    Q_OBJECT
public:
    DatePickerCardView(double cornerRadius, double buttonRowHeight, QWidget* parent);

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    double buttonRowHeight_;
};
