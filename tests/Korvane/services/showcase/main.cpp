// Shows one advertising piece in the window, as the application shows it, so it can be
// looked at on a real X server: ads_showcase banner|interstitial|appopen|consent [--dark].
// It runs in a throw-away home folder, so the consent form is always asked for.
#include "Korvane/services/ADUtil.h"
#include "Korvane/services/AppOpenAdManager.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AdSize.h"
#include "platform/services/BannerView.h"
#include "platform/services/InterstitialAd.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// An empty screen whose background follows the system colour, so that light and dark style can
// both be judged behind the piece shown.
class ShowcaseViewController : public ViewController {
protected:
    void viewDidLoad() override { view()->setBackgroundColor(SystemColor::systemBackground()); }
};

// The banner's size comes from the width of the root view, so the window has to be visible before
// this is called.
void showBanner(ViewController& root)
{
    const AdSize size = AdSize::currentOrientationAnchoredAdaptiveBanner(ADUtil::getViewWidthWithView(root.view()));
    auto* banner = new BannerView(size, root.view());
    // Sits on the bottom edge: in a view 700 high, a banner 60 high starts at y = 640.
    banner->setFrame(QRectF(0, root.view()->frame().height() - size.height, size.width, size.height));
    banner->setAdUnitID(ADUtil::bannerMainAdID());
    banner->setRootViewController(&root);
    // Switched on last, when the unit ID and the presenting controller are already set.
    banner->setAutoloadEnabled(true);
    banner->show();
}

void showInterstitial(ViewController& root)
{
    // The callback keeps a reference to root, which main's window holds until the event loop ends.
    // When no ad is handed over, nothing is presented.
    InterstitialAd::loadWithAdUnitID(ADUtil::interstitialAdID(), ADUtil::createAdRequest(),
                                     [&root](std::shared_ptr<InterstitialAd> ad, std::optional<ServiceError>) {
                                         if (ad)
                                             ad->presentFromRootViewController(&root);
                                     });
}

void showAppOpenAd(ViewController& root)
{
    // Both counters are raised to the launch threshold, since a new home starts without the
    // launches that an app open ad asks for.
    UserDefaults::standardUserDefaults().setInteger(ADUtil::totalLaunchCountKey(), ADUtil::AppOpenAdLaunchCount);
    UserDefaults::standardUserDefaults().setInteger(ADUtil::launchCountKey(), ADUtil::AppOpenAdLaunchCount);
    AppOpenAdManager& manager = AppOpenAdManager::shared();
    manager.loadAd();
    // Loading finishes later, so the main queue is run until the manager holds the ad; only then
    // is there something to show.
    DispatchQueue::main().runUntil([&manager] { return manager.appOpenAd() != nullptr; });
    manager.showAdIfAvailable(&root);
}

} // namespace

int main(int argc, char** argv)
{
    // The home must be in the environment before anything looks up its folder, so it is set even
    // before the application object is made. It is declared first and thus removed last.
    QTemporaryDir home;
    qputenv("KORVANE_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    // Taken from the application and not from argv, as Qt removes the options it handles itself.
    // The program name is skipped, and value(0) is an empty string without arguments, which ends
    // in the usage text.
    const QStringList arguments = app.arguments().mid(1);
    const QString piece = arguments.value(0);
    if (arguments.contains(QStringLiteral("--dark")))
        Window::applyInterfaceStyle(SystemColor::InterfaceStyle::Dark);

    Window window;
    window.setRootViewController(std::make_unique<ShowcaseViewController>());
    window.makeKeyAndVisible();
    // Work queued by showing the window is finished before a piece measures the root view or
    // presents on it.
    DispatchQueue::main().runUntilIdle();
    ViewController& root = *window.rootViewController();
    ADUtil::setup();
    if (piece == QLatin1String("banner")) {
        showBanner(root);
    } else if (piece == QLatin1String("interstitial")) {
        showInterstitial(root);
    } else if (piece == QLatin1String("appopen")) {
        showAppOpenAd(root);
    } else if (piece == QLatin1String("consent")) {
        ADUtil::requestLatestConsentInformationWithViewController(&root);
    } else {
        // Reached for an unknown piece, for none, and when --dark comes first, because the piece
        // is the first argument.
        std::fputs("usage: ads_showcase banner|interstitial|appopen|consent [--dark]\n", stderr);
        return 2;
    }
    return app.exec();
}
