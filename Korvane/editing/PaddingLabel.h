#pragma once

#include <QLabel>
#include <QMargins>

// A label with room around its text: the text is drawn inside the insets and the label's
// natural size grows by them (the list calendar's note cells).
class PaddingLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr QMargins kDefaultPadding{8, 4, 8, 4}; // left, top, right, bottom

    explicit PaddingLabel(QWidget* parent = nullptr);

    QMargins padding() const { return contentsMargins(); }
    void setPadding(const QMargins& padding);
    // The label's own size plus the padding.
    QSize intrinsicContentSize() const { return sizeHint(); }
};
