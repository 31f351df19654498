#pragma once

#include <atomic>

// The home-screen widget's centre. There is no widget program on a desktop: the stand-in
// records how often the application asked for the widget's timelines to be reloaded.
class WidgetCenter {
public:
    static WidgetCenter& shared();

    void reloadAllTimelines() { ++reloads_; }
    int reloadAllCount() const { return reloads_; }

private:
    WidgetCenter() = default;
    std::atomic<int> reloads_{0};
};
