#pragma once

#include "platform/ui/View.h"

#include <vector>

class BarButtonItem;
class QToolButton;

// The bar at the bottom of a screen: its items side by side, each as wide as the bar
// shares out, titled and enabled as the item is at every moment. The items belong to the
// screen; the bar follows them while they live.
class Toolbar : public View {
    Q_OBJECT
public:
    static constexpr double kHeight = 44;

    explicit Toolbar(QWidget* parent = nullptr);

    void setItems(const std::vector<BarButtonItem*>& items);
    // The button standing for item, or nullptr when it is not shown.
    QToolButton* buttonForItem(const BarButtonItem* item) const;

protected:
    void layoutSubviews() override;
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    struct Entry {
        BarButtonItem* item;
        QToolButton* button;
    };
    QToolButton* makeButton(BarButtonItem* item);
    static void showState(QToolButton* button, const BarButtonItem& item);

    std::vector<Entry> entries_;
};
