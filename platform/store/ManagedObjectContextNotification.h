#pragma once

#include <QString>

// Posted on the default NotificationCenter after a context saved changes, with the context
// as the object, on the thread that saved.
inline const QString ManagedObjectContextDidSaveNotification = QStringLiteral(
    "ManagedObjectContextDidSaveNotification");
