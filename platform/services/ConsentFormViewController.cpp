/*
 * Builds a column of title, message and two answer buttons, and passes the answer to the handler.
 * Both buttons end in the same method and differ only in the value they carry. The screen does not
 * dismiss itself: that is left to the handler, which gets the screen for it.
 */
#include "platform/services/ConsentFormViewController.h"

#include "platform/ui/PlatformText.h"
#include "platform/ui/ReadableColor.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"
#include "platform/ui/WrappedLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ConsentFormViewController::ConsentFormViewController()
{
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
}

// The button is null until viewDidLoad has run, so asking for it loads the view first.
QPushButton* ConsentFormViewController::consentButton()
{
    loadViewIfNeeded();
    return consent_;
}

QPushButton* ConsentFormViewController::doNotConsentButton()
{
    loadViewIfNeeded();
    return doNotConsent_;
}

void ConsentFormViewController::viewDidLoad()
{
    view()->setBackgroundColor(SystemColor::systemBackground);
    auto* column = new QVBoxLayout(view());
    column->setContentsMargins(24, 48, 24, 32);
    column->setSpacing(16);
    column->addWidget(WrappedLabel::make(PlatformText::text(PlatformText::Key::ConsentFormTitle), 22, true,
                                         SystemColor::label(), view()));
    column->addWidget(WrappedLabel::make(PlatformText::text(PlatformText::Key::ConsentFormMessage), 16, false,
                                         SystemColor::secondaryLabel(), view()));
    // The stretch takes the spare height and pushes the buttons to the bottom.
    column->addStretch(1);
    consent_ = addAnswerButton(PlatformText::text(PlatformText::Key::Consent), true, true);
    doNotConsent_ = addAnswerButton(PlatformText::text(PlatformText::Key::DoNotConsent), false, false);
    column->addWidget(consent_);
    column->addWidget(doNotConsent_);
}

QPushButton* ConsentFormViewController::addAnswerButton(const QString& title, bool consented, bool prominent)
{
    auto* button = new QPushButton(title, view());
    const QColor tint = SystemColor::tint();
    // A prominent button uses the tint for border and background and a text color chosen to be
    // readable on it; the other has a tint border and text on a transparent background.
    button->setStyleSheet(QStringLiteral("QPushButton { min-height: 44px; border-radius: 10px; font-size: 17px;"
                                         " border: 1px solid %1; color: %2; background-color: %3; }")
                              .arg(tint.name(), prominent ? ReadableColor::textOn(tint).name() : tint.name(),
                                   prominent ? tint.name() : QStringLiteral("transparent")));
    connect(button, &QPushButton::clicked, this, [this, consented] { answer(consented); });
    return button;
}

void ConsentFormViewController::answer(bool consented)
{
    if (answered_)
        return;
    // Set before the handler runs, so a second click during the dismissal is ignored. An answer
    // given while no handler is set is used up too.
    answered_ = true;
    if (answerHandler_)
        answerHandler_(*this, consented);
}
