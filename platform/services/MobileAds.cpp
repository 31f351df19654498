#include "platform/services/MobileAds.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"

#include <QRegularExpression>

#include <algorithm>

MobileAds& MobileAds::shared()
{
    static MobileAds service;
    return service;
}

void MobileAds::startWithCompletionHandler(StartCompletion completion)
{
    ++starts_;
    DispatchQueue::main().async([completion = std::move(completion)] {
        if (completion)
            completion();
    });
}

bool MobileAds::isValidAdUnitID(const QString& adUnitID)
{
    static const QRegularExpression form(QStringLiteral("^tst-ad-pub-[0-9]{16}/[0-9]{10}$"));
    return form.match(adUnitID).hasMatch();
}

void MobileAds::load(AdFormat format, const QString& adUnitID, const AdRequest& /*request*/, LoadCompletion completion)
{
    loads_.push_back({format, adUnitID, configuration_.testDeviceIdentifiers});
    std::optional<ServiceError> error = takeLoadFailure(format);
    if (!error && !isValidAdUnitID(adUnitID))
        error = ServiceError{QStringLiteral("Invalid ad unit identifier: \"%1\"").arg(adUnitID)};
    DispatchQueue::main().async([completion = std::move(completion), error] { completion(error); });
}

std::optional<ServiceError> MobileAds::beginPresentation(AdFormat format, const QString& adUnitID)
{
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

void MobileAds::reset()
{
    *this = MobileAds();
}

std::optional<ServiceError> MobileAds::takeLoadFailure(AdFormat format)
{
    const auto scripted = std::find_if(loadFailures_.begin(), loadFailures_.end(),
                                       [format](const auto& failure) { return failure.first == format; });
    if (scripted == loadFailures_.end())
        return std::nullopt;
    ServiceError error{scripted->second};
    loadFailures_.erase(scripted);
    return error;
}
