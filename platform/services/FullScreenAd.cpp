/*
 * Takes a loaded ad through its single presentation: the checks report a refusal to the delegate,
 * otherwise the delegate is told, the ad screen goes up, and its closing ends in didDismiss. The
 * ad has to be owned by a shared_ptr, since presenting calls shared_from_this.
 */
#include "platform/services/FullScreenAd.h"

#include "platform/services/FullScreenAdViewController.h"
#include "platform/ui/ViewController.h"

FullScreenAd::FullScreenAd(Loaded, AdFormat format, QString adUnitID) : format_(format), adUnitID_(std::move(adUnitID))
{
}

void FullScreenAd::presentFromRootViewController(ViewController* rootViewController)
{
    // A delegate may drop its last hold on the ad inside a callback.
    const std::shared_ptr<FullScreenAd> keepAlive = shared_from_this();
    if (presented_) {
        failToPresent({QStringLiteral("The ad has already been presented.")});
        return;
    }
    if (!rootViewController || !rootViewController->window()) {
        failToPresent({QStringLiteral("There is no window to present the ad in.")});
        return;
    }
    if (const std::optional<ServiceError> scripted = MobileAds::shared().beginPresentation(format_, adUnitID_)) {
        failToPresent(*scripted);
        return;
    }
    // Set only after the checks, so a refused attempt can be repeated, and before the delegate is
    // told, so presenting again from inside that callback is refused.
    presented_ = true;
    if (delegate_)
        delegate_->adWillPresentFullScreenContent(*this);
    auto screen = std::make_unique<FullScreenAdViewController>(format_, adUnitID_);
    // The captured pointer keeps the ad alive until the dismissal has finished, even if the
    // application has let go of it meanwhile.
    screen->setCloseHandler([keepAlive](ViewController& shown) {
        shown.dismissViewControllerAnimated(true, [keepAlive] { keepAlive->didDismiss(); });
    });
    rootViewController->presentViewController(std::move(screen), true);
}

void FullScreenAd::failToPresent(const ServiceError& error)
{
    if (delegate_)
        delegate_->adDidFailToPresentFullScreenContentWithError(*this, error);
}

void FullScreenAd::didDismiss()
{
    if (delegate_)
        delegate_->adDidDismissFullScreenContent(*this);
}
