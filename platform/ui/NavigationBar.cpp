#include "platform/ui/NavigationBar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/BundleImage.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SystemColor.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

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
    setBackgroundColor(SystemColor::secondarySystemBackground());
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
    setBackgroundColor(SystemColor::secondarySystemBackground());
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
    return title_->text();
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
    const QPixmap image = item->imageName().isEmpty() ? QPixmap() : BundleImage::named(item->imageName());
    if (!image.isNull()) {
        button->setIcon(QIcon(image));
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

void NavigationBar::rebuild()
{
    for (QToolButton* button : itemButtons_) {
        button->hide();
        button->deleteLater();
    }
    itemButtons_.clear();
    left_ = nullptr;
    right_.clear();
    title_->setText(item_ ? item_->title() : QString());
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(SystemColor::label().name()));
    if (item_ && item_->leftBarButtonItem())
        left_ = makeButton(item_->leftBarButtonItem());
    const bool showsBack = !left_ && !backTitle_.isEmpty() && !(item_ && item_->hidesBackButton());
    back_->setText(QStringLiteral("‹ ") + backTitle_);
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
    int leftEdge = kMargin;
    for (QToolButton* button : {left_, back_}) {
        if (button && !button->isHidden()) {
            button->adjustSize();
            button->setGeometry(leftEdge, (h - button->height()) / 2, button->width(), button->height());
            leftEdge += button->width() + kMargin;
        }
    }
    int rightEdge = width() - kMargin;
    for (QToolButton* button : right_) {
        button->adjustSize();
        rightEdge -= button->width();
        button->setGeometry(rightEdge, (h - button->height()) / 2, button->width(), button->height());
        rightEdge -= kMargin;
    }
    const int side = std::max(leftEdge, width() - rightEdge);
    title_->setGeometry(side, 0, std::max(0, width() - 2 * side), h);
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
