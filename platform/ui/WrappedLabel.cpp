/*
 * Builds a wrapped QLabel, its size and weight set through the font and its colour through a style
 * sheet as #rrggbb, without alpha.
 */
#include "platform/ui/WrappedLabel.h"

#include <QLabel>

QLabel* WrappedLabel::make(const QString& text, int pixelSize, bool bold, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}
