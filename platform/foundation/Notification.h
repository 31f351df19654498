/*
 * Carries a posted notification's name, sender and extra values to the observer blocks.
 */
#pragma once

#include <QString>
#include <QVariantMap>

struct Notification {
    QString name;
    const void* object = nullptr;
    QVariantMap userInfo;
};
