/*
 * Turns a refused save into a localized sentence for the user and holds back repeats. The
 * failure's kind is compared with the last one told; a different kind is remembered, given its
 * plain words through reasonKey and reason, and set into the message.
 */
#include "Korvane/data/util/KVNRefusedSaves.h"

#include "platform/foundation/Bundle.h"

namespace {

QString reasonKey(StoreOpenError::Kind kind)
{
    using Kind = StoreOpenError::Kind;
    switch (kind) {
    case Kind::NoSpace: return QStringLiteral("StoreSaveReasonNoSpace");
    case Kind::ReadOnly:
    case Kind::NoPermission: return QStringLiteral("StoreSaveReasonReadOnly");
    default: return QStringLiteral("StoreSaveReasonOther");
    }
}

} // namespace

KVNRefusedSaves::KVNRefusedSaves(QString messageKey) : messageKey_(std::move(messageKey)) {}

std::optional<QString> KVNRefusedSaves::refused(const StoreOpenError& failure)
{
    // An empty told_ equals no kind, so the first refusal, and the first one after saved, gets
    // past this test.
    if (told_ == failure.kind())
        return std::nullopt;
    told_ = failure.kind();
    const Bundle& bundle = Bundle::mainBundle();
    return bundle.localizedString(messageKey_).arg(reason(failure, bundle.localizedString(reasonKey(failure.kind()))));
}

QString KVNRefusedSaves::reason(const StoreOpenError& failure, const QString& plainWords)
{
    if (failure.kind() != StoreOpenError::Kind::Other || failure.message().isEmpty())
        return plainWords;
    // One substitution pass, so the failure's words holding "%2" stay as they are.
    return Bundle::mainBundle()
        .localizedString(QStringLiteral("ReasonWithSystemWords"))
        .arg(plainWords, failure.message());
}
