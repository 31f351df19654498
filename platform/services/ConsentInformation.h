#pragma once

#include "platform/services/ConsentRequestParameters.h"
#include "platform/services/ServiceError.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

// The consent service stand-in: the user's advertising consent as the service knows it.
// Status and form status are kept in $KORVANE_HOME/Preferences/consent-information.json
// (0600, written atomically), so they outlive the process; an unreadable file counts as
// never asked. What is known holds for the session also when the file refuses it. Nothing
// is sent anywhere.
//
// Before the first update both are unknown. An update makes the form available and the
// status "required" until the user has answered the form (ConsentForm), after which it is
// "obtained" for good, whichever answer was given. Where consent is not required
// (setConsentRequiredHere(false)) an unanswered status becomes "not required".
// Completions run on the main queue; every call is recorded.
class ConsentInformation {
public:
    // Numbered as the consent service numbers them.
    enum class ConsentStatus { Unknown = 0, Required = 1, NotRequired = 2, Obtained = 3 };
    enum class FormStatus { Unknown = 0, Available = 1, Unavailable = 2 };
    using UpdateCompletion = std::function<void(std::optional<ServiceError> error)>;

    static ConsentInformation& shared();
    static QString storageFilePath();

    ConsentStatus consentStatus() const;
    FormStatus formStatus() const;
    // The user's answer to the form: true for consent; none before an answer.
    std::optional<bool> userConsented() const;

    void requestConsentInfoUpdateWithParameters(const ConsentRequestParameters& parameters,
                                                UpdateCompletion completion);
    // Forgets everything the service knew: status and form status unknown again.
    void reset();

    // What the form calls with the user's answer; why it could not be kept beyond the session,
    // if it could not.
    std::optional<ServiceError> recordAnswer(bool consented);
    // What the form calls when it is asked to load: the scripted error, if any.
    std::optional<ServiceError> takeFormLoadError();

    // Tests and the stand-in's own set-up: whether the user is where consent is required
    // (the default), and errors of the next update or form load.
    void setConsentRequiredHere(bool required) { requiredHere_ = required; }
    void scriptUpdateError(const QString& description) { updateErrors_.push_back(description); }
    void scriptFormLoadError(const QString& description) { formLoadErrors_.push_back(description); }
    // Every call in order, e.g. "requestConsentInfoUpdate tagForUnderAgeOfConsent=false",
    // "loadForm", "presentForm", "answer consent".
    QStringList calls() const { return calls_; }
    void record(const QString& call) { calls_ << call; }
    // Back to the defaults: nothing recorded or scripted (the kept file stays).
    void clearHistory();

private:
    ConsentInformation() = default;
    // What the home's file holds, read once per home.
    const QJsonObject& kept() const;
    std::optional<ServiceError> keep(const QJsonObject& object);

    struct Kept {
        QString path;
        QJsonObject object;
    };
    mutable std::optional<Kept> kept_;

    bool requiredHere_ = true;
    std::deque<QString> updateErrors_;
    std::deque<QString> formLoadErrors_;
    QStringList calls_;
};
