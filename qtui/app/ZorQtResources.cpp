#include "qtui/app/ZorQtResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static bool RegisterOrvaneResources()
{
    Q_INIT_RESOURCE(orvane);
    return true;
}

void EnsureOrvaneResources()
{
    static const bool registered = RegisterOrvaneResources();
    (void)registered;
}
