/*
 * Wraps the shared remote configuration in a replaceable manager. Construction sets the defaults
 * and starts a fetch; a successful fetch is activated in reportFetch, and readers such as
 * willNotSpend take whatever is in force at that moment.
 */
#include "Korvane/services/RemoteConfigManager.h"

#include "platform/foundation/Log.h"
#include "platform/services/RemoteConfig.h"

namespace {
std::unique_ptr<RemoteConfigManager>& sharedManager()
{
    static std::unique_ptr<RemoteConfigManager> manager;
    return manager;
}

void reportFetch(RemoteConfig& config, RemoteConfig::FetchStatus status,
                 const std::optional<RemoteConfig::FetchError>& error)
{
    if (status == RemoteConfig::FetchStatus::Success) {
        Log::debug(QStringLiteral("Config fetched!"));
        // Fetched values take effect only through this call.
        config.activate();
        return;
    }
    Log::warning(QStringLiteral("Config not fetched"));
    Log::warning(QStringLiteral("Error: ")
               + (error ? error->localizedDescription : QStringLiteral("No error available.")));
}
} // namespace

RemoteConfigManager& RemoteConfigManager::shared()
{
    if (!sharedManager())
        sharedManager() = std::make_unique<RemoteConfigManager>();
    return *sharedManager();
}

void RemoteConfigManager::setShared(std::unique_ptr<RemoteConfigManager> manager)
{
    sharedManager() = std::move(manager);
}

RemoteConfigManager::RemoteConfigManager() : remoteConfig_(RemoteConfig::remoteConfig())
{
    // Set before the fetch, so that willNotSpend has a default to read while the first fetch is
    // still running.
    remoteConfig_.setDefaultsFromPropertyList(QStringLiteral("RemoteConfigDefaults"));
    fetch();
}

void RemoteConfigManager::fetchConfig()
{
    fetch();
}

void RemoteConfigManager::fetch()
{
    // The callback captures the configuration and not the manager, because setShared may destroy
    // the manager before the fetch ends.
    RemoteConfig* config = &remoteConfig_;
    remoteConfig_.fetchWithExpirationDuration(
        kExpirationDuration,
        [config](RemoteConfig::FetchStatus status, const std::optional<RemoteConfig::FetchError>& error) {
            reportFetch(*config, status, error);
        });
}

bool RemoteConfigManager::willNotSpend() const
{
    return remoteConfig_.configValueForKey(willNotSpendKey).boolValue();
}
