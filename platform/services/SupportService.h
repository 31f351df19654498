#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ViewController;

// The customer-support stand-in: a help centre restricted to article groups and a
// request form. Nothing leaves the machine; what the application asked for and the
// requests a user sent are recorded.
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

    static SupportService& shared();

    // The help-centre overview screen; requests opened from it carry `request`.
    std::unique_ptr<ViewController> helpCenterOverviewController(const HelpCenterConfiguration& helpCenter,
                                                                 const RequestConfiguration& request);
    // The request form alone.
    std::unique_ptr<ViewController> requestController(const RequestConfiguration& request);

    const std::vector<HelpCenterConfiguration>& helpCenterRequests() const { return helpCenters_; }
    const std::vector<SentRequest>& sentRequests() const { return sent_; }
    void send(const RequestConfiguration& configuration, const QString& text);
    // Whether the support desk answered a request since the last check: never here.
    bool checkForUpdatedRequests() const { return false; }

private:
    SupportService() = default;
    std::vector<HelpCenterConfiguration> helpCenters_;
    std::vector<SentRequest> sent_;
};
