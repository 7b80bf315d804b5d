#ifndef VELU_HOST_PLUGINS_H_
#define VELU_HOST_PLUGINS_H_

// The host's six native plug-ins: their names (the key of each one's registrar)
// and their registration entries. Each entry registers the plug-in's method
// channels on the registrar's messenger.

#include "velu_engine.h"

#if defined(VELU_PLUGINS_STATIC)
#define VELU_PLUGIN_EXPORT
#elif defined(_WIN32)
#if defined(VELU_PLUGIN_IMPLEMENTATION)
#define VELU_PLUGIN_EXPORT __declspec(dllexport)
#else
#define VELU_PLUGIN_EXPORT __declspec(dllimport)
#endif
#else
#define VELU_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#define VELU_FILE_DIALOG_PLUGIN "FileDialogPlugin"
#define VELU_TIME_ZONE_PLUGIN "TimeZonePlugin"
#define VELU_LOCATION_PLUGIN "LocationPlugin"
#define VELU_PDF_PLUGIN "PdfPlugin"
#define VELU_SHARE_PLUGIN "SharePlugin"
#define VELU_LINK_OPENER_PLUGIN "LinkOpenerPlugin"

// Channels the plug-ins answer so far.
#define VELU_TIME_ZONE_CHANNEL "app.velu/time_zone"  // "localTimezone" -> IANA zone id
#define VELU_LINKS_CHANNEL "app.velu/links"          // "open" {"url"} -> opened
// "sharePng" {"bytes": base64, "fileName", "mimeType": "image/png", "origin"} -> the file's path
#define VELU_SHARE_CHANNEL "app.velu/share"

#ifdef __cplusplus
extern "C" {
#endif

VELU_PLUGIN_EXPORT void VeluFileDialogPluginRegister(VeluPluginRegistrarRef registrar);
VELU_PLUGIN_EXPORT void VeluTimeZonePluginRegister(VeluPluginRegistrarRef registrar);
VELU_PLUGIN_EXPORT void VeluLocationPluginRegister(VeluPluginRegistrarRef registrar);
VELU_PLUGIN_EXPORT void VeluPdfPluginRegister(VeluPluginRegistrarRef registrar);
VELU_PLUGIN_EXPORT void VeluSharePluginRegister(VeluPluginRegistrarRef registrar);
VELU_PLUGIN_EXPORT void VeluLinkOpenerPluginRegister(VeluPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif  // VELU_HOST_PLUGINS_H_
