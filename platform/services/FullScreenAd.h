#pragma once

#include "platform/services/AdFormat.h"
#include "platform/services/AdRequest.h"
#include "platform/services/FullScreenContentDelegate.h"
#include "platform/services/MobileAds.h"
#include "platform/ui/WeakDelegate.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ViewController;

// A loaded interstitial or app-open ad. It shows once, as a screen over the whole window
// with a close button: a second present, a present without a window to show in or a
// scripted failure is reported through the delegate's failure callback and shows nothing.
// The callbacks run on the main thread inside presentFromRootViewController (will present,
// failed to present) and when the closed ad has left the screen (did dismiss).
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    // Only a load makes an ad, always owned by a shared pointer (the ad keeps itself alive
    // through its callbacks).
    class Loaded {
        friend class FullScreenAd;
        Loaded() = default;
    };

    FullScreenAd(Loaded, AdFormat format, QString adUnitID);
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdFormat format() const { return format_; }
    QString adUnitID() const { return adUnitID_; }
    FullScreenContentDelegate* fullScreenContentDelegate() const { return delegate_.get(); }
    void setFullScreenContentDelegate(FullScreenContentDelegate* delegate) { delegate_ = delegate; }

    void presentFromRootViewController(ViewController* rootViewController);

protected:
    // Loads an ad of type Ad (constructed from Loaded and its unit identifier) and hands it, or the
    // error, to the completion on the main queue.
    template <class Ad>
    static void load(AdFormat format, const QString& adUnitID, const AdRequest& request,
                     std::function<void(std::shared_ptr<Ad>, std::optional<ServiceError>)> completion)
    {
        MobileAds::shared().load(format, adUnitID, request,
                                 [adUnitID, completion = std::move(completion)](std::optional<ServiceError> error) {
                                     if (error)
                                         completion(nullptr, error);
                                     else
                                         completion(std::make_shared<Ad>(Loaded{}, adUnitID), std::nullopt);
                                 });
    }

private:
    void failToPresent(const ServiceError& error);
    void didDismiss();

    AdFormat format_;
    QString adUnitID_;
    WeakDelegate<FullScreenContentDelegate> delegate_;
    bool presented_ = false;
};
