#pragma once

#include <QObject>
#include <QPointer>

// A weak reference to a delegate interface: when the object behind it is a QObject
// (a screen), the reference empties itself when that object is destroyed, so a
// delegate that is gone is simply not called.
template <class Interface>
class WeakDelegate {
public:
    WeakDelegate() = default;
    WeakDelegate(Interface* delegate) { *this = delegate; }
    WeakDelegate& operator=(Interface* delegate)
    {
        delegate_ = delegate;
        object_ = dynamic_cast<QObject*>(delegate);
        tracked_ = object_ != nullptr;
        return *this;
    }
    Interface* get() const { return tracked_ && !object_ ? nullptr : delegate_; }
    Interface* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    Interface* delegate_ = nullptr;
    QPointer<QObject> object_;
    bool tracked_ = false;
};
