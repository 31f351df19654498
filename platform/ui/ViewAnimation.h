#pragma once

#include <QObject>

#include <functional>

// Time-based animations of views. A step receives the progress from 0 to 1 (eased out:
// fast at first, slowing to the end); the completion runs once, on the main queue, after
// the last step. Both are dropped when the context object is destroyed first. With
// animations disabled (as tests may choose) the last step runs at once and the completion
// follows on the main queue, so callers see the same order of events either way. While a
// test's VirtualTime lives, the frames follow its clock.
class ViewAnimation {
public:
    using Step = std::function<void(double progress)>;
    using Completion = std::function<void()>;

    static constexpr double kDefaultDuration = 0.3;

    static void animate(QObject* context, double duration, Step step, Completion completion = {});
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);
};
