/*
 * Gets the network engine through ModuleLoader and keeps the result for the whole process.
 */
#include "platform/system/NetworkModule.h"

#include "platform/foundation/ModuleLoader.h"
#include "platform/system/NetworkEngine.h"

NetworkEngine* NetworkModule::engine()
{
    // Initialised once, so a failed load is remembered as nullptr and later calls do not try
    // again.
    static NetworkEngine* const loaded = load(candidates());
    return loaded;
}

NetworkEngine* NetworkModule::load(const QStringList& candidates)
{
    return ModuleLoader::load<NetworkEngine>(candidates, QStringLiteral("network"),
                                             QStringLiteral("no download and no single instance"));
}

QStringList NetworkModule::candidates()
{
    return ModuleLoader::candidates(QStringLiteral(PLATFORM_NETWORK_ENGINE_MODULE));
}
