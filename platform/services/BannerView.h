#pragma once

#include "platform/services/AdRequest.h"
#include "platform/services/AdSize.h"
#include "platform/services/BannerViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakDelegate.h"

#include <QPointer>

class ViewController;

// A banner of the ads stand-in: empty until an ad has loaded, then the test placeholder.
// Each load asks MobileAds (recorded, finished on the main queue); with automatic loading
// on, the banner loads its first ad by itself once it has a unit identifier and a root
// screen.
class BannerView : public View {
    Q_OBJECT
public:
    explicit BannerView(AdSize size, QWidget* parent = nullptr);

    AdSize adSize() const { return size_; }
    QString adUnitID() const { return adUnitID_; }
    void setAdUnitID(const QString& adUnitID);
    ViewController* rootViewController() const { return rootViewController_; }
    void setRootViewController(ViewController* rootViewController);
    BannerViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(BannerViewDelegate* delegate) { delegate_ = delegate; }
    bool isAutoloadEnabled() const { return autoload_; }
    void setAutoloadEnabled(bool enabled);

    void loadRequest(const AdRequest& request);
    // Whether an ad has arrived (the placeholder is shown); a failed reload keeps it shown.
    bool hasAd() const { return hasAd_; }

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    void autoloadIfReady();
    void loadFinished(const std::optional<ServiceError>& error);

    AdSize size_;
    QString adUnitID_;
    QPointer<ViewController> rootViewController_;
    WeakDelegate<BannerViewDelegate> delegate_;
    bool autoload_ = false;
    bool autoloaded_ = false;
    bool hasAd_ = false;
};
