#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class TapGestureRecognizer;

// One touch as the view sees it: where it is in the view's own coordinates and how
// many taps in quick succession it belongs to (2 for the second tap of a double tap).
struct Touch {
    QPointF location;
    int tapCount = 1;
};

// The base view: a widget with the phone platform's hooks. Subclasses draw in
// drawRect, place subviews in layoutSubviews and follow the finger through the touch
// hooks (the mouse is the finger). Frames are kept in floating point so geometry
// arithmetic is exact; the widget's own geometry is the frame rounded.
class View : public QWidget {
    Q_OBJECT
public:
    explicit View(QWidget* parent = nullptr);
    ~View() override;

    QRectF frame() const;
    void setFrame(const QRectF& frame);
    QRectF bounds() const;
    QPointF center() const;
    void setCenter(const QPointF& center);

    // A colour that follows the interface style, such as SystemColor::systemBackground.
    using SemanticColor = QColor (*)();

    std::optional<QColor> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<QColor> color);
    // A background that takes the new style's colour at each change of appearance, so a
    // view made before the theme was put on, or kept while it changed, is not left in the
    // old one.
    void setBackgroundColor(SemanticColor color);
    // The view's own tint, else its nearest tinted superview's, else the system tint.
    QColor tintColor() const;
    void setTintColor(std::optional<QColor> color);

    // Layer appearance: rounded corners, clipping of the background to them, border.
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips);
    std::optional<QColor> borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<QColor> color);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);

    // Tags find subviews by number; any widget can carry one.
    int tag() const { return tag(this); }
    void setTag(int tag) { setTag(this, tag); }
    static int tag(const QWidget* widget);
    static void setTag(QWidget* widget, int tag);
    // The widget itself or its first descendant with the tag; nullptr when none.
    static QWidget* viewWithTag(QWidget* root, int tag);

    // How the view's frame follows its superview's size changes (the platform's masks).
    enum AutoresizingMask : unsigned {
        None = 0,
        FlexibleLeftMargin = 1,
        FlexibleWidth = 2,
        FlexibleRightMargin = 4,
        FlexibleTopMargin = 8,
        FlexibleHeight = 16,
        FlexibleBottomMargin = 32,
    };
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }

    void addSubview(QWidget* subview);
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const QRectF& rect);
    void setNeedsLayout();
    void layoutIfNeeded();
    // Takes the keyboard away from any text field inside the view.
    bool endEditing(bool force);

    void addGestureRecognizer(std::unique_ptr<TapGestureRecognizer> recognizer);
    // A container that took over the finger (a pager turning a page) cancels the touch:
    // the view hears touchesCancelled and no touchesEnded. So does a recognized double
    // tap, for the rest of its second touch.
    void cancelTouches() { touchesCancelled(); }

protected:
    virtual void drawRect(QPainter& painter, const QRectF& rect);
    virtual void layoutSubviews() {}
    virtual void touchesBegan(const Touch&) {}
    virtual void touchesMoved(const Touch&) {}
    virtual void touchesEnded(const Touch&) {}
    virtual void touchesCancelled() {}
    // The light or dark colours changed since the view last painted: a view that set
    // system colours on itself or its parts (backgrounds, style sheets, palettes) sets
    // them again here. Runs before the view's next paint, so also for views that were
    // hidden or outside any window at the change.
    virtual void interfaceStyleDidChange() {}

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void syncFrameFromGeometry();
    void updateOpaquePainting();
    void resizeSubviews(QSizeF delta);
    // Whether a recognizer acted on the taps.
    bool recognizeTaps(int tapCount);

    QRectF frame_;
    std::optional<QColor> backgroundColor_;
    SemanticColor semanticBackground_ = nullptr;
    std::optional<QColor> tintColor_;
    std::optional<QColor> borderColor_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    bool clipsToBounds_ = false;
    bool needsLayout_ = true;
    bool layoutPosted_ = false;
    int tapCount_ = 1;
    bool touchTakenByRecognizer_ = false;
    unsigned autoresizingMask_ = None;
    QSizeF autoresizedSize_{0, 0};
    quint64 styledGeneration_;
    std::vector<std::unique_ptr<TapGestureRecognizer>> recognizers_;
};
