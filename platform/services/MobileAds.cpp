/*
 * Plays an ads service in memory: it records loads and presentations and decides their outcome
 * from scripted failures. A load settles its outcome at once but reports it later through the main
 * queue, while a presentation answers directly. Each scripted failure is used up by the call it
 * fails.
 */
#include "platform/services/MobileAds.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"

#include <algorithm>

MobileAds& MobileAds::shared()
{
    static MobileAds service;
    return service;
}

void MobileAds::startWithCompletionHandler(StartCompletion completion)
{
    // The count rises at once, before the completion runs.
    ++starts_;
    DispatchQueue::main().async([completion = std::move(completion)] {
        if (completion)
            completion();
    });
}

namespace {
bool isAsciiDigits(QStringView text)
{
    // QChar::isDigit() would also accept digits of other scripts.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}
}

// "tst-ad-pub-", 16 digits, "/", 10 digits. Read by hand: a regular expression's first use
// compiles it, half a millisecond of the start that shows the first banner.
bool MobileAds::isValidAdUnitID(const QString& adUnitID)
{
    const QLatin1String prefix("tst-ad-pub-");
    constexpr qsizetype kPublisherDigits = 16;
    constexpr qsizetype kUnitDigits = 10;
    const QStringView id(adUnitID);
    // The slash sits at 11 + 16 = 27, and the whole identifier is 27 + 1 + 10 = 38 long. The
    // length is tested first, which keeps the index and slices below in range.
    const qsizetype slash = prefix.size() + kPublisherDigits;
    return id.size() == slash + 1 + kUnitDigits && id.startsWith(prefix) && id[slash] == u'/'
        && isAsciiDigits(id.mid(prefix.size(), kPublisherDigits)) && isAsciiDigits(id.mid(slash + 1));
}

void MobileAds::load(AdFormat format, const QString& adUnitID, const AdRequest& /*request*/, LoadCompletion completion)
{
    // Recorded before the outcome is known, so failed loads are listed too.
    loads_.push_back({format, adUnitID, configuration_.testDeviceIdentifiers});
    // A scripted failure goes before the identifier check and is used up even if the identifier is
    // invalid.
    std::optional<ServiceError> error = takeLoadFailure(format);
    if (!error && !isValidAdUnitID(adUnitID))
        error = ServiceError{QStringLiteral("Invalid ad unit identifier: \"%1\"").arg(adUnitID)};
    DispatchQueue::main().async([completion = std::move(completion), error] { completion(error); });
}

std::optional<ServiceError> MobileAds::beginPresentation(AdFormat format, const QString& adUnitID)
{
    // The format plays no part here, and a failed presentation is not recorded.
    if (!presentationFailures_.empty()) {
        ServiceError error{presentationFailures_.front()};
        presentationFailures_.pop_front();
        return error;
    }
    presentations_.push_back({format, adUnitID});
    return std::nullopt;
}

void MobileAds::scriptLoadFailure(AdFormat format, const QString& description)
{
    loadFailures_.emplace_back(format, description);
}

void MobileAds::scriptPresentationFailure(const QString& description)
{
    presentationFailures_.push_back(description);
}

// Assigning a fresh service restores the defaults, volume 1 included, while references from
// shared() stay valid. Completions already queued still run.
void MobileAds::reset()
{
    *this = MobileAds();
}

std::optional<ServiceError> MobileAds::takeLoadFailure(AdFormat format)
{
    // Takes the oldest failure of this format and leaves the others in order.
    const auto scripted = std::find_if(loadFailures_.begin(), loadFailures_.end(),
                                       [format](const auto& failure) { return failure.first == format; });
    if (scripted == loadFailures_.end())
        return std::nullopt;
    // Copied before the erase, which invalidates the iterator.
    ServiceError error{scripted->second};
    loadFailures_.erase(scripted);
    return error;
}
