/*
 * Holds the plug-ins' names, two of their channels and the declarations that let a host register
 * them. EngineWindow calls registerNativePlugins() after checking that the engine exists and
 * before placing its view. The registration entries stand in the same order as the names.
 */
#pragma once

#include "velu_engine.h"

namespace velu::host {

// Plug-in names, in the order the hosts register them.
inline constexpr const char* kFileDialogPlugin = "FileDialogPlugin";
inline constexpr const char* kTimeZonePlugin = "TimeZonePlugin";
inline constexpr const char* kLocationPlugin = "LocationPlugin";
inline constexpr const char* kPdfPlugin = "PdfPlugin";
inline constexpr const char* kSharePlugin = "SharePlugin";
inline constexpr const char* kLinkOpenerPlugin = "LinkOpenerPlugin";

// Channels the plug-ins answer.
inline constexpr const char* kTimeZoneChannel = "app.velu/time_zone";
inline constexpr const char* kLinksChannel = "app.velu/links";

void registerNativePlugins(VeluEngineRef engine);

}  // namespace velu::host

// The plug-ins' registration entries.
extern "C" {
// C linkage leaves parameter types out of the symbol, so the linker cannot catch a definition that
// differs.
void VeluFileDialogPluginRegister(VeluPluginRegistrarRef registrar);
void VeluTimeZonePluginRegister(VeluPluginRegistrarRef registrar);
void VeluLocationPluginRegister(VeluPluginRegistrarRef registrar);
void VeluPdfPluginRegister(VeluPluginRegistrarRef registrar);
void VeluSharePluginRegister(VeluPluginRegistrarRef registrar);
void VeluLinkOpenerPluginRegister(VeluPluginRegistrarRef registrar);
}
