#pragma once

#include <QString>

#include <optional>

class MailComposeViewController;

// Hears how the mail ended. The composer stays on screen until the delegate dismisses it.
class MailComposeViewControllerDelegate {
public:
    enum class Result { Cancelled, Saved, Sent, Failed };

    virtual ~MailComposeViewControllerDelegate() = default;
    virtual void mailComposeControllerDidFinishWithResult(MailComposeViewController& controller, Result result,
                                                          const std::optional<QString>& error) = 0;
};
