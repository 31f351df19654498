#include "platform/ui/ApplicationLifeCycle.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/system/ApplicationNotification.h"
#include "platform/ui/ApplicationDelegate.h"

#include <QGuiApplication>

ApplicationLifeCycle::ApplicationLifeCycle(ApplicationDelegate& delegate) : delegate_(delegate)
{
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &ApplicationLifeCycle::applicationStateChanged);
}

void ApplicationLifeCycle::applicationStateChanged(Qt::ApplicationState state)
{
    if (state_ == State::Terminated)
        return;
    if (state == Qt::ApplicationActive)
        becomeActive();
    else
        enterBackground();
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
    if (state_ == State::Background) {
        NotificationCenter::defaultCenter().post(ApplicationWillEnterForegroundNotification);
        delegate_.willEnterForeground();
    }
    state_ = State::Active;
    delegate_.didBecomeActive();
    NotificationCenter::defaultCenter().post(ApplicationDidBecomeActiveNotification);
}

void ApplicationLifeCycle::enterBackground()
{
    if (state_ == State::Background)
        return;
    if (state_ == State::Active) {
        delegate_.willResignActive();
        NotificationCenter::defaultCenter().post(ApplicationWillResignActiveNotification);
    }
    state_ = State::Background;
    delegate_.didEnterBackground();
    NotificationCenter::defaultCenter().post(ApplicationDidEnterBackgroundNotification);
}
