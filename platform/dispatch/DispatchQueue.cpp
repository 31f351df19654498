#include "platform/dispatch/DispatchQueue.h"

#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"

MainQueue& DispatchQueue::main()
{
    static MainQueue queue;
    return queue;
}

GlobalQueue& DispatchQueue::global()
{
    static GlobalQueue queue;
    return queue;
}
