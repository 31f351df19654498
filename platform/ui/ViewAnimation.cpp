/*
 * Calls a step function with eased progress up to 1 over a duration, then posts a completion to
 * the main queue. animate takes one of three ways: a single step at 1 when animations are off or
 * the duration is not positive, frames queued on the main queue under VirtualTime, or else a
 * QVariantAnimation. All three end in the same finish function, so the completion is posted alike
 * in each.
 */
#include "platform/ui/ViewAnimation.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/VirtualTime.h"

#include <QEasingCurve>
#include <QPointer>
#include <QVariantAnimation>

#include <algorithm>
#include <atomic>

namespace {
std::atomic<bool> animationsEnabled{true};
constexpr double kFramesPerSecond = 60;

QEasingCurve easing()
{
    return QEasingCurve(QEasingCurve::OutCubic);
}

// Under a test's VirtualTime the frames are delayed work of the main queue, all scheduled
// from the start, so advancing the clock by the duration runs the last one exactly.
void animateOnVirtualTime(QObject* context, double duration, const ViewAnimation::Step& step,
                          const std::function<void()>& finish)
{
    // The count is cut to a whole number: 0.3 s gives 18 frames, while 0.01 s gives 0, which max
    // raises to 1 so that the step at 1 and finish still run.
    const int frames = std::max(1, int(duration * kFramesPerSecond));
    for (int frame = 1; frame <= frames; ++frame) {
        const double progress = double(frame) / frames;
        DispatchQueue::main().after(duration * frame / frames, context, [step, finish, progress] {
            if (step)
                step(easing().valueForProgress(progress));
            // The exact comparison holds because the last frame divides frames by itself; earlier
            // frames stay below 1.
            if (progress == 1.0)
                finish();
        });
    }
}
} // namespace

bool ViewAnimation::areAnimationsEnabled()
{
    return animationsEnabled.load();
}

void ViewAnimation::setAnimationsEnabled(bool enabled)
{
    animationsEnabled.store(enabled);
}

void ViewAnimation::animate(QObject* context, double duration, Step step, Completion completion)
{
    auto finish = [context, completion = std::move(completion)] {
        if (completion)
            DispatchQueue::main().async(context, completion);
    };
    if (!areAnimationsEnabled() || duration <= 0) {
        if (step)
            step(1.0);
        finish();
        return;
    }
    if (VirtualTime::active()) {
        animateOnVirtualTime(context, duration, step, finish);
        return;
    }
    // Owned by the context, so it stops with it; deletes itself when done.
    auto* animation = new QVariantAnimation(context);
    animation->setDuration(int(duration * 1000));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(easing());
    QObject::connect(animation, &QVariantAnimation::valueChanged, animation, [step](const QVariant& value) {
        if (step)
            step(value.toDouble());
    });
    // valueChanged may have delivered 1 already, so a step must bear being called twice with it.
    QObject::connect(animation, &QVariantAnimation::finished, animation, [step, finish] {
        if (step)
            step(1.0);
        finish();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
