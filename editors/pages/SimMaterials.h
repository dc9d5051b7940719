// The application's materials catalogue as the simulation pages reach it:
// the program hands it over at start-up; until then no materials are
// offered.
#pragma once

class CMaterialsCatalog;

void SimSheetSetMaterials(CMaterialsCatalog* pCatalog);
CMaterialsCatalog* SimSheetGetMaterials();
