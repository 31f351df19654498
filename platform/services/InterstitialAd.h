#pragma once

#include "platform/services/FullScreenAd.h"

// A full-screen ad shown at a natural break of the application.
class InterstitialAd : public FullScreenAd {
public:
    using LoadCompletion = std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<ServiceError> error)>;

    InterstitialAd(Loaded loaded, QString adUnitID) : FullScreenAd(loaded, AdFormat::Interstitial, std::move(adUnitID))
    {
    }

    // The completion runs on the main queue with the ad or the error.
    static void loadWithAdUnitID(const QString& adUnitID, const AdRequest& request, LoadCompletion completion)
    {
        load<InterstitialAd>(AdFormat::Interstitial, adUnitID, request, std::move(completion));
    }
};
