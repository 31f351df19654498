#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <QPointer>

class EmojiLabel;
class View;

// One emoji of the picker's grid; the chosen one sits on a circle in the tint colour.
class IconInputCell : public CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("IconInputCell");

    explicit IconInputCell(QWidget* parent = nullptr);

    EmojiLabel* emojiLabel() const { return emojiLabel_.data(); }
    void setSelected(bool selected) override;

protected:
    void layoutSubviews() override;

private:
    QPointer<View> selectedBackgroundView_;
    QPointer<EmojiLabel> emojiLabel_;
};
