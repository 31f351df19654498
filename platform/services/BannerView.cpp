/*
 * Paints a placeholder once a load has succeeded. The setters for unit, root screen and automatic
 * loading each try the automatic load, so they can be called in any order. A load's result comes
 * back through loadFinished, which repaints before it tells the delegate.
 */
#include "platform/services/BannerView.h"

#include "platform/services/MobileAds.h"
#include "platform/services/TestAdArtwork.h"
#include "platform/ui/ViewController.h"

BannerView::BannerView(AdSize size, QWidget* parent) : View(parent), size_(size)
{
    setFrame(QRectF(0, 0, size.width, size.height));
}

void BannerView::setAdUnitID(const QString& adUnitID)
{
    adUnitID_ = adUnitID;
    autoloadIfReady();
}

void BannerView::setRootViewController(ViewController* rootViewController)
{
    rootViewController_ = rootViewController;
    autoloadIfReady();
}

void BannerView::setAutoloadEnabled(bool enabled)
{
    autoload_ = enabled;
    autoloadIfReady();
}

void BannerView::loadRequest(const AdRequest& request)
{
    // The banner may be destroyed while the load is pending; the QPointer is then null and the
    // result is dropped.
    MobileAds::shared().load(AdFormat::Banner, adUnitID_, request,
                             [self = QPointer<BannerView>(this)](std::optional<ServiceError> error) {
                                 if (self)
                                     self->loadFinished(error);
                             });
}

void BannerView::drawRect(QPainter& painter, const QRectF& /*rect*/)
{
    if (hasAd_)
        TestAdArtwork::drawBanner(painter, bounds());
}

void BannerView::autoloadIfReady()
{
    if (!autoload_ || autoloaded_ || adUnitID_.isEmpty() || !rootViewController_)
        return;
    // Set before the load and not cleared afterwards: a failed automatic load is not repeated, nor
    // does a new unit identifier start another.
    autoloaded_ = true;
    loadRequest(AdRequest{});
}

void BannerView::loadFinished(const std::optional<ServiceError>& error)
{
    hasAd_ = hasAd_ || !error;
    setNeedsDisplay();
    if (!delegate_)
        return;
    if (error)
        delegate_->bannerViewDidFailToReceiveAdWithError(*this, *error);
    else
        delegate_->bannerViewDidReceiveAd(*this);
}
