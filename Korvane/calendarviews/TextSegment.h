#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// A run of text in one colour and one font: a piece of an attributed text.
struct TextSegment {
    QString text;
    QColor color;
    QFont font;

    bool operator==(const TextSegment& other) const = default;
};
