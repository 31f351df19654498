/*
 * Applies settings changes as one batched write and reports a refusal to the user, through a
 * shared record that holds back a reason already told until a save succeeds.
 */
#include "Korvane/data/settings/SettingsFile.h"

#include "Korvane/data/util/KVNRefusedSaves.h"
#include "Korvane/data/util/KVNUserMessages.h"
#include "platform/foundation/SystemErrorText.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserDefaultsWriteBatch.h"

namespace {
KVNRefusedSaves& refusedSaves()
{
    // Shared by save and tellRefused, so a save that works resets the record for both.
    static KVNRefusedSaves refused(QStringLiteral("SettingsSaveErrorMessage"));
    return refused;
}
} // namespace

bool SettingsFile::save(const std::function<void(UserDefaults&)>& changes)
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // The setters only change the values; the one write below tells how it went.
    const UserDefaultsWriteBatch oneWrite(defaults);
    changes(defaults);
    UserDefaults::WriteFailure failure;
    if (defaults.synchronize(&failure)) {
        refusedSaves().saved();
        return true;
    }
    tellRefused(failure.systemErrno, failure.message);
    return false;
}

void SettingsFile::tellRefused(int systemErrno, const QString& message)
{
    // An errno of 0 carries no system reason, so the caller's message is used instead.
    const QString systemWords = systemErrno != 0 ? SystemErrorText::reason(systemErrno) : message;
    if (const auto told = refusedSaves().refused(StoreOpenError::fromSystemError(systemErrno, systemWords, QString())))
        KVNUserMessages::error(*told);
}
