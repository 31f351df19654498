/*
 * Holds what a collection view needs to know of a cell between uses: its reuse identifier and
 * whether it is selected.
 */
#pragma once

#include "platform/ui/View.h"

#include <QString>

// An item of a collection view; subclasses put their subviews in contentView.
class CollectionViewCell : public View {
    Q_OBJECT
public:
    explicit CollectionViewCell(QWidget* parent = nullptr);

    QString reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(const QString& identifier) { reuseIdentifier_ = identifier; }
    View* contentView() const { return content_; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    // Goes through the virtual setSelected(), so a subclass that draws its selection there is
    // reset as well.
    virtual void prepareForReuse() { setSelected(false); }

protected:
    void layoutSubviews() override;

private:
    QString reuseIdentifier_;
    View* content_;
    bool selected_ = false;
};
