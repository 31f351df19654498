/*
 * Puts a content widget in a scroll area and, through a filter on the whole application, hands the
 * mouse events that land on the content to contentMouseEvent, whose answer decides whether they go
 * further.
 */
#include "platform/ui/ScrollingListView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>

// Members are initialised in the order of their declaration, so scroll_ and content_ must stay
// declared before reuse_ and scroller_, which receive them.
ScrollingListView::ScrollingListView(QWidget* parent)
    : View(parent), scroll_(new QScrollArea(this)), content_(new QWidget), reuse_(content_), scroller_(scroll_)
{
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(content_);
    // The scroll area will not size the content to fit; its size has to be set explicitly.
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);
    // Cells are widgets of their own: the list sees their presses only through a filter.
    qApp->installEventFilter(this);
}

ScrollingListView::~ScrollingListView()
{
    qApp->removeEventFilter(this);
}

bool ScrollingListView::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter also sees events meant for other windows and lists, so whatever is not on this
    // content is passed on.
    if (!widget || !content_->isAncestorOf(widget) || qobject_cast<QAbstractButton*>(widget))
        return false;
    return contentMouseEvent(widget, static_cast<QMouseEvent*>(event));
}
