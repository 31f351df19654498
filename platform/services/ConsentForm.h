#pragma once

#include "platform/services/ServiceError.h"

#include <functional>
#include <memory>
#include <optional>

class ViewController;

// The consent service's form, loaded once the consent information has been updated. It
// asks the user in the window (ConsentFormViewController); either answer makes the
// consent status "obtained".
class ConsentForm {
public:
    using LoadCompletion = std::function<void(std::shared_ptr<ConsentForm> form, std::optional<ServiceError> error)>;
    using DismissCompletion = std::function<void(std::optional<ServiceError> error)>;

    // The completion runs on the main queue with the form, or with an error when no form is
    // available (no update yet) or one was scripted.
    static void loadWithCompletionHandler(LoadCompletion completion);

    // Shows the form over the screen; the completion runs once the answered form is gone,
    // with an error when the answer holds for this session only (its file refused it), or
    // at once with an error when there is no window to show it in.
    void presentFromViewController(ViewController* viewController, DismissCompletion completion);
};
