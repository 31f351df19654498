#pragma once

// Qt's moc (6.4) cannot read the standard <compare> header before it has read a Qt header;
// a screen header that reaches this file first would otherwise fail to build.
#include <QtGlobal>

#include <compare>

// A row (or item) of a section of a table or collection view.
struct IndexPath {
    int section = 0;
    int row = 0;
    int item() const { return row; }
    static IndexPath forRow(int row, int section) { return {section, row}; }
    static IndexPath forItem(int item, int section) { return {section, item}; }
    auto operator<=>(const IndexPath&) const = default;
};
