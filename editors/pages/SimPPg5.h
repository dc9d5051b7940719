// The sheet's damage page: the damage model's parameters and the file of
// previous damage (rows in DamagePageRows.h).
#pragma once

#include "SimPPgX.h"

class CSimPPg5 : public CSimPPgX {
    DECLARE_DYNAMIC(CSimPPg5)
public:
    CSimPPg5();
    ~CSimPPg5() override;

    void FillProperties() override;
    bool StoreProperties() override;
    bool Validate();
};
