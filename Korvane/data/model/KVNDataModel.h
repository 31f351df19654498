#pragma once

#include "platform/store/ManagedObjectModel.h"

// The stored model of the calendar: KVNEvent, KVNShiftPattern, KVNUser, KVNCompany.
// Its version grows with every additive change, so older files are brought forward.
class KVNDataModel {
public:
    static const ManagedObjectModel& model();
};
