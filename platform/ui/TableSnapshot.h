#pragma once

#include <QImage>

class TableView;

// A picture of a whole table: every section header and every row, also those scrolled out
// of view, as one image the table's width wide. A null image when the table shows nothing.
class TableSnapshot {
public:
    static QImage imageOfWholeTable(TableView& table);
};
