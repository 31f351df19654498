#pragma once

#include "platform/services/AdFormat.h"
#include "platform/services/AdRequest.h"
#include "platform/services/ServiceError.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The ads service stand-in. It serves test placeholders only: nothing is requested from
// or sent to any network. Every call is recorded; loads finish on the main queue, never
// inside the call, and tests script failures of loads and presentations.
//
// Ad unit identifiers have the service's form: the account prefix "tst-ad-pub-", the
// publisher's 16 digits, "/" and the unit's 10 digits (38 characters). A load with any
// other identifier fails.
class MobileAds {
public:
    struct RequestConfiguration {
        QStringList testDeviceIdentifiers;
    };
    struct LoadRecord {
        AdFormat format;
        QString adUnitID;
        // The shared configuration's test devices when the load was asked for.
        QStringList testDeviceIdentifiers;
    };
    struct PresentationRecord {
        AdFormat format;
        QString adUnitID;
    };
    using StartCompletion = std::function<void()>;
    using LoadCompletion = std::function<void(std::optional<ServiceError> error)>;

    static MobileAds& shared();

    double applicationVolume() const { return volume_; }
    void setApplicationVolume(double volume) { volume_ = volume; }
    bool applicationMuted() const { return muted_; }
    void setApplicationMuted(bool muted) { muted_ = muted; }
    // Starts the service; the completion runs on the main queue.
    void startWithCompletionHandler(StartCompletion completion);
    int startCount() const { return starts_; }
    RequestConfiguration& requestConfiguration() { return configuration_; }

    static bool isValidAdUnitID(const QString& adUnitID);

    // What the ad objects call: records the load and finishes it on the main queue.
    void load(AdFormat format, const QString& adUnitID, const AdRequest& request, LoadCompletion completion);
    // What a full-screen ad calls when it goes on screen; a scripted failure comes back
    // instead, and the ad does not show.
    std::optional<ServiceError> beginPresentation(AdFormat format, const QString& adUnitID);

    // Tests: the next load of the format fails with the description (one failure per call,
    // used in order); the next presentation of any full-screen ad fails likewise.
    void scriptLoadFailure(AdFormat format, const QString& description);
    void scriptPresentationFailure(const QString& description);
    const std::vector<LoadRecord>& loads() const { return loads_; }
    const std::vector<PresentationRecord>& presentations() const { return presentations_; }
    // Back to a service never started, nothing recorded or scripted.
    void reset();

private:
    MobileAds() = default;
    std::optional<ServiceError> takeLoadFailure(AdFormat format);

    double volume_ = 1;
    bool muted_ = false;
    int starts_ = 0;
    RequestConfiguration configuration_;
    std::vector<LoadRecord> loads_;
    std::vector<PresentationRecord> presentations_;
    std::deque<std::pair<AdFormat, QString>> loadFailures_;
    std::deque<QString> presentationFailures_;
};
