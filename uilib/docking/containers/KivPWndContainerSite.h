// The window that holds a group of docking bars (a frame or a floating
// frame) as the group's manager sees it, and the link through which the
// frame's dock manager answers the group: whether there is one, the
// docking bar with an id, the frame's outer area and the registration of
// bars. The dock manager sets the link when it exists; until then a saved
// group cannot be loaded (there is nobody to find its bars).
#pragma once

#include "KivPContainerParts.h"
#include "afxwin.h"

struct KivPDockManagerLink {
    static bool (*pfnHasDockManager)(CWnd* pDockSite);
    static KivPContainerBar* (*pfnFindDockingBar)(CWnd* pDockSite, int nID);
    // The frame's outer docking area, screen coordinates.
    static bool (*pfnGetOuterEdges)(CWnd* pDockSite, RECT* pRect);
    // The frame's documents area, screen coordinates.
    static bool (*pfnGetDocumentsArea)(CWnd* pDockSite, RECT* pRect);
    // The least size the frame's layout keeps for the documents.
    static bool (*pfnGetDocumentsLeastSize)(CWnd* pDockSite, SIZE* pSize);
    static void (*pfnRegisterBar)(CWnd* pDockSite, KivPContainerBar* pBar, bool bAtTail);
    // A bar leaves the dock manager's lists (and its window is destroyed
    // with bDestroy).
    static void (*pfnRemoveBar)(CWnd* pDockSite, CWnd* pBar, bool bDestroy);
};

class CKivPWndContainerSite : public KivPContainerSite {
public:
    explicit CKivPWndContainerSite(CWnd* pWnd) : m_pWnd(pWnd) {}
    CWnd* GetWnd() const { return m_pWnd; }

    KivPRc ScreenToSite(const KivPRc& rcScreen) const override;
    KivPContainerSlider* CreateSlider(const KivPRc& rcClient, unsigned dwStyle, int nID) override;
    KivPContainerSlider* CreateSavedSlider(const KivPSliderRecord& rec) override;
    KivPDefer BeginDefer(int nWindows) override;
    void EndDefer(KivPDefer hdwp) override;
    bool HasDockManager() const override;
    KivPContainerBar* FindDockingBar(int nID) const override;
    KivPRc GetOuterEdges() const override;
    KivPRc GetDocumentsArea() const override;
    KivPSz GetDocumentsLeastSize() const override;
    void RegisterBar(KivPContainerBar* pBar, bool bAtTail) override;
    void AdoptBar(KivPContainerBar* pBar) override;
    void AdoptSlider(KivPContainerSlider* pSlider) override;
    bool IsMiniFrame() const override;
    bool IsMultiMiniFrame() const override;
    bool IsOnCaption(KivPPt ptScreen) const override;

private:
    void Adopt(CWnd* pChild);
    CWnd* m_pWnd;
};

inline CRect KivPToCRect(const KivPRc& rc) { return CRect(rc.left, rc.top, rc.right, rc.bottom); }
inline KivPRc KivPFromRect(const RECT& rc) { return {rc.left, rc.top, rc.right, rc.bottom}; }
