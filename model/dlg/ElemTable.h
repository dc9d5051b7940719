// The periodic-table dialog: the element table shown as a picture in which
// the user clicks one element. The caller points m_ppResult at a null CElem
// pointer; after IDOK it designates the table's element (never a copy).
#pragma once

#include "afxdlgs.h"

#include "ElemTableBase.h"
#include "KivPHotSpotImage.h"
#include "PictureBitmap.h"

class CElemTable : public CDialog, public CElemTableBase {
    DECLARE_DYNAMIC(CElemTable)
public:
    explicit CElemTable(CWnd* pParent = nullptr);
    ~CElemTable() override;

    BOOL OnInitDialog() override;

    CKivPHotSpotImage m_HotSpotImage;
    CElem** m_ppResult = nullptr;

protected:
    afx_msg void OnElementClicked();
    DECLARE_MESSAGE_MAP()

    // The periodic table, and the same drawn embossed, shown under the mouse.
    CPictureBitmap m_NormalPicture;
    CPictureBitmap m_HotPicture;
};
