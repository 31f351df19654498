#pragma once

#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"

#include <QMargins>
#include <QMarginsF>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class ViewController;

// The application's one portrait window, 390 wide. Its root screen and the screens presented
// over it fill it, overlays (progress, snackbar) lie above all, and each lays out to the
// height it gets: phones range from 667 to 932 points, laptop screens are often shorter.
// A window opens at 390 x 844 and may be made as short as kMinimumHeight.
class Window : public View {
    Q_OBJECT
public:
    static constexpr int kWidth = 390;
    static constexpr int kHeight = 844;
    static constexpr int kMinimumHeight = 600;
    // The height kept for a window manager's title bar and border before the window is
    // framed (a common title bar is 20 to 40 pixels).
    static constexpr int kFrameAllowance = 48;

    Window();
    ~Window() override;

    // From now on the window fits the screen it is on, frame included: it opens at kHeight or
    // the screen's available height if that is less, and the user may change its height
    // between kMinimumHeight and that available height (a screen shorter than the minimum
    // takes the window at the screen's height).
    void fitToScreen();

    // The window made key last, while it exists.
    static Window* keyWindow();
    void makeKeyAndVisible();

    ViewController* rootViewController() const { return root_.get(); }
    void setRootViewController(std::unique_ptr<ViewController> root);

    // A presented screen's view, over the whole window, below the overlays.
    void addPresentedView(View* view);
    // A view that stays above everything else until it is hidden or destroyed.
    void addOverlay(QWidget* overlay);

    // Whether a frame of the window has been drawn on its screen.
    bool hasShownFirstFrame() const { return firstFrameShown_; }
    // Runs work, bound to context, once the window's first frame is on its screen (at once
    // when it already is): a sheet that slides up over the first screen starts only once
    // that screen has been seen, however long the start took to draw it.
    void afterFirstFrame(const QObject* context, std::function<void()> work);

    // The window's edges that the system's own bars cover (none unless set, as on a desktop).
    QMarginsF safeAreaInsets() const { return safeAreaInsets_; }
    void setSafeAreaInsets(const QMarginsF& insets);

    // Switches light and dark colours on every window at once: each view restyles itself
    // (View::interfaceStyleDidChange) as everything is repainted.
    static void applyInterfaceStyle(SystemColor::InterfaceStyle style);

protected:
    void layoutSubviews() override;
    bool event(QEvent* event) override;
    // A new desktop palette changes what the unspecified style shows.
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct WaitingWork {
        QPointer<const QObject> context;
        std::function<void()> work;
    };
    void firstFrameDrawn();
    void raiseOverlays();
    // Sets the height limits from the screen and the frame (a window already taller shrinks).
    // The first fit also sets the opening height.
    void fitScreen();
    static void repaintAllWindows();
    std::unique_ptr<ViewController> root_;
    QMarginsF safeAreaInsets_;
    bool firstFrameShown_ = false;
    std::vector<WaitingWork> afterFirstFrame_;
    bool fitsScreen_ = false;
    bool fittedOnce_ = false;
    // The window manager's frame at the last fit: it is known only once the window is
    // framed, after it was first shown.
    QMargins fittedFrame_;
};
