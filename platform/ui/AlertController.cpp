/*
 * Builds an alert's box of texts, fields and buttons and sees that one tap ends it. Actions and
 * field configurations are only collected until the view loads; loadView then turns them into
 * widgets in a single pass, so they are to be added before that. Asking for the fields or a button
 * loads the view if needed. A button's click and Return in a field both end in tapped, which
 * dismisses the alert and hands the action's handler on to run afterwards.
 */
#include "platform/ui/AlertController.h"

#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Each button draws its own line above it, so the box needs no separators between them.
QString buttonStyle(AlertController::Action::Style style)
{
    const QColor color = style == AlertController::Action::Style::Destructive ? SystemColor::systemRed()
                                                                              : SystemColor::tint();
    return QStringLiteral(
               "QPushButton { border: none; border-top: 1px solid %1; padding: 11px; font-size: 17px; color: %2; %3 }")
        .arg(SystemColor::separator().name(QColor::HexArgb), color.name(),
             style == AlertController::Action::Style::Cancel ? QStringLiteral("font-weight: bold;") : QString());
}
}

AlertController::AlertController(const QString& title, const QString& message, Style style)
    : message_(message), style_(style)
{
    setTitle(title);
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

std::unique_ptr<AlertController> AlertController::alertControllerWithTitle(const QString& title, const QString& message,
                                                                           Style style)
{
    return std::make_unique<AlertController>(title, message, style);
}

void AlertController::addAction(Action action)
{
    actions_.push_back(std::move(action));
}

void AlertController::addTextFieldWithConfigurationHandler(std::function<void(QLineEdit&)> configure)
{
    fieldConfigurations_.push_back(std::move(configure));
}

std::vector<QLineEdit*> AlertController::textFields()
{
    loadViewIfNeeded();
    return fields_;
}

void AlertController::loadView()
{
    // A dimmed cover over the whole window holding the box, so the screen below takes
    // no taps while the alert is up.
    auto* cover = new View;
    cover->setBackgroundColor(QColor(0, 0, 0, 90));
    setView(cover);

    auto* box = new View(cover);
    box->setBackgroundColor(SystemColor::secondarySystemBackground);
    box->setCornerRadius(14);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(6);
    auto addText = [&](const QString& text, int pixelSize, bool bold) {
        // An alert without a title or message gets no empty label, which would still take up
        // spacing.
        if (text.isEmpty())
            return;
        auto* label = new QLabel(text, box);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setContentsMargins(16, 0, 16, 0);
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(SystemColor::label().name()));
        column->addWidget(label);
    };
    addText(title(), 17, true);
    addText(message_, 13, false);
    for (auto& configure : fieldConfigurations_) {
        auto* field = new QLineEdit(box);
        field->setContentsMargins(16, 0, 16, 0);
        // The handler may be left out; the field is then a plain one.
        if (configure)
            configure(*field);
        // The action is looked up when Return is pressed; when none is the clear choice, the key
        // does nothing.
        connect(field, &QLineEdit::returnPressed, this, [this] {
            if (const Action* action = confirmingAction())
                tapped(*action);
        });
        fields_.push_back(field);
        column->addWidget(field);
    }
    column->addSpacing(10);
    // Action sheets keep Cancel last, as the platform does.
    std::vector<const Action*> ordered;
    // Cancel, Delete, Copy stay in that order in an alert; a sheet skips Cancel here and appends
    // it in the second pass, giving Delete, Copy, Cancel.
    for (const Action& action : actions_) {
        if (style_ == Style::Alert || action.style != Action::Style::Cancel)
            ordered.push_back(&action);
    }
    if (style_ == Style::ActionSheet) {
        for (const Action& action : actions_) {
            if (action.style == Action::Style::Cancel)
                ordered.push_back(&action);
        }
    }
    for (const Action* action : ordered) {
        auto* button = new QPushButton(action->title, box);
        button->setFlat(true);
        button->setStyleSheet(buttonStyle(action->style));
        // The click keeps a pointer into actions_, so the vector must not grow or change once
        // buttons exist.
        connect(button, &QPushButton::clicked, this, [this, action] { tapped(*action); });
        buttons_.add(button);
        column->addWidget(button);
    }
    const int width = style_ == Style::Alert ? 270 : 374;
    box->setFixedWidth(width);
    box->adjustSize();
    // Wrapped texts need the height they take at the box's width; the size hint guesses
    // it for another width and cuts a long message off.
    if (box->hasHeightForWidth())
        box->resize(width, box->heightForWidth(width));
    // Placed on a cover of the opening size; the box keeps its place (centred, or at the
    // bottom) as the cover takes the window's height.
    cover->setFrame(QRectF(0, 0, Window::kWidth, Window::kHeight));
    const int x = (Window::kWidth - box->width()) / 2;
    const bool centred = style_ == Style::Alert;
    // A sheet 200 high starts 216 above the cover's bottom edge, leaving 16 free below it.
    const int y = centred ? (Window::kHeight - box->height()) / 2 : Window::kHeight - box->height() - 16;
    box->setFrame(QRectF(x, y, box->width(), box->height()));
    // Margins that may stretch take up the change in height: above and below share it for an
    // alert, while a sheet has only the top one and keeps its distance from the bottom.
    box->setAutoresizingMask(centred ? View::FlexibleTopMargin | View::FlexibleBottomMargin : View::FlexibleTopMargin);
}

void AlertController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (!fields_.empty())
        fields_.front()->setFocus(Qt::PopupFocusReason);
}

// Delete with Cancel gives Delete; Save, Discard and Cancel give nullptr, since a second candidate
// ends the search, and so does an alert with Cancel alone.
const AlertController::Action* AlertController::confirmingAction() const
{
    const Action* confirming = nullptr;
    for (const Action& action : actions_) {
        if (action.style == Action::Style::Cancel)
            continue;
        if (confirming)
            return nullptr;
        confirming = &action;
    }
    return confirming;
}

QPushButton* AlertController::buttonWithTitle(const QString& title)
{
    loadViewIfNeeded();
    return buttons_.withTitle(title);
}

bool AlertController::tapButtonWithTitle(const QString& title)
{
    loadViewIfNeeded();
    return buttons_.tap(title);
}

void AlertController::tapped(const Action& action)
{
    if (handled_)
        return;
    // Set before the dismissal starts, so a second tap or Return during the animation cannot run
    // another handler.
    handled_ = true;
    // A copy, so the callback needs neither this controller nor the action inside it.
    auto handler = action.handler;
    dismissViewControllerAnimated(true, [handler] {
        if (handler)
            handler();
    });
}
