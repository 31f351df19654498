/*
 * Decides when ads may appear, which unit each placement uses, and what the mediated networks are
 * told about consent. Two launch counters in the user defaults are the shared state:
 * incrementLaunchCount writes them and the interstitial and app-open checks read them, so those
 * answers depend on whether the current launch has been counted yet. Consent runs as a chain of
 * callbacks: update the information, load a form if one is available, present it if the status is
 * Required, then pass on the outcome.
 */
#include "Korvane/services/ADUtil.h"

#include "Korvane/data/settings/SettingsFile.h"
#include "Korvane/data/util/KVNAppUtil.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ConsentForm.h"
#include "platform/services/ConsentInformation.h"
#include "platform/services/MediationPrivacySettings.h"
#include "platform/services/MobileAds.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <cmath>

namespace {

// Test placements of the ads service: the account's publisher number and, per placement,
// the unit for a Japanese interface and the unit for every other language.
const QString kAdUnitPrefix = QStringLiteral("tst-ad-pub-4837261059183746/");

QString adUnitID(const char* japaneseUnit, const char* otherUnit)
{
    // The language is looked up at each call. For the main banner the unit is 2000000001 with a
    // Japanese interface and 1000000001 otherwise.
    return kAdUnitPrefix + QLatin1String(KVNAppUtil::isJapaneseLanguage() ? japaneseUnit : otherUnit);
}

constexpr double kApplicationVolume = 0.1;

qint64 storedCount(const QString& key)
{
    return UserDefaults::standardUserDefaults().integerForKey(key);
}

void incrementStoredCount(const QString& key)
{
    UserDefaults::standardUserDefaults().setInteger(key, storedCount(key) + 1);
}

} // namespace

const QString& ADUtil::totalLaunchCountKey()
{
    // A local static is built on first use and lives until the program ends, so callers may keep
    // the reference.
    static const QString key = QStringLiteral("TotalLaunchCount");
    return key;
}

const QString& ADUtil::launchCountKey()
{
    static const QString key = QStringLiteral("LaunchCount");
    return key;
}

const QString& ADUtil::userConsentNetwork()
{
    static const QString network = QStringLiteral("mediated-network-1");
    return network;
}

const QString& ADUtil::gdprNetwork()
{
    static const QString network = QStringLiteral("mediated-network-2");
    return network;
}

const QString& ADUtil::advertiserTrackingNetwork()
{
    static const QString network = QStringLiteral("mediated-network-3");
    return network;
}

const QString& ADUtil::consentMessageVersion()
{
    static const QString version = QStringLiteral("v1.2.3");
    return version;
}

void ADUtil::setup()
{
    MobileAds& ads = MobileAds::shared();
    ads.setApplicationVolume(kApplicationVolume);
    ads.setApplicationMuted(true);
    // The handler is empty, so nothing here is told when startup completes. Volume and muting are
    // set beforehand.
    ads.startWithCompletionHandler({});
}

bool ADUtil::shouldShowAd()
{
    // The network's flag is set when a caller asks about an ad, so a caller that skips this check
    // also skips the forwarding. Any other status leaves the flag untouched, and the answer is
    // true either way.
    if (ConsentInformation::shared().consentStatus() == ConsentInformation::ConsentStatus::Obtained)
        MediationPrivacySettings::setHasUserConsent(userConsentNetwork(), true);
    return true;
}

AdRequest ADUtil::createAdRequest()
{
    // The list goes into the configuration shared by the whole ads service, not into the returned
    // request.
    MobileAds::shared().requestConfiguration().testDeviceIdentifiers = testDeviceIdentifiers();
    return AdRequest{};
}

QStringList ADUtil::testDeviceIdentifiers()
{
    return {
        QStringLiteral("ef1d8a52cee1d4759c7e0be89c30b628"), QStringLiteral("aa84d87ec4b23cc28bf9928321910dd4"),
        QStringLiteral("769a09140900ec312d2e22801e5deba2"), QStringLiteral("881fd174e5e67c00edba0d38e747c9db"),
        QStringLiteral("c5409c92b76248f4b3de93aa7baf9d0e"),
    };
}

double ADUtil::getViewWidthWithView(const View* view)
{
    return view ? view->frame().width() : 0;
}

QString ADUtil::bannerMainAdID()
{
    return adUnitID("2000000001", "1000000001");
}

QString ADUtil::bannerListAdID()
{
    return adUnitID("2000000002", "1000000002");
}

QString ADUtil::bannerMenuAdID()
{
    return adUnitID("2000000003", "1000000003");
}

QString ADUtil::interstitialAdID()
{
    return adUnitID("2000000004", "1000000004");
}

QString ADUtil::appOpenAdID()
{
    return adUnitID("2000000005", "1000000005");
}

void ADUtil::incrementLaunchCount()
{
    // Both counters rise together, so they drift apart only when something else changes one of
    // them. The checks below take a difference to mean that the first launches are over.
    incrementStoredCount(totalLaunchCountKey());
    incrementStoredCount(launchCountKey());
}

int ADUtil::paramForInterstitialAd()
{
    const qint64 total = storedCount(totalLaunchCountKey());
    // With both counters at 3, the first-launch value applies as long as 3 is below the limit.
    // With a total of 3 and a launch count of 1, the default applies whatever the limit is.
    const bool inFirstLaunches = storedCount(launchCountKey()) == total && total < InterstitialAdLaunchCount;
    return inFirstLaunches ? InterstitialAdParamFirst : InterstitialAdParamDefault;
}

bool ADUtil::shouldShowInterstitialAd()
{
    const auto wholeSeconds = static_cast<qint64>(std::trunc(Date::now().timeIntervalSince1970()));
    // The clock acts as the dice: a divisor of 3 lets through one second in three, and
    // 1700000001.9 is cut to 1700000001, which divides evenly. The divisor must not be zero.
    return wholeSeconds % paramForInterstitialAd() == 0;
}

bool ADUtil::shouldShowAppOpenAd()
{
    const qint64 total = storedCount(totalLaunchCountKey());
    // This is false only while the counters agree and the total is still below the limit; a
    // difference between them is enough to allow the ad.
    return total >= AppOpenAdLaunchCount || storedCount(launchCountKey()) != total;
}

void ADUtil::requestLatestConsentInformationWithViewController(ViewController* viewController)
{
    ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    ConsentInformation::shared().requestConsentInfoUpdateWithParameters(
        parameters, [presenter = QPointer<ViewController>(viewController)](std::optional<ServiceError> error) {
            if (error) {
                Log::warning(QStringLiteral("Error requestConsentInfoUpdate: ") + error->localizedDescription);
                return;
            }
            // The form status is read inside the callback because the update is what refreshes it.
            // An error ends the chain above, so no form is loaded.
            if (ConsentInformation::shared().formStatus() == ConsentInformation::FormStatus::Available)
                loadConsentFormWithViewController(presenter);
        });
}

void ADUtil::loadConsentFormWithViewController(ViewController* viewController)
{
    Log::debug(QStringLiteral("showConsentForm"));
    ConsentForm::loadWithCompletionHandler([presenter = QPointer<ViewController>(viewController)](
                                               std::shared_ptr<ConsentForm> form, std::optional<ServiceError> error) {
        if (error) {
            Log::warning(QStringLiteral("Error loading form: ") + error->localizedDescription);
            return;
        }
        // A form can be available even when no answer is needed, so a loaded form is dropped
        // unless the status is Required.
        if (ConsentInformation::shared().consentStatus() != ConsentInformation::ConsentStatus::Required)
            return;
        // Only the status after the form counts. An answer its file refused holds for the
        // session, and the user is told as of any setting that could not be saved.
        form->presentFromViewController(presenter, [](std::optional<ServiceError> error) {
            // Only errors carrying a system error number are shown to the user. Others pass
            // silently, and in both cases the status check below still runs.
            if (error && error->systemErrno != 0)
                SettingsFile::tellRefused(error->systemErrno, error->localizedDescription);
            if (ConsentInformation::shared().consentStatus() == ConsentInformation::ConsentStatus::Obtained)
                MediationPrivacySettings::setGDPRStatus(gdprNetwork(), true, consentMessageVersion());
        });
    });
}
