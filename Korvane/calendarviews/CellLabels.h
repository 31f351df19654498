#pragma once

class QLabel;
class QWidget;

// The labels the dashboard's and the shift table's cells are made of: centred text of a
// pixel size, bold or not.
class CellLabels {
public:
    static QLabel* centred(QWidget* parent, int pixels, bool bold);
};
