#pragma once

#include "platform/store/StoreOpenError.h"

#include <QString>

#include <optional>

// What the user is told when a file refuses to take their changes, once per reason: more
// refusals for the same reason say nothing new, a new reason is told, and after a save goes
// through the next refusal is told again. Not thread-safe: its owner serialises the calls.
class KVNRefusedSaves {
public:
    // `messageKey` names the localized sentence, %1 standing for why.
    explicit KVNRefusedSaves(QString messageKey);

    // Why, as the user reads it: the plain words of a known kind of failure alone, and the
    // failure's own words beside them for the rest, the only ones that tell more.
    static QString reason(const StoreOpenError& failure, const QString& plainWords);

    void saved() { told_.reset(); }
    // The text to tell for this refusal, in the user's language; none when its reason was
    // told since the last save that went through.
    std::optional<QString> refused(const StoreOpenError& failure);

private:
    QString messageKey_;
    std::optional<StoreOpenError::Kind> told_;
};
