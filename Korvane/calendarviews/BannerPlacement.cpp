/*
 * Creates and configures a banner whose returned pointer owns it: dropping that pointer removes
 * the banner from its container.
 */
#include "Korvane/calendarviews/BannerPlacement.h"

#include "platform/services/BannerView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

std::unique_ptr<BannerView> BannerPlacement::placeInContainer(View& container, const AdSize& size, ViewController& root,
                                                              const QString& adUnitID, BannerViewDelegate* delegate)
{
    auto banner = std::make_unique<BannerView>(size, &container);
    banner->setRootViewController(&root);
    banner->setDelegate(delegate);
    banner->setAdUnitID(adUnitID);
    // A 320-wide banner in a 400-wide container starts at x = 40.
    banner->setFrame(QRectF((container.bounds().width() - size.width) / 2, 0, size.width, size.height));
    banner->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    banner->show();
    // Comes last, so the delegate and unit ID are set before loading starts.
    banner->setAutoloadEnabled(true);
    return banner;
}
