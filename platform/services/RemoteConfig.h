#pragma once

#include "platform/foundation/Date.h"
#include "platform/services/RemoteConfigValue.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

// The remote-configuration stand-in. Defaults come from a property list of the bundle; a
// fetch reads fetchSourcePath(), a JSON object of keys and values, instead of a server,
// and nothing leaves the machine. Without that file a fetch fails as it would without a
// network connection. Fetched values take effect only once activated. Every fetch is
// recorded. Main thread only; completions arrive on the main queue.
class RemoteConfig {
public:
    enum class FetchStatus { Success, Failure };
    struct FetchError {
        QString localizedDescription;
    };
    using FetchCompletion = std::function<void(FetchStatus, const std::optional<FetchError>&)>;
    using ActivateCompletion = std::function<void(bool changed)>;

    // What a fetch did.
    enum class FetchOutcome { ReadSource, ServedFromCache, Failed };
    struct FetchRecord {
        double expirationDuration;
        FetchOutcome outcome;
    };

    static RemoteConfig& remoteConfig();

    // $KORVANE_HOME/remote-config.json
    static QString fetchSourcePath();

    void setDefaultsFromPropertyList(const QString& name);
    // Values fetched less than `seconds` ago (by the clock behind Date::now) are served
    // again without reading the source; a failed fetch changes nothing.
    void fetchWithExpirationDuration(double seconds, FetchCompletion completion);
    // Makes the last fetched values the active ones; `changed` tells whether there were any.
    void activate(ActivateCompletion completion = {});
    // The active fetched value, else the default, else an empty static value.
    RemoteConfigValue configValueForKey(const QString& key) const;

    // Tests: every fetch so far, oldest first.
    const std::vector<FetchRecord>& fetches() const { return fetches_; }
    // Tests: the next fetch fails, with this error or with none.
    void failNextFetch(std::optional<FetchError> error);
    // Tests: back to the state of a first start (no defaults, nothing fetched or recorded).
    void reset();

private:
    RemoteConfig() = default;
    std::optional<FetchError> readSource();

    QVariantMap defaults_;
    QVariantMap active_;
    std::optional<QVariantMap> fetched_;
    std::optional<Date> lastFetch_;
    std::optional<std::optional<FetchError>> scriptedFailure_;
    std::vector<FetchRecord> fetches_;
};
