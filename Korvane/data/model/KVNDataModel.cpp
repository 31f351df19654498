#include "Korvane/data/model/KVNDataModel.h"

#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"
#include "platform/store/EntityDeclaration.h"

namespace {

// The properties come from each class's declaration; the model adds the indexes.
EntityDescription eventEntity()
{
    using Key = KVNEvent::Key;
    EntityDescription entity = entityDescription<KVNEvent>();
    // The month grid asks per person, type and day; the month lists (statistics, the share
    // file) per person, type and month in start order, which the day index cannot give: a
    // sort-free plan would otherwise read every entry of the person through the start index.
    // The alarm and statistics windows ask per person, type and start moment; pattern
    // edits per pattern. The calendar sync asks for every kind but holidays from a moment
    // on, which a type-led index cannot bound; the holiday update asks for the holidays
    // from a moment on, in start order.
    entity.index(Key::user, Key::type, Key::year, Key::month, Key::day)
        .index(Key::user, Key::type, Key::year, Key::month, Key::startDateTime)
        .index(Key::user, Key::type, Key::startDateTime)
        .index(Key::user, Key::startDateTime)
        .index(Key::shiftPattern)
        .index(Key::isHoliday, Key::year, Key::month, Key::day)
        .index(Key::isHoliday, Key::startDateTime);
    return entity;
}

EntityDescription shiftPatternEntity()
{
    using Key = KVNShiftPattern::Key;
    EntityDescription entity = entityDescription<KVNShiftPattern>();
    entity.index(Key::company, Key::position);
    return entity;
}

} // namespace

const ManagedObjectModel& KVNDataModel::model()
{
    static const ManagedObjectModel model(
        3, {eventEntity(), shiftPatternEntity(), entityDescription<KVNUser>(), entityDescription<KVNCompany>()});
    return model;
}
