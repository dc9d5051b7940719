// The process's table of loaded plug-in libraries: a library serving several
// controls is started (NP_Initialize) for the first and stopped
// (NP_Shutdown) after the last. Every call into a plug-in goes through one
// of the guarded wrappers below.
#ifndef GRELT_PLUGIN_MODULES_H
#define GRELT_PLUGIN_MODULES_H

#include "npapi.h"

namespace grelt {

class CPluginControl;

constexpr int kMaxModules = 256;

void InitModuleTable();  // process attach
void FreeModuleTable();  // process detach

// Starts the control's module (its library is loaded already); 0 on success.
NPError NPP_Initialize(CPluginControl* control);
// Stops it: the library is freed after its last user.
void NPP_Shutdown(CPluginControl* control);

// How many controls use the module now (0 when not in the table).
int ModuleUseCount(HMODULE module);

NPError NPP_New(CPluginControl* control, NPMIMEType type, uint16_t mode, int16_t argc, char* argn[], char* argv[],
                NPSavedData* saved);
NPError NPP_Destroy(CPluginControl* control, NPSavedData** save);
NPError NPP_SetWindow(CPluginControl* control, NPWindow* window);
NPError NPP_NewStream(CPluginControl* control, NPMIMEType type, NPStream* stream, NPBool seekable,
                      uint16_t* stype);
NPError NPP_DestroyStream(CPluginControl* control, NPStream* stream, NPReason reason);
int32_t NPP_WriteReady(CPluginControl* control, NPStream* stream);
int32_t NPP_Write(CPluginControl* control, NPStream* stream, int32_t offset, int32_t len, void* buffer);
void NPP_StreamAsFile(CPluginControl* control, NPStream* stream, const char* fname);
void NPP_Print(CPluginControl* control, NPPrint* print);
void NPP_URLNotify(CPluginControl* control, const char* url, NPReason reason, void* notifyData);

}  // namespace grelt

#endif
