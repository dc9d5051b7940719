// The sheet's second advanced page: collision parameters and limits (rows
// in Advanced2PageRows.h).
#pragma once

#include "SimPPgX.h"

class CSimPPg9 : public CSimPPgX {
    DECLARE_DYNAMIC(CSimPPg9)
public:
    CSimPPg9();
    ~CSimPPg9() override;

    void FillProperties() override;
    bool StoreProperties() override;
    bool Validate();
};
