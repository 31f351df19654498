#include "platform/ui/Window.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/ui/ApplicationPalette.h"
#include "platform/ui/PlainTextLabels.h"
#include "platform/ui/ViewController.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QWindow>

#include <algorithm>

#include <utility>

namespace {
QPointer<Window> key;
const char* const kOverlayProperty = "windowOverlay";
const char* const kPresentedProperty = "windowPresented";
}

Window::Window()
{
    PlainTextLabels::install();
    setMinimumSize(kWidth, kMinimumHeight);
    setMaximumWidth(kWidth);
    setFrame(QRectF(0, 0, kWidth, kHeight));
    setBackgroundColor(SystemColor::systemBackground);
    // Until the first frame: a window wholly covered by its views gets no paint of its own,
    // so the paints of the views inside it are watched.
    QCoreApplication::instance()->installEventFilter(this);
}

Window::~Window()
{
    root_.reset();
}

void Window::afterFirstFrame(const QObject* context, std::function<void()> work)
{
    if (firstFrameShown_)
        DispatchQueue::main().async(context, std::move(work));
    else
        afterFirstFrame_.push_back({context, std::move(work)});
}

bool Window::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType()
        && (watched == this || isAncestorOf(static_cast<QWidget*>(watched))))
        firstFrameDrawn();
    return View::eventFilter(watched, event);
}

// Qt hands a painted region to the screen in the turn of the event loop that painted it:
// work posted now runs once the frame is shown.
void Window::firstFrameDrawn()
{
    QCoreApplication::instance()->removeEventFilter(this);
    firstFrameShown_ = true;
    for (WaitingWork& waiting : std::exchange(afterFirstFrame_, {})) {
        if (waiting.context)
            DispatchQueue::main().async(waiting.context, std::move(waiting.work));
    }
}

Window* Window::keyWindow()
{
    return key.data();
}

void Window::makeKeyAndVisible()
{
    key = this;
    show();
    if (root_ && !root_->isAppeared()) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
}

void Window::setRootViewController(std::unique_ptr<ViewController> root)
{
    if (root_ && root_->isAppeared()) {
        root_->beginAppearanceTransition(false, false);
        root_->endAppearanceTransition();
    }
    root_ = std::move(root);
    if (!root_)
        return;
    View* view = root_->view();
    view->setParent(this);
    view->setFrame(bounds());
    view->show();
    view->lower();
    if (isVisible()) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
}

void Window::fitToScreen()
{
    fitsScreen_ = true;
    // The native window tells of a move to another screen and of the frame around it.
    winId();
    connect(windowHandle(), &QWindow::screenChanged, this, &Window::fitScreen, Qt::UniqueConnection);
    fitScreen();
}

void Window::fitScreen()
{
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    fittedFrame_ = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // Until the window manager has framed the window, room is kept for a frame: a window
    // that fits when it is first shown is placed on the screen whole, title bar and foot.
    const int frameHeight = fittedFrame_.isNull() ? kFrameAllowance : fittedFrame_.top() + fittedFrame_.bottom();
    const int room = std::max(available.height() - frameHeight, 1);
    setMinimumSize(kWidth, std::min(kMinimumHeight, room));
    setMaximumSize(kWidth, room);
    if (!fittedOnce_) {
        resize(kWidth, std::min(kHeight, room));
        fittedOnce_ = true;
    }
}

bool Window::event(QEvent* event)
{
    const bool handled = View::event(event);
    // The window manager frames the window some time after it is shown, with no event of
    // its own (the window's position need not change): the first paints after it tell.
    // When the frame changes, the room for the window does too.
    static const QSet<QEvent::Type> mayBeFramed = {QEvent::Show, QEvent::Move, QEvent::Resize, QEvent::WindowActivate,
                                                   QEvent::UpdateRequest};
    if (fitsScreen_ && mayBeFramed.contains(event->type()) && windowHandle()
        && windowHandle()->frameMargins() != fittedFrame_)
        fitScreen();
    return handled;
}

void Window::addPresentedView(View* view)
{
    view->setProperty(kPresentedProperty, true);
    view->setParent(this);
    view->setFrame(bounds());
    view->show();
    raiseOverlays();
}

void Window::addOverlay(QWidget* overlay)
{
    overlay->setProperty(kOverlayProperty, true);
    overlay->setParent(this);
    overlay->raise();
}

void Window::raiseOverlays()
{
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->property(kOverlayProperty).toBool())
            child->raise();
    }
}

void Window::setSafeAreaInsets(const QMarginsF& insets)
{
    safeAreaInsets_ = insets;
    for (auto* view : findChildren<View*>())
        view->setNeedsLayout();
}

void Window::layoutSubviews()
{
    if (root_ && root_->isViewLoaded())
        root_->view()->setFrame(bounds());
    // A presented screen takes the window's size where it is: one still below the window,
    // waiting to slide up, stays there.
    for (auto* view : findChildren<View*>(Qt::FindDirectChildrenOnly))
        if (view->property(kPresentedProperty).toBool())
            view->setFrame(bounds().translated(0, view->frame().top()));
}

void Window::applyInterfaceStyle(SystemColor::InterfaceStyle style)
{
    // The desktop's palette comes back before the style reads it; a theme's palette is
    // made of the style's colours.
    if (style == SystemColor::InterfaceStyle::Unspecified)
        ApplicationPalette::follow(style);
    SystemColor::setInterfaceStyle(style);
    if (style != SystemColor::InterfaceStyle::Unspecified)
        ApplicationPalette::follow(style);
    repaintAllWindows();
}

void Window::repaintAllWindows()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        top->update();
        for (QWidget* child : top->findChildren<QWidget*>())
            child->update();
    }
}

void Window::changeEvent(QEvent* event)
{
    const bool paletteChanged = event->type() == QEvent::ApplicationPaletteChange
                                || event->type() == QEvent::PaletteChange;
    if (paletteChanged && SystemColor::interfaceStyle() == SystemColor::InterfaceStyle::Unspecified) {
        SystemColor::desktopAppearanceChanged();
        repaintAllWindows();
    }
    View::changeEvent(event);
}
