// The sheet's outputs page: the files the engine writes and the commands of
// its gnuplot scripts (rows in OutputsPageRows.h); it never refuses to be
// left.
#pragma once

#include "SimPPgX.h"

class CSimPPg7 : public CSimPPgX {
    DECLARE_DYNAMIC(CSimPPg7)
public:
    CSimPPg7();
    ~CSimPPg7() override;

    void FillProperties() override;
    bool StoreProperties() override;
};
