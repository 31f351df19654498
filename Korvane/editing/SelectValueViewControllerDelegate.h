#pragma once

#include <QtGlobal>

// Hears which row of a value picker the user picked.
class SelectValueViewControllerDelegate {
public:
    virtual ~SelectValueViewControllerDelegate() = default;
    virtual void selectedAt(quint64 index) = 0;
};
