#pragma once

#include "platform/ui/BarButtonItem.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// What a screen shows in the navigation bar while it is on top of the stack.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    QString title() const { return title_; }
    void setTitle(const QString& title);

    BarButtonItem* leftBarButtonItem() const { return left_.get(); }
    void setLeftBarButtonItem(std::unique_ptr<BarButtonItem> item, bool animated = false);
    std::vector<BarButtonItem*> rightBarButtonItems() const;
    BarButtonItem* rightBarButtonItem() const;
    void setRightBarButtonItem(std::unique_ptr<BarButtonItem> item, bool animated = false);
    void setRightBarButtonItems(std::vector<std::unique_ptr<BarButtonItem>> items, bool animated = false);

    // Hand the items over and leave none, so they can be set back later as they were.
    std::unique_ptr<BarButtonItem> takeLeftBarButtonItem();
    std::vector<std::unique_ptr<BarButtonItem>> takeRightBarButtonItems();

    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides);
    // The back button of the screen pushed above this one; empty: this screen's title.
    QString backButtonTitle() const { return backButtonTitle_; }
    void setBackButtonTitle(const QString& title);

signals:
    void changed();

private:
    void watch(BarButtonItem* item);
    void unwatch(BarButtonItem* item);
    QString title_;
    QString backButtonTitle_;
    std::unique_ptr<BarButtonItem> left_;
    std::vector<std::unique_ptr<BarButtonItem>> right_;
    bool hidesBackButton_ = false;
};
