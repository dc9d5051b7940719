// The tree pane of one simulation, made and destroyed by the bar manager
// when every simulation has a tree of its own. Its class tells it apart
// from the shared tree pane.
#pragma once

#include "WorkSpaceBar2.h"

class CWorkSpaceBarX : public CWorkSpaceBar2 {
    DECLARE_DYNCREATE(CWorkSpaceBarX)
public:
    CWorkSpaceBarX();
    ~CWorkSpaceBarX() override;
};
