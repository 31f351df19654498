#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// A label of a stand-in panel: wrapped, at a pixel size, in a colour of the moment.
class WrappedLabel {
public:
    static QLabel* make(const QString& text, int pixelSize, bool bold, const QColor& color, QWidget* parent);
};
