/*
 * Takes one app-open ad at a time through loading, holding, presenting and discarding. A show
 * request either presents the held ad or tells the delegate there is none and starts a load. The
 * full-screen callbacks drop the used ad and lead back to loadAd through endCycle. Each flag has
 * to be cleared on the failure path as well as on the success path, or the cycle stops for good.
 */
#include "Korvane/services/AppOpenAdManager.h"

#include "Korvane/services/ADUtil.h"
#include "platform/foundation/Log.h"
#include "platform/services/AppOpenAd.h"

#include <QPointer>

AppOpenAdManager& AppOpenAdManager::shared()
{
    static AppOpenAdManager manager;
    return manager;
}

void AppOpenAdManager::loadAd()
{
    // Makes repeated calls harmless, so callers need not check the state first.
    if (isLoadingAd_ || holdsFreshAd())
        return;
    isLoadingAd_ = true;
    Log::debug(QStringLiteral("Start loading app open ad."));
    AppOpenAd::loadWithAdUnitID(
        ADUtil::appOpenAdID(), AdRequest{},
        [self = QPointer<AppOpenAdManager>(this)](std::shared_ptr<AppOpenAd> ad, std::optional<ServiceError> error) {
            if (self)
                self->loadFinished(std::move(ad), error);
        });
}

void AppOpenAdManager::showAdIfAvailable(ViewController* viewController)
{
    if (!ADUtil::shouldShowAppOpenAd())
        return;
    if (isShowingAd_) {
        Log::debug(QStringLiteral("App open ad is already showing."));
        return;
    }
    if (holdsFreshAd()) {
        Log::debug(QStringLiteral("App open ad will be displayed."));
        isShowingAd_ = true;
        appOpenAd_->presentFromRootViewController(viewController);
        return;
    }
    Log::debug(QStringLiteral("App open ad is not ready yet."));
    // The delegate is told at once instead of waiting for the load; the ad that load brings is
    // held for a later request.
    if (delegate_)
        delegate_->appOpenAdFinished(*this);
    loadAd();
}

void AppOpenAdManager::adWillPresentFullScreenContent(FullScreenAd& /*ad*/)
{
    Log::debug(QStringLiteral("App open ad is will be presented."));
}

void AppOpenAdManager::adDidDismissFullScreenContent(FullScreenAd& /*ad*/)
{
    // Must come before endCycle: while a fresh ad is still held, loadAd returns without loading.
    appOpenAd_.reset();
    isShowingAd_ = false;
    Log::debug(QStringLiteral("App open ad was dismissed."));
    endCycle();
}

void AppOpenAdManager::adDidFailToPresentFullScreenContentWithError(FullScreenAd& /*ad*/, const ServiceError& error)
{
    appOpenAd_.reset();
    isShowingAd_ = false;
    Log::warning(QStringLiteral("App open ad failed to present with error: ") + error.localizedDescription
               + QStringLiteral("."));
    endCycle();
}

bool AppOpenAdManager::holdsFreshAd() const
{
    // With the interval of 14400, an ad loaded 14399 seconds ago is fresh and one loaded 14400
    // seconds ago is stale.
    return appOpenAd_ && loadTime_ && Date::now().timeIntervalSince(*loadTime_) < timeoutInterval_;
}

void AppOpenAdManager::loadFinished(std::shared_ptr<AppOpenAd> ad, const std::optional<ServiceError>& error)
{
    // Cleared before the error check, since a failed load would otherwise block every later one.
    isLoadingAd_ = false;
    if (error) {
        appOpenAd_.reset();
        loadTime_.reset();
        Log::warning(QStringLiteral("App open ad failed to load with error: ") + error->localizedDescription
                   + QStringLiteral("."));
        return;
    }
    appOpenAd_ = std::move(ad);
    appOpenAd_->setFullScreenContentDelegate(this);
    loadTime_ = Date::now();
    Log::debug(QStringLiteral("App open ad loaded successfully."));
}

void AppOpenAdManager::endCycle()
{
    if (delegate_)
        delegate_->appOpenAdFinished(*this);
    loadAd();
}
