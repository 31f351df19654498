/*
 * Each call reads the main bundle's Info values again, so nothing is cached, and a missing entry
 * comes out as an empty string.
 */
#include "Korvane/services/AppLinks.h"

#include "platform/foundation/Bundle.h"

namespace {
QString infoValue(const char* key)
{
    return Bundle::mainBundle().objectForInfoDictionaryKey(QLatin1String(key)).toString();
}
}

QString AppLinks::appStoreID()
{
    return infoValue("KVNAppStoreID");
}

QString AppLinks::productWebPage()
{
    return infoValue("KVNProductWebPage");
}

QString AppLinks::messengerSendTextURL()
{
    return infoValue("KVNMessengerSendTextURL");
}
