#pragma once

class QWidget;

// A container that takes the finger over (a drag of a sheet or a drawer) makes the widget
// under it let go of its press without acting on it: a view hears touchesCancelled, any
// other widget a release far outside itself (no click, no selection).
class PressCancellation {
public:
    static void cancel(QWidget* pressed);
};
