#include "platform/dispatch/MainQueue.h"

#include "platform/dispatch/VirtualTime.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

void MainQueue::post(const QObject* context, Work work)
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    ++pending_;
    // A null context means "the application": it lives as long as the queue does.
    QPointer<const QObject> guard(context);
    const bool bound = context != nullptr;
    QMetaObject::invokeMethod(
        app,
        [this, guard, bound, work = std::move(work)] {
            --pending_;
            if (!bound || guard)
                work();
        },
        Qt::QueuedConnection);
}

void MainQueue::async(Work work)
{
    post(nullptr, std::move(work));
}

void MainQueue::async(const QObject* context, Work work)
{
    post(context, std::move(work));
}

bool MainQueue::isCurrent() const
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void MainQueue::sync(const Work& work)
{
    // Without an application there is no loop to wait for: run the work here.
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    runAndWait(work);
}

void MainQueue::after(double seconds, const QObject* context, Work work)
{
    if (auto* virtualTime = VirtualTime::active()) {
        virtualTime->schedule(seconds, context, std::move(work));
        return;
    }
    // The timer must be started on the main thread; it is not counted as pending work,
    // so runUntilIdle() does not sit out a delay.
    QPointer<const QObject> guard(context);
    const bool bound = context != nullptr;
    post(nullptr, [seconds, guard, bound, work = std::move(work)] {
        if (bound && !guard)
            return;
        // A timer of the application's that goes with the context: bound work is let go
        // of (with what it captured) as soon as its context goes, not when it would have
        // been due, a day later for some.
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, guard, bound, work] {
            timer->deleteLater();
            if (!bound || guard)
                work();
        });
        if (bound)
            QObject::connect(guard.data(), &QObject::destroyed, timer, &QObject::deleteLater);
        timer->start(int(seconds * 1000));
    });
}

bool MainQueue::runUntilIdle(double timeoutSeconds)
{
    return runUntil([this] { return pending_.load() == 0; }, timeoutSeconds);
}

bool MainQueue::runPostedWork(double timeoutSeconds)
{
    QDeadlineTimer deadline(qint64(timeoutSeconds * 1000));
    do {
        QCoreApplication::sendPostedEvents();
        if (deadline.hasExpired())
            return pending_.load() == 0;
    } while (pending_.load() > 0);
    return true;
}

bool MainQueue::runUntil(const std::function<bool()>& condition, double timeoutSeconds)
{
    QDeadlineTimer deadline(qint64(timeoutSeconds * 1000));
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents();
        if (!condition())
            QThread::msleep(1);
    }
    QCoreApplication::processEvents();
    return true;
}
