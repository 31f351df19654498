/*
 * Holds the one process-wide counter object, built on first use.
 */
#include "platform/system/WidgetCenter.h"

WidgetCenter& WidgetCenter::shared()
{
    static WidgetCenter center;
    return center;
}
