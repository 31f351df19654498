#include "platform/ui/ApplicationLifeCycle.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/system/ApplicationNotification.h"
#include "platform/ui/ApplicationDelegate.h"

#include <QEvent>
#include <QWidget>

namespace {

bool isOutOfSight(QWindow::Visibility visibility)
{
    return visibility == QWindow::Hidden || visibility == QWindow::Minimized;
}

} // namespace

ApplicationLifeCycle::ApplicationLifeCycle(ApplicationDelegate& delegate, QWidget& window)
    : delegate_(delegate), window_(window.windowHandle())
{
    Q_ASSERT(window_);
    window.installEventFilter(this);
    connect(window_.get(), &QWindow::activeChanged, this, &ApplicationLifeCycle::followWindow);
    connect(window_.get(), &QWindow::visibilityChanged, this, &ApplicationLifeCycle::followWindow);
    followWindow();
}

// A window being closed is hidden on its way out: the application ends after it, and the
// screens take back what they had not confirmed before the background work runs.
bool ApplicationLifeCycle::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close)
        closing_ = true;
    return QObject::eventFilter(watched, event);
}

// Minimising or hiding reaches the window as a change of visibility and usually as a loss
// of focus too, in either order; both orders end in the same state.
void ApplicationLifeCycle::followWindow()
{
    if (state_ == State::Terminated || closing_ || !window_)
        return;
    if (isOutOfSight(window_->visibility())) {
        enterBackground();
        return;
    }
    if (state_ == State::Background)
        enterForeground();
    if (window_->isActive())
        becomeActive();
    else
        resignActive();
}

void ApplicationLifeCycle::terminate()
{
    if (state_ == State::Terminated)
        return;
    enterBackground();
    state_ = State::Terminated;
    delegate_.willTerminate();
}

void ApplicationLifeCycle::becomeActive()
{
    if (state_ == State::Active)
        return;
    state_ = State::Active;
    delegate_.didBecomeActive();
    NotificationCenter::defaultCenter().post(ApplicationDidBecomeActiveNotification);
}

void ApplicationLifeCycle::resignActive()
{
    if (state_ != State::Active)
        return;
    state_ = State::Inactive;
    delegate_.willResignActive();
    NotificationCenter::defaultCenter().post(ApplicationWillResignActiveNotification);
}

void ApplicationLifeCycle::enterBackground()
{
    if (state_ == State::Background)
        return;
    resignActive();
    state_ = State::Background;
    delegate_.didEnterBackground();
    NotificationCenter::defaultCenter().post(ApplicationDidEnterBackgroundNotification);
}

void ApplicationLifeCycle::enterForeground()
{
    state_ = State::Inactive;
    NotificationCenter::defaultCenter().post(ApplicationWillEnterForegroundNotification);
    delegate_.willEnterForeground();
}
