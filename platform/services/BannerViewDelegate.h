#pragma once

#include "platform/services/ServiceError.h"

class BannerView;

// Told when a banner's load ends.
class BannerViewDelegate {
public:
    virtual ~BannerViewDelegate() = default;

    virtual void bannerViewDidReceiveAd(BannerView& /*banner*/) {}
    virtual void bannerViewDidFailToReceiveAdWithError(BannerView& /*banner*/, const ServiceError& /*error*/) {}
};
