#pragma once

#include "Korvane/editing/ShiftInputButton.h"
#include "Korvane/editing/ShiftInputCellDelegate.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QPointer>

class KVNShiftPattern;

// One pattern button in the stamping screen's collection; without a pattern it is the
// erase button. A tap goes to the delegate with the button's pattern.
class ShiftInputCell : public CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ShiftInputCell");

    explicit ShiftInputCell(QWidget* parent = nullptr);

    // Makes the collection a band of pattern buttons: their size, spacing and cell.
    static void setUpButtonBand(CollectionView& collectionView);
    // The band's item: the erase button first, then one button per pattern.
    static ShiftInputCell* dequeueButton(CollectionView& collectionView, const IndexPath& indexPath,
                                         const QList<KVNShiftPattern*>& shiftPatterns,
                                         ShiftInputCellDelegate* delegate);

    ShiftInputCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ShiftInputCellDelegate* delegate) { delegate_ = delegate; }
    ShiftInputButton* shiftButton() const { return shiftButton_.data(); }

    virtual void setupWith(KVNShiftPattern* shiftPattern);
    virtual void shiftInputButtonTapped(ShiftInputButton* sender);
    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    WeakDelegate<ShiftInputCellDelegate> delegate_;
    QPointer<ShiftInputButton> shiftButton_;
};
