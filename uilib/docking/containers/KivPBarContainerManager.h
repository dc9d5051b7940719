// One group of docking bars that share an area (a side of a frame, held by
// the group's default slider, or a floating frame): the group's bars in
// display order, its sliders and the root of its container tree. The
// manager inserts bars beside others, merges other groups, removes bars,
// gives sliders their drag limits, lays the tree out and saves it.
#pragma once

#include <vector>

#include "KivPBarContainer.h"
#include "KivPContainerParts.h"
#include "KivPContainerRecord.h"
#include "afx.h"

class CKivPBarContainerManager : public CObject {
public:
    CKivPBarContainerManager();
    ~CKivPBarContainerManager() override;
    CKivPBarContainerManager(const CKivPBarContainerManager&) = delete;
    CKivPBarContainerManager& operator=(const CKivPBarContainerManager&) = delete;

    // Storing writes the tree and the bar ids; loading reads and checks the
    // whole group before it changes anything, and throws the archive's
    // exception for a damaged one (or when the frame has no dock manager).
    void Serialize(CArchive& ar) override;

    // pRuntimeClass: the class of the nodes to make (null: plain nodes).
    virtual BOOL Create(KivPContainerSite* pSite, KivPContainerSlider* pDefaultSlider,
                        CRuntimeClass* pContainerRTC = nullptr);
    virtual BOOL AddContainerManager(CKivPBarContainerManager& other, KivPContainerBar* pTargetBar,
                                     DWORD dwAlignment, BOOL bCopy);
    virtual BOOL AddContainerManager(CKivPBarContainerManager& other, BOOL bOuterEdge);
    virtual BOOL AddContainerManagerToTabWnd(KivPContainerBar* pTargetBar, CKivPBarContainerManager& other);
    virtual void AddControlBar(KivPContainerBar* pBar);
    virtual CKivPBarContainer* AddControlBarToRecentContainer(KivPContainerBar* pBar, CKivPBarContainer* pContainer);
    virtual BOOL InsertControlBar(KivPContainerBar* pNewBar, KivPContainerBar* pTargetBar, DWORD dwAlignment);
    // A bar back into this group by what it remembers of its place here
    // (recent: its rectangle then), when the node that held it is gone:
    // beside the first bar of the group it remembers, else the group's
    // first bar, on the side of it where that rectangle lies; the group's
    // only bar when the group is empty. FALSE when it is in the group
    // already or cannot go in.
    virtual BOOL AddControlBarByRecentInfo(KivPContainerBar* pBar, const RecentDockPosition& recent);
    virtual int OnMoveSlider(KivPContainerSlider* pSlider, int nOffset, KivPDefer& hdwp);
    virtual void GetWindowRect(KivPRc& rect) const;
    virtual void GetAvailableSpace(KivPRc& rect) const;
    virtual BOOL RemoveControlBar(KivPContainerBar* pBar);
    virtual void ResizeBarContainers(KivPRc rect, KivPDefer& hdwp);
    virtual void StretchBarContainers(int nEdge, BOOL bExpand, int nOffset, KivPDefer& hdwp);
    virtual BOOL ReplaceControlBar(KivPContainerBar* pBarOld, KivPContainerBar* pBarNew);
    virtual void GetMinMaxOffset(KivPContainerSlider* pSlider, int& nMinOffset, int& nMaxOffset, int& nStep);
    virtual BOOL CheckForVisibility();
    virtual BOOL IsRootContainerVisible() const;
    virtual void GetMinSize(KivPSz& size) const;
    virtual int GetVisibleBarCount() const;
    virtual void EnableGrippers(BOOL bEnable);
    virtual void HideAll();
    virtual BOOL CanFloat() const;
    virtual BOOL CanBeAttached() const;
    virtual KivPContainerBar* ControlBarFromPoint(KivPPt ptScreen, int nSensitivity, BOOL bExactBar,
                                                  BOOL& bIsTabArea, BOOL& bCaption);
    virtual BOOL CanAcceptControlBarInTab(KivPPt ptScreen, KivPContainerBar*& pBar);
    virtual KivPContainerBar* GetFirstControlBar() const;
    virtual KivPContainerSite* GetDockSite() const { return m_pDockSite; }
    // Whether the group is docked at a frame's side (not floating in a
    // frame of its own): which of a bar's remembered places it is.
    bool IsDockedGroup() const { return m_pDockSite == nullptr || !m_pDockSite->IsMiniFrame(); }
    virtual KivPContainerBar* GetFirstVisibleBar() const;
    virtual BOOL AllBarsPassDockingTest() const;
    virtual void SetBarsState(int nState);
    virtual void RemoveSlider(KivPContainerSlider* pSlider);
    virtual BOOL CheckRecentDockState(KivPContainerBar* pBar);
    virtual CKivPBarContainer* FindContainer(KivPContainerBar* pBar, BOOL& bLeft);

    KivPContainerSlider* CreateSlider(const KivPRc& rcClient, DWORD dwStyle, int nID = -1);
    BOOL AddContainer(KivPContainerBar* pTargetBar, CKivPBarContainer* pContainer, DWORD dwAlignment);
    // Splits rcOriginal for a part of sizeMinInserted's minimum size put at
    // the dwAlignment side: the new part gets at most half, a slider of the
    // library's thickness lies between the two, rcOriginal keeps the rest.
    static void CalcRects(KivPRc& rcOriginal, KivPRc& rcInserted, KivPRc& rcSlider, DWORD& dwSliderStyle,
                          DWORD dwAlignment, KivPSz sizeMinInserted);
    void AddControlBarToList(KivPContainerBar* pBar) { m_lstControlBars.push_back(pBar); }
    KivPContainerBar* FindTabbedBar(int nTabID) const;
    int GetNodeCount() const;
    int GetTotalRefCount() const;
    void RemoveNonValidBars();
    BOOL CheckControlBar(KivPContainerBar* pBar);
    BOOL IsEmpty() const { return m_lstControlBars.empty(); }
    void AddVisibleBarsToList(std::vector<KivPContainerBar*>& bars, std::vector<KivPContainerSlider*>* pSliders);
    void RemoveVisibleBarsFromList();
    BOOL CheckDefaultSliderEmpty();

    // The next slider id, shared by every group.
    static int GetNextSliderID() { return s_nNextSliderID; }
    static void SetNextSliderID(int n) { s_nNextSliderID = n; }

    bool HasBar(const KivPContainerBar* pBar) const;
    const std::vector<KivPContainerBar*>& GetBars() const { return m_lstControlBars; }
    const std::vector<KivPContainerSlider*>& GetSliders() const { return m_lstSliders; }
    CKivPBarContainer* GetRootContainer() const { return m_pRootContainer; }
    KivPContainerSlider* GetDefaultSlider() const { return m_pDefaultSlider; }
    // Slider windows destroyed elsewhere tell the group to forget them.
    void ForgetSlider(KivPContainerSlider* pSlider);
    // Reads a manager record from the archive and applies it (used by the
    // default slider, which reads its own values first).
    void LoadRecord(KivPManagerRecord& rec);
    // A node of the group's node class, told this manager.
    CKivPBarContainer* NewContainer();
    void AddSliderToList(KivPContainerSlider* pSlider);

protected:
    void SetAlignedList(KivPContainerBar* pTarget, const std::vector<KivPContainerBar*>& bars, DWORD dwAlignment);
    // Puts pNewBar on the free side of pNode, the node of pTargetBar that
    // kept its slider when its other bar left; false when pNode is no such
    // node (or its slider lies across the other axis).
    bool ReuseEmptySide(CKivPBarContainer* pNode, KivPContainerBar* pNewBar, KivPContainerBar* pTargetBar,
                        const KivPRc& rcTarget, const KivPRc& rcNew, const KivPRc& rcSlider, DWORD dwStyle,
                        bool bAfter);

    std::vector<KivPContainerBar*> m_lstControlBars;
    std::vector<KivPContainerSlider*> m_lstSliders;
    CKivPBarContainer* m_pRootContainer = nullptr;
    CRuntimeClass* m_pContainerRTC = nullptr;
    KivPContainerSlider* m_pDefaultSlider = nullptr;
    BOOL m_bDestroyRoot = TRUE;
    KivPContainerSite* m_pDockSite = nullptr;

    static int s_nNextSliderID;
};
