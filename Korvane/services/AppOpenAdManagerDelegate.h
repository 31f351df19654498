#pragma once

class AppOpenAdManager;

// Told when an app-open ad cycle ends: the ad was dismissed or failed to present, or a
// show request found no fresh ad.
class AppOpenAdManagerDelegate {
public:
    virtual ~AppOpenAdManagerDelegate() = default;

    virtual void appOpenAdFinished(AppOpenAdManager& manager) = 0;
};
