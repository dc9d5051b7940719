/*
 * Holds one catalog pointer for the whole program, null until set.
 */
#include "SimMaterials.h"

namespace {
CMaterialsCatalog* g_pCatalog = nullptr;
}

void SimSheetSetMaterials(CMaterialsCatalog* pCatalog) { g_pCatalog = pCatalog; }
CMaterialsCatalog* SimSheetGetMaterials() { return g_pCatalog; }
