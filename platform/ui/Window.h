#pragma once

#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"

#include <QMarginsF>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class ViewController;

// The application's one portrait window, 390 x 844. Its root screen fills it;
// presented screens lie above the root and overlays (progress, snackbar) above all.
class Window : public View {
    Q_OBJECT
public:
    static constexpr int kWidth = 390;
    static constexpr int kHeight = 844;

    Window();
    ~Window() override;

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
    static void repaintAllWindows();
    std::unique_ptr<ViewController> root_;
    QMarginsF safeAreaInsets_;
    bool firstFrameShown_ = false;
    std::vector<WaitingWork> afterFirstFrame_;
};
