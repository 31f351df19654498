/*
 * Shows a row of items as tool buttons and passes clicks back to them. setItems() replaces all the
 * buttons and asks for a layout, which then shares out the width. Each button is refreshed by its
 * item's changed signal, and a click triggers the item.
 */
#include "platform/ui/Toolbar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/SystemColor.h"

#include <QPainter>
#include <QPointer>
#include <QToolButton>

Toolbar::Toolbar(QWidget* parent) : View(parent)
{
    setBackgroundColor(SystemColor::secondarySystemBackground);
}

void Toolbar::setItems(const std::vector<BarButtonItem*>& items)
{
    for (const Entry& entry : entries_) {
        // Deletion waits for the event loop, since a click on one of these buttons may be what led
        // here; hiding takes the button off the bar at once.
        entry.button->hide();
        entry.button->deleteLater();
    }
    entries_.clear();
    for (BarButtonItem* item : items)
        entries_.push_back({item, makeButton(item)});
    setNeedsLayout();
}

QToolButton* Toolbar::buttonForItem(const BarButtonItem* item) const
{
    for (const Entry& entry : entries_) {
        if (entry.item == item)
            return entry.button;
    }
    return nullptr;
}

QToolButton* Toolbar::makeButton(BarButtonItem* item)
{
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    showState(button, *item);
    QPointer<BarButtonItem> guard(item);
    // The button is the connection's context, so the connection ends with it; the guard turns null
    // if the item is deleted first.
    connect(item, &BarButtonItem::changed, button, [button, guard] {
        if (guard)
            showState(button, *guard);
    });
    connect(button, &QToolButton::clicked, this, [guard] {
        if (guard && guard->isEnabled())
            guard->trigger();
    });
    button->show();
    return button;
}

// Colours are read here, so a bar made after a theme switch shows the new theme.
void Toolbar::showState(QToolButton* button, const BarButtonItem& item)
{
    button->setText(item.title());
    button->setEnabled(item.isEnabled());
    // The disabled colour is written with its alpha, which the plain name() would drop.
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; color: %1; font-size: 17px; }"
                                         "QToolButton:disabled { color: %2; }")
                              .arg(SystemColor::tint().name(), SystemColor::tertiaryLabel().name(QColor::HexArgb)));
}

void Toolbar::layoutSubviews()
{
    if (entries_.empty())
        return;
    // Left edges are multiplied from the exact share, so rounding does not add up: three items in
    // 320 start at 0, 107 and 213.
    const double share = width() / double(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i)
        entries_[i].button->setGeometry(QRectF(share * double(i), 0, share, height()).toRect());
}

void Toolbar::drawRect(QPainter& painter, const QRectF&)
{
    // A pen 0.5 wide centred on 0.25 covers 0 to 0.5, just inside the top edge.
    painter.setPen(QPen(SystemColor::separator(), 0.5));
    painter.drawLine(QPointF(0, 0.25), QPointF(width(), 0.25));
}
