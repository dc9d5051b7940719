// Resource identifiers of the damage, stopping and potentials, outputs and
// advanced pages that the simulation sheet's own script lacks (shared by
// advpages.rc and the code; ASCII only).
#pragma once

#define IDS_ADD_POTENTIAL 8401
#define IDS_ADD_POTENTIAL_TIP 8402
#define IDS_REMOVE_POTENTIAL 8403
#define IDS_REMOVE_POTENTIAL_TIP 8404
#define IDS_MSG_ONE_POTENTIAL 8405
#define IDS_MSG_POTENTIAL_REFERENCE 8406
