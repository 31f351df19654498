#pragma once

#include "platform/ui/TableViewCell.h"

#include <QFont>

// A row of the main menu: the entry's icon in the tint colour, its title, and a detail
// text at the right end.
class MainMenuCell : public TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("MainMenuCell");
    static constexpr double kIconSize = 24;
    static constexpr double kTitleSize = 18;

    MainMenuCell();

    QLabel* imageView() const { return image_; }
    // The bundle image as a template in the tint colour; none for a missing image.
    void setIconName(const QString& name);
    QString iconName() const { return iconName_; }

protected:
    void layoutSubviews() override;

private:
    QLabel* image_;
    QString iconName_;
    QFont detailFont_; // the detail's own size, before it is fitted

};
