// The item of every tool bar, menu bar and popup menu: a command, an image
// index, a text and style bits, with its archive form. This part holds the
// data and the archive rules and builds on every platform; measuring rules
// are in KivPButtonMetrics.h, drawing comes with the window classes.
#pragma once

#include "afx.h"
#include "afxcoll.h"

#include <vector>

#include "KivPGeometry.h"

#ifdef _WIN32
#include "afxwin.h"
class CKivPButtonImages;
class CKivPToolBar;
class CToolTipCtrl;
#endif

// Tool-bar button style bits.
enum : UINT {
    TBBS_SEPARATOR_BIT = 0x0001,
    TBBS_CHECKBOX_BIT = 0x0002,
    TBBS_DROPDOWN_BIT = 0x0008,
    TBBS_CHECKED_BIT = 0x10000,
    TBBS_PRESSED_BIT = 0x20000,
    TBBS_DISABLED_BIT = 0x40000,
    TBBS_INDETERMINATE_BIT = 0x100000,
};

class CKivPToolbarButton : public CObject {
    DECLARE_SERIAL(CKivPToolbarButton)

public:
    CKivPToolbarButton();
    CKivPToolbarButton(UINT uiID, int iImage, LPCTSTR lpszText = nullptr, BOOL bUserButton = FALSE,
                       BOOL bLocked = FALSE);
    ~CKivPToolbarButton() override;

    void Serialize(CArchive& ar) override;

    virtual void CopyFrom(const CKivPToolbarButton& src);
    virtual BOOL CanBeStored() const { return TRUE; }
    virtual void SetStyle(UINT nStyle) { m_nStyle = nStyle; }
    virtual BOOL CompareWith(const CKivPToolbarButton& other) const { return m_nID == other.m_nID; }
    virtual void SetImage(int iImage);

    // The image drawn: the user image when the user-image flag is set.
    int GetImage() const { return m_bUserButton ? m_iUserImage : m_iImage; }
    BOOL IsSeparator() const { return (m_nStyle & TBBS_SEPARATOR_BIT) != 0; }
    BOOL IsVisible() const { return m_bVisible; }
    void SetVisible(BOOL bVisible) { m_bVisible = bVisible; }
    BOOL IsHidden() const { return m_bIsHidden; }

#ifdef _WIN32
    // ---- Window side: measuring, drawing and the bar's calls.
    virtual BOOL CanBeDropped(CKivPToolBar* /*pToolbar*/) { return TRUE; }
    virtual void OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz = TRUE,
                        BOOL bCustomizeMode = FALSE, BOOL bHighlight = FALSE, BOOL bDrawBorder = TRUE,
                        BOOL bGrayDisabledButtons = TRUE);
    virtual CSize OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz);
    // TRUE when the button acted at once (the bar then releases it).
    virtual BOOL OnClick(CWnd* /*pWnd*/, BOOL /*bDelay*/ = TRUE) { return FALSE; }
    virtual BOOL OnClickUp() { return FALSE; }
    virtual void OnChangeParentWnd(CWnd* pWndParent);
    virtual void OnMove() {}
    virtual void OnSize(int /*iSize*/) {}
    virtual HWND GetHwnd() { return nullptr; }
    virtual BOOL NotifyCommand(int /*iNotifyCode*/) { return FALSE; }
    virtual void OnDblClk(CWnd* /*pWnd*/) {}
    virtual BOOL IsBorderDrawn() const { return TRUE; }
    virtual void OnCancelMode() {}
    virtual void OnGlobalFontsChanged() {}
    virtual BOOL IsDroppedDown() const { return FALSE; }
    virtual void OnShow(BOOL /*bShow*/) {}
    virtual CRect GetInvalidateRect() const { return Rect(); }
    virtual void EnableWindow(BOOL bEnable = TRUE);
    virtual BOOL OnGetCustomToolTipText(CString& /*strToolTip*/) { return FALSE; }
    // A button that hosts a window registers the tip shown over it with the
    // bar's tool tip (strText: the bar's tip for the button); TRUE when it did.
    virtual BOOL OnUpdateToolTip(CWnd* /*pWndParent*/, int /*iButton*/, CToolTipCtrl& /*wndToolTip*/,
                                 CString& /*strText*/) {
        return FALSE;
    }
    // The brush (and DC colours) its hosted window paints with; NULL: the
    // bar's default.
    virtual HBRUSH OnCtlColor(CDC* /*pDC*/, UINT /*nCtlColor*/) { return nullptr; }
    // TRUE when the window is the hosted window or one of its children.
    virtual BOOL IsOwnerOf(HWND hWnd);
    // Whether the hosted window is shown, and whether the focus is in it
    // (FALSE for a button that hosts no window).
    virtual BOOL IsWindowVisible();
    virtual BOOL HasFocus() const;
    // A click on the button in context-help mode; TRUE: the button answered
    // it itself (a menu button opens its menu), FALSE: the command's help.
    virtual BOOL OnContextHelp(CWnd* /*pWnd*/) { return FALSE; }
    virtual void ResetImageToDefault();
    // The button goes into a menu as menuButton: a button without text
    // lends it its command's name. TRUE when the menu item may be made.
    virtual BOOL ExportToMenuButton(CKivPToolbarButton& menuButton) const;
    // ---- Drag and drop while customising: whether the button may be
    // dragged now and dropped on the bar; told after an Alt+drag left it on
    // its new bar.
    virtual BOOL OnBeforeDrag() const { return TRUE; }
    virtual BOOL OnBeforeDrop(CKivPToolBar* /*pTarget*/) { return TRUE; }
    virtual void OnAfterAltDrop() {}
    // Hands the button and a value whose meaning the frame and the button
    // agree on to the button hook of the bar's top-level frame (the main
    // window's without a bar); 0 without such a frame.
    virtual int NotifyFrame(CWnd* pWndBar, UINT_PTR nValue);
    // The part after the first newline of the command's string (its short
    // name); empty when there is none.
    static CString CommandShortText(UINT nID);
    virtual BOOL IsExtraSize() const { return m_bExtraSize; }
    CRect Rect() const { return CRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom); }
    void SetRect(const CRect& rect) { m_rect = {rect.left, rect.top, rect.right, rect.bottom}; }
    // FALSE for system commands and for those no bar may show.
    virtual BOOL IsCommandPermitted() const;
    // ---- Customisation: a button that hosts a control (combo, edit) may
    // be widened; a button may prepare the customise context menu itself
    // (TRUE: done); it learns when it enters the sheet's catalogue, and
    // draws itself as an entry of the sheet's command list.
    virtual BOOL HostsControl() const { return FALSE; }
    virtual BOOL OnCustomizeMenu(CMenu* /*pPopup*/) { return FALSE; }
    virtual void OnAddToCustomizePage() {}
    // Returns the width the entry needs: the image column and the text.
    virtual int OnDrawOnCustomizeList(CDC* pDC, const CRect& rect, BOOL bSelected);

    // The button's face through the look: state 0 while customising, 2 when
    // highlighted, 1 when checked or pressed, else 0; nothing while the
    // fill is switched off (a derived button that paints its own face).
    void DrawButtonInterior(CDC* pDC, const CRect& rect, BOOL bCustomizeMode, BOOL bHighlight);
#endif

    // Ids the user may not put on a bar or bind: the frame's window list and
    // MDI commands, the system commands and everything from 0xFF00.
    static BOOL IsSystemCommand(UINT uiCmd);

    // While on, a button binds its default image to its command.
    static BOOL& BindDefaultImages();
    // While on (the default), text below an image breaks into lines.
    static BOOL& WrapText();
    // Two 0x01 characters: what a doubled ampersand becomes while the
    // mnemonic marks of a caption are taken out.
    static const CString TextPlaceholder;

    BOOL m_bUserButton = FALSE;
    UINT m_nID = 0;
    UINT m_nStyle = 0;
    CString m_strText;
    BOOL m_bText = FALSE;
    BOOL m_bImage = TRUE;
    BOOL m_bWrap = FALSE;
    BOOL m_bWholeText = TRUE;
    BOOL m_bTextBelow = FALSE;
    CString m_strTextCustom;
    DWORD m_dwdItemData = 0;
    KivPRc m_rect;
    int m_iImage = -1;
    int m_iUserImage = -1;
    BOOL m_bLocked = FALSE;
    BOOL m_bIsHidden = FALSE;
    KivPSz m_sizeText;
    BOOL m_bDisableFill = FALSE;
    BOOL m_bExtraSize = FALSE;
    BOOL m_bHorz = TRUE;
    BOOL m_bVisible = TRUE;
};

// Reads one button object (with its class reference) from bytes, as the
// button clipboard payload carries it. Anything that is not a
// CKivPToolbarButton (or derived) object, and any archive that does not
// hold one whole object, is corrupt input: the answer is NULL and nothing
// is left allocated.
CKivPToolbarButton* KivPButtonFromBytes(const BYTE* pData, size_t nSize);
// The payload written for a button: its class reference, then its data.
std::vector<BYTE> KivPButtonToBytes(const CKivPToolbarButton& button);
