#pragma once

#include "Korvane/services/AppOpenAdManagerDelegate.h"
#include "platform/foundation/Date.h"
#include "platform/services/FullScreenContentDelegate.h"
#include "platform/ui/WeakDelegate.h"

#include <QObject>

#include <memory>
#include <optional>

class AppOpenAd;
class ViewController;

// Loads, keeps and presents the app-open ad. The cycle: empty -> loading -> holding a
// fresh ad -> showing -> empty again after a dismissal or a failure to present, each of
// which starts the next load at once. A held ad is stale timeoutInterval seconds after it
// was loaded; a show request replaces a stale ad by a new load instead of showing it.
// Main thread only; isLoadingAd and isShowingAd are the only guards against overlapping
// loads and a second presentation.
class AppOpenAdManager : public QObject, public FullScreenContentDelegate {
    Q_OBJECT
public:
    // The application's manager, created on first use. Tests make their own.
    static AppOpenAdManager& shared();

    double timeoutInterval() const { return timeoutInterval_; }
    AppOpenAd* appOpenAd() const { return appOpenAd_.get(); }
    AppOpenAdManagerDelegate* appOpenAdManagerDelegate() const { return delegate_.get(); }
    void setAppOpenAdManagerDelegate(AppOpenAdManagerDelegate* delegate) { delegate_ = delegate; }
    bool isLoadingAd() const { return isLoadingAd_; }
    bool isShowingAd() const { return isShowingAd_; }
    std::optional<Date> loadTime() const { return loadTime_; }

    virtual void loadAd();
    virtual void showAdIfAvailable(ViewController* viewController);

    void adWillPresentFullScreenContent(FullScreenAd& ad) override;
    void adDidDismissFullScreenContent(FullScreenAd& ad) override;
    void adDidFailToPresentFullScreenContentWithError(FullScreenAd& ad, const ServiceError& error) override;

private:
    bool holdsFreshAd() const;
    void loadFinished(std::shared_ptr<AppOpenAd> ad, const std::optional<ServiceError>& error);
    // After a dismissal or a failure to present: the ad is gone, the delegate told, the next load started.
    void endCycle();

    double timeoutInterval_ = 14400;
    std::shared_ptr<AppOpenAd> appOpenAd_;
    WeakDelegate<AppOpenAdManagerDelegate> delegate_;
    bool isLoadingAd_ = false;
    bool isShowingAd_ = false;
    std::optional<Date> loadTime_;
};
