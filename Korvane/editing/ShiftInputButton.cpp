/*
 * Sets up a raised button without content margins or uppercase titles.
 */
#include "Korvane/editing/ShiftInputButton.h"

ShiftInputButton::ShiftInputButton(QWidget* parent) : RaisedButton(parent)
{
    setUppercaseTitle(false);
    setContentEdgeInsets(QMargins());
}
