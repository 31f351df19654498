#pragma once

#include <functional>

// Calls its action when the view it is added to receives the required number of taps
// in quick succession (the platform's double-click interval).
class TapGestureRecognizer {
public:
    using Action = std::function<void(TapGestureRecognizer&)>;

    explicit TapGestureRecognizer(Action action, int numberOfTapsRequired = 1);

    int numberOfTapsRequired() const { return numberOfTapsRequired_; }
    void setNumberOfTapsRequired(int taps) { numberOfTapsRequired_ = taps; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // Called by the view with the tap count of a finished tap; whether the action ran.
    bool tapped(int tapCount);

private:
    Action action_;
    int numberOfTapsRequired_;
    bool enabled_ = true;
};
