#pragma once

#include "platform/ui/TitledButtons.h"
#include "platform/ui/ViewController.h"

#include <QString>

#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;

// An alert (centred box) or an action sheet (buttons at the bottom) with optional text
// fields. Presenting it never blocks; a tap on a button dismisses the alert and then
// runs the button's handler, which can still read the text fields.
class AlertController : public ViewController {
    Q_OBJECT
public:
    enum class Style { Alert, ActionSheet };
    struct Action {
        enum class Style { Default, Cancel, Destructive };
        QString title;
        Style style = Style::Default;
        std::function<void()> handler;
    };

    AlertController(const QString& title, const QString& message, Style style);
    static std::unique_ptr<AlertController> alertControllerWithTitle(const QString& title, const QString& message,
                                                                     Style style);

    QString message() const { return message_; }
    Style preferredStyle() const { return style_; }
    void addAction(Action action);
    const std::vector<Action>& actions() const { return actions_; }
    void addTextFieldWithConfigurationHandler(std::function<void(QLineEdit&)> configure = {});
    std::vector<QLineEdit*> textFields();

    // The button showing title, or nullptr.
    QPushButton* buttonWithTitle(const QString& title);
    // Taps the button showing title as a user would; false when there is none.
    bool tapButtonWithTitle(const QString& title);

protected:
    void loadView() override;
    // The first text field takes the keyboard once the alert is on the window.
    void viewDidAppear(bool animated) override;

private:
    void tapped(const Action& action);
    // What Return in a text field confirms: the one action that is not Cancel, if only one is.
    const Action* confirmingAction() const;
    QString message_;
    Style style_;
    std::vector<Action> actions_;
    std::vector<std::function<void(QLineEdit&)>> fieldConfigurations_;
    std::vector<QLineEdit*> fields_;
    TitledButtons buttons_;
    bool handled_ = false;
};
