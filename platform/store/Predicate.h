#pragma once

#include "platform/foundation/Date.h"
#include "platform/store/StoreValue.h"

#include <QString>
#include <QVarLengthArray>

#include <vector>

class EntityDescription;
class ManagedObject;
struct StoreError;

enum class Comparison { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

// A condition on the properties of one entity: comparisons of a property with a value,
// all of which must hold. Build it with Key:
//     Key("user") == user && Key("type") != 2 && Key("startDateTime") >= from
// An empty predicate matches every object. Comparing with an absent value (a null
// object) matches objects whose property is absent (==) or present (!=).
class Predicate {
public:
    struct Condition {
        QString key;
        Comparison comparison = Comparison::Equal;
        StoreValue value;
        // Where a typed key says the property stands in its entity (-1: not said); the
        // name is still checked there, so a wrong guess only costs the look-up by name.
        int slotHint = -1;
    };

    // Predicates are mostly a few conditions, made for one fetch and dropped after it:
    // kept in place up to this many, they are built, joined and copied without allocating.
    static constexpr qsizetype kUsualConditions = 6;
    using Conditions = QVarLengthArray<Condition, kUsualConditions>;

    Predicate() = default;
    Predicate(QString key, Comparison comparison, StoreValue value, int slotHint = -1);

    Predicate operator&&(const Predicate& other) const&;
    Predicate operator&&(const Predicate& other) &&;
    Predicate operator&&(Predicate&& other) &&;
    const Conditions& conditions() const { return conditions_; }
    bool isEmpty() const { return conditions_.empty(); }

protected:
    // Adds the other's conditions to these.
    void append(const Predicate& other);
    void append(Predicate&& other);

private:
    Conditions conditions_;
};

// A condition and a term hold a QString and a StoreValue (a variant that holds at most a
// QString) and nothing that points into themselves: moving one is copying its bytes,
// which lets a predicate's conditions move in bulk when predicates are joined.
Q_DECLARE_TYPEINFO(Predicate::Condition, Q_RELOCATABLE_TYPE);

// The property side of a comparison.
class Key {
public:
    explicit Key(QString name) : name_(std::move(name)) {}

    template <class T>
    Predicate operator==(const T& value) const
    {
        return make(Comparison::Equal, value);
    }
    template <class T>
    Predicate operator!=(const T& value) const
    {
        return make(Comparison::NotEqual, value);
    }
    template <class T>
    Predicate operator<(const T& value) const
    {
        return make(Comparison::Less, value);
    }
    template <class T>
    Predicate operator<=(const T& value) const
    {
        return make(Comparison::LessOrEqual, value);
    }
    template <class T>
    Predicate operator>(const T& value) const
    {
        return make(Comparison::Greater, value);
    }
    template <class T>
    Predicate operator>=(const T& value) const
    {
        return make(Comparison::GreaterOrEqual, value);
    }

    static StoreValue toStoreValue(int value) { return qint64(value); }
    static StoreValue toStoreValue(unsigned value) { return qint64(value); }
    static StoreValue toStoreValue(qint64 value) { return value; }
    static StoreValue toStoreValue(bool value) { return qint64(value ? 1 : 0); }
    static StoreValue toStoreValue(double value) { return value; }
    static StoreValue toStoreValue(Date value) { return value.timeIntervalSinceReferenceDate(); }
    static StoreValue toStoreValue(const QString& value) { return value; }
    static StoreValue toStoreValue(const char* value) { return QString::fromUtf8(value); }
    static StoreValue toStoreValue(const ManagedObject* object);
    static StoreValue toStoreValue(std::nullptr_t) { return {}; }

private:
    template <class T>
    Predicate make(Comparison comparison, const T& value) const
    {
        return Predicate(name_, comparison, toStoreValue(value));
    }
    QString name_;
};

// A predicate resolved against an entity: property slots instead of names. It answers
// for a row in memory and as an SQL condition with bound parameters, and both agree
// (absent values never satisfy an ordering comparison).
class CompiledPredicate {
public:
    struct Term {
        int property = 0;
        Comparison comparison = Comparison::Equal;
        StoreValue value;
    };
    using Terms = QVarLengthArray<Term, Predicate::kUsualConditions>;

    // False (with an error) when a key is not a stored property of the entity.
    static bool compile(const Predicate& predicate, const EntityDescription& entity, CompiledPredicate& out,
                        StoreError* error);

    bool matches(const StoreRow& row) const;
    // "" for the empty predicate; otherwise a condition with one "?" per bound value.
    QString sqlCondition(const EntityDescription& entity, std::vector<StoreValue>& bindings) const;
    // Bit i is set when the predicate reads property i.
    quint64 propertyMask() const { return mask_; }
    const Terms& terms() const { return terms_; }

private:
    Terms terms_;
    quint64 mask_ = 0;
};

Q_DECLARE_TYPEINFO(CompiledPredicate::Term, Q_RELOCATABLE_TYPE);
