#pragma once

#include "platform/services/ServiceError.h"

class FullScreenAd;

// Told what becomes of a full-screen ad once it is asked to present.
class FullScreenContentDelegate {
public:
    virtual ~FullScreenContentDelegate() = default;

    virtual void adWillPresentFullScreenContent(FullScreenAd& /*ad*/) {}
    virtual void adDidDismissFullScreenContent(FullScreenAd& /*ad*/) {}
    virtual void adDidFailToPresentFullScreenContentWithError(FullScreenAd& /*ad*/, const ServiceError& /*error*/) {}
};
