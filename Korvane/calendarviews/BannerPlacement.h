#pragma once

#include "platform/services/AdSize.h"

#include <QString>

#include <memory>

class BannerView;
class BannerViewDelegate;
class View;
class ViewController;

// Puts a banner of an adaptive size at the top centre of the container at a screen's foot
// (kept centred when the container's width changes) and lets it load its ads by itself.
class BannerPlacement {
public:
    static std::unique_ptr<BannerView> placeInContainer(View& container, const AdSize& size, ViewController& root,
                                                        const QString& adUnitID, BannerViewDelegate* delegate);
};
