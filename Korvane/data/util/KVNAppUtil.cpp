/*
 * Opens the system settings page for the application and tests the current locale for Japanese.
 */
#include "Korvane/data/util/KVNAppUtil.h"

#include "platform/foundation/Locale.h"
#include "platform/system/URLOpener.h"

void KVNAppUtil::openAppSettings()
{
    URLOpener::shared().open(URLOpener::openSettingsURL());
}

bool KVNAppUtil::isJapaneseLanguage()
{
    return Locale::current().identifier().startsWith(QLatin1String("ja"));
}
