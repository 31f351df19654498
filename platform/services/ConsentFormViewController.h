#pragma once

#include "platform/ui/ViewController.h"

#include <functional>

class QPushButton;

// The consent form on screen: what the data is used for and two answers, consent and do
// not consent. The first answer goes to the answer handler; later taps do nothing.
class ConsentFormViewController : public ViewController {
    Q_OBJECT
public:
    using AnswerHandler = std::function<void(ViewController& screen, bool consented)>;

    ConsentFormViewController();

    void setAnswerHandler(AnswerHandler handler) { answerHandler_ = std::move(handler); }
    QPushButton* consentButton();
    QPushButton* doNotConsentButton();

protected:
    void viewDidLoad() override;

private:
    QPushButton* addAnswerButton(const QString& title, bool consented, bool prominent);
    void answer(bool consented);

    AnswerHandler answerHandler_;
    QPushButton* consent_ = nullptr;
    QPushButton* doNotConsent_ = nullptr;
    bool answered_ = false;
};
