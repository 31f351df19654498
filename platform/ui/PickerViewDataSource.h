#pragma once

class PickerView;

// How many wheels a picker has and how many rows each holds.
class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView& pickerView) = 0;
    virtual int pickerViewNumberOfRowsInComponent(PickerView& pickerView, int component) = 0;
};
