// One node of the binary tree that lays out a group of docking bars: its
// rectangle is split in a "left" and a "right" side (top and bottom under a
// horizontal slider) with a slider between them; each side holds one bar or
// one sub-node. The node keeps each side's share in percent so that a group
// keeps its proportions when its area grows, shrinks or loses a bar for a
// while. Nodes are reference-counted by the bars that remember them as
// their place, and a node that is emptied and not remembered collapses.
#pragma once

#include <vector>

#include "KivPContainerParts.h"
#include "KivPContainerRecord.h"
#include "afx.h"

class CKivPBarContainer : public CObject {
    DECLARE_DYNCREATE(CKivPBarContainer)
public:
    CKivPBarContainer(CKivPBarContainerManager* pManager = nullptr, KivPContainerBar* pLeftBar = nullptr,
                      KivPContainerBar* pRightBar = nullptr, KivPContainerSlider* pSlider = nullptr);
    ~CKivPBarContainer() override;
    CKivPBarContainer(const CKivPBarContainer&) = delete;
    CKivPBarContainer& operator=(const CKivPBarContainer&) = delete;

    // Stores the node's record (loading goes through the manager, which
    // reads and checks the whole group first).
    void Serialize(CArchive& ar) override;

    // The union of the present members' rectangles (screen); a bar with an
    // empty rectangle counts with its minimum size.
    virtual void GetWindowRect(KivPRc& rect, BOOL bIgnoreVisibility = FALSE) const;
    virtual void GetMinSize(KivPSz& size) const;
    virtual void GetMinSizeLeft(KivPSz& size) const;
    virtual void GetMinSizeRight(KivPSz& size) const;
    virtual int GetResizeStep() const;
    // A bar of this node was hidden: the other member takes the whole node.
    virtual void OnShowControlBar(KivPContainerBar* pBar, BOOL bShow);
    virtual BOOL RemoveControlBar(KivPContainerBar* pBar);
    virtual void DeleteControlBar(KivPContainerBar* pBar, BOOL bLeft);
    virtual BOOL CheckRecentDockState(KivPContainerBar* pBar) const;
    // Places the members from ptClient on, keeping their sizes.
    virtual void Move(KivPPt ptClient);

    void AddRef() { m_nRefCount++; }
    // May delete the node (when nothing holds or remembers it any more).
    void Release();
    int GetRefCount() const { return m_nRefCount; }

    void SetBar(KivPContainerBar* pBar, BOOL bLeft);
    void SetContainer(CKivPBarContainer* pContainer, BOOL bLeft);
    void SetSlider(KivPContainerSlider* pSlider) { m_pSlider = pSlider; }
    void SetParent(CKivPBarContainer* pParent) { m_pParentContainer = pParent; }

    enum FindKind { findLeftBar = 0, findRightBar = 1, findSlider = 2, findContainer = 3 };
    // Depth first (node, left sub-tree, right sub-tree): the first node
    // whose member of that kind is pObject.
    CKivPBarContainer* FindSubContainer(const void* pObject, int nKind);

    BOOL IsContainerEmpty() const;
    BOOL IsContainerVisible() const;
    BOOL IsLeftPartEmpty(BOOL bCheckVisibility = FALSE) const;
    BOOL IsRightPartEmpty(BOOL bCheckVisibility = FALSE) const;
    BOOL IsSliderHorz() const;
    int GetNodeCount() const;
    int GetTotalRefCount() const;
    void SetContainerManager(CKivPBarContainerManager* pManager, BOOL bDeep = FALSE);
    BOOL BindSavedBar(int nID, KivPContainerBar* pBar);
    const std::vector<int>* GetSavedTabIDs(const KivPContainerBar* pBar) const;
    KivPContainerBar* FindTabbedBar(int nTabID) const;
    void RemoveNonValidBars();
    // Collapses this node when it holds fewer than two members and nothing
    // remembers it; may delete it.
    void ReleaseEmptyContainer();
    // Collapses, children first, every node of the sub-tree but this one.
    void ReleaseEmptyContainers();
    void RemoveAllChildren();
    CKivPBarContainer* Copy(CKivPBarContainer* pParent);

    // Lays the node out in rect (client coordinates of the group's window).
    void ResizeContainer(KivPRc rect, KivPDefer& hdwp, BOOL bRedraw = TRUE);
    void ResizePartOfContainer(int nOffset, BOOL bLeft, KivPDefer& hdwp);
    int OnMoveInternalSlider(int nOffset, KivPDefer& hdwp);
    int StretchContainer(int nOffset, BOOL bAlongX, BOOL bLeft, BOOL bMoveSlider, KivPDefer& hdwp);
    void CalcRecentPercents();
    CKivPBarContainer* AddRecentControlBar(KivPContainerBar* pBar);
    void CheckSliderVisibility();
    BOOL AddSubContainer(CKivPBarContainer* pContainer, BOOL bLeft);

    // Loading: members from a checked record (bars bind later by id).
    void ApplyRecord(KivPContainerRecord& rec, KivPContainerSite* pSite);
    // The record of a tabbed bar made at run time: -1, its tab count and
    // the ids of the bars in its tabs, then what the tabbed bar writes of
    // itself. FALSE (nothing written) for one without tabs or without a
    // codec to write it.
    static BOOL SaveTabbedBar(CArchive& ar, KivPContainerBar& bar);
    // Makes the tabbed bar of a checked record the bar of a side; on
    // failure the side stays empty and keeps no tab ids.
    BOOL LoadTabbedBar(KivPTabbedBarRecord& rec, KivPContainerSite* pSite, BOOL bLeft);

    KivPContainerBar* GetLeftBar() const { return m_pBarLeft; }
    KivPContainerBar* GetRightBar() const { return m_pBarRight; }
    KivPContainerSlider* GetSlider() const { return m_pSlider; }
    CKivPBarContainer* GetLeftContainer() const { return m_pLeftContainer; }
    CKivPBarContainer* GetRightContainer() const { return m_pRightContainer; }
    CKivPBarContainer* GetParentContainer() const { return m_pParentContainer; }
    CKivPBarContainerManager* GetManager() const { return m_pContainerManager; }
    int GetRecentPercent() const { return m_nRecentPercent; }
    void SetRecentPercent(int n) { m_nRecentPercent = n; }
    // The left part's share, in hundredths of a percent, that the node had
    // before it became too small for its parts and takes back once it has
    // room again; -1 while the node has its own split.
    int GetSqueezedShare() const;
    void SetSqueezedShare(int nHundredths);
    // A split set by hand or by a part that comes or goes: the parts'
    // rectangles tell the share from now on.
    void ForgetShare();
    int GetSavedLeftBarID() const { return m_nSavedLeftBarID; }
    int GetSavedRightBarID() const { return m_nSavedRightBarID; }
    int GetSavedSliderID() const { return m_nSavedSliderID; }
    DWORD GetSavedSliderStyle() const { return m_dwSavedSliderStyle; }
    KivPRc GetSavedSliderRect() const { return m_rectSavedSlider; }

protected:
    bool ShowAll() const;
    bool IsPresent(const KivPContainerBar* pBar) const;
    bool IsPresent(const CKivPBarContainer* pNode) const;
    int SliderThickness() const;
    KivPRc ToSite(const KivPRc& rcScreen) const;
    KivPContainerSite* Site() const;
    // A side's current rectangle and minimum size; false when it has none.
    bool GetPart(BOOL bLeft, bool bPresentOnly, KivPRc& rc, KivPSz& minSize) const;
    void GetMinSizeOfSide(BOOL bLeft, KivPSz& size) const;
    BOOL IsPartEmpty(BOOL bLeft, BOOL bCheckVisibility) const;
    // The side (its bar or its sub-node) takes rcClient.
    void PlacePart(BOOL bLeft, const KivPRc& rcClient, KivPDefer& hdwp, BOOL bRedraw);
    // A side's remembered share (its bar's, else its sub-node's); 0 and
    // 100 read as 50.
    int PartPercent(BOOL bLeft) const;
    void SetPartPercent(BOOL bLeft, int nPercent);
    // The side that is not emptied (bar or non-empty sub-node) takes the
    // node's freed length on the emptied side.
    bool FillFromOtherSide(BOOL bEmptiedLeft, int nFreed, KivPDefer& hdwp);
    int MemberCount() const;
    void DestroyOwnSlider();

    KivPContainerBar* m_pBarLeft = nullptr;
    KivPContainerBar* m_pBarRight = nullptr;
    KivPContainerSlider* m_pSlider = nullptr;
    CKivPBarContainer* m_pLeftContainer = nullptr;
    CKivPBarContainer* m_pRightContainer = nullptr;
    CKivPBarContainer* m_pParentContainer = nullptr;
    CKivPBarContainerManager* m_pContainerManager = nullptr;
    int m_nRecentPercent = 50;
    // The left part's share in percent as the layout last gave it, exact,
    // so that the rounding of many resizes does not wear it down; -1 when
    // only the parts' rectangles tell it.
    double m_dShare = -1.0;
    // The node is too small for its parts' minimum sizes: their rectangles
    // say nothing of the share then, and m_dShare is the one it had before.
    bool m_bSqueezed = false;
    BOOL m_bSavedSliderHorz = FALSE;
    int m_nRefCount = 0;
    DWORD m_dwSavedSliderStyle = 0;
    KivPRc m_rectSavedSlider;
    int m_nSavedLeftBarID = -1;
    int m_nSavedRightBarID = -1;
    int m_nSavedSliderID = -1;
    std::vector<int> m_lstSavedLeftTabIDs;
    std::vector<int> m_lstSavedRightTabIDs;
};
