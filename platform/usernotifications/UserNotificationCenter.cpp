/*
 * Keeps the user's notification permission and delivers scheduled notifications, split between a
 * serial queue and the main thread. The queue owns the pending list, sorted by fire date; the main
 * thread holds the delegate, the window state and the single wake-up. A change runs ensureLoaded,
 * edits the list and calls changed, which publishes the earliest fire date under mutex_ and posts
 * scheduleWake to the main thread. When the wake-up comes, deliverDue takes the due entries off,
 * asks the delegate how to present them and arms the next one. Until setDelegate starts delivery,
 * changes are stored but arm nothing.
 */
#include "platform/usernotifications/UserNotificationCenter.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/system/ApplicationNotification.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/PlatformText.h"
#include "platform/ui/Window.h"
#include "platform/usernotifications/DesktopNotifications.h"
#include "platform/usernotifications/NotificationBanner.h"
#include "platform/usernotifications/NotificationSoundPlayer.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <utility>

namespace {

const QString kStatusKey = QStringLiteral("authorizationStatus");

// Used in both directions, by nameOf for writing and by readStatus for reading. The file holds
// these names and not the enum's numbers, so renaming one here makes answers already kept under
// the old name unknown.
constexpr std::array kStatusNames{
    std::pair{NotificationAuthorizationStatus::NotDetermined, "notDetermined"},
    std::pair{NotificationAuthorizationStatus::Denied, "denied"},
    std::pair{NotificationAuthorizationStatus::Authorized, "authorized"},
    std::pair{NotificationAuthorizationStatus::Provisional, "provisional"},
};

QString nameOf(NotificationAuthorizationStatus status)
{
    for (const auto& [value, name] : kStatusNames) {
        if (value == status)
            return QString::fromLatin1(name);
    }
    return {};
}

// An unreadable or unknown answer counts as never asked, so the user is asked again
// rather than silently refused.
NotificationAuthorizationStatus readStatus()
{
    const QString path = UserNotificationCenter::authorizationFilePath();
    QString refused;
    const std::optional<QByteArray> bytes = FileManager::readRegularFile(path, FileManager::kLargestHomeFileBytes,
                                                                         &refused);
    if (!bytes) {
        if (!refused.isEmpty())
            Log::warning(QStringLiteral("notification permission: cannot read %1: %2").arg(path, refused));
        return NotificationAuthorizationStatus::NotDetermined;
    }
    const QString name = QJsonDocument::fromJson(*bytes).object().value(kStatusKey).toString();
    for (const auto& [value, known] : kStatusNames) {
        if (name == QLatin1String(known))
            return value;
    }
    Log::warning(QStringLiteral("notification permission: %1 holds no known answer").arg(path));
    return NotificationAuthorizationStatus::NotDetermined;
}

// A failed write is logged and not reported to the caller. As readStatus goes back to the file
// each time, the next request then sees whatever the file held before.
void writeStatus(NotificationAuthorizationStatus status)
{
    FileManager::createPrivateDirectory(FileManager::preferencesDirectory());
    const QJsonObject object{{kStatusKey, nameOf(status)}};
    QString error;
    if (!FileManager::writeAtomically(UserNotificationCenter::authorizationFilePath(),
                                      QJsonDocument(object).toJson(QJsonDocument::Indented), &error))
        Log::warning(QStringLiteral("notification permission: not kept: %1").arg(error));
}

bool isGranted(NotificationAuthorizationStatus status)
{
    return status == NotificationAuthorizationStatus::Authorized
        || status == NotificationAuthorizationStatus::Provisional;
}

} // namespace

UserNotificationCenter& UserNotificationCenter::current()
{
    static UserNotificationCenter center;
    return center;
}

UserNotificationCenter::UserNotificationCenter()
    : queue_(QStringLiteral("UserNotificationCenter")), context_(std::make_unique<QObject>())
{
    // The broadcasts' centre is made first so it outlives this one, whose context leaves it
    // when the process ends.
    NotificationCenter::defaultCenter();
}

QString UserNotificationCenter::authorizationFilePath()
{
    return FileManager::preferencesDirectory() + QStringLiteral("/notification-authorization.json");
}

// The status is read on the queue, the same place where answerWaiting writes it, so a request runs
// either wholly before an answer is stored or wholly after it. With an answer on file the
// completion is called straight away; otherwise it joins waiting_ until the user decides.
void UserNotificationCenter::requestAuthorization(unsigned /*options*/, AuthorizationCompletion completion)
{
    queue_.async([this, completion = std::move(completion)] {
        const NotificationAuthorizationStatus status = readStatus();
        if (status != NotificationAuthorizationStatus::NotDetermined) {
            if (completion)
                completion(isGranted(status), std::nullopt);
            return;
        }
        bool promptShown = false;
        {
            std::lock_guard lock(mutex_);
            // A non-empty list means an earlier request has already sent askUser to the main
            // thread. If three requests arrive before the user answers, the first one posts the
            // question, the other two just join the list, and one answer completes all three.
            promptShown = !waiting_.empty();
            waiting_.push_back(completion);
        }
        if (!promptShown)
            DispatchQueue::main().async([this] { askUser(); });
    });
}

void UserNotificationCenter::getNotificationSettings(SettingsCompletion completion)
{
    queue_.async([completion = std::move(completion)] {
        if (completion)
            completion(NotificationSettings{readStatus()});
    });
}

// Runs synchronously, so the new status has been through writeStatus when this returns. It must
// not be called from the centre's own queue, which would then wait for itself.
void UserNotificationCenter::setAuthorizationStatus(NotificationAuthorizationStatus status)
{
    queue_.sync([status] { writeStatus(status); });
}

// Reads the file on the caller's thread without going through the queue, so an answer that is
// still queued in answerWaiting is not seen yet.
NotificationAuthorizationStatus UserNotificationCenter::authorizationStatus() const
{
    return readStatus();
}

// Must run on the main thread, since it touches the window and presents an alert. Either button
// leads to answerWaiting, which moves the work back to the queue.
void UserNotificationCenter::askUser()
{
    Window* window = Window::keyWindow();
    ViewController* root = window ? window->rootViewController() : nullptr;
    if (!root) {
        // Nothing to ask in: the question stays open for the next request.
        answerWaiting(std::nullopt, QStringLiteral("no window to ask the user in"));
        return;
    }
    auto alert = AlertController::alertControllerWithTitle(
        PlatformText::text(PlatformText::Key::NotificationPermissionTitle),
        PlatformText::text(PlatformText::Key::NotificationPermissionMessage), AlertController::Style::Alert);
    alert->addAction({PlatformText::text(PlatformText::Key::DontAllow), AlertController::Action::Style::Default,
                      [this] { answerWaiting(NotificationAuthorizationStatus::Denied, std::nullopt); }});
    alert->addAction({PlatformText::text(PlatformText::Key::Allow), AlertController::Action::Style::Default,
                      [this] { answerWaiting(NotificationAuthorizationStatus::Authorized, std::nullopt); }});
    root->presentViewController(std::move(alert), true);
}

// Stores the answer first and then completes the waiting requests, so a completion that reads the
// status again finds the new one. Without a choice nothing is written, the status stays
// undetermined, and the waiting completions get false together with the error.
void UserNotificationCenter::answerWaiting(std::optional<NotificationAuthorizationStatus> chosen,
                                           std::optional<QString> error)
{
    queue_.async([this, chosen, error = std::move(error)] {
        if (chosen)
            writeStatus(*chosen);
        else
            Log::warning(QStringLiteral("notification permission not asked: %1").arg(error.value_or(QString())));
        std::vector<AuthorizationCompletion> answered;
        {
            std::lock_guard lock(mutex_);
            // The list is emptied under the lock, but the completions run after it is released. A
            // completion may therefore ask for authorization again without meeting a held mutex,
            // and the empty list lets a later request open a new prompt.
            answered.swap(waiting_);
        }
        for (const auto& completion : answered) {
            if (completion)
                completion(chosen && isGranted(*chosen), error);
        }
    });
}

// A change made inside a completion runs inline, ahead of jobs that are already waiting in the
// queue; from any other thread it is queued behind them.
void UserNotificationCenter::onQueue(SerialQueue::Work work)
{
    if (queue_.isCurrent())
        work();
    else
        queue_.async(std::move(work));
}

// Has to come first in every job that reads or edits pending_. A change made to an unloaded list
// would be saved over the file and lose the requests kept there.
void UserNotificationCenter::ensureLoaded()
{
    if (loaded_)
        return;
    pending_ = PendingNotificationStore::load();
    // Sets up the order that the rest relies on: changed takes the front as the next due entry,
    // and deliverDue cuts off a prefix. The sort is stable so that entries with equal dates keep
    // their order from the file.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const auto& a, const auto& b) { return a.fireDate < b.fireDate; });
    loaded_ = true;
}

// One write and one wake-up for a run of changes: the save is queued behind them.
void UserNotificationCenter::changed()
{
    {
        std::lock_guard lock(mutex_);
        // The main thread never reads pending_ directly; this copy of the first date is what
        // scheduleWake sees. An empty list clears it, and no wake-up is armed then.
        nextFireDate_ = pending_.empty() ? std::nullopt : std::optional(pending_.front().fireDate);
    }
    // The exchange lets the first change of a run post the wake-up and the later ones skip it.
    if (!wakePosted_.exchange(true))
        DispatchQueue::main().async(context_.get(), [this] {
            // Cleared before scheduleWake reads the date. Were it cleared afterwards, a change
            // landing in between would find the flag still set, post nothing, and its earlier date
            // would be missed.
            wakePosted_ = false;
            scheduleWake();
        });
    if (saveQueued_)
        return;
    saveQueued_ = true;
    // The job saves pending_ as it is when the job runs, not as it was when queued. Three adds
    // queued in a row thus lead to one save holding all three.
    queue_.async([this] {
        saveQueued_ = false;
        PendingNotificationStore::save(pending_);
    });
}

void UserNotificationCenter::addNotificationRequest(NotificationRequest request, AddCompletion completion)
{
    onQueue([this, request = std::move(request), completion = std::move(completion)] {
        ensureLoaded();
        const std::optional<Date> fireDate = request.trigger.fireDate(Date::now());
        // Checked before anything is removed, so a request whose trigger gives no date leaves an
        // existing request with the same identifier in place.
        if (!fireDate) {
            if (completion)
                completion(QStringLiteral("the trigger names no moment"));
            return;
        }
        // The old entry goes before the insert position is looked up, because erasing from the
        // vector would invalidate that iterator.
        std::erase_if(pending_, [&](const auto& entry) { return entry.request.identifier == request.identifier; });
        // upper_bound places the new entry after those with the same date, so ties are delivered
        // in the order they were added. With dates 100, 200, 200 and 300, a new 200 goes in just
        // before 300.
        const auto place = std::upper_bound(pending_.begin(), pending_.end(), *fireDate,
                                            [](Date date, const auto& entry) { return date < entry.fireDate; });
        pending_.insert(place, {request, *fireDate});
        changed();
        // Success means the request is in the list; the save has been queued but has not run yet.
        // Use waitUntilStored when the write itself matters.
        if (completion)
            completion(std::nullopt);
    });
}

void UserNotificationCenter::removePendingNotificationRequestsWithIdentifiers(const QStringList& identifiers)
{
    onQueue([this, identifiers] {
        ensureLoaded();
        // erase_if returns the number removed, so identifiers that match nothing cause neither a
        // write nor a wake-up.
        if (std::erase_if(pending_, [&](const auto& entry) { return identifiers.contains(entry.request.identifier); }))
            changed();
    });
}

void UserNotificationCenter::removeAllPendingNotificationRequests()
{
    onQueue([this] {
        ensureLoaded();
        if (pending_.empty())
            return;
        pending_.clear();
        changed();
    });
}

void UserNotificationCenter::getPendingNotificationRequests(PendingCompletion completion)
{
    queue_.async([this, completion = std::move(completion)] {
        ensureLoaded();
        std::vector<NotificationRequest> requests;
        for (const auto& entry : pending_)
            requests.push_back(entry.request);
        if (completion)
            completion(std::move(requests));
    });
}

// One pass may not be enough: a change still in the queue queues its save behind this sync, which
// then sees the flag set, and the next pass runs after that save. The flag is cleared just before
// saving, but in the same job, so a sync cannot observe it in between. Must not be called on the
// centre's queue.
void UserNotificationCenter::waitUntilStored()
{
    bool writing = true;
    while (writing)
        queue_.sync([&] { writing = saveQueued_; });
}

void UserNotificationCenter::setDelegate(UserNotificationCenterDelegate* delegate)
{
    delegate_ = delegate;
    // A later call just swaps the delegate; the observers and the wake-up are already in place and
    // must not be set up twice.
    if (delivering_)
        return;
    delivering_ = true;
    observeLifeCycle();
    queue_.async([this] {
        ensureLoaded();
        // Called although nothing was edited, because it publishes the first fire date and posts
        // the wake-up. Entries already overdue are picked up by that same path.
        changed();
    });
}

void UserNotificationCenter::reloadFromDisk()
{
    queue_.sync([this] {
        loaded_ = false;
        pending_.clear();
        std::lock_guard lock(mutex_);
        nextFireDate_.reset();
    });
    delegate_ = nullptr;
    delivering_ = false;
    windowActive_ = true;
    wake_.cancel();
    // setDelegate registers the observers again, so leaving the old ones would have each broadcast
    // handled twice.
    NotificationCenter::defaultCenter().removeObserver(context_.get());
}

void UserNotificationCenter::observeLifeCycle()
{
    NotificationCenter& broadcasts = NotificationCenter::defaultCenter();
    broadcasts.addObserver(context_.get(), ApplicationDidBecomeActiveNotification,
                           [this](const Notification&) { windowActive_ = true; });
    broadcasts.addObserver(context_.get(), ApplicationWillResignActiveNotification,
                           [this](const Notification&) { windowActive_ = false; });
    broadcasts.addObserver(context_.get(), ApplicationDidEnterBackgroundNotification,
                           [this](const Notification&) { windowActive_ = false; });
}

// One wake-up is armed at a time: a newer one replaces the older one.
void UserNotificationCenter::scheduleWake()
{
    if (!delivering_)
        return;
    std::optional<Date> next;
    {
        std::lock_guard lock(mutex_);
        next = nextFireDate_;
    }
    if (!next)
        return;
    // A date in the past gives a negative interval, which is raised to 0 so it fires at once. A
    // date 150 seconds ahead is reached in waits of 60, 60 and 30 seconds, with deliverDue finding
    // nothing due after the first two.
    const double wait = std::clamp(next->timeIntervalSince(Date::now()), 0.0, kLongestWaitSeconds);
    wake_.schedule(wait, [this] { deliverDue(); });
}

// The due requests are taken off on the centre's queue, and the next wake-up is armed
// before this returns, so a virtual clock that moves on meets it.
void UserNotificationCenter::deliverDue()
{
    std::vector<DeliveredNotification> due;
    queue_.sync([this, &due] {
        ensureLoaded();
        const Date now = Date::now();
        // Because the list is sorted, the due entries are those before the first later one, and a
        // date equal to now counts as due. With entries at 10:00, 10:05 and 10:10 and now at
        // 10:05, the first two are taken.
        const auto firstLater = std::find_if(pending_.begin(), pending_.end(),
                                             [&](const auto& entry) { return now < entry.fireDate; });
        for (auto entry = pending_.begin(); entry != firstLater; ++entry)
            due.push_back({entry->request, now});
        pending_.erase(pending_.begin(), firstLater);
        // With nothing due the published date still holds, so the scheduleWake at the end simply
        // arms another wait for it.
        if (!due.empty())
            changed();
    });
    for (const DeliveredNotification& notification : due) {
        // The delegate may keep this handler and call it later or from another thread, so it holds
        // its own copy of the notification and hops back to the main thread. If the delegate does
        // not call it, nothing is presented.
        auto presentWith = [this, notification](unsigned options) {
            DispatchQueue::main().async(context_.get(),
                                        [this, notification, options] { present(notification, options); });
        };
        if (auto* delegate = delegate_.get())
            delegate->willPresentNotification(notification, presentWith);
        else
            presentWith(NotificationPresentationOptions::Banner | NotificationPresentationOptions::Sound);
    }
    scheduleWake();
}

// Shown in one place only: the banner while the user looks at the window, the desktop's
// service otherwise, and the banner after all when the desktop has no service to show it.
void UserNotificationCenter::present(const DeliveredNotification& notification, unsigned options)
{
    // Sound is independent of the visual options: with Sound alone it plays and the next check
    // returns without showing anything.
    if (options & NotificationPresentationOptions::Sound)
        NotificationSoundPlayer::shared().play(notification.request.content.sound);
    if (!(options & (NotificationPresentationOptions::Banner | NotificationPresentationOptions::List)))
        return;
    if (windowActive_) {
        showBanner(notification);
        return;
    }
    const NotificationContent& content = notification.request.content;
    DesktopNotifications::shared().notify(
        content.title, content.body,
        [this, notification] {
            // The window is looked up when the user clicks, not when the notification is sent,
            // since it may have changed or gone by then. Opening still reaches the delegate
            // without a window.
            if (Window* shown = Window::keyWindow()) {
                shown->showNormal();
                shown->raise();
                shown->activateWindow();
            }
            open(notification);
        },
        [this, notification] { showBanner(notification); });
}

// Also serves as the fallback from the desktop service; without a key window there is no place for
// a banner and nothing is shown.
void UserNotificationCenter::showBanner(const DeliveredNotification& notification)
{
    if (Window* window = Window::keyWindow())
        NotificationBanner::show(*window, notification.request.content.title, notification.request.content.body,
                                 [this, notification] { open(notification); });
}

void UserNotificationCenter::open(const DeliveredNotification& notification)
{
    if (auto* delegate = delegate_.get())
        delegate->didReceiveNotificationResponse(notification, [] {});
}
