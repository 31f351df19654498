/*
 * Keeps pending notification entries as one JSON array on disk and turns them back into entries.
 * save writes the whole list each time, so the caller must pass the full set and not just a
 * change. load is tolerant: a bad entry costs that entry alone, while a file that is unreadable or
 * no array yields an empty list and is set aside. The two helpers must agree on the key names,
 * since fromJson looks up what toJson wrote.
 */
#include "platform/usernotifications/PendingNotificationStore.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject toJson(const PendingNotificationStore::Entry& entry)
{
    const NotificationContent& content = entry.request.content;
    return {
        {"identifier", entry.request.identifier},
        {"title", content.title},
        {"body", content.body},
        {"sound", content.sound},
        {"userInfo", QJsonObject::fromVariantMap(content.userInfo)},
        {"trigger", entry.request.trigger.toJson()},
        {"fireDate", entry.fireDate.timeIntervalSinceReferenceDate()},
    };
}

std::optional<PendingNotificationStore::Entry> fromJson(const QJsonObject& json)
{
    const auto trigger = NotificationTrigger::fromJson(json.value("trigger").toObject());
    const QString identifier = json.value("identifier").toString();
    // These three fields are required, because an entry without them could not be scheduled or
    // replaced by identifier. Title, body, sound and userInfo are optional: Qt turns a missing
    // value into an empty string or map.
    if (!trigger || identifier.isEmpty() || !json.value("fireDate").isDouble())
        return std::nullopt;
    NotificationContent content{json.value("title").toString(), json.value("body").toString(),
                                json.value("sound").toString(), json.value("userInfo").toObject().toVariantMap()};
    return PendingNotificationStore::Entry{{identifier, std::move(content), *trigger},
                                           Date(json.value("fireDate").toDouble())};
}

} // namespace

QString PendingNotificationStore::filePath()
{
    return FileManager::preferencesDirectory() + QStringLiteral("/pending-notifications.json");
}

// An unreadable file is set aside before the next save replaces it.
std::vector<PendingNotificationStore::Entry> PendingNotificationStore::load()
{
    QString refused;
    const std::optional<QByteArray> bytes = FileManager::readRegularFile(filePath(), FileManager::kLargestHomeFileBytes,
                                                                         &refused);
    if (!bytes) {
        // A reason in refused separates a file that exists but was turned down from the ordinary
        // case of nothing to read, which stays silent.
        if (!refused.isEmpty()) {
            Log::warning(QStringLiteral("pending notifications: cannot read %1: %2").arg(filePath(), refused));
            FileManager::setAsideUnreadable(filePath());
        }
        return {};
    }
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    // No early return is needed here: array() of such a document is empty, so the loop below does
    // not run and the result is an empty list.
    if (!document.isArray()) {
        Log::warning(QStringLiteral("pending notifications: %1 is no list of requests").arg(filePath()));
        FileManager::setAsideUnreadable(filePath());
    }
    std::vector<Entry> entries;
    for (const QJsonValue& value : document.array()) {
        // An element that is no object becomes an empty object here, which fromJson rejects for
        // its missing identifier.
        if (auto entry = fromJson(value.toObject()))
            entries.push_back(std::move(*entry));
        else
            Log::warning(QStringLiteral("pending notifications: an unreadable request was left out"));
    }
    return entries;
}

bool PendingNotificationStore::save(const std::vector<Entry>& entries)
{
    QJsonArray array;
    for (const Entry& entry : entries)
        array.append(toJson(entry));
    FileManager::createPrivateDirectory(FileManager::preferencesDirectory());
    QString error;
    if (FileManager::writeAtomically(filePath(), QJsonDocument(array).toJson(QJsonDocument::Compact), &error))
        return true;
    Log::warning(QStringLiteral("pending notifications: not kept: %1").arg(error));
    return false;
}
