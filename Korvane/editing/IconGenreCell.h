#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <QLabel>
#include <QPointer>

class EmojiLabel;
class View;

// One group of the picker's group bar: the history image or the group's first emoji, and
// a bar in the tint colour under the chosen group.
class IconGenreCell : public CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("IconGenreCell");

    explicit IconGenreCell(QWidget* parent = nullptr);

    EmojiLabel* emojiLabel() const { return emojiLabel_.data(); }
    QLabel* iconImageView() const { return iconImageView_.data(); }
    View* selectedBorder() const { return selectedBorder_.data(); }

    // The named bundle image as a template: its shape in the tint colour, the label hidden.
    void showTemplateImage(const QString& imageName);
    // The emoji in the label, the image hidden.
    void showEmoji(const QString& emoji);

    void setSelected(bool selected) override;
    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    QPointer<EmojiLabel> emojiLabel_;
    QPointer<QLabel> iconImageView_;
    QPointer<View> selectedBorder_;
};
