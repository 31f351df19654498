#pragma once

#include "platform/services/FullScreenAd.h"

// A full-screen ad shown when the application comes to the foreground.
class AppOpenAd : public FullScreenAd {
public:
    using LoadCompletion = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<ServiceError> error)>;

    AppOpenAd(Loaded loaded, QString adUnitID) : FullScreenAd(loaded, AdFormat::AppOpen, std::move(adUnitID)) {}

    // The completion runs on the main queue with the ad or the error.
    static void loadWithAdUnitID(const QString& adUnitID, const AdRequest& request, LoadCompletion completion)
    {
        load<AppOpenAd>(AdFormat::AppOpen, adUnitID, request, std::move(completion));
    }
};
