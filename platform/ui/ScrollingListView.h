#pragma once

#include "platform/ui/CellReuseQueue.h"
#include "platform/ui/KineticScroller.h"
#include "platform/ui/View.h"

class QMouseEvent;
class QScrollArea;

// What the table and the collection view share: a frameless vertical scroll area over a
// content widget, cells kept for reuse, kinetic dragging, and the presses, drags and
// releases that land on the content (buttons inside cells keep their own).
class ScrollingListView : public View {
public:
    ~ScrollingListView() override;

    // The scroll area under the cells, for whoever follows the list's scrolling.
    QScrollArea* scrollArea() const { return scroll_; }
    // Whether the offsets move because of the user: a finger dragging, or a fling after it.
    bool isDragging() const { return scroller_.isDragging(); }
    bool isDecelerating() const { return scroller_.isDecelerating(); }

protected:
    explicit ScrollingListView(QWidget* parent);

    // A press, drag or release on the content; true consumes it.
    virtual bool contentMouseEvent(QWidget* widget, QMouseEvent* event) = 0;
    bool eventFilter(QObject* watched, QEvent* event) final;

    QScrollArea* scroll_;
    QWidget* content_;
    CellReuseQueue reuse_;
    KineticScroller scroller_;
};
