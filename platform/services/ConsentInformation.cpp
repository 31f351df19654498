/*
 * Keeps the consent state as one JSON object, cached in memory and backed by a file. Queries
 * decode the cached object through the name tables; updates and answers change a copy and hand it
 * to keep, which replaces the cache and then writes the file. Scripted errors wait in queues and
 * are used up one per call, oldest first.
 */
#include "platform/services/ConsentInformation.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <utility>

namespace {

const QString kConsentStatusKey = QStringLiteral("consentStatus");
const QString kFormStatusKey = QStringLiteral("formStatus");
const QString kConsentedKey = QStringLiteral("consented");

using ConsentStatus = ConsentInformation::ConsentStatus;
using FormStatus = ConsentInformation::FormStatus;

// These names are what the file holds: renaming one makes files already written read as unknown.
// Unknown has to stay the first entry, because valueOf falls back to it.
constexpr std::array kConsentStatusNames{
    std::pair{ConsentStatus::Unknown, "unknown"},
    std::pair{ConsentStatus::Required, "required"},
    std::pair{ConsentStatus::NotRequired, "notRequired"},
    std::pair{ConsentStatus::Obtained, "obtained"},
};
constexpr std::array kFormStatusNames{
    std::pair{FormStatus::Unknown, "unknown"},
    std::pair{FormStatus::Available, "available"},
    std::pair{FormStatus::Unavailable, "unavailable"},
};

// A status without an entry gives an empty string, which reads back as unknown, so a new enum
// value needs its entry in the table.
template <class Status, std::size_t N>
QString nameOf(const std::array<std::pair<Status, const char*>, N>& names, Status status)
{
    for (const auto& [value, name] : names) {
        if (value == status)
            return QString::fromLatin1(name);
    }
    return {};
}

// An unknown name (a damaged file) reads as the first entry, "unknown".
template <class Status, std::size_t N>
Status valueOf(const std::array<std::pair<Status, const char*>, N>& names, const QString& name)
{
    for (const auto& [value, known] : names) {
        if (name == QLatin1String(known))
            return value;
    }
    return names.front().first;
}

// An unreadable file is set aside before the next answer replaces it.
QJsonObject readKept(const QString& path)
{
    QString refused;
    const std::optional<QByteArray> bytes = FileManager::readRegularFile(path, FileManager::kLargestHomeFileBytes,
                                                                         &refused);
    // Without bytes, only a stated reason counts as a failure; an empty one simply means nothing
    // is kept, with no warning and no file set aside.
    if (!bytes) {
        if (!refused.isEmpty()) {
            Log::warning(QStringLiteral("consent information: cannot read %1: %2").arg(path, refused));
            FileManager::setAsideUnreadable(path);
        }
        return {};
    }
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    // Broken JSON gives a null document and a top-level array is no object either; for both,
    // object() below returns an empty object, so every status reads as unknown.
    if (!document.isObject()) {
        Log::warning(QStringLiteral("consent information: %1 holds no object").arg(path));
        FileManager::setAsideUnreadable(path);
    }
    return document.object();
}

} // namespace

ConsentInformation& ConsentInformation::shared()
{
    static ConsentInformation information;
    return information;
}

QString ConsentInformation::storageFilePath()
{
    return FileManager::preferencesDirectory() + QStringLiteral("/consent-information.json");
}

const QJsonObject& ConsentInformation::kept() const
{
    const QString path = storageFilePath();
    // The cache is tied to its path, so a changed home folder is read afresh. The returned
    // reference points into kept_ and does not outlast a keep, a reset or a change of path;
    // callers that modify the object copy it first.
    if (!kept_ || kept_->path != path)
        kept_ = Kept{path, readKept(path)};
    return kept_->object;
}

// Known for the session first, so a file that refuses it never asks the user again.
std::optional<ServiceError> ConsentInformation::keep(const QJsonObject& object)
{
    kept_ = Kept{storageFilePath(), object};
    ServiceError notKept;
    if (FileManager::writeAtomically(kept_->path, QJsonDocument(object).toJson(QJsonDocument::Indented),
                                     &notKept.localizedDescription, &notKept.systemErrno))
        return std::nullopt;
    Log::warning(QStringLiteral("consent information: not kept: %1").arg(notKept.localizedDescription));
    return notKept;
}

ConsentInformation::ConsentStatus ConsentInformation::consentStatus() const
{
    return valueOf(kConsentStatusNames, kept().value(kConsentStatusKey).toString());
}

ConsentInformation::FormStatus ConsentInformation::formStatus() const
{
    return valueOf(kFormStatusNames, kept().value(kFormStatusKey).toString());
}

std::optional<bool> ConsentInformation::userConsented() const
{
    const QJsonValue consented = kept().value(kConsentedKey);
    // A missing key is not a boolean, which keeps "no answer yet" apart from a refusal stored as
    // false.
    if (!consented.isBool())
        return std::nullopt;
    return consented.toBool();
}

void ConsentInformation::requestConsentInfoUpdateWithParameters(const ConsentRequestParameters& parameters,
                                                                UpdateCompletion completion)
{
    record(QStringLiteral("requestConsentInfoUpdate tagForUnderAgeOfConsent=%1")
               .arg(parameters.tagForUnderAgeOfConsent ? QStringLiteral("true") : QStringLiteral("false")));
    std::optional<ServiceError> error;
    if (!updateErrors_.empty()) {
        // A scripted error fails this one update and leaves the kept state as it was.
        error = ServiceError{updateErrors_.front()};
        updateErrors_.pop_front();
    } else {
        // Starting from an empty object where consent is required, known becomes "required" and
        // "available", differs from read and is written. The next update builds the same object
        // and skips the write. If consent is then no longer required, "required" turns into
        // "notRequired" and is written, while "obtained" stays in either case.
        const QJsonObject read = kept();
        QJsonObject known = read;
        if (valueOf(kConsentStatusNames, known.value(kConsentStatusKey).toString()) != ConsentStatus::Obtained)
            known[kConsentStatusKey] = nameOf(kConsentStatusNames,
                                              requiredHere_ ? ConsentStatus::Required : ConsentStatus::NotRequired);
        known[kFormStatusKey] = nameOf(kFormStatusNames, FormStatus::Available);
        // Asked at every start: a start that learns nothing new writes (and syncs) nothing.
        if (known != read)
            keep(known);
    }
    DispatchQueue::main().async([completion = std::move(completion), error] {
        if (completion)
            completion(error);
    });
}

void ConsentInformation::reset()
{
    record(QStringLiteral("reset"));
    // Cache and file have to go together: with the cache left, the old answers would go on; with
    // the file left, the next query would read them back.
    kept_.reset();
    QFile::remove(storageFilePath());
}

std::optional<ServiceError> ConsentInformation::recordAnswer(bool consented)
{
    record(consented ? QStringLiteral("answer consent") : QStringLiteral("answer doNotConsent"));
    // Working on a copy of the kept object preserves the form status beside the answer. The status
    // becomes "obtained" for a refusal too; only the consented key tells the two apart.
    QJsonObject answered = kept();
    answered[kConsentStatusKey] = nameOf(kConsentStatusNames, ConsentStatus::Obtained);
    answered[kConsentedKey] = consented;
    return keep(answered);
}

std::optional<ServiceError> ConsentInformation::takeFormLoadError()
{
    if (formLoadErrors_.empty())
        return std::nullopt;
    // Copied out before pop_front destroys the queue's entry.
    ServiceError error{formLoadErrors_.front()};
    formLoadErrors_.pop_front();
    return error;
}

// The cached state stays as well, so the statuses read the same afterwards.
void ConsentInformation::clearHistory()
{
    requiredHere_ = true;
    updateErrors_.clear();
    formLoadErrors_.clear();
    calls_.clear();
}
