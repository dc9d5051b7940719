// The preferences' advanced page: output scrolling, refresh interval,
// graph preview lines and the look of the program, in an options tree.
#pragma once

#include "KivPPropertyPage.h"
#include "TreeOptionsCtrl.h"
#include "afxgdi.h"

class CPrefs;

class CPrefsPPg3 : public CKivPPropertyPage {
    DECLARE_DYNAMIC(CPrefsPPg3)
public:
    CPrefsPPg3();

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    BOOL OnApply() override;

    CPrefs* m_pPrefs;
    CTreeOptionsCtrlEx m_Tree;
    CImageList m_Images;
    bool m_bTreeBuilt;
    // Set once the page shows its values: the tree's own filling is no change.
    bool m_bReady = false;

    HTREEITEM m_hAutoScroll = nullptr;
    BOOL m_bAutoScroll;
    HTREEITEM m_hGraphScroll = nullptr;
    BOOL m_bGraphScroll;
    HTREEITEM m_hRefresh = nullptr;
    CString m_strRefresh;
    HTREEITEM m_hPreview = nullptr;
    CString m_strPreview;
    HTREEITEM m_hLook = nullptr;
    HTREEITEM m_hLookStyle = nullptr;  // the radio group
    int m_nLook;
    HTREEITEM m_hAutocolorProp = nullptr;
    BOOL m_bAutocolorProp;
    HTREEITEM m_hAutocolorView = nullptr;
    BOOL m_bAutocolorView;
    HTREEITEM m_hAutocolorCB = nullptr;
    BOOL m_bAutocolorCB;
    HTREEITEM m_hOneNoteProp = nullptr;
    BOOL m_bOneNoteProp;
    HTREEITEM m_hOneNoteView = nullptr;
    BOOL m_bOneNoteView;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void BuildTree();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnTreeItemChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
