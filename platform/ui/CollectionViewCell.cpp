/*
 * Keeps the content view as large as the cell itself.
 */
#include "platform/ui/CollectionViewCell.h"

CollectionViewCell::CollectionViewCell(QWidget* parent) : View(parent), content_(new View(this)) {}

void CollectionViewCell::layoutSubviews()
{
    content_->setFrame(bounds());
}
