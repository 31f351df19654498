#pragma once

#include <QString>
#include <QWidget>

// An emoji centred in the colour emoji font. Plain fonts carry black glyphs for many
// emoji (✈, ☀, ❤) that the font fallback would otherwise pick. The colour glyphs are
// bitmaps that the font engine decodes anew each time it measures or draws one, so each
// emoji is drawn once per size into an image that every label then copies.
class EmojiLabel : public QWidget {
    Q_OBJECT
public:
    EmojiLabel(int pixelSize, QWidget* parent);

    QString text() const { return text_; }
    void setText(const QString& text);
    void clear() { setText({}); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};
