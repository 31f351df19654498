#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <QPointer>

class EmojiLabel;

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
    // The circle behind the chosen emoji: drawn, not a view, since a grid holds hundreds.
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    QPointer<EmojiLabel> emojiLabel_;
};
