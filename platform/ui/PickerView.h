#pragma once

#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakDelegate.h"

#include <vector>

class PickerWheelView;

// Wheels side by side, as many as the data source says, each titled row by row by the
// delegate. Code that selects a row tells nobody; a turn of a wheel by the user tells the
// delegate the row and the wheel.
class PickerView : public View {
    Q_OBJECT
public:
    explicit PickerView(QWidget* parent = nullptr);

    void setDataSource(PickerViewDataSource* dataSource) { dataSource_ = dataSource; }
    void setDelegate(PickerViewDelegate* delegate) { delegate_ = delegate; }
    // Asks the data source and the delegate again for every wheel and title.
    void reloadAllComponents();

    int numberOfComponents() const { return int(wheels_.size()); }
    // The wheel of a component, or nullptr.
    PickerWheelView* wheel(int component) const;
    // The selected row of a component, or -1 when there is no such component.
    int selectedRowInComponent(int component) const;
    void selectRow(int row, int component, bool animated);
    // Turns a wheel to a row as the user's finger does: the delegate hears it.
    void turnToRow(int row, int component);

protected:
    void layoutSubviews() override;
    QSize sizeHint() const override;

private:
    void userSelected(int row, int component);

    WeakDelegate<PickerViewDataSource> dataSource_;
    WeakDelegate<PickerViewDelegate> delegate_;
    std::vector<PickerWheelView*> wheels_;
};
