#pragma once

#include "platform/services/AdFormat.h"
#include "platform/ui/ViewController.h"

#include <functional>

class QPushButton;

// The screen a full-screen test ad shows over the whole window: the placeholder picture
// and a close button. What the button does is the ad's business (its close handler); the
// button answers the first tap only.
class FullScreenAdViewController : public ViewController {
    Q_OBJECT
public:
    using CloseHandler = std::function<void(ViewController& screen)>;

    FullScreenAdViewController(AdFormat format, QString adUnitID);

    void setCloseHandler(CloseHandler handler) { closeHandler_ = std::move(handler); }
    AdFormat format() const { return format_; }
    QPushButton* closeButton();

protected:
    void loadView() override;

private:
    void closeTapped();

    AdFormat format_;
    QString adUnitID_;
    CloseHandler closeHandler_;
    QPushButton* closeButton_ = nullptr;
};
