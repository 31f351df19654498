#include "platform/usernotifications/UserNotificationCenter.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/PlatformText.h"
#include "platform/ui/Window.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <utility>

namespace {

const QString kStatusKey = QStringLiteral("authorizationStatus");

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
    QFile file(UserNotificationCenter::authorizationFilePath());
    if (!file.exists())
        return NotificationAuthorizationStatus::NotDetermined;
    if (!file.open(QIODevice::ReadOnly)) {
        Log::write(QStringLiteral("notification permission: cannot read %1").arg(file.fileName()));
        return NotificationAuthorizationStatus::NotDetermined;
    }
    const QString name = QJsonDocument::fromJson(file.readAll()).object().value(kStatusKey).toString();
    for (const auto& [value, known] : kStatusNames) {
        if (name == QLatin1String(known))
            return value;
    }
    Log::write(QStringLiteral("notification permission: %1 holds no known answer").arg(file.fileName()));
    return NotificationAuthorizationStatus::NotDetermined;
}

void writeStatus(NotificationAuthorizationStatus status)
{
    FileManager::createPrivateDirectory(FileManager::preferencesDirectory());
    const QJsonObject object{{kStatusKey, nameOf(status)}};
    QString error;
    if (!FileManager::writeAtomically(UserNotificationCenter::authorizationFilePath(),
                                      QJsonDocument(object).toJson(QJsonDocument::Indented), &error))
        Log::write(QStringLiteral("notification permission: not kept: %1").arg(error));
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

UserNotificationCenter::UserNotificationCenter() : queue_(QStringLiteral("UserNotificationCenter")) {}

QString UserNotificationCenter::authorizationFilePath()
{
    return FileManager::preferencesDirectory() + QStringLiteral("/notification-authorization.json");
}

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

void UserNotificationCenter::setAuthorizationStatus(NotificationAuthorizationStatus status)
{
    queue_.sync([status] { writeStatus(status); });
}

NotificationAuthorizationStatus UserNotificationCenter::authorizationStatus() const
{
    return readStatus();
}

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

void UserNotificationCenter::answerWaiting(std::optional<NotificationAuthorizationStatus> chosen,
                                           std::optional<QString> error)
{
    queue_.async([this, chosen, error = std::move(error)] {
        if (chosen)
            writeStatus(*chosen);
        else
            Log::write(QStringLiteral("notification permission not asked: %1").arg(error.value_or(QString())));
        std::vector<AuthorizationCompletion> answered;
        {
            std::lock_guard lock(mutex_);
            answered.swap(waiting_);
        }
        for (const auto& completion : answered) {
            if (completion)
                completion(chosen && isGranted(*chosen), error);
        }
    });
}
