#pragma once

#include <QString>

#include <optional>

class PickerView;

// The titles a picker's rows show, and the user's turns of its wheels.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    // None shows an empty row.
    virtual std::optional<QString> pickerViewTitleForRow(PickerView& pickerView, int row, int component) = 0;
    virtual void pickerViewDidSelectRow(PickerView& pickerView, int row, int component) = 0;
};
