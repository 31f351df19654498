#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ViewController;

// The customer-support stand-in: a help centre restricted to article groups and a
// request form. Nothing leaves the machine; what the application asked for is recorded and
// the requests a user sent are kept under the home folder (Support/requests.json). The
// desk's answers to this device arrive as a file, Support/request-updates.json (request
// identifier to number of new answers), which a check reads once and removes.
class SupportService {
public:
    struct HelpCenterConfiguration {
        int groupType = 0;
        QStringList groupIds;
    };
    struct RequestConfiguration {
        QString subject;
        QStringList tags;
    };
    struct SentRequest {
        RequestConfiguration configuration;
        QString text;
    };

    // The desk's settings: an application identifier of 48 lowercase hexadecimal digits, a
    // client identifier of clientIdPrefix and 20 such digits, and the desk's HTTPS address.
    struct Configuration {
        QString applicationId;
        QString clientId;
        QString deskUrl;
    };
    struct Request {
        QString id;
        QString subject;
        QString text;
        QString status; // "open", "pending", "solved"
    };
    using RequestsCompletion = std::function<void(std::optional<std::vector<Request>> requests)>;
    using UpdatesCompletion = std::function<void(std::optional<QMap<QString, int>> updatesByRequest)>;
    static inline const QString clientIdPrefix = QStringLiteral("support_client_");

    static SupportService& shared();

    static bool isValidConfiguration(const Configuration& configuration);
    // False (and nothing set) for settings of the wrong form; the settings are never logged.
    bool initialize(const Configuration& configuration);
    bool isInitialized() const { return initialized_; }
    // An anonymous identity: a name and no e-mail address. Ignored before initialize.
    void setAnonymousIdentity(const QString& name);
    std::optional<QString> identityName() const { return identityName_; }

    // The user's kept requests whose status is in the filter; answers on the main queue.
    void getRequests(const QStringList& statusFilter, RequestsCompletion completion);
    // The answers that arrived for this device since the last check; answers on the main queue.
    void getUpdatesForDevice(UpdatesCompletion completion);
    static QString requestsFilePath();
    static QString updatesFilePath();

    // The help-centre overview screen; requests opened from it carry `request`.
    std::unique_ptr<ViewController> helpCenterOverviewController(const HelpCenterConfiguration& helpCenter,
                                                                 const RequestConfiguration& request);
    // The request form alone.
    std::unique_ptr<ViewController> requestController(const RequestConfiguration& request);
    // The form for a kept request (a reply goes under its subject).
    std::unique_ptr<ViewController> requestControllerForRequest(const QString& requestId);

    const std::vector<HelpCenterConfiguration>& helpCenterRequests() const { return helpCenters_; }
    const std::vector<SentRequest>& sentRequests() const { return sent_; }
    // Keeps the request in requests.json; false (with the reason) when it could not be written.
    bool send(const RequestConfiguration& configuration, const QString& text, QString* error = nullptr);
    // Whether the support desk answered a request since the last check: never here.
    bool checkForUpdatedRequests() const { return false; }

private:
    SupportService() = default;
    static std::vector<Request> keptRequests();
    bool initialized_ = false;
    std::optional<QString> identityName_;
    std::vector<HelpCenterConfiguration> helpCenters_;
    std::vector<SentRequest> sent_;
};
