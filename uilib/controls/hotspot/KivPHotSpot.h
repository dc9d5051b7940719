// One click area of a hot-spot image: a rectangle in image coordinates and
// the command id it reports.
#pragma once

#include "afx.h"
#include "afxgeom.h"

class CKivPHotSpot : public CObject {
    DECLARE_SERIAL(CKivPHotSpot)
public:
    CKivPHotSpot() = default;
    CKivPHotSpot(UINT nID, const CRect& rect) : m_rect(rect), m_nID(nID) {}

    void Serialize(CArchive& ar) override;
    virtual BOOL HitTest(CPoint point) const { return m_rect.PtInRect(point); }

    CRect m_rect;
    UINT m_nID = 0;
};
