#pragma once

#include "platform/ui/View.h"

// A momentary segmented control of two segments, a left and a right chevron, for
// stepping back and forth: a tap selects its segment only while valueChanged is being
// heard, then no segment is selected (index -1).
class MonthStepper : public View {
    Q_OBJECT
public:
    static constexpr int kNoSegment = -1;
    static constexpr int kPreviousSegment = 0;
    static constexpr int kNextSegment = 1;
    static constexpr double kSegmentWidth = 44;
    static constexpr double kHeight = 30;

    explicit MonthStepper(QWidget* parent = nullptr);

    int selectedSegmentIndex() const { return selected_; }
    // Taps a segment as a user would.
    void tapSegment(int index);
    QSize sizeHint() const override;

signals:
    void valueChanged(MonthStepper* sender);

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;
    void touchesEnded(const Touch& touch) override;

private:
    QRectF segmentRect(int index) const;
    int selected_ = kNoSegment;
};
