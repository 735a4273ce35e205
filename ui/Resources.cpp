#include "ui/Resources.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE has to be used outside any namespace.
static void registerTargomatResources() {
    Q_INIT_RESOURCE(targomat);
}

namespace targomat {

// The static's initializer runs once, even with several threads calling; later calls do nothing.
void initResources() {
    static const bool registered = (registerTargomatResources(), true);
    static_cast<void>(registered);
}

} // namespace targomat
