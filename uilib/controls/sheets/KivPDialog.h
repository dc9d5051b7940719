// The library's dialog base: a popup menu opened from the dialog behaves as
// in a frame, as it does over the pages of the library's property sheets.
#pragma once

#include "afxdlgs.h"

#include "KivPDlgBase.h"

class CKivPDialog : public CKivPDlgBase<CDialog> {
    DECLARE_DYNAMIC(CKivPDialog)
public:
    using CKivPDlgBase<CDialog>::CKivPDlgBase;
    ~CKivPDialog() override;
};
