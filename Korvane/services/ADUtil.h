#pragma once

#include "platform/services/AdRequest.h"

#include <QString>
#include <QStringList>

class View;
class ViewController;

// The advertising decisions every ad site shares, as class-level operations: the ads
// service's set-up, the ad test, the ad unit identifiers (chosen anew at each use by the
// interface language), the request, the banner width, the launch counters with the
// interstitial and app-open frequency rules, and the consent flow. Main thread only.
class ADUtil {
public:
    // Divisor of the interstitial rule normally, and during the first launches.
    static constexpr int InterstitialAdParamDefault = 4;
    static constexpr int InterstitialAdParamFirst = 8;
    // Launches that end the first-launch phase of the interstitial rule.
    static constexpr int InterstitialAdLaunchCount = 15;
    // Launches from which app-open ads are shown.
    static constexpr int AppOpenAdLaunchCount = 15;

    // User defaults: launches since installation (never reset), and since the last reset
    // by the review decision.
    static const QString& totalLaunchCountKey();
    static const QString& launchCountKey();

    // The mediated networks by the privacy setting each is told: the user's consent flag
    // (from the ad test), the GDPR status (from the consent form) and advertiser tracking
    // (from the launch sequence).
    static const QString& userConsentNetwork();
    static const QString& gdprNetwork();
    static const QString& advertiserTrackingNetwork();
    // Sent with the GDPR status after the form.
    static const QString& consentMessageVersion();

    // Starts the ads service, quiet (volume 0.1, muted). Once per launch, before the first
    // app-open load.
    static void setup();
    // Ads are always eligible; with consent obtained, the user-consent network is told
    // again on every call.
    static bool shouldShowAd();
    // A plain request; sets the test-device list on the service's shared configuration.
    static AdRequest createAdRequest();
    static QStringList testDeviceIdentifiers();
    // The width an adaptive banner may take in the view: its frame width (a desktop window
    // has no safe-area insets to take off).
    static double getViewWidthWithView(const View* view);

    static QString bannerMainAdID();
    static QString bannerListAdID();
    static QString bannerMenuAdID();
    static QString interstitialAdID();
    static QString appOpenAdID();

    // Both counters grow by one; once per launch.
    static void incrementLaunchCount();
    static int paramForInterstitialAd();
    // Whether now, in whole seconds since 1970, is divisible by the divisor.
    static bool shouldShowInterstitialAd();
    static bool shouldShowAppOpenAd();

    // The consent flow: asks for the latest consent information, then loads the form and
    // presents it from the screen while consent is required. Errors go to the log only.
    static void requestLatestConsentInformationWithViewController(ViewController* viewController);
    static void loadConsentFormWithViewController(ViewController* viewController);
};
