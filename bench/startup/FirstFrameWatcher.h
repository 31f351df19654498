#pragma once

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <optional>
#include <vector>

class QElapsedTimer;

// Learns from the X server itself when a started program's first frame is on the screen:
// on a connection of its own, it is told of each window made on the root (but those of the
// window manager, which frames and decorates them) and asks the server (DAMAGE extension)
// to report the first drawing into one. That is the moment the server holds the program's
// first painted frame, whatever the program did to get there, and the program needs no
// marker of its own. A program's windows have no background, so mapping one draws nothing.
class FirstFrameWatcher {
public:
    // Connects to $DISPLAY; isReady() tells whether that and the extension worked.
    FirstFrameWatcher();
    ~FirstFrameWatcher();
    FirstFrameWatcher(const FirstFrameWatcher&) = delete;
    FirstFrameWatcher& operator=(const FirstFrameWatcher&) = delete;

    bool isReady() const { return damageEvent_.has_value(); }
    // Forgets the windows watched so far and the reports about them: call before a start.
    void forget();
    // Seconds on `clock` when the server first reported drawing into a window made since
    // the last forget(); none when nothing was drawn within timeoutSeconds.
    std::optional<double> waitForFirstFrame(const QElapsedTimer& clock, double timeoutSeconds);

private:
    // True when the event reports the first drawing.
    bool handle(const xcb_generic_event_t& event);
    void drain();
    bool isWindowManagers(xcb_window_t window) const;

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    uint32_t idMask_ = 0;
    std::optional<uint32_t> windowManagerIds_; // the id base of the window manager's windows
    std::optional<uint8_t> damageEvent_;
    std::vector<xcb_damage_damage_t> damages_;
};
