#pragma once

// The touch-feedback stand-in of a selection change (the desktop has no haptics).
// It counts what it was asked, so a screen's feedback can be checked.
class SelectionFeedbackGenerator {
public:
    void prepare();
    void selectionChanged();

    static int preparedCount();
    static int selectionChangedCount();
};
