#pragma once

#include <QObject>

class ApplicationDelegate;

// Maps a desktop window's activation onto the phone's life cycle and tells the delegate and
// the default NotificationCenter (ApplicationNotification.h), in this order:
// - the window loses activation (another window is in front, it is minimised or hidden):
//   willResignActive, then didEnterBackground;
// - it is activated again: willEnterForeground (only after a background), then didBecomeActive;
// - the application ends (its window closed, or a termination request): the background
//   work first unless already done, then willTerminate.
// A start counts as coming from the background, without willEnterForeground: the first
// activation is didBecomeActive alone.
class ApplicationLifeCycle : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Active, Background, Terminated };

    // Follows the application's state changes from now on.
    explicit ApplicationLifeCycle(ApplicationDelegate& delegate);

    State state() const { return state_; }
    // What the application's state changes call; tests drive the transitions with it.
    void applicationStateChanged(Qt::ApplicationState state);
    void terminate();

private:
    void becomeActive();
    void enterBackground();

    ApplicationDelegate& delegate_;
    State state_ = State::Inactive;
};
