#pragma once

#include "platform/ui/ViewController.h"

#include <QPointF>
#include <QPointer>

class QMouseEvent;
class QWheelEvent;

#include <functional>
#include <memory>
#include <vector>

class PageViewController;

// Gives the pager the page before and after a page, made anew (nullptr: no page).
class PageViewControllerDataSource {
public:
    virtual ~PageViewControllerDataSource() = default;
    virtual std::unique_ptr<ViewController> pageViewControllerViewControllerBeforeViewController(
        PageViewController& pager, ViewController& page) = 0;
    virtual std::unique_ptr<ViewController> pageViewControllerViewControllerAfterViewController(
        PageViewController& pager, ViewController& page) = 0;
};

// Hears the page turns the user makes by dragging.
class PageViewControllerDelegate {
public:
    virtual ~PageViewControllerDelegate() = default;
    // A drag has begun to bring these pages in.
    virtual void pageViewController(PageViewController&, const std::vector<ViewController*>& /*pendingViewControllers*/)
    {
    }
    // The turn has ended; completed is false when the user let the page fall back, finished
    // is false when the next turn cut its animation short.
    virtual void pageViewController(PageViewController&, bool /*finished*/,
                                    const std::vector<ViewController*>& /*previousViewControllers*/, bool /*completed*/)
    {
    }
};

// Shows one page at a time and turns pages: by code (setViewControllers, with a slide),
// by the user dragging horizontally, which asks the data source for the neighbour,
// follows the finger and completes the turn past a third of the width or on a flick, or
// by a sideways scroll gesture (a touchpad's two-finger swipe, a tilted wheel), which turns
// one page per gesture. One turn runs at a time: a new one first ends the running one where
// it was going, so turns in quick succession always leave one whole page.
// Pages are owned by the pager while shown; the page left behind is released.
class PageViewController : public ViewController {
    Q_OBJECT
public:
    enum class TransitionStyle { Scroll, PageCurl };
    enum class NavigationOrientation { Horizontal, Vertical };
    enum class NavigationDirection { Forward, Reverse };
    using Completion = std::function<void(bool finished)>;

    explicit PageViewController(TransitionStyle style = TransitionStyle::Scroll,
                                NavigationOrientation orientation = NavigationOrientation::Horizontal);
    ~PageViewController() override;

    TransitionStyle transitionStyle() const { return style_; }
    NavigationOrientation navigationOrientation() const { return orientation_; }
    PageViewControllerDataSource* dataSource() const { return dataSource_; }
    void setDataSource(PageViewControllerDataSource* dataSource) { dataSource_ = dataSource; }
    PageViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(PageViewControllerDelegate* delegate) { delegate_ = delegate; }

    std::vector<ViewController*> viewControllers() const;
    void setViewControllers(std::vector<std::unique_ptr<ViewController>> pages, NavigationDirection direction,
                            bool animated, Completion completion = {});

    // Seconds of the slide.
    static constexpr double kTurnDuration = 0.25;

protected:
    void loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PagerView;
    using Placement = std::function<void(double progress)>;
    using Ending = std::function<void(bool finished)>;

    void layoutPages();
    void placeSideBySide(ViewController* page, ViewController* neighbour, double fraction, int side);
    // Animates a turn, placing its pages at each step, and ends it when it has run or when
    // the next turn begins, whichever comes first.
    void runTurn(double duration, Placement placement, Ending ending);
    void finishRunningTurns();
    bool handleMouse(QWidget* widget, QMouseEvent* mouse);
    bool handleWheel(QWheelEvent* wheel);
    void beginDrag(int direction);
    void dragTo(double offset);
    void endDrag(bool completed);
    void abandonDrag();
    void settle(ViewController* leaving, ViewController* arriving);

    TransitionStyle style_;
    NavigationOrientation orientation_;
    PageViewControllerDataSource* dataSource_ = nullptr;
    PageViewControllerDelegate* delegate_ = nullptr;
    ViewController* current_ = nullptr;
    int generation_ = 0;
    Ending runningTurnEnding_;

    // The drag in progress.
    QPointer<QWidget> pressTarget_;
    QPointF pressPoint_;
    qint64 pressTime_ = 0;
    bool tracking_ = false;
    bool dragging_ = false;
    int dragDirection_ = 0; // +1: the next page comes in from the right
    double offset_ = 0;
    ViewController* pending_ = nullptr;

    // The sideways scroll gesture in progress.
    int wheelDirection_ = 0;
    int wheelTravel_ = 0;
    quint64 lastWheelTime_ = 0;
    bool wheelTurned_ = false;
};
