// An entity's predicate keys are members, not texts: built with EVENT_KEY=usr this must
// not compile (test schema_misspelt_key); the normal build compiles it with user.
#include "Korvane/data/model/KVNEvent.h"
#include "Korvane/data/model/KVNUser.h"

EntityPredicate<KVNEvent> shiftsOf(const KVNUser* person)
{
    return KVNEvent::Key::EVENT_KEY == person && KVNEvent::Key::type == int(KVNEvent::EventTypeShift);
}
