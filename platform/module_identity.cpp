// Every module carries the identity of the build that made it, which the
// program compares with its own before it calls the module (module_loader.h).
#include "platform/build_identity.h"

extern "C" __attribute__((visibility("default"))) const char vorlan_build_identity[] =
    VORLAN_BUILD_IDENTITY;
