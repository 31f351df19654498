/*
 * Builds conjunctions of property conditions and resolves them against an entity, so that one
 * predicate can test a row in memory or become an SQL condition. Joining predicates appends their
 * conditions in order. compile() then replaces each key with a property index and converts its
 * value to the property's kind. matches() and sqlCondition() both work from the resulting terms,
 * so a change to how one treats absent values or comparisons must be made in the other too.
 */
#include "platform/store/Predicate.h"

#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/StoreError.h"

Predicate::Predicate(QString key, Comparison comparison, StoreValue value, int slotHint)
{
    conditions_.push_back({std::move(key), comparison, std::move(value), slotHint});
}

Predicate Predicate::operator&&(const Predicate& other) const&
{
    // The copy is a temporary, so this picks an rvalue overload that appends to it and leaves both
    // operands unchanged.
    return Predicate(*this) && other;
}

Predicate Predicate::operator&&(const Predicate& other) &&
{
    append(other);
    return std::move(*this);
}

Predicate Predicate::operator&&(Predicate&& other) &&
{
    append(std::move(other));
    return std::move(*this);
}

void Predicate::append(const Predicate& other)
{
    for (const Condition& condition : other.conditions_)
        conditions_.push_back(condition);
}

void Predicate::append(Predicate&& other)
{
    for (Condition& condition : other.conditions_)
        conditions_.push_back(std::move(condition));
}

StoreValue Key::toStoreValue(const ManagedObject* object)
{
    // A null object becomes an absent value, which later selects the IS NULL or IS NOT NULL form
    // instead of a bound key.
    if (!object)
        return {};
    return object->primaryKey();
}

namespace {

// Converts the value to the property's own kind, so that memory and SQL compare alike.
StoreValue coerce(const PropertyDescription& property, const StoreValue& value)
{
    // Absence must survive conversion, because both evaluators branch on a null term.
    if (isNull(value))
        return value;
    if (property.kind == PropertyDescription::Kind::ToOne)
        return integerValue(value);
    switch (property.type) {
    case AttributeType::Integer16:
    case AttributeType::Boolean:
        // Kept as a double, "< 7.5" still accepts a stored 7; cut to 7 it would reject it.
        if (std::holds_alternative<double>(value))
            return value; // 7.5 must not turn into 7
        return integerValue(value);
    case AttributeType::Double: return doubleValue(value);
    case AttributeType::String: return value;
    }
    return value;
}

const char* sqlOperator(Comparison comparison)
{
    switch (comparison) {
    case Comparison::Equal: return " = ?";
    case Comparison::NotEqual: return " != ?";
    case Comparison::Less: return " < ?";
    case Comparison::LessOrEqual: return " <= ?";
    case Comparison::Greater: return " > ?";
    case Comparison::GreaterOrEqual: return " >= ?";
    }
    return " = ?";
}

// The property of the condition: where its key's hint says, when the name agrees there.
int propertyIndex(const EntityDescription& entity, const Predicate::Condition& condition)
{
    const int hint = condition.slotHint;
    // The range check must come before property(hint), as the hint may be -1 or belong to another
    // entity.
    if (hint >= 0 && hint < entity.propertyCount() && entity.property(hint).name == condition.key)
        return hint;
    return entity.indexOfProperty(condition.key);
}

// Takes a three-way result, negative, zero or positive, for the row's value against the wanted
// one: 5 against 7 gives -1, which satisfies Less, LessOrEqual and NotEqual.
bool holds(Comparison comparison, int order)
{
    switch (comparison) {
    case Comparison::Equal: return order == 0;
    case Comparison::NotEqual: return order != 0;
    case Comparison::Less: return order < 0;
    case Comparison::LessOrEqual: return order <= 0;
    case Comparison::Greater: return order > 0;
    case Comparison::GreaterOrEqual: return order >= 0;
    }
    return false;
}

} // namespace

bool CompiledPredicate::compile(const Predicate& predicate, const EntityDescription& entity, CompiledPredicate& out,
                                StoreError* error)
{
    // Terms left from an earlier use are dropped first. After a failure, out holds just the
    // conditions before the bad key, so it must not be used as the whole predicate.
    out = CompiledPredicate();
    for (const auto& condition : predicate.conditions()) {
        const int index = propertyIndex(entity, condition);
        if (index < 0 || !entity.property(index).isStored()) {
            setStoreError(error, StoreError::Code::InvalidRequest,
                          QStringLiteral("%1 has no stored property %2").arg(entity.name(), condition.key));
            return false;
        }
        out.terms_.push_back({index, condition.comparison, coerce(entity.property(index), condition.value)});
        // Conditions on properties 1 and 3 give 2 | 8 = 10; a second condition on property 3
        // changes nothing.
        out.mask_ |= quint64(1) << index;
    }
    return true;
}

bool CompiledPredicate::matches(const StoreRow& row) const
{
    // Conditions are written broad to narrow (the person first, the day last), and the
    // rows tested in memory are a context's pending changes, which mostly share the
    // broad ones: testing from the last condition rejects soonest.
    for (auto it = terms_.rbegin(); it != terms_.rend(); ++it) {
        const Term& term = *it;
        // The row must be laid out in the entity's property order, since the term's index is used
        // directly.
        const StoreValue& value = row[static_cast<size_t>(term.property)];
        if (isNull(term.value)) {
            const bool absent = isNull(value);
            // Against an absent value, Equal needs an absent property and NotEqual a present one;
            // an ordering comparison rejects the row either way.
            if (term.comparison == Comparison::Equal ? !absent
                                                     : (term.comparison == Comparison::NotEqual ? absent : true))
                return false;
            continue;
        }
        // An absent property fails even NotEqual here, just as NULL != 2 is not true in SQL.
        if (isNull(value))
            return false;
        // Integers (numbers, flags, references) are the common case: compare them directly.
        const auto* integer = std::get_if<qint64>(&value);
        const auto* wanted = std::get_if<qint64>(&term.value);
        // If either side is not an integer, such as a stored 7 against 7.5, the general comparison
        // decides.
        const int order = integer && wanted ? (*integer < *wanted ? -1 : (*wanted < *integer ? 1 : 0))
                                            : compareStoreValues(value, term.value);
        if (!holds(term.comparison, order))
            return false;
    }
    return true;
}

// Appends to bindings without clearing them, in the order of the placeholders. Terms for user == 4
// and type != null give "user" = ? AND "type" IS NOT NULL, with 4 as the one binding.
QString CompiledPredicate::sqlCondition(const EntityDescription& entity, std::vector<StoreValue>& bindings) const
{
    QString sql;
    for (const auto& term : terms_) {
        if (!sql.isEmpty())
            sql += QLatin1String(" AND ");
        sql += QLatin1Char('"') + entity.property(term.property).name + QLatin1Char('"');
        if (isNull(term.value)) {
            if (term.comparison == Comparison::Equal)
                sql += QLatin1String(" IS NULL");
            else if (term.comparison == Comparison::NotEqual)
                sql += QLatin1String(" IS NOT NULL");
            else
                sql += QLatin1String(" IS NULL AND 0");
            continue;
        }
        sql += QLatin1String(sqlOperator(term.comparison));
        bindings.push_back(term.value);
    }
    return sql;
}
