// The frames of an OLE server's in-place activation with the library's
// docking, menu bar and tool bars: the in-place frames (of a server and of
// a document server) hold a frame core and a dock manager; the container's
// frame that the server borrows for its bars holds a dock manager of its
// own, so that the server's bars dock along the container's edges.
#pragma once

#include "afxwin.h"
#include "afxoleip.h"

#include "KivPDockManager.h"
#include "KivPFrameCore.h"

class CKivPBaseControlBar;
class CKivPMenuBar;
class CKivPPopupMenu;
class CKivPToolBar;

// Stands in for MFC's container frame object on a window that the container owns.
// WrapContainerFrame attaches the handle and calls BindDockManager, and the destructor detaches it
// again, so the container's window outlives this object. Layout asks the in-place frame to
// renegotiate its borders and then places the server's bars.
class CKivPOleCntrFrameWnd : public COleCntrFrameWnd {
    DECLARE_DYNAMIC(CKivPOleCntrFrameWnd)
public:
    // The base class keeps the pointer as m_pInPlaceFrame. The layout methods test it for null and
    // for a live window before they use it.
    explicit CKivPOleCntrFrameWnd(COleIPFrameWnd* pInPlaceFrame);
    // Destroys the server's windows that sit directly in the container's window, then lets go of
    // the handle. Without a handle it does nothing.
    ~CKivPOleCntrFrameWnd() override;

    BOOL EnableDocking(DWORD dwDockStyle) { return m_dockManager.EnableDocking(dwDockStyle); }
    // Unlike removing and docking, adding is not followed by a layout of this frame.
    BOOL AddControlBar(CKivPBaseControlBar* pBar, BOOL bTail = TRUE);
    // Removing and docking lay the container's frame out at once: nothing
    // else would (its window is the container's).
    void RemoveControlBarFromDockManager(CKivPBaseControlBar* pBar, BOOL bDestroy = TRUE, BOOL bAdjustLayout = FALSE,
                                         BOOL bAutoHide = FALSE);
    void DockControlBar(CKivPBaseControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    CKivPBaseControlBar* FindControlBarById(UINT uiID) const;
    CKivPDockManager* GetDockManager() { return &m_dockManager; }

    // Returns what the dock manager reports for the switch; the layout that follows has no
    // influence on the result.
    virtual BOOL ShowAllBars(BOOL bShow = TRUE);
    // The lighter of the two layout calls: borders and bars. RecalcLayout goes on to place an
    // active print preview and to lay out the in-place frame.
    virtual void AdjustDockingLayout(HDWP hdwp = nullptr);
    virtual BOOL OnMoveMiniFrame(CWnd* pFrame) { return m_dockManager.OnMoveMiniFrame(pFrame); }

    // Does nothing without a window or while a pass is already running, so the bar methods may
    // call it freely.
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // Binds the dock manager for a window that MFC creates. An attached window never comes through
    // here and needs BindDockManager instead.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Binds the dock manager to the attached container window.
    void BindDockManager();

    CKivPDockManager m_dockManager;
    // Becomes TRUE in BindDockManager, so it marks a window that was attached, not created.
    BOOL m_bInPlaceActivation = FALSE;
    // TRUE while RecalcLayout runs. That pass calls into the in-place frame, and a call coming
    // back from there must return at once instead of starting a second pass.
    BOOL m_bInRecalc = FALSE;

protected:
    // Lays out on a size change unless the window was minimized.
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
    // Reaches the floating frames and then each bar with a window, and returns 0.
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// What both in-place frames do, written once.
class CKivPOleIPFrameSupport {
public:
    // Stores the addresses and calls nothing on them, so it can run inside the frame's own
    // constructor.
    CKivPOleIPFrameSupport(COleIPFrameWnd* pFrame, CKivPFrameCore& core, CKivPDockManager& dockManager)
        : m_pFrame(pFrame), m_core(core), m_dockManager(dockManager) {}
    // The container's main frame becomes (or already is) a library
    // container frame with a dock manager.
    CKivPOleCntrFrameWnd* WrapContainerFrame(CFrameWnd*& pContainerFrame);
    // The return value counts when bHandled comes back TRUE. With FALSE the caller must pass the
    // command to its base class, or ordinary commands would be lost.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    // bInRecalc is the frame's own flag, taken by reference so that the guard outlasts this call
    // and also stops a nested RecalcLayout of the frame.
    void RecalcLayout(BOOL bNotify, BOOL& bInRecalc);
    // Covers two sets of floating frames: those of the in-place frame, and those of the container
    // frame if it has been wrapped.
    void SendIdleUpdate(WPARAM wParam, LPARAM lParam);
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    // Asks the in-place frame's dock manager for the bar, as OnUpdateControlBarMenu does, and not
    // the manager of the container frame.
    BOOL OnBarCheck(UINT nID);

private:
    // Not owned. The frame holds this helper as a member, so the pointer and the two references
    // stay valid as long as the helper is in use.
    COleIPFrameWnd* m_pFrame;
    CKivPFrameCore& m_core;
    CKivPDockManager& m_dockManager;
};

// Declares one in-place frame class over the given MFC base; KIVP_IMPLEMENT_OLE_IP_FRAME must be
// used with the same two names to supply the bodies. The virtual hooks have default answers that a
// program's frame can override. m_support holds references to m_Impl and m_dockManager and is
// declared after them, so it is built last and destroyed first. Each line but the last needs its
// closing backslash, and a // comment inside would swallow the lines joined after it.
#define KIVP_DECLARE_OLE_IP_FRAME(ClassName, BaseClass)                                                  \
    class ClassName : public BaseClass {                                                                 \
        DECLARE_DYNCREATE(ClassName)                                                                     \
    public:                                                                                              \
        ClassName();                                                                                     \
        ~ClassName() override;                                                                           \
        BOOL EnableDocking(DWORD dwDockStyle) { return m_dockManager.EnableDocking(dwDockStyle); }       \
        BOOL AddControlBar(CKivPBaseControlBar* pBar, BOOL bTail = TRUE) {                               \
            return m_dockManager.AddControlBar(pBar, bTail, FALSE, FALSE);                               \
        }                                                                                                \
        void DockControlBar(CKivPBaseControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr) {  \
            m_dockManager.DockControlBar(pBar, nDockBarID, lpRect);                                      \
        }                                                                                                \
        CKivPBaseControlBar* FindControlBarById(UINT uiID) { return m_dockManager.FindBarByID(uiID, TRUE); } \
        CKivPDockManager* GetDockManager() { return &m_dockManager; }                                    \
        CKivPFrameCore& GetFrameCore() { return m_Impl; }                                                \
        void SetMenuBar(CKivPMenuBar* pMenuBar) { m_Impl.SetMenuBar(pMenuBar); }                         \
        CKivPOleCntrFrameWnd* GetContainerFrame() const;                                                 \
        BOOL OnShowPopupMenu(CKivPPopupMenu* pMenuPopup);                                                \
        virtual BOOL ShowAllBars(BOOL bShow = TRUE);                                                     \
        virtual void AdjustDockingLayout(HDWP hdwp = nullptr) { m_dockManager.AdjustDockingLayout(hdwp); } \
        virtual BOOL OnMoveMiniFrame(CWnd* pFrame) { return m_dockManager.OnMoveMiniFrame(pFrame); }      \
        virtual BOOL OnPopupMenuShown(CKivPPopupMenu*) { return TRUE; }                                  \
        virtual BOOL OnFillToolbarOptionsMenu(CKivPPopupMenu* pPopup, CKivPToolBar* pBar) {              \
            m_Impl.AddDefaultButtonsToMenu(pPopup, pBar);                                                \
            return TRUE;                                                                                 \
        }                                                                                                \
        virtual void OnClosePopupMenu(CKivPPopupMenu* pMenuPopup);                                       \
        virtual BOOL OnFrameHook1(CKivPPopupMenu*, CObject*, UINT) { return FALSE; }                     \
        virtual BOOL OnToolbarButtonHook(CObject*, UINT) { return FALSE; }                               \
        virtual BOOL OnFrameHook2(CObject*, UINT) { return FALSE; }                                      \
        virtual void OnFrameHook3(CDC*, CKivPPopupMenu*, const CRect&) {}                              \
        virtual BOOL OnFrameHook4(CObject*, UINT) { return TRUE; }                                       \
        virtual BOOL OnFrameHook5(CObject*) { return TRUE; }                                             \
        virtual BOOL OnFrameHook6(CObject*) { return TRUE; }                                             \
        BOOL OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd* pWndDoc) override;                    \
        BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_BORDER | WS_CLIPSIBLINGS,  \
                       CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;        \
        BOOL PreCreateWindow(CREATESTRUCT& cs) override;                                                 \
        BOOL PreTranslateMessage(MSG* pMsg) override;                                                    \
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;                                           \
        void RecalcLayout(BOOL bNotify = TRUE) override;                                                 \
        void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) override;                       \
        CKivPFrameCore m_Impl;                                                                           \
        CKivPDockManager m_dockManager;                                                                  \
        BOOL m_bContextHelp = FALSE;                                                                     \
        BOOL m_bInRecalc = FALSE;                                                                        \
                                                                                                         \
    protected:                                                                                           \
        CKivPOleIPFrameSupport m_support;                                                                \
        afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);                               \
        afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);                          \
        afx_msg void OnClose();                                                                          \
        afx_msg void OnDestroy();                                                                        \
        afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);                                             \
        afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);                                 \
        afx_msg LRESULT OnToolbarCreateNew(WPARAM wParam, LPARAM lParam);                                \
        afx_msg LRESULT OnToolbarDelete(WPARAM wParam, LPARAM lParam);                                   \
        afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI) override;                                    \
        afx_msg BOOL OnBarCheck(UINT nID) override;                                                      \
        DECLARE_MESSAGE_MAP()                                                                            \
    };

// The in-place frame of an OLE server.
KIVP_DECLARE_OLE_IP_FRAME(CKivPOleIPFrameWnd, COleIPFrameWnd)
// The in-place frame of an OLE document server.
KIVP_DECLARE_OLE_IP_FRAME(CKivPOleDocIPFrameWnd, COleDocIPFrameWnd)
