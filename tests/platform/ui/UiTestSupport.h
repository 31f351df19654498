#pragma once

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QTest>

#include <memory>
#include <optional>

// A screen that writes down its life cycle as "<name>.<event>".
class RecordingViewController : public ViewController {
public:
    RecordingViewController(QString name, QStringList* log) : name_(std::move(name)), log_(log) { setTitle(name_); }

protected:
    void viewDidLoad() override { log_->append(name_ + ".didLoad"); }
    void viewWillAppear(bool) override { log_->append(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_->append(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_->append(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_->append(name_ + ".didDisappear"); }

private:
    QString name_;
    QStringList* log_;
};

// A shown window whose root is given; events are pumped until it is settled.
inline std::unique_ptr<Window> showWindow(std::unique_ptr<ViewController> root)
{
    auto window = std::make_unique<Window>();
    window->setRootViewController(std::move(root));
    window->makeKeyAndVisible();
    DispatchQueue::main().runUntilIdle();
    return window;
}

inline bool settle(const std::function<bool()>& condition)
{
    return DispatchQueue::main().runUntil(condition, 5);
}

// A finger tap at a point of a widget.
inline void tap(QWidget* widget, QPointF point)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, point.toPoint());
}

// A finger drag across a widget, in steps, from one point to another.
inline void drag(QWidget* widget, QPoint from, QPoint to, int steps = 6)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(widget, from + (to - from) * i / steps);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

// A finger that presses in the widget, goes dy points down in steps, then to endsAt points
// from where it started, rests, and lets go. The finger moves on the screen: the widget may
// move under it (a sheet following the finger).
inline void dragOnScreen(QWidget* widget, QPoint from, int dy, std::optional<int> endsAt = {}, int restMilliseconds = 0)
{
    const QPoint start = widget->mapToGlobal(from);
    const auto at = [&](int down) { return widget->mapFromGlobal(start + QPoint(0, down)); };
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 6; ++step)
        QTest::mouseMove(widget, at(dy * step / 6));
    QTest::mouseMove(widget, at(endsAt.value_or(dy)));
    if (restMilliseconds > 0)
        QTest::qWait(restMilliseconds);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at(endsAt.value_or(dy)));
    DispatchQueue::main().runUntilIdle();
}

// The mean lightness (0 black to 1 white) of every third pixel of every third row of an area.
inline double meanLightness(const QImage& image, const QRect& area)
{
    double sum = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); y += 3) {
        for (int x = area.left(); x <= area.right(); x += 3) {
            sum += QColor(image.pixel(x, y)).lightnessF();
            ++count;
        }
    }
    return count ? sum / count : 0;
}

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(", ").toStdString() << ']';
}
