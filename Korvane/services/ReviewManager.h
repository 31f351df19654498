#pragma once

#include <QString>
#include <QtGlobal>

// Whether to ask the user for a review now. It keeps nothing of its own: the answer comes
// from the launch counter and two user defaults written by the review banner, the build
// at which the banner was closed and when the user last chose to rate. Main thread only.
class ReviewManager {
public:
    // The review banner's answers: the build at its closing, and the moment of rating.
    static const QString& reviewViewShownVersionKey();
    static const QString& lastReviewDateKey();

    static ReviewManager& shared();

    // No while the banner has been closed for the running build (which also sets the
    // launch counter back to 0, every time), no under minimumLaunchCount launches, yes
    // without a rating date, else yes once more than minimumInterval whole seconds have
    // passed since it.
    bool shouldRequestReview(qint64 minimumLaunchCount, qint64 minimumInterval) const;

private:
    ReviewManager() = default;
};
