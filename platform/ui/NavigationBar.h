#pragma once

#include "platform/ui/View.h"

#include <QHash>
#include <QIcon>
#include <QPointer>

class BarButtonItem;
class NavigationItem;
class QLabel;
class QToolButton;

// The bar at the top of a navigation stack: the top screen's title, its left item or
// a back button, and its right items.
class NavigationBar : public View {
    Q_OBJECT
public:
    static constexpr double kHeight = 44;

    explicit NavigationBar(QWidget* parent = nullptr);

    // Shows item; backTitle is the back button's text, empty for no back button.
    void showItem(NavigationItem* item, const QString& backTitle);
    // The whole title, also while the bar shows it elided.
    QString title() const;
    QLabel* titleLabel() const { return title_; }
    QToolButton* backButton() const { return back_; }
    // The button standing for item, or nullptr when it is not shown.
    QToolButton* buttonForItem(const BarButtonItem* item) const;

signals:
    void backTapped();

protected:
    void layoutSubviews() override;
    void drawRect(QPainter& painter, const QRectF& rect) override;
    void interfaceStyleDidChange() override;

private:
    void rebuild();
    void layoutTitle(int leftEdge, int rightEdge);
    static QString elided(QWidget* widget, const QString& text, int width);
    QToolButton* makeButton(BarButtonItem* item);
    QIcon iconNamed(const QString& name);

    QPointer<NavigationItem> item_;
    QString backTitle_;
    QLabel* title_;
    QToolButton* back_;
    std::vector<QToolButton*> itemButtons_;
    // Tinted bar images by name and tint. A bar is rebuilt on every change of its item (each month
    // title), and every new icon would leave its drawn sizes in the pixmap cache.
    QHash<QString, QIcon> icons_;
    QToolButton* left_ = nullptr;
    std::vector<QToolButton*> right_;
};
