#pragma once

#include "platform/ui/DrawerControllerDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WeakDelegate.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <memory>

class QMouseEvent;

// A side-drawer container: a main screen, and a drawer screen whose panel slides in from
// the left over the main screen, which dims as the panel comes. The panel opens by a drag
// from the left edge and follows the finger; while it is open a drag to the left moves it
// back and a tap on the dimmed main screen closes it. A release settles on the side the
// panel is nearer. The drawer screen appears when the panel starts to come and disappears
// once it has gone.
//
// The main screen comes at construction and is replaced by showing a screen (a push segue
// performed by the container); the drawer screen comes at construction or by an embed segue
// performed by the container before its view is loaded.
class DrawerController : public ViewController {
    Q_OBJECT
public:
    using DrawerState = ::DrawerState;
    static constexpr double kDrawerWidth = 300;
    // How far from the left edge a drag may start to open the drawer.
    static constexpr double kEdgeWidth = 20;
    static constexpr double kDragThreshold = 10;
    // The dimming over the main screen with the drawer open.
    static constexpr double kDimmingAlpha = 0.4;

    DrawerController(std::unique_ptr<ViewController> center, std::unique_ptr<ViewController> drawer);
    ~DrawerController() override;

    ViewController* centerViewController() const { return center_; }
    ViewController* drawerViewController() const { return drawer_; }
    // Replaces the main screen (the old one is released).
    void setCenterViewController(std::unique_ptr<ViewController> center);
    void setDrawerViewController(std::unique_ptr<ViewController> drawer);

    DrawerControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(DrawerControllerDelegate* delegate) { delegate_ = delegate; }

    DrawerState drawerState() const { return state_; }
    void setDrawerState(DrawerState state, bool animated);
    // How far the panel is in: 0 closed, 1 open (between while it moves).
    double openness() const { return openness_; }
    QWidget* dimmingView() const { return shade_.data(); }

    void showViewController(std::unique_ptr<ViewController> controller) override;
    void embedViewController(std::unique_ptr<ViewController> controller) override;

protected:
    void loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class ContainerView;
    void place(double openness);
    void settle(DrawerState target, bool animated);
    bool startsDrag(QPointF delta) const;
    bool followDrag(QEvent::Type type, QMouseEvent* mouse);
    void beginDrag();
    void endDrag();
    void beginDrawerAppearance(bool appearing);
    void endDrawerAppearance();

    ViewController* center_ = nullptr;
    ViewController* drawer_ = nullptr;
    WeakDelegate<DrawerControllerDelegate> delegate_;
    DrawerState state_ = DrawerState::Closed;
    double openness_ = 0;
    QPointer<QWidget> shade_;
    unsigned animation_ = 0;
    bool drawerInTransition_ = false;
    // The finger.
    bool tracking_ = false;
    bool dragging_ = false;
    QPointer<QWidget> pressed_;
    QPointF pressPoint_;
    double pressOpenness_ = 0;
};
