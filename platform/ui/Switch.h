#pragma once

#include <QAbstractButton>

// An on/off switch: a rounded track, green while on and grey while off, with a white knob
// at the side of its state. A tap flips it (toggled is emitted, as for any checkable
// button); setChecked shows a state.
class Switch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 51;
    static constexpr int kHeight = 31;

    explicit Switch(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kWidth, kHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Where the knob is drawn, in the switch's coordinates.
    QRectF knobRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
