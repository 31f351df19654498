#include "platform/ui/View.h"

#include "platform/ui/SystemColor.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTextEdit>

#include <utility>

namespace {
const char* const kTagProperty = "viewTag";
}

View::View(QWidget* parent) : QWidget(parent), styledGeneration_(SystemColor::appearanceGeneration())
{
    setAttribute(Qt::WA_NoSystemBackground);
}

View::~View() = default;

QRectF View::frame() const
{
    return frame_;
}

void View::setFrame(const QRectF& frame)
{
    frame_ = frame;
    setGeometry(frame.toRect());
    // A hidden widget hears of its new size only when it is shown: its subviews follow now,
    // so those placed afterwards are placed in the new size.
    resizeSubviews(frame_.size() - autoresizedSize_);
    autoresizedSize_ = frame_.size();
    updateOpaquePainting();
}

QRectF View::bounds() const
{
    return QRectF(QPointF(0, 0), frame_.size());
}

QPointF View::center() const
{
    return frame_.center();
}

void View::setCenter(const QPointF& center)
{
    QRectF moved = frame_;
    moved.moveCenter(center);
    setFrame(moved);
}

// Qt moved or resized the widget itself (a layout, a window manager): the frame follows,
// unless it is only the rounding of the frame we set.
void View::syncFrameFromGeometry()
{
    if (geometry() != frame_.toRect())
        frame_ = QRectF(geometry());
}

void View::setBackgroundColor(std::optional<QColor> color)
{
    semanticBackground_ = nullptr;
    backgroundColor_ = color;
    updateOpaquePainting();
    update();
}

void View::setBackgroundColor(SemanticColor color)
{
    setBackgroundColor(color());
    semanticBackground_ = color;
}

// Qt paints nothing under a widget marked as painting all of its own pixels: a screen
// presented over another is then drawn alone, not over a repaint of what it hides.
void View::updateOpaquePainting()
{
    const bool fillsItsRect = backgroundColor_ && backgroundColor_->alpha() == 255 && cornerRadius_ <= 0
        && frame_.size() == QSizeF(size());
    setAttribute(Qt::WA_OpaquePaintEvent, fillsItsRect);
}

QColor View::tintColor() const
{
    if (tintColor_)
        return *tintColor_;
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* view = qobject_cast<View*>(up); view && view->tintColor_)
            return *view->tintColor_;
    }
    return SystemColor::tint();
}

void View::setTintColor(std::optional<QColor> color)
{
    tintColor_ = color;
    update();
}

void View::setCornerRadius(double radius)
{
    cornerRadius_ = radius;
    clipsToBounds_ = radius > 0;
    updateOpaquePainting();
    update();
}

void View::setClipsToBounds(bool clips)
{
    clipsToBounds_ = clips;
    update();
}

void View::setBorderColor(std::optional<QColor> color)
{
    borderColor_ = color;
    update();
}

void View::setBorderWidth(double width)
{
    borderWidth_ = width;
    update();
}

int View::tag(const QWidget* widget)
{
    return widget->property(kTagProperty).toInt();
}

void View::setTag(QWidget* widget, int tag)
{
    widget->setProperty(kTagProperty, tag);
}

QWidget* View::viewWithTag(QWidget* root, int tag)
{
    if (!root)
        return nullptr;
    if (View::tag(root) == tag)
        return root;
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (View::tag(child) == tag)
            return child;
    }
    return nullptr;
}

void View::addSubview(QWidget* subview)
{
    subview->setParent(this);
    subview->show();
}

void View::setNeedsDisplay()
{
    update();
}

void View::setNeedsDisplayInRect(const QRectF& rect)
{
    update(rect.toAlignedRect());
}

void View::setNeedsLayout()
{
    needsLayout_ = true;
    if (!layoutPosted_) {
        layoutPosted_ = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
}

void View::layoutIfNeeded()
{
    if (!needsLayout_)
        return;
    needsLayout_ = false;
    layoutSubviews();
}

bool View::endEditing(bool /*force*/)
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && (focused == this || isAncestorOf(focused))) {
        focused->clearFocus();
        return true;
    }
    return false;
}

void View::addGestureRecognizer(std::unique_ptr<TapGestureRecognizer> recognizer)
{
    recognizers_.push_back(std::move(recognizer));
}

void View::drawRect(QPainter&, const QRectF&) {}

void View::paintEvent(QPaintEvent* event)
{
    if (styledGeneration_ != SystemColor::appearanceGeneration()) {
        styledGeneration_ = SystemColor::appearanceGeneration();
        if (semanticBackground_)
            backgroundColor_ = semanticBackground_();
        interfaceStyleDidChange();
    }
    layoutIfNeeded();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = bounds().isEmpty() ? QRectF(rect()) : bounds();
    QPainterPath shape;
    shape.addRoundedRect(area, cornerRadius_, cornerRadius_);
    // A square background is a rectangle fill, which the raster engine does without its
    // path rasterizer (a whole-screen path costs a start milliseconds).
    if (backgroundColor_) {
        if (cornerRadius_ <= 0)
            painter.fillRect(area, *backgroundColor_);
        else
            painter.fillPath(shape, *backgroundColor_);
    }
    if (clipsToBounds_)
        painter.setClipPath(shape);
    painter.save();
    drawRect(painter, QRectF(event->rect()));
    painter.restore();
    if (borderColor_ && borderWidth_ > 0) {
        painter.setClipping(false);
        painter.setPen(QPen(*borderColor_, borderWidth_));
        painter.setBrush(Qt::NoBrush);
        const double inset = borderWidth_ / 2;
        painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), cornerRadius_, cornerRadius_);
    }
}

void View::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    syncFrameFromGeometry();
    updateOpaquePainting();
    // Measured from the size of the last pass: Qt may deliver a hidden widget's resizes
    // as one event without its old size.
    resizeSubviews(frame_.size() - autoresizedSize_);
    autoresizedSize_ = frame_.size();
    setNeedsLayout();
}

namespace {
// The part of a change the leading margin takes: all of it, or half when the trailing margin
// is flexible too (a view kept centred).
double marginShare(bool trailingFlexible)
{
    return trailingFlexible ? 0.5 : 1.0;
}
}

// Flexible parts of each subview take the size change (sizes before margins).
void View::resizeSubviews(QSizeF delta)
{
    if (delta.isNull())
        return;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        auto* subview = qobject_cast<View*>(child);
        if (!subview || subview->autoresizingMask_ == None)
            continue;
        const unsigned mask = subview->autoresizingMask_;
        QRectF frame = subview->frame();
        if (mask & FlexibleWidth)
            frame.setWidth(frame.width() + delta.width());
        else if (mask & FlexibleLeftMargin)
            frame.moveLeft(frame.left() + delta.width() * marginShare(mask & FlexibleRightMargin));
        if (mask & FlexibleHeight)
            frame.setHeight(frame.height() + delta.height());
        else if (mask & FlexibleTopMargin)
            frame.moveTop(frame.top() + delta.height() * marginShare(mask & FlexibleBottomMargin));
        subview->setFrame(frame);
    }
}

void View::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    syncFrameFromGeometry();
}

bool View::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        layoutPosted_ = false;
        layoutIfNeeded();
    }
    return QWidget::event(event);
}

void View::mousePressEvent(QMouseEvent* event)
{
    tapCount_ = 1;
    touchTakenByRecognizer_ = false;
    touchesBegan({event->position(), tapCount_});
    event->accept();
}

void View::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double tap is where it is recognized: some input paths send
    // no release after it.
    tapCount_ = 2;
    touchTakenByRecognizer_ = false;
    touchesBegan({event->position(), tapCount_});
    // A recognized tap takes the touch over, as on the phone: the view hears it cancelled
    // and nothing more of it, so its second release is no tap of its own.
    if (recognizeTaps(2)) {
        touchTakenByRecognizer_ = true;
        touchesCancelled();
    }
    event->accept();
}

void View::mouseMoveEvent(QMouseEvent* event)
{
    if (!touchTakenByRecognizer_)
        touchesMoved({event->position(), tapCount_});
    event->accept();
}

void View::mouseReleaseEvent(QMouseEvent* event)
{
    if (!std::exchange(touchTakenByRecognizer_, false)) {
        const int taps = tapCount_;
        touchesEnded({event->position(), taps});
        if (taps == 1)
            recognizeTaps(1);
    }
    event->accept();
}

bool View::recognizeTaps(int tapCount)
{
    bool recognized = false;
    for (auto& recognizer : recognizers_)
        recognized = recognizer->tapped(tapCount) || recognized;
    return recognized;
}
