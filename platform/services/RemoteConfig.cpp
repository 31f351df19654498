/*
 * Values pass through two stages: a fetch parses the JSON source into fetched_, and activate moves
 * that into active_, which lookups consult ahead of defaults_. Only a successful read sets
 * lastFetch_, the time that decides whether a later fetch may skip the source. Completions are
 * queued on the main queue instead of being called in place.
 */
#include "platform/services/RemoteConfig.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/PlatformText.h"

#include <QJsonDocument>
#include <QJsonObject>

RemoteConfig& RemoteConfig::remoteConfig()
{
    static RemoteConfig config;
    return config;
}

QString RemoteConfig::fetchSourcePath()
{
    return FileManager::homeDirectory() + QStringLiteral("/remote-config.json");
}

void RemoteConfig::setDefaultsFromPropertyList(const QString& name)
{
    defaults_ = Bundle::mainBundle().propertyListResource(name).toMap();
}

void RemoteConfig::fetchWithExpirationDuration(double seconds, FetchCompletion completion)
{
    std::optional<FetchError> error;
    FetchOutcome outcome = FetchOutcome::ReadSource;
    if (scriptedFailure_) {
        // The exchange disarms the script, so it fails one fetch only; the inner optional may be
        // empty, and the fetch then fails without an error.
        error = *std::exchange(scriptedFailure_, std::nullopt);
        outcome = FetchOutcome::Failed;
    } else if (lastFetch_ && Date::now().timeIntervalSince(*lastFetch_) < seconds) {
        // With seconds at 60, values 59 seconds old are served again and values 60 seconds old are
        // not. fetched_ is left alone, so after an earlier activation the next one reports no
        // change.
        outcome = FetchOutcome::ServedFromCache;
    } else if ((error = readSource())) {
        outcome = FetchOutcome::Failed;
    }
    fetches_.push_back({seconds, outcome});
    if (!completion)
        return;
    const FetchStatus status = outcome == FetchOutcome::Failed ? FetchStatus::Failure : FetchStatus::Success;
    DispatchQueue::main().async([completion = std::move(completion), status, error] { completion(status, error); });
}

std::optional<RemoteConfig::FetchError> RemoteConfig::readSource()
{
    QString refused;
    const std::optional<QByteArray> bytes = FileManager::readRegularFile(fetchSourcePath(),
                                                                         FileManager::kLargestHomeFileBytes, &refused);
    // No bytes and no refusal text give the offline error. A refusal goes on with an empty array,
    // which is no JSON object, and so ends as unreadable.
    if (!bytes && refused.isEmpty())
        return FetchError{PlatformText::text(PlatformText::Key::NetworkOffline)};
    const QJsonDocument document = QJsonDocument::fromJson(bytes.value_or(QByteArray()));
    if (!document.isObject())
        return FetchError{PlatformText::text(PlatformText::Key::ConfigurationUnreadable)};
    // The new object replaces values still waiting for activation; keys are not merged.
    fetched_ = document.object().toVariantMap();
    lastFetch_ = Date::now();
    return std::nullopt;
}

void RemoteConfig::activate(ActivateCompletion completion)
{
    // Presence counts, not content: a fetched {} is a change and empties active_.
    const bool changed = fetched_.has_value();
    if (changed)
        active_ = *std::exchange(fetched_, std::nullopt);
    if (completion)
        DispatchQueue::main().async([completion = std::move(completion), changed] { completion(changed); });
}

RemoteConfigValue RemoteConfig::configValueForKey(const QString& key) const
{
    if (active_.contains(key))
        return {active_.value(key), RemoteConfigValue::Source::Remote};
    if (defaults_.contains(key))
        return {defaults_.value(key), RemoteConfigValue::Source::Default};
    return {};
}

void RemoteConfig::failNextFetch(std::optional<FetchError> error)
{
    scriptedFailure_.emplace(std::move(error));
}

void RemoteConfig::reset()
{
    *this = RemoteConfig();
}
