/*
 * Drives one overlay shared by the whole process. The show methods go through showState, which
 * stores the state, records it with the Presenter and, if there is a key window, fills, sizes and
 * centres the box. The state is kept even without a window, so the queries answer from it and not
 * from the widget. Success, error and info also schedule a dismissal on the main queue, and a
 * generation counter makes that timer do nothing once something newer has happened.
 */
#include "platform/ui/ProgressHUD.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/UnbrokenText.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
struct HUD {
    // Turns null when the box is destroyed. The two labels are its children and plain pointers, so
    // they may be used only after ensureBox has run.
    QPointer<View> box;
    QLabel* symbol = nullptr;
    QLabel* text = nullptr;
    Presenter::HUDState state = Presenter::HUDState::Dismissed;
    QString status;
    // Raised by each show and by each dismissal that takes effect, so a pending timer can tell
    // whether its own state is still the current one.
    int generation = 0;
    bool haptics = false;
};

HUD& hud()
{
    static HUD shared;
    return shared;
}

QString symbolFor(Presenter::HUDState state)
{
    switch (state) {
    case Presenter::HUDState::Success: return QStringLiteral("✓");
    case Presenter::HUDState::Error: return QStringLiteral("✕");
    case Presenter::HUDState::Info: return QStringLiteral("i");
    default: return QStringLiteral("…");
    }
}

constexpr int kBoxMargin = 16;
constexpr int kWidestBox = 220;
constexpr int kNarrowestBox = 100;

// The narrowest text width that breaks into no more lines than the widest does, so the
// lines come out about even and the last is never a lone word or two stray characters.
int balancedTextWidth(const QFont& font, const QString& text, int widest)
{
    const qsizetype lines = UnbrokenText::wrappedLines(text, font, widest).size();
    int narrow = 1;
    int wide = widest;
    // Binary search, relying on a wider line never needing more lines. wide always holds a width
    // that keeps to the line count, so it is the answer when the two bounds meet.
    while (narrow < wide) {
        const int middle = (narrow + wide) / 2;
        if (UnbrokenText::wrappedLines(text, font, middle).size() <= lines)
            wide = middle;
        else
            narrow = middle + 1;
    }
    return wide;
}

int boxWidthFor(const QLabel& text, const QString& status)
{
    if (status.isEmpty())
        return kNarrowestBox;
    const int widestText = kWidestBox - 2 * kBoxMargin;
    // The text gets at most 220 - 2 * 16 = 188. A text balanced at 150 gives a box of 182, while
    // one of 40 gives 72 and is raised to 100.
    return std::max(kNarrowestBox, balancedTextWidth(text.font(), status, widestText) + 2 * kBoxMargin);
}

void ensureBox(Window* window)
{
    HUD& h = hud();
    // A box lives in one window. When another window has become key, the old box is left for the
    // event loop to delete and a new one is built there.
    if (h.box && h.box->window() == window)
        return;
    if (h.box)
        h.box->deleteLater();
    h.box = new View;
    h.box->setAttribute(Qt::WA_TransparentForMouseEvents);
    h.box->setBackgroundColor(QColor(40, 40, 40, 225));
    h.box->setCornerRadius(12);
    auto* column = new QVBoxLayout(h.box);
    column->setContentsMargins(kBoxMargin, kBoxMargin, kBoxMargin, kBoxMargin);
    h.symbol = new QLabel(h.box);
    h.text = new QLabel(h.box);
    for (QLabel* label : {h.symbol, h.text}) {
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: white;"));
        column->addWidget(label);
    }
    QFont big = h.symbol->font();
    big.setPixelSize(30);
    h.symbol->setFont(big);
    h.text->setWordWrap(true);
    window->addOverlay(h.box);
}
}

void ProgressHUD::showState(Presenter::HUDState state, const QString& status, bool dismissesItself)
{
    HUD& h = hud();
    h.state = state;
    h.status = status;
    const int generation = ++h.generation;
    Presenter::shared().recordHUD(state, status);
    if (Window* window = Window::keyWindow()) {
        ensureBox(window);
        h.symbol->setText(symbolFor(state));
        h.text->setText(status);
        h.text->setVisible(!status.isEmpty());
        // Applies the style sheet before measuring, so that boxWidthFor reads the font the label
        // is drawn with.
        h.text->ensurePolished();
        const int width = boxWidthFor(*h.text, status);
        h.box->setFixedWidth(width);
        // As tall as the wrapped text needs at that width: a size hint measures the text
        // unwrapped and cuts a long message at top and bottom.
        const int height = h.box->layout()->totalHeightForWidth(width);
        h.box->setFrame(QRectF((window->width() - width) / 2.0, (window->height() - height) / 2.0, width, height));
        h.box->show();
        h.box->raise();
    }
    if (dismissesItself) {
        // The timer carries the generation of its own call. If a success is generation 5 and a
        // status follows as 6, the first timer finds 6 and leaves the status up.
        DispatchQueue::main().after(displayDuration(status), nullptr, [generation] {
            if (hud().generation == generation)
                dismiss();
        });
    }
}

void ProgressHUD::show()
{
    showState(Presenter::HUDState::Spinner, {}, false);
}
void ProgressHUD::showWithStatus(const QString& status)
{
    showState(Presenter::HUDState::Status, status, false);
}
void ProgressHUD::showSuccessWithStatus(const QString& status)
{
    showState(Presenter::HUDState::Success, status, true);
}
void ProgressHUD::showErrorWithStatus(const QString& status)
{
    showState(Presenter::HUDState::Error, status, true);
}
void ProgressHUD::showInfoWithStatus(const QString& status)
{
    showState(Presenter::HUDState::Info, status, true);
}

void ProgressHUD::dismiss()
{
    HUD& h = hud();
    // A repeated dismissal changes nothing and leaves no second Dismissed record in the history.
    if (h.state == Presenter::HUDState::Dismissed)
        return;
    ++h.generation;
    h.state = Presenter::HUDState::Dismissed;
    h.status.clear();
    Presenter::shared().recordHUD(Presenter::HUDState::Dismissed, {});
    if (h.box)
        h.box->hide();
}

bool ProgressHUD::isVisible()
{
    return hud().state != Presenter::HUDState::Dismissed;
}

Presenter::HUDState ProgressHUD::state()
{
    return hud().state;
}

QString ProgressHUD::status()
{
    return hud().status;
}

double ProgressHUD::displayDuration(const QString& status)
{
    // 10 characters come to 1.1 and are raised to 1.5, 50 give 3.5, and from 75 on the limit of 5
    // holds.
    return std::clamp(status.size() * 0.06 + 0.5, 1.5, 5.0);
}

bool ProgressHUD::isHapticsEnabled()
{
    return hud().haptics;
}

void ProgressHUD::setHapticsEnabled(bool enabled)
{
    hud().haptics = enabled;
}
