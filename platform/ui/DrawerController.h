#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

// A side-drawer container: a centre screen and a drawer screen that slides in from
// the left over part of the width. Tapping the uncovered centre closes the drawer.
class DrawerController : public ViewController {
    Q_OBJECT
public:
    enum class DrawerState { Closed, Open };
    static constexpr double kDrawerWidth = 300;

    DrawerController(std::unique_ptr<ViewController> center, std::unique_ptr<ViewController> drawer);

    ViewController* centerViewController() const { return center_; }
    ViewController* drawerViewController() const { return drawer_; }
    // Replaces the centre screen (the old one is released).
    void setCenterViewController(std::unique_ptr<ViewController> center);

    DrawerState drawerState() const { return state_; }
    void setDrawerState(DrawerState state, bool animated);

protected:
    void loadView() override;

private:
    class ContainerView;
    void place(double openness);
    ViewController* center_ = nullptr;
    ViewController* drawer_ = nullptr;
    DrawerState state_ = DrawerState::Closed;
    QWidget* shade_ = nullptr;
};
