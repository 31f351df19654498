#include "platform/ui/ViewAnimation.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"

#include <QPointer>
#include <QVariantAnimation>

#include <atomic>

namespace {
std::atomic<bool> animationsEnabled{true};
}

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
    // Owned by the context, so it stops with it; deletes itself when done.
    auto* animation = new QVariantAnimation(context);
    animation->setDuration(int(duration * 1000));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(animation, &QVariantAnimation::valueChanged, animation, [step](const QVariant& value) {
        if (step)
            step(value.toDouble());
    });
    QObject::connect(animation, &QVariantAnimation::finished, animation, [step, finish] {
        if (step)
            step(1.0);
        finish();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
