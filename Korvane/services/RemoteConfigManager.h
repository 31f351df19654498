#pragma once

#include <QString>

#include <memory>

class RemoteConfig;

// Keeps the remote configuration current: bundle defaults ("RemoteConfigDefaults"), a fetch
// when made and on every fetchConfig (the application calls it on each return to the
// foreground), activation of what a fetch brought. A failed fetch leaves the values in force.
class RemoteConfigManager {
public:
    static inline const QString willNotSpendKey = QStringLiteral("will_not_spend");
    static constexpr double kExpirationDuration = 3600;

    // Made on first use; setShared replaces it (nullptr: made anew on the next use).
    static RemoteConfigManager& shared();
    static void setShared(std::unique_ptr<RemoteConfigManager> manager);

    // Sets the defaults and starts the first fetch.
    RemoteConfigManager();
    virtual ~RemoteConfigManager() = default;
    RemoteConfigManager(const RemoteConfigManager&) = delete;
    RemoteConfigManager& operator=(const RemoteConfigManager&) = delete;

    // Fetches (values less than an hour old are served from the cache) and activates what
    // came; the outcome is written to the log.
    virtual void fetchConfig();

    // "will_not_spend" as a Boolean: the fetched value once activated, else the default.
    bool willNotSpend() const;
    RemoteConfig& remoteConfig() const { return remoteConfig_; }

private:
    void fetch();
    RemoteConfig& remoteConfig_;
};
