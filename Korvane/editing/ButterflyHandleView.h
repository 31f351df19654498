#pragma once

#include "platform/ui/View.h"

#include <QColor>

#include <functional>

// The drag handle of the application's bottom sheets: two small bars (the wings) that fold
// into a chevron at rest and lie flat while the sheet is dragged. A tap on it runs its action.
class ButterflyHandleView : public View {
    Q_OBJECT
public:
    enum class Direction { top, bottom };
    static constexpr double kWingWidth = 20;
    static constexpr double kWingHeight = 5;
    // How far each wing turns when folded (radians).
    static constexpr double kFoldAngle = 3.14159265358979323846 / 8;
    static constexpr double kFlattenDuration = 0.25;

    explicit ButterflyHandleView(QWidget* parent = nullptr);

    Direction direction() const { return direction_; }
    // Re-applies the look: flat while spreading, else folded (without animation).
    void setDirection(Direction direction);
    bool isSpreading() const { return spreading_; }
    static QColor wingColor();

    // The wings' rotation now (radians, clockwise); the right wing turns the other way.
    double leftWingAngle() const { return leftAngle_; }
    double rightWingAngle() const { return rightAngle_; }
    QRectF leftWingFrame() const;
    QRectF rightWingFrame() const;

    // Makes the two wings (run on creation).
    virtual void setupWings();
    // A chevron pointing along the direction, without animation.
    virtual void fold();
    // Both wings flat, animated, as a drag of the sheet begins.
    void flatten();

    void setTapAction(std::function<void()> action) { tapAction_ = std::move(action); }

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;
    void touchesEnded(const Touch& touch) override;

private:
    void setWingAngles(double left, double right);
    Direction direction_ = Direction::top;
    bool spreading_ = true;
    double leftAngle_ = 0;
    double rightAngle_ = 0;
    double wingCornerRadius_ = 0;
    std::function<void()> tapAction_;
};
