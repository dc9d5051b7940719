// The modal "Edit Button Image" dialog: the pixel grid of one button image,
// a palette, six drawing tools, a preview, and copy, paste and clear
// through the clipboard. The bitmap is the caller's and is edited in place.
#pragma once

#include "afxdlgs.h"
#include "afxwin.h"
#include "afxgdi.h"

#include "KivPColorBar.h"
#include "KivPImageEditArea.h"
#include "KivPToolBar.h"

// The editor's tool bar: its commands go to the dialog, not to a frame.
class CKivPImageEditToolBar : public CKivPToolBar {
public:
    BOOL OnSendCommand(const CKivPToolbarButton* pButton) override;
};

class CKivPImageEditDlg : public CDialog {
    friend class CKivPImageEditArea;
public:
    // nBitsPerPixel: the strip's colour depth, (UINT)-1 for the bitmap's own.
    CKivPImageEditDlg(CBitmap& bitmap, CWnd* pParent = nullptr, int nBitsPerPixel = -1);
    ~CKivPImageEditDlg() override;

    CKivPImageEditArea& GetArea() { return m_wndLargeDrawArea; }
    CKivPImageEditToolBar& GetToolsBar() { return m_wndToolbar; }
    CKivPColorBar& GetPalette() { return m_wndPaletteBar; }
    CRect GetPreviewRect() const { return m_rectPreviewImage; }
    int GetBitsPerPixel() const { return m_nBitsPerPixel; }

    // The tool-bar commands (also reachable as WM_COMMAND).
    void OnToolCopy();
    void OnToolPaste();
    void OnToolClear();

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The tool bar's check marks and the paste button's state.
    void UpdateToolsBar();
    void OnColorPicked(COLORREF color);
    // Fills the whole image with the face colour.
    void FillWithFace();

    afx_msg void OnPaint();
    afx_msg LRESULT OnKickIdle(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    CStatic m_wndColorPickerLocation;
    CStatic m_wndPaletteBarLocation;
    CStatic m_wndPreviewArea;
    CKivPImageEditArea m_wndLargeDrawArea;
    CBitmap& m_bitmap;
    CSize m_sizeImage;
    int m_nBitsPerPixel;
    CKivPImageEditToolBar m_wndToolbar;
    CRect m_rectPreviewFrame;
    CRect m_rectPreviewImage;
    CKivPColorBar m_wndPaletteBar;
    CPalette m_palSys;
};
