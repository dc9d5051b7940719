/*
 * Gives the pane its own runtime class and adds no behaviour.
 */
#include "WorkSpaceBarX.h"

IMPLEMENT_DYNCREATE(CWorkSpaceBarX, CWorkSpaceBar2)

CWorkSpaceBarX::CWorkSpaceBarX() = default;
CWorkSpaceBarX::~CWorkSpaceBarX() = default;
