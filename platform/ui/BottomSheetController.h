#pragma once

#include "platform/ui/BottomSheetControllerDelegate.h"
#include "platform/ui/BottomSheetLayout.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WeakDelegate.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QPointF>
#include <QPointer>
#include <QPropertyAnimation>

#include <functional>
#include <memory>

// A panel that slides up from the bottom over its parent screen and rests where its
// delegate's layout says (full or hidden). The finger moves it by its surface; letting go
// sends it to the resting place nearest to where it was heading. A drag that starts in the
// tracked scroll view moves the sheet only when the content is scrolled to its top and the
// finger pulls down; otherwise the content scrolls. Behind the surface a backdrop dims the
// parent and keeps its taps while the sheet is up.
//
// The sheet owns its content screen; the parent owns the sheet from addPanel until its
// removal, after which the sheet and its content go away.
class BottomSheetController : public ViewController {
    Q_OBJECT
    Q_PROPERTY(double surfaceTop READ surfaceTop WRITE setSurfaceTop)
public:
    static constexpr double kMoveDuration = 0.25;
    // How far a release looks ahead along the finger's speed to choose where to rest.
    static constexpr double kProjectionSeconds = 0.2;
    static constexpr double kDragThreshold = 8;

    BottomSheetController();
    ~BottomSheetController() override;

    BottomSheetControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(BottomSheetControllerDelegate* delegate) { delegate_ = delegate; }
    // On: a release heading toward hidden removes the sheet instead of hiding it.
    bool isRemovalInteractionEnabled() const { return removalInteractionEnabled_; }
    void setRemovalInteractionEnabled(bool enabled) { removalInteractionEnabled_ = enabled; }

    // The panel that moves; the content screen's view fills it.
    View* surfaceView();
    View* grabberHandle();
    void setGrabberHandleHidden(bool hidden);
    ViewController* contentViewController() const { return content_; }
    void setContentViewController(std::unique_ptr<ViewController> content);
    void track(QAbstractScrollArea* scrollView) { tracked_ = scrollView; }
    QAbstractScrollArea* trackedScrollView() const { return tracked_; }

    // Adds the sheet to parent, its view above everything else in parent's view, resting in
    // the layout's initial state.
    static BottomSheetController* addPanel(std::unique_ptr<BottomSheetController> sheet, ViewController* parent);
    BottomSheetState state() const { return state_; }
    void move(BottomSheetState state, bool animated, std::function<void()> completion = {});
    // Slides the sheet below the screen, then takes it from its parent and tells the delegate.
    // Only the first request counts: the handle, a drag and the content's buttons may all ask.
    void removePanelFromParent(bool animated, std::function<void()> completion = {});
    bool isRemoving() const { return removing_; }

    // Where the surface's top edge is in the sheet's view, and where it rests in a state.
    double surfaceTop() const { return surfaceTop_; }
    void setSurfaceTop(double top);
    double anchorTop(BottomSheetState state);

protected:
    void loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class SheetView;
    const BottomSheetLayout& layout();
    void place();
    void animateSurfaceTop(double to, bool animated, std::function<void()> completion);
    bool startsDrag(QWidget* widget, QPointF delta) const;
    bool isAtContentTop() const;
    void beginDrag(QWidget* pressed);
    void dragTo(QPointF point);
    void endDrag(QPointF point);
    BottomSheetState targetOfRelease();
    void finishRemoval();

    WeakDelegate<BottomSheetControllerDelegate> delegate_;
    bool removalInteractionEnabled_ = false;
    ViewController* content_ = nullptr;
    QPointer<QAbstractScrollArea> tracked_;
    QPointer<View> surface_;
    QPointer<View> grabber_;
    QPointer<View> backdrop_;
    QPointer<QPropertyAnimation> animation_;
    BottomSheetState state_ = BottomSheetState::Hidden;
    double surfaceTop_ = 0;
    bool removing_ = false;

    // The finger.
    QPointer<QWidget> pressed_;
    bool tracking_ = false;
    bool pressedInTopContent_ = false;
    bool dragging_ = false;
    QPointF pressPoint_;
    double dragStartTop_ = 0;
    double lastY_ = 0;
    double velocity_ = 0; // points per second, downwards positive
    QElapsedTimer moveClock_;
};
