// The sheet's advanced page: energy spread, beam divergence, seeds,
// starting position and noise reduction (rows in AdvancedPageRows.h).
#pragma once

#include "SimPPgX.h"

class CSimPPg8 : public CSimPPgX {
    DECLARE_DYNAMIC(CSimPPg8)
public:
    CSimPPg8();
    ~CSimPPg8() override;

    void FillProperties() override;
    bool StoreProperties() override;
    bool Validate();
};
