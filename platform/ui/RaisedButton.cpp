/*
 * Paints a button from tables of titles, colours and images keyed by control state. The setters
 * only store values; what is shown is worked out at each paint or query, when state() combines the
 * pressed, enabled and selected flags and lookup() picks the entry for that combination or the
 * normal one. paintEvent then draws the shadow, the face, the image and title, and last the touch
 * glow. All of them are placed by faceRect(), and sizeHint() adds the same shadow margins back.
 */
#include "platform/ui/RaisedButton.h"

#include "platform/ui/FittedText.h"
#include "platform/ui/ReadableColor.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TemplateImage.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace {
// Room around the face for the shadow, which falls mostly downward.
constexpr double kShadowSide = 3;
constexpr double kShadowTop = 2;
// While pressed, the widest shadow layer reaches 3.5 + 4 * 0.6 = 5.9 below the face, just within
// this room. A greater elevation, spread or layer count needs more, or the widget's edge cuts the
// shadow off.
constexpr double kShadowBottom = 6;
// Elevation in points at rest and while pressed.
constexpr double kRestingElevation = 1.5;
constexpr double kPressedElevation = 3.5;
constexpr int kShadowLayers = 4;
// A title is drawn down to this share of the font size before it is elided.
constexpr double kMinimumTitleScale = 0.6;
constexpr int kTitlePixelSize = 15;
constexpr int kMinimumHeight = 36;

// Moves each channel of base towards overlay by share and keeps the alpha of base. A channel of
// 1.0 blended with 0.5 at a share of 0.25 becomes 0.875.
QColor blended(const QColor& base, const QColor& overlay, double share)
{
    return QColor::fromRgbF(float(base.redF() + (overlay.redF() - base.redF()) * share),
                            float(base.greenF() + (overlay.greenF() - base.greenF()) * share),
                            float(base.blueF() + (overlay.blueF() - base.blueF()) * share), base.alphaF());
}
}

RaisedButton::RaisedButton(QWidget* parent) : QAbstractButton(parent)
{
    QFont titleFont = font();
    titleFont.setPixelSize(kTitlePixelSize);
    titleFont.setWeight(QFont::Medium);
    setFont(titleFont);
    setAttribute(Qt::WA_Hover);
}

void RaisedButton::setTitle(const QString& title, unsigned state)
{
    // A null string removes the entry, so the state falls back to the normal title. An empty
    // string that is not null is stored and makes the state show no title.
    if (title.isNull())
        titles_.remove(state);
    else
        titles_.insert(state, title);
    update();
}

std::optional<QColor> RaisedButton::titleColor(unsigned state) const
{
    const auto found = titleColors_.constFind(state);
    return found == titleColors_.constEnd() ? std::nullopt : std::optional<QColor>(*found);
}

void RaisedButton::setTitleColor(std::optional<QColor> color, unsigned state)
{
    if (color)
        titleColors_.insert(state, *color);
    else
        titleColors_.remove(state);
    update();
}

std::optional<QColor> RaisedButton::backgroundColor(unsigned state) const
{
    const auto found = backgroundColors_.constFind(state);
    return found == backgroundColors_.constEnd() ? std::nullopt : std::optional<QColor>(*found);
}

void RaisedButton::setBackgroundColor(std::optional<QColor> color, unsigned state)
{
    if (color)
        backgroundColors_.insert(state, *color);
    else
        backgroundColors_.remove(state);
    update();
}

void RaisedButton::setImage(const QPixmap& image, unsigned state)
{
    if (image.isNull())
        images_.remove(state);
    else
        images_.insert(state, image);
    update();
}

void RaisedButton::setSelected(bool selected)
{
    selected_ = selected;
    update();
}

unsigned RaisedButton::state() const
{
    unsigned state = ControlState::Normal;
    if (isDown())
        state |= ControlState::Highlighted;
    if (!isEnabled())
        state |= ControlState::Disabled;
    if (selected_)
        state |= ControlState::Selected;
    return state;
}

template <class Value>
std::optional<Value> RaisedButton::lookup(const QHash<unsigned, Value>& values) const
{
    auto found = values.constFind(state());
    // Only the exact combination is tried before Normal. A disabled, selected button is in state 2
    // | 4 = 6, so an entry for Disabled alone is not used for it.
    if (found == values.constEnd())
        found = values.constFind(ControlState::Normal);
    return found == values.constEnd() ? std::nullopt : std::optional<Value>(*found);
}

QString RaisedButton::currentTitle() const
{
    return lookup(titles_).value_or(QString());
}

QColor RaisedButton::currentTitleColor() const
{
    // A disabled button with no colour for its exact state turns grey here; the lookup below would
    // give it the normal state's colour and make it look enabled.
    if (!isEnabled() && !titleColors_.contains(state()))
        return SystemColor::tertiaryLabel();
    return lookup(titleColors_).value_or(SystemColor::tint());
}

QColor RaisedButton::currentBackgroundColor() const
{
    // A colour set for the exact state is used untouched. The greying and the pressed tint below
    // apply only to a face derived from the normal colour.
    if (const auto exact = backgroundColor(state()))
        return *exact;
    const QColor face = backgroundColor(ControlState::Normal).value_or(SystemColor::tertiarySystemBackground());
    if (!isEnabled())
        return blended(face, SystemColor::systemGray(), 0.25);
    // Pressed, the face takes a little of the label colour: darker in light, lighter in
    // dark, where less of it keeps the tinted title readable.
    return isDown() ? blended(face, SystemColor::label(), SystemColor::isDark() ? 0.06 : 0.12) : face;
}

QPixmap RaisedButton::currentImage() const
{
    return lookup(images_).value_or(QPixmap());
}

void RaisedButton::setCornerRadius(double radius)
{
    cornerRadius_ = radius;
    update();
}

void RaisedButton::setUppercaseTitle(bool uppercase)
{
    uppercaseTitle_ = uppercase;
    update();
}

void RaisedButton::setContentEdgeInsets(const QMargins& insets)
{
    contentInsets_ = insets;
    // The insets are part of sizeHint, so the layout has to ask for it again; a repaint alone
    // would keep the old size.
    updateGeometry();
    update();
}

void RaisedButton::setShowsTouchWhenHighlighted(bool shows)
{
    showsTouch_ = shows;
}

QRectF RaisedButton::faceRect() const
{
    // A widget of 98 x 44 has a face of 92 x 36, starting at (3, 2).
    return QRectF(rect()).adjusted(kShadowSide, kShadowTop, -kShadowSide, -kShadowBottom);
}

QString RaisedButton::shownTitle() const
{
    return uppercaseTitle_ ? currentTitle().toUpper() : currentTitle();
}

QSize RaisedButton::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextSingleLine, shownTitle());
    // With the default insets a title of 60 x 18 gives a width of 60 + 32 + 6 = 98. Its height of
    // 18 + 12 = 30 is raised to 36, and the shadow's 8 make it 44.
    const int width = text.width() + contentInsets_.left() + contentInsets_.right() + int(2 * kShadowSide);
    const int height = std::max(kMinimumHeight, text.height() + contentInsets_.top() + contentInsets_.bottom())
        + int(kShadowTop + kShadowBottom);
    return {width, height};
}

void RaisedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = faceRect();
    // The shadow goes first because the face must cover its middle. A disabled button has none and
    // lies flat.
    if (isEnabled())
        drawShadow(painter, face);
    painter.setPen(Qt::NoPen);
    painter.setBrush(currentBackgroundColor());
    painter.drawRoundedRect(face, cornerRadius_, cornerRadius_);
    drawContent(painter, face);
    if (showsTouch_ && isDown())
        drawTouchGlow(painter, face);
}

// Layers of the face's outline, each a little wider and fainter, offset by the elevation.
void RaisedButton::drawShadow(QPainter& painter, const QRectF& face) const
{
    const double elevation = isDown() ? kPressedElevation : kRestingElevation;
    // On a dark surface a black shadow hardly shows; it is made denser there.
    const double density = SystemColor::isDark() ? 0.5 : 0.09;
    painter.setPen(Qt::NoPen);
    // Drawn from the widest and faintest layer to the narrowest and densest. They overlap near the
    // face, so the shadow is darkest there and fades outward: layer 4 spreads 2.4 at a quarter of
    // the density, layer 1 spreads 0.6 at all of it.
    for (int layer = kShadowLayers; layer >= 1; --layer) {
        const double spread = layer * 0.6;
        QColor shadow(Qt::black);
        shadow.setAlphaF(float(density / layer));
        painter.setBrush(shadow);
        painter.drawRoundedRect(
            face.translated(0, elevation * layer / kShadowLayers).adjusted(-spread, -spread / 2, spread, spread),
            cornerRadius_ + spread, cornerRadius_ + spread);
    }
}

void RaisedButton::drawContent(QPainter& painter, const QRectF& face) const
{
    const QRectF content = face.marginsRemoved(QMarginsF(contentInsets_));
    const QColor color = shownTitleColor();
    const QPixmap image = currentImage();
    if (!image.isNull()) {
        const QPixmap tinted = TemplateImage::tinted(image, color);
        // Shrinks a large image to the content but never enlarges a small one. In a content area
        // of 60 x 24, an image of 48 x 48 becomes 24 x 24, while one of 10 x 10 is scaled up and
        // then bounded back to 10 x 10.
        const QSizeF size = (image.deviceIndependentSize())
                                .scaled(content.size(), Qt::KeepAspectRatio)
                                .boundedTo(image.deviceIndependentSize());
        QRectF target(QPointF(), size);
        target.moveCenter(content.center());
        // The target is in points and the source in the pixmap's own pixels, so an image with a
        // higher pixel ratio is drawn whole and keeps its detail.
        painter.drawPixmap(target, tinted, QRectF(tinted.rect()));
    }
    const QString title = shownTitle();
    if (title.isEmpty())
        return;
    const FittedText fitted = FittedText::fit(font(), title, content.width(), kMinimumTitleScale);
    painter.setFont(fitted.font);
    painter.setPen(color);
    painter.drawText(content, Qt::AlignCenter, fitted.text);
}

// A colour chosen by the user (a pale yellow on a white face) may hardly show on the face.
QColor RaisedButton::shownTitleColor() const
{
    // Measured against the face of the present state, so the drawn colour can change when a press
    // or disabling changes the face.
    return ReadableColor::textColor(currentTitleColor(), currentBackgroundColor());
}

void RaisedButton::drawTouchGlow(QPainter& painter, const QRectF& face) const
{
    const double radius = std::min(face.width(), face.height()) * 0.6;
    QRadialGradient glow(face.center(), radius);
    glow.setColorAt(0, QColor(255, 255, 255, 150));
    // Past the radius a gradient goes on with its last stop, here fully transparent, so filling
    // the whole face leaves its far ends unchanged.
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    QPainterPath clip;
    clip.addRoundedRect(face, cornerRadius_, cornerRadius_);
    // The clip keeps the glow inside the rounded corners. It stays set on the painter, so anything
    // drawn after this would be clipped as well.
    painter.setClipPath(clip);
    painter.fillRect(face, glow);
}
