#include "Korvane/data/model/KVNDataModel.h"

#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"

namespace {

template <class T>
EntityDescription::Factory factory()
{
    return [] { return std::make_unique<T>(); };
}

// Properties are declared in the order of each class's Property slots.
EntityDescription eventEntity()
{
    using T = AttributeType;
    EntityDescription entity(KVNEvent::entityName(), factory<KVNEvent>());
    entity.attribute("type", T::Integer16)
        .attribute("year", T::Integer16)
        .attribute("month", T::Integer16)
        .attribute("day", T::Integer16)
        .attribute("startDateTime", T::Double)
        .attribute("duration", T::Integer16)
        .attribute("isAllday", T::Boolean)
        .attribute("isHoliday", T::Boolean)
        .attribute("note", T::String)
        .attribute("icon", T::String)
        .attribute("icon2", T::String)
        .attribute("iconType", T::Integer16)
        .attribute("iconType2", T::Integer16)
        .attribute("color", T::String)
        .attribute("eventIdentifier", T::String)
        .attribute("createDate", T::Double)
        .attribute("updateDate", T::Double)
        .attribute("googleSyncDate", T::Double)
        .attribute("googleEventID", T::String)
        .attribute("iCalSyncDate", T::Double)
        .toOne("shiftPattern", KVNShiftPattern::entityName(), "events")
        .toOne("user", KVNUser::entityName(), "events")
        // The month grid asks per person, type and day; the alarm and statistics
        // windows per person, type and start moment; pattern edits per pattern.
        .index({"user", "type", "year", "month", "day"})
        .index({"user", "type", "startDateTime"})
        .index({"shiftPattern"})
        .index({"isHoliday", "year", "month", "day"});
    return entity;
}

EntityDescription shiftPatternEntity()
{
    using T = AttributeType;
    EntityDescription entity(KVNShiftPattern::entityName(), factory<KVNShiftPattern>());
    entity.attribute("name", T::String)
        .attribute("startTimeString", T::String)
        .attribute("duration", T::Integer16)
        .attribute("breakTime", T::Integer16)
        .attribute("alarm", T::Boolean)
        .attribute("alarmMinute", T::Integer16)
        .attribute("isHoliday", T::Boolean)
        .attribute("fontColorHex", T::String)
        .attribute("backColorHex", T::String)
        .attribute("position", T::Integer16)
        .attribute("uuid", T::String)
        .toOne("company", KVNCompany::entityName(), "shiftPatterns")
        // The data controller deletes a pattern's entries itself first.
        .toMany("events", KVNEvent::entityName(), "shiftPattern", DeleteRule::Nullify)
        .index({"company", "position"});
    return entity;
}

EntityDescription userEntity()
{
    using T = AttributeType;
    EntityDescription entity(KVNUser::entityName(), factory<KVNUser>());
    entity.attribute("name", T::String)
        .attribute("uuid", T::String)
        .attribute("position", T::Integer16)
        .attribute("isDefault", T::Boolean)
        .toOne("defaultCompany", KVNCompany::entityName(), "users")
        // A person's entries go with the person: no entry is left without one.
        .toMany("events", KVNEvent::entityName(), "user", DeleteRule::Cascade);
    return entity;
}

EntityDescription companyEntity()
{
    using T = AttributeType;
    EntityDescription entity(KVNCompany::entityName(), factory<KVNCompany>());
    entity.attribute("name", T::String)
        .attribute("uuid", T::String)
        .attribute("postion", T::Integer16)
        .toMany("shiftPatterns", KVNShiftPattern::entityName(), "company", DeleteRule::Nullify)
        .toMany("users", KVNUser::entityName(), "defaultCompany", DeleteRule::Nullify);
    return entity;
}

} // namespace

const ManagedObjectModel& KVNDataModel::model()
{
    static const ManagedObjectModel model(1, {eventEntity(), shiftPatternEntity(), userEntity(), companyEntity()});
    return model;
}
