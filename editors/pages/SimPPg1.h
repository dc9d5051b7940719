// The sheet's first page: the simulation's name, its implantation window
// and the axes that orient the target (rows in MainPageRows.h).
#pragma once

#include "SimPPgX.h"

class CSimPPg1 : public CSimPPgX {
    DECLARE_DYNAMIC(CSimPPg1)
public:
    CSimPPg1();
    ~CSimPPg1() override;

    void FillProperties() override;
    bool StoreProperties() override;
    bool Validate();
};
