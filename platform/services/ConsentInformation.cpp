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
QJsonObject readKept()
{
    const QString path = ConsentInformation::storageFilePath();
    QString refused;
    const std::optional<QByteArray> bytes = FileManager::readRegularFile(path, FileManager::kLargestHomeFileBytes,
                                                                         &refused);
    if (!bytes) {
        if (!refused.isEmpty()) {
            Log::warning(QStringLiteral("consent information: cannot read %1: %2").arg(path, refused));
            FileManager::setAsideUnreadable(path);
        }
        return {};
    }
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    if (!document.isObject()) {
        Log::warning(QStringLiteral("consent information: %1 holds no object").arg(path));
        FileManager::setAsideUnreadable(path);
    }
    return document.object();
}

void writeKept(const QJsonObject& object)
{
    FileManager::createPrivateDirectory(FileManager::preferencesDirectory());
    QString error;
    if (!FileManager::writeAtomically(ConsentInformation::storageFilePath(),
                                      QJsonDocument(object).toJson(QJsonDocument::Indented), &error))
        Log::warning(QStringLiteral("consent information: not kept: %1").arg(error));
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

ConsentInformation::ConsentStatus ConsentInformation::consentStatus() const
{
    return valueOf(kConsentStatusNames, readKept().value(kConsentStatusKey).toString());
}

ConsentInformation::FormStatus ConsentInformation::formStatus() const
{
    return valueOf(kFormStatusNames, readKept().value(kFormStatusKey).toString());
}

std::optional<bool> ConsentInformation::userConsented() const
{
    const QJsonValue consented = readKept().value(kConsentedKey);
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
        error = ServiceError{updateErrors_.front()};
        updateErrors_.pop_front();
    } else {
        const QJsonObject read = readKept();
        QJsonObject kept = read;
        if (valueOf(kConsentStatusNames, kept.value(kConsentStatusKey).toString()) != ConsentStatus::Obtained)
            kept[kConsentStatusKey] = nameOf(kConsentStatusNames,
                                             requiredHere_ ? ConsentStatus::Required : ConsentStatus::NotRequired);
        kept[kFormStatusKey] = nameOf(kFormStatusNames, FormStatus::Available);
        // Asked at every start: a start that learns nothing new writes (and syncs) nothing.
        if (kept != read)
            writeKept(kept);
    }
    DispatchQueue::main().async([completion = std::move(completion), error] {
        if (completion)
            completion(error);
    });
}

void ConsentInformation::reset()
{
    record(QStringLiteral("reset"));
    QFile::remove(storageFilePath());
}

void ConsentInformation::recordAnswer(bool consented)
{
    record(consented ? QStringLiteral("answer consent") : QStringLiteral("answer doNotConsent"));
    QJsonObject kept = readKept();
    kept[kConsentStatusKey] = nameOf(kConsentStatusNames, ConsentStatus::Obtained);
    kept[kConsentedKey] = consented;
    writeKept(kept);
}

std::optional<ServiceError> ConsentInformation::takeFormLoadError()
{
    if (formLoadErrors_.empty())
        return std::nullopt;
    ServiceError error{formLoadErrors_.front()};
    formLoadErrors_.pop_front();
    return error;
}

void ConsentInformation::clearHistory()
{
    requiredHere_ = true;
    updateErrors_.clear();
    formLoadErrors_.clear();
    calls_.clear();
}
