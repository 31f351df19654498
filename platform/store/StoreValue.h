#pragma once

#include <QString>
#include <QVarLengthArray>

#include <QtGlobal>

#include <utility>
#include <variant>
#include <vector>

// One stored value: absent, an integer (also flags and object references, which
// are the primary key of the referenced object), a double or a text.
using StoreValue = std::variant<std::monostate, qint64, double, QString>;

// The values of one object, one slot per property of its entity, in declaration order.
using StoreRow = std::vector<StoreValue>;

// A property slot of an entity and its value, for giving an object's values at once.
using SlotValue = std::pair<int, StoreValue>;
using SlotValues = QVarLengthArray<SlotValue, 24>;

inline bool isNull(const StoreValue& value)
{
    return std::holds_alternative<std::monostate>(value);
}

// Orders two values the way SQLite does: absent first, numbers (integers and doubles
// compared by value) before texts, texts by their UTF-16 code units.
int compareStoreValues(const StoreValue& a, const StoreValue& b);

qint64 integerValue(const StoreValue& value);
double doubleValue(const StoreValue& value);
QString stringValue(const StoreValue& value);
