/*
 * Ties the consent state to the screen that asks for it. Loading checks ConsentInformation and
 * reports through the main queue; presenting shows the question, stores the answer, and dismisses
 * the screen before completing.
 */
#include "platform/services/ConsentForm.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/services/ConsentFormViewController.h"
#include "platform/services/ConsentInformation.h"
#include "platform/ui/ViewController.h"

void ConsentForm::loadWithCompletionHandler(LoadCompletion completion)
{
    ConsentInformation& information = ConsentInformation::shared();
    information.record(QStringLiteral("loadForm"));
    // Taken before the status check, so a scripted error is used up by this load and wins even
    // when no form is available.
    std::optional<ServiceError> error = information.takeFormLoadError();
    if (!error && information.formStatus() != ConsentInformation::FormStatus::Available)
        error = ServiceError{QStringLiteral("No consent form is available: update the consent information first.")};
    DispatchQueue::main().async([completion = std::move(completion), error] {
        if (error)
            completion(nullptr, error);
        else
            completion(std::make_shared<ConsentForm>(), std::nullopt);
    });
}

void ConsentForm::presentFromViewController(ViewController* viewController, DismissCompletion completion)
{
    ConsentInformation::shared().record(QStringLiteral("presentForm"));
    if (!viewController || !viewController->window()) {
        completion(ServiceError{QStringLiteral("There is no window to present the consent form in.")});
        return;
    }
    auto screen = std::make_unique<ConsentFormViewController>();
    // The answer is stored before the dismissal starts, so the completion already sees the new
    // status. The handler captures the completion but not the form, which may be released while
    // the screen is up.
    screen->setAnswerHandler([completion](ViewController& shown, bool consented) {
        const std::optional<ServiceError> notKept = ConsentInformation::shared().recordAnswer(consented);
        shown.dismissViewControllerAnimated(true, [completion, notKept] { completion(notKept); });
    });
    viewController->presentViewController(std::move(screen), true);
}
