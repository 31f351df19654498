/*
 * Turns the store's open error into an alert: the error's kind picks a localized reason, which
 * message combines with the file's path. The manager must have tried to open its store before
 * presentIfStoreFailed is called, since that only reads the recorded result.
 */
#include "Korvane/shell/KVNStoreOpenAlert.h"

#include "Korvane/data/model/KVNCoreDataManager.h"
#include "Korvane/data/util/KVNRefusedSaves.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/foundation/Bundle.h"

#include <QDir>

namespace {

QString localized(const QString& key)
{
    return Bundle::mainBundle().localizedString(key);
}

QString reasonKey(StoreOpenError::Kind kind)
{
    using Kind = StoreOpenError::Kind;
    // Without a default label, the compiler can warn when a new Kind has no case; Other leaves the
    // switch for the general reason below.
    switch (kind) {
    case Kind::NotADatabase: return QStringLiteral("StoreOpenReasonNotADatabase");
    case Kind::Damaged: return QStringLiteral("StoreOpenReasonDamaged");
    case Kind::ReadOnly: return QStringLiteral("StoreOpenReasonReadOnly");
    case Kind::NoPermission: return QStringLiteral("StoreOpenReasonNoPermission");
    case Kind::NoSpace: return QStringLiteral("StoreOpenReasonNoSpace");
    case Kind::Other: break;
    }
    return QStringLiteral("StoreOpenReasonOther");
}

} // namespace

bool KVNStoreOpenAlert::presentIfStoreFailed(ViewController& screen, KVNCoreDataManager& manager)
{
    const std::optional<StoreOpenError> error = manager.storeOpenError();
    // No error means no alert, and false tells the caller so.
    if (!error)
        return false;
    ViewControllerConveniences::showAlert(screen, localized(QStringLiteral("StoreOpenErrorTitle")), message(*error));
    return true;
}

QString KVNStoreOpenAlert::message(const StoreOpenError& error)
{
    // One substitution pass, so a path holding "%2" stays as it is.
    return localized(QStringLiteral("StoreOpenErrorMessage"))
        .arg(QDir::toNativeSeparators(error.path()),
             KVNRefusedSaves::reason(error, localized(reasonKey(error.kind()))));
}
