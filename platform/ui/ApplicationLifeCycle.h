#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

class ApplicationDelegate;
class QWidget;

// Maps the desktop life of the application's one window onto the phone's life cycle and
// tells the delegate and the default NotificationCenter (ApplicationNotification.h), in
// this order:
// - the window loses the focus (another window is in front): willResignActive; it gets the
//   focus back: didBecomeActive. The application stays in the foreground meanwhile.
// - the window is minimised or hidden: willResignActive (when it was active), then
//   didEnterBackground; it is shown again: willEnterForeground, then didBecomeActive once
//   it has the focus.
// - the application ends (its window closed, or a termination request): the background
//   work first unless already done, then willTerminate. Closing the window is no trip to
//   the background: the caller ends the application with terminate().
// A start counts as coming from the background, without willEnterForeground: the first
// activation is didBecomeActive alone.
class ApplicationLifeCycle : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Active, Background, Terminated };

    // Follows the window from now on; it is shown (it has its native window).
    ApplicationLifeCycle(ApplicationDelegate& delegate, QWidget& window);

    State state() const { return state_; }
    void terminate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followWindow();
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();

    ApplicationDelegate& delegate_;
    QPointer<QWindow> window_;
    State state_ = State::Inactive;
    bool closing_ = false;
};
