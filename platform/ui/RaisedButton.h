#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QHash>
#include <QMargins>
#include <QPixmap>
#include <QString>

#include <optional>

// A control's states as the phone platform numbers them; combined by or-ing
// (Highlighted | Selected is 5).
struct ControlState {
    static constexpr unsigned Normal = 0;
    static constexpr unsigned Highlighted = 1u << 0;
    static constexpr unsigned Disabled = 1u << 1;
    static constexpr unsigned Selected = 1u << 2;
};

// A material-style raised button: a rounded face over a soft shadow that rises while the
// finger is down. Title, title colour, face colour and image are kept per control state;
// a state without its own value shows the normal state's. Values left unset come from the
// system colours at each paint, so the button follows a switch between light and dark.
// An image is drawn as a template, in the title colour. A title too wide for the face is
// drawn smaller, down to a limit, before it is elided, so it is never cut off unmarked; a
// title colour that hardly shows on the face is drawn darker (or, on a dark face, lighter).
class RaisedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit RaisedButton(QWidget* parent = nullptr);

    // The value set for exactly that state (empty / none when unset).
    QString title(unsigned state) const { return titles_.value(state); }
    void setTitle(const QString& title, unsigned state);
    std::optional<QColor> titleColor(unsigned state) const;
    void setTitleColor(std::optional<QColor> color, unsigned state);
    std::optional<QColor> backgroundColor(unsigned state) const;
    void setBackgroundColor(std::optional<QColor> color, unsigned state);
    QPixmap image(unsigned state) const { return images_.value(state); }
    void setImage(const QPixmap& image, unsigned state);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // The control state now: highlighted while the finger is down on it.
    unsigned state() const;
    // What the button shows in its present state.
    QString currentTitle() const;
    QColor currentTitleColor() const;
    QColor currentBackgroundColor() const;
    QPixmap currentImage() const;
    // The title colour as drawn: darkened or lightened where it would hardly show on the face.
    QColor shownTitleColor() const;

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    bool isUppercaseTitle() const { return uppercaseTitle_; }
    void setUppercaseTitle(bool uppercase);
    QMargins contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const QMargins& insets);
    bool showsTouchWhenHighlighted() const { return showsTouch_; }
    void setShowsTouchWhenHighlighted(bool shows);

    // The face: the widget less the room its shadow needs.
    QRectF faceRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The value for the state, else the normal state's.
    template <class Value>
    std::optional<Value> lookup(const QHash<unsigned, Value>& values) const;
    void drawShadow(QPainter& painter, const QRectF& face) const;
    void drawContent(QPainter& painter, const QRectF& face) const;
    void drawTouchGlow(QPainter& painter, const QRectF& face) const;
    QString shownTitle() const;

    QHash<unsigned, QString> titles_;
    QHash<unsigned, QColor> titleColors_;
    QHash<unsigned, QColor> backgroundColors_;
    QHash<unsigned, QPixmap> images_;
    bool selected_ = false;
    double cornerRadius_ = 4;
    bool uppercaseTitle_ = true;
    QMargins contentInsets_{16, 6, 16, 6};
    bool showsTouch_ = false;
};
