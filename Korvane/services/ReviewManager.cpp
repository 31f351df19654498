/*
 * Weighs the stored answers in a fixed order: closed build, launch count, then rating date. The
 * first check that fails decides, and only the closed-build check writes anything.
 */
#include "Korvane/services/ReviewManager.h"

#include "Korvane/services/ADUtil.h"
#include "Korvane/services/BundleVersion.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UserDefaults.h"

const QString& ReviewManager::reviewViewShownVersionKey()
{
    static const QString key = QStringLiteral("ReviewViewShownVersion");
    return key;
}

const QString& ReviewManager::lastReviewDateKey()
{
    static const QString key = QStringLiteral("LastReviewVDate");
    return key;
}

ReviewManager& ReviewManager::shared()
{
    static ReviewManager manager;
    return manager;
}

bool ReviewManager::shouldRequestReview(qint64 minimumLaunchCount, qint64 minimumInterval) const
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    if (defaults.stringForKey(reviewViewShownVersionKey()) == BundleVersion::build()) {
        // Launches made on a build whose banner was closed therefore do not count towards the
        // minimum after an update.
        defaults.setInteger(ADUtil::launchCountKey(), 0);
        return false;
    }
    if (defaults.integerForKey(ADUtil::launchCountKey()) < minimumLaunchCount)
        return false;
    const auto lastReview = defaults.dateForKey(lastReviewDateKey());
    if (!lastReview)
        return true;
    // The cast drops the fraction: with a minimumInterval of 100, 100.9 seconds become 100 and the
    // answer is no; 101 gives yes.
    const auto wholeSeconds = static_cast<qint64>(Date::now().timeIntervalSince(*lastReview));
    return wholeSeconds > minimumInterval;
}
