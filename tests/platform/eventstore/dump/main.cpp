// Prints the calendars under $KORVANE_HOME as another process reads them.
#include "tests/platform/eventstore/dump/EventStoreDump.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const EventStore store;
    std::fputs(dumpEventStore(store).toUtf8().constData(), stdout);
    return 0;
}
