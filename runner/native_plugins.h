#pragma once

// The host's registration of its native plug-ins, shared by the Linux and the
// Win32 host: one registrar per plug-in name, handed to the plug-in library's
// registration entry, in this fixed order. The host registers no channel of its
// own; in particular nothing answers the application's chime channel.

#include "velu_engine.h"
#include "velu_host_plugins.h"

namespace velu::host {

inline void registerNativePlugins(VeluEngineRef engine)
{
    VeluFileDialogPluginRegister(VeluEngineGetPluginRegistrar(engine, VELU_FILE_DIALOG_PLUGIN));
    VeluTimeZonePluginRegister(VeluEngineGetPluginRegistrar(engine, VELU_TIME_ZONE_PLUGIN));
    VeluLocationPluginRegister(VeluEngineGetPluginRegistrar(engine, VELU_LOCATION_PLUGIN));
    VeluPdfPluginRegister(VeluEngineGetPluginRegistrar(engine, VELU_PDF_PLUGIN));
    VeluSharePluginRegister(VeluEngineGetPluginRegistrar(engine, VELU_SHARE_PLUGIN));
    VeluLinkOpenerPluginRegister(VeluEngineGetPluginRegistrar(engine, VELU_LINK_OPENER_PLUGIN));
}

}  // namespace velu::host
