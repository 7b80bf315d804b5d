// A stand-in for one native plug-in library: its registration entry asks the
// registrar for its messenger, which the test engine records. Built once per
// plug-in with VELU_TEST_PLUGIN_ENTRY naming the entry.

#define VELU_PLUGIN_IMPLEMENTATION
#include "velu_host_plugins.h"

extern "C" VELU_PLUGIN_EXPORT void VELU_TEST_PLUGIN_ENTRY(VeluPluginRegistrarRef registrar)
{
    VeluPluginRegistrarGetMessenger(registrar);
}
