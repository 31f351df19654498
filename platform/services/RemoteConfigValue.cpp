/*
 * Reduces a loosely typed configuration value to a yes or no, going by its stored type.
 */
#include "platform/services/RemoteConfigValue.h"

#include <QStringList>

bool RemoteConfigValue::boolValue() const
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::QString: {
        static const QStringList truthful{QStringLiteral("true"), QStringLiteral("yes"), QStringLiteral("on"),
                                          QStringLiteral("1")};
        return truthful.contains(value.toString().trimmed(), Qt::CaseInsensitive);
    }
    // 0.5 is true; an invalid variant does not convert and gives false.
    default: return value.canConvert<double>() && value.toDouble() != 0;
    }
}
