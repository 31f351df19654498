#include "platform/ui/NavigationBar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/BundleImage.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TemplateImage.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMargin = 8;

void styleButton(QToolButton* button)
{
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QToolButton { border: none; color: %1; font-size: 17px; }").arg(SystemColor::tint().name()));
}
}

NavigationBar::NavigationBar(QWidget* parent) : View(parent), title_(new QLabel(this)), back_(new QToolButton(this))
{
    setBackgroundColor(SystemColor::secondarySystemBackground);
    title_->setAlignment(Qt::AlignCenter);
    QFont font = title_->font();
    font.setPixelSize(17);
    font.setBold(true);
    title_->setFont(font);
    styleButton(back_);
    back_->hide();
    connect(back_, &QToolButton::clicked, this, &NavigationBar::backTapped);
}

void NavigationBar::interfaceStyleDidChange()
{
    styleButton(back_);
    rebuild();
}

void NavigationBar::showItem(NavigationItem* item, const QString& backTitle)
{
    if (item_)
        disconnect(item_, nullptr, this, nullptr);
    item_ = item;
    backTitle_ = backTitle;
    if (item_)
        connect(item_, &NavigationItem::changed, this, &NavigationBar::rebuild);
    rebuild();
}

QString NavigationBar::title() const
{
    return item_ ? item_->title() : QString();
}

QToolButton* NavigationBar::buttonForItem(const BarButtonItem* item) const
{
    for (QToolButton* button : itemButtons_) {
        if (button->property("barButtonItem").value<QObject*>() == item)
            return button;
    }
    return nullptr;
}

QToolButton* NavigationBar::makeButton(BarButtonItem* item)
{
    auto* button = new QToolButton(this);
    styleButton(button);
    button->setProperty("barButtonItem", QVariant::fromValue<QObject*>(item));
    const QIcon icon = iconNamed(item->imageName());
    if (!icon.isNull()) {
        button->setIcon(icon);
        button->setIconSize(QSize(24, 24));
    } else {
        button->setText(item->title().isEmpty() ? item->imageName() : item->title());
    }
    button->setEnabled(item->isEnabled());
    QPointer<BarButtonItem> guard(item);
    connect(button, &QToolButton::clicked, this, [guard] {
        if (guard)
            guard->trigger();
    });
    button->show();
    itemButtons_.push_back(button);
    return button;
}

QIcon NavigationBar::iconNamed(const QString& name)
{
    if (name.isEmpty())
        return {};
    const QColor tint = SystemColor::tint();
    const QString key = name + QLatin1Char('|') + tint.name(QColor::HexArgb);
    auto found = icons_.constFind(key);
    if (found != icons_.constEnd())
        return *found;
    const QPixmap image = BundleImage::named(name);
    // Bar images are templates: drawn in the tint colour, readable in either style.
    const QIcon icon = image.isNull() ? QIcon() : QIcon(TemplateImage::tinted(image, tint));
    icons_.insert(key, icon);
    return icon;
}

void NavigationBar::rebuild()
{
    for (QToolButton* button : itemButtons_) {
        button->hide();
        button->deleteLater();
    }
    itemButtons_.clear();
    left_ = nullptr;
    right_.clear();
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(SystemColor::label().name()));
    if (item_ && item_->leftBarButtonItem())
        left_ = makeButton(item_->leftBarButtonItem());
    const bool showsBack = !left_ && !backTitle_.isEmpty() && !(item_ && item_->hidesBackButton());
    back_->setVisible(showsBack);
    if (item_) {
        for (BarButtonItem* item : item_->rightBarButtonItems())
            right_.push_back(makeButton(item));
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void NavigationBar::layoutSubviews()
{
    const int h = int(height());
    int rightEdge = width() - kMargin;
    for (QToolButton* button : right_) {
        button->adjustSize();
        rightEdge -= button->width();
        button->setGeometry(rightEdge, (h - button->height()) / 2, button->width(), button->height());
        rightEdge -= kMargin;
    }
    // A long back title may take at most half of what the right items leave, so the
    // screen's own title keeps room beside it.
    back_->setText(elided(back_, QStringLiteral("‹ ") + backTitle_, (rightEdge - kMargin) / 2));
    int leftEdge = kMargin;
    for (QToolButton* button : {left_, back_}) {
        if (button && !button->isHidden()) {
            button->adjustSize();
            button->setGeometry(leftEdge, (h - button->height()) / 2, button->width(), button->height());
            leftEdge += button->width() + kMargin;
        }
    }
    layoutTitle(leftEdge, rightEdge);
}

// Centred on the bar when it fits there, else moved into the room between the buttons,
// and elided when even that room is too narrow.
void NavigationBar::layoutTitle(int leftEdge, int rightEdge)
{
    const QString text = title();
    const int room = std::max(0, rightEdge - leftEdge);
    const int natural = int(std::ceil(QFontMetricsF(title_->font()).horizontalAdvance(text)));
    const int titleWidth = std::min(natural, room);
    const int centred = (width() - titleWidth) / 2;
    const int left = std::clamp(centred, leftEdge, std::max(leftEdge, rightEdge - titleWidth));
    title_->setText(elided(title_, text, titleWidth));
    title_->setGeometry(left, 0, titleWidth, int(height()));
}

QString NavigationBar::elided(QWidget* widget, const QString& text, int width)
{
    widget->ensurePolished(); // a style sheet's font size applies from the polish on
    return QFontMetricsF(widget->font()).elidedText(text, Qt::ElideRight, std::max(0, width));
}

// Qt's raster engine hands an antialiased fill of about a hundred spans or more (a hairline
// across the bar is one span per pixel) to painting threads, and the first such fill waits
// for those threads to start: the first frame paid for it. The hairline is drawn in shorter
// runs that meet at whole pixels with flat ends, which gives the same pixels on this thread.
void NavigationBar::drawRect(QPainter& painter, const QRectF&)
{
    constexpr int kHairlineRun = 64;
    QPen hairline(SystemColor::separator(), 0.5);
    hairline.setCapStyle(Qt::FlatCap);
    painter.setPen(hairline);
    const double y = height() - 0.25;
    for (int x = 0; x < width(); x += kHairlineRun)
        painter.drawLine(QPointF(x, y), QPointF(std::min(x + kHairlineRun, width()), y));
}
