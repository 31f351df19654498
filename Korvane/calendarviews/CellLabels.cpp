/*
 * Builds labels owned by the parent widget they are given.
 */
#include "Korvane/calendarviews/CellLabels.h"

#include <QLabel>

QLabel* CellLabels::centred(QWidget* parent, int pixels, bool bold)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    // Changing a copy of the label's font keeps its family.
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    label->setFont(font);
    return label;
}
