#include "ElemTable.h"

#include "CatalogDialogIds.h"
#include "Elem.h"

IMPLEMENT_DYNAMIC(CElemTable, CDialog)

BEGIN_MESSAGE_MAP(CElemTable, CDialog)
    ON_BN_CLICKED(IDOK, OnElementClicked)
END_MESSAGE_MAP()

CElemTable::CElemTable(CWnd* pParent) : CDialog(IDD_ELEM_TABLE, pParent) {}

CElemTable::~CElemTable() {
    m_HotSpotImage.DestroyWindow();
    m_NormalPicture.DeleteObject();
    m_HotPicture.DeleteObject();
}

BOOL CElemTable::OnInitDialog() {
    CDialog::OnInitDialog();
    // The template's size is a placeholder: the client is the picture's.
    CRect rcWindow(0, 0, kElemTableClientWidth, kElemTableClientHeight);
    ::AdjustWindowRectEx(&rcWindow, static_cast<DWORD>(GetStyle()), FALSE, static_cast<DWORD>(GetExStyle()));
    SetWindowPos(nullptr, 0, 0, rcWindow.Width(), rcWindow.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    // The control carries IDOK, so a click on an element is the dialog's OK.
    m_HotSpotImage.Create(CRect(0, 0, kElemTableClientWidth, kElemTableClientHeight), this, IDOK);
    // Decoded when the table is first shown, not when it is made: the
    // simulation sheet makes one for its elements page every time it opens,
    // and decoding the two pictures was the largest part of the time the
    // sheet took to appear. Over black, which the opaque pictures cover
    // whole; a second showing keeps what the first decoded.
    m_NormalPicture.LoadResource(IDB_ELEM_TABLE, "JPG", nullptr, RGB(0, 0, 0));
    m_HotPicture.LoadResource(IDB_ELEM_TABLE_HOT, "JPG", nullptr, RGB(0, 0, 0));
    m_HotSpotImage.SetImage(m_NormalPicture, m_HotPicture, FALSE);
    int nCount = 0;
    const ZorElemHotSpot* pSpots = ZorElemTableHotSpots(nCount);
    for (int i = 0; i < nCount; ++i)
        m_HotSpotImage.AddHotSpot(static_cast<UINT>(pSpots[i].nZ),
                                  CRect(pSpots[i].left, pSpots[i].top, pSpots[i].right, pSpots[i].bottom));
    return TRUE;
}

void CElemTable::OnElementClicked() {
    CElem* pElem = GetElement(static_cast<int>(m_HotSpotImage.GetClickedID()));
    if (!pElem) return;
    if (m_ppResult) *m_ppResult = pElem;
    EndDialog(IDOK);
}
