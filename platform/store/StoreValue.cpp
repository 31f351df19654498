/*
 * Orders stored values and converts them to plain types. Rank decides the order first (absent 0,
 * number 1, text 2), and contents are compared only within one rank; a conversion the held type
 * doesn't suit gives 0 or an empty text instead of an error.
 */
#include "platform/store/StoreValue.h"

namespace {

int rank(const StoreValue& value)
{
    if (isNull(value))
        return 0;
    if (std::holds_alternative<QString>(value))
        return 2;
    return 1;
}

template <class T>
int threeWay(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

int compareStoreValues(const StoreValue& a, const StoreValue& b)
{
    const int rankA = rank(a);
    const int rankB = rank(b);
    if (rankA != rankB || rankA == 0)
        return threeWay(rankA, rankB);
    if (rankA == 2)
        return threeWay(QString::compare(std::get<QString>(a), std::get<QString>(b)), 0);
    // Two integers are compared as such, since a double can't tell 9007199254740993 from
    // 9007199254740992.
    if (std::holds_alternative<qint64>(a) && std::holds_alternative<qint64>(b))
        return threeWay(std::get<qint64>(a), std::get<qint64>(b));
    return threeWay(doubleValue(a), doubleValue(b));
}

qint64 integerValue(const StoreValue& value)
{
    if (const auto* integer = std::get_if<qint64>(&value))
        return *integer;
    // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (const auto* real = std::get_if<double>(&value))
        return static_cast<qint64>(*real);
    return 0;
}

double doubleValue(const StoreValue& value)
{
    if (const auto* real = std::get_if<double>(&value))
        return *real;
    if (const auto* integer = std::get_if<qint64>(&value))
        return static_cast<double>(*integer);
    return 0;
}

QString stringValue(const StoreValue& value)
{
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    return {};
}
