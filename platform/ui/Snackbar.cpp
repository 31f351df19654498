/*
 * Shows one shared message bar over the key window and hides it after a delay. A single
 * process-wide record holds the message, the widgets and a counter. Showing and dismissing both
 * raise the counter, so a timer queued for an earlier message finds another number and does
 * nothing. The text and the visible flag are set even without a key window, so those queries still
 * answer then.
 */
#include "platform/ui/Snackbar.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
struct Bar {
    // Turns null when Qt destroys the view, for example along with its window. The label and
    // button are its children, so their plain pointers may be used only while this is set.
    QPointer<View> view;
    QLabel* label = nullptr;
    QPushButton* button = nullptr;
    QString text;
    bool visible = false;
    int generation = 0;
};

Bar& bar()
{
    static Bar shared;
    return shared;
}

void ensureView(Window* window)
{
    Bar& b = bar();
    if (b.view && b.view->window() == window)
        return;
    // Deletion is deferred because show() can run from an action inside the old button's own
    // click.
    if (b.view)
        b.view->deleteLater();
    b.view = new View;
    b.view->setBackgroundColor(QColor(50, 50, 50));
    b.view->setCornerRadius(6);
    auto* row = new QHBoxLayout(b.view);
    row->setContentsMargins(14, 10, 8, 10);
    b.label = new QLabel(b.view);
    b.label->setWordWrap(true);
    b.label->setStyleSheet(QStringLiteral("color: white; font-size: 14px;"));
    b.button = new QPushButton(b.view);
    b.button->setFlat(true);
    b.button->setStyleSheet(QStringLiteral("QPushButton { border: none; color: #64B5F6; font-weight: bold; }"));
    row->addWidget(b.label, 1);
    row->addWidget(b.button);
    window->addOverlay(b.view);
}
}

void Snackbar::show(const QString& text, double duration)
{
    show(text, {}, {}, duration);
}

void Snackbar::show(const QString& text, const QString& actionTitle, std::function<void()> action, double duration)
{
    Bar& b = bar();
    b.text = text;
    b.visible = true;
    const int generation = ++b.generation;
    Presenter::shared().recordSnackbar(text);
    if (Window* window = Window::keyWindow()) {
        ensureView(window);
        b.label->setText(text);
        b.button->setText(actionTitle);
        b.button->setVisible(!actionTitle.isEmpty());
        // The button is reused, so without this a tap would also run the actions of earlier
        // messages.
        b.button->disconnect();
        // Dismissing comes first, so a snackbar shown by the action itself stays up.
        QObject::connect(b.button, &QPushButton::clicked, b.button, [action] {
            Snackbar::dismiss();
            if (action)
                action();
        });
        // The width is fixed before adjustSize() so that wrapped text sets the height. In a 400 by
        // 800 window a bar 40 high becomes 384 wide with its top at 736.
        b.view->setFixedWidth(window->width() - 16);
        b.view->adjustSize();
        b.view->setFrame(QRectF(8, window->height() - b.view->height() - 24, b.view->width(), b.view->height()));
        b.view->show();
        b.view->raise();
    }
    DispatchQueue::main().after(duration, nullptr, [generation] {
        if (bar().generation == generation)
            dismiss();
    });
}

void Snackbar::dismiss()
{
    Bar& b = bar();
    ++b.generation;
    b.visible = false;
    if (b.view)
        b.view->hide();
}

bool Snackbar::isVisible()
{
    return bar().visible;
}

QString Snackbar::text()
{
    return bar().visible ? bar().text : QString();
}

bool Snackbar::tapAction()
{
    Bar& b = bar();
    // Qt reports a button as visible only while its ancestors are too, so a hidden bar gives
    // false.
    if (!b.visible || !b.view || !b.button->isVisible())
        return false;
    b.button->click();
    return true;
}
