// One row of the property list: a name, a typed value, a description and
// the in-place editors that change the value. Group rows hold sub-items;
// a composite group's value is the list of its sub-items' values ("1, 2, 3").
//
// The value logic (text forms, option choice, composite text, the row tree)
// builds on every platform; drawing and the in-place windows exist in the
// Windows build only.
#pragma once

#include "afx.h"
#include "afxcoll.h"
#include "afxtempl.h"

#include "KivPGeometry.h"
#include "KivPVariant.h"

#ifdef _WIN32
#include "afxwin.h"
#include "afxcmn.h"
class CKivPPropList;
#endif

class CKivPPropListCore;
class CKivPProp;
typedef CTypedPtrList<CObList, CKivPProp*> CKivPPropRows;

// Editor flags of a row.
enum : DWORD {
    KIVP_PROP_HAS_LIST = 0x0001,    // a drop-down list of the options
    KIVP_PROP_HAS_BUTTON = 0x0002,  // a browse button ("...")
    KIVP_PROP_HAS_SPIN = 0x0004,    // a spin control beside the edit field
};

class CKivPProp : public CObject {
    DECLARE_DYNAMIC(CKivPProp)
    friend class CKivPPropListCore;
#ifdef _WIN32
    friend class CKivPPropList;
#endif

public:
    // A value row. The value is copied; null texts are empty. A switch
    // (VT_BOOL) row chooses from the list's "True"/"False" texts and takes
    // no typing.
    CKivPProp(const CString& strName, const VARIANT& varValue, LPCTSTR lpszDescr = nullptr, DWORD_PTR dwData = 0,
              LPCTSTR lpszEditMask = nullptr, LPCTSTR lpszEditTemplate = nullptr, LPCTSTR lpszValidChars = nullptr);
    // A group row; a composite group shows its sub-items' values joined and
    // starts collapsed.
    CKivPProp(const CString& strGroupName, DWORD_PTR dwData = 0, BOOL bIsValueList = FALSE);
    ~CKivPProp() override;

    void Serialize(CArchive& ar) override {}

    // ---- The row tree
    // FALSE when this row is no group or the row already stands in the
    // list (or below this row) anywhere.
    BOOL AddSubItem(CKivPProp* pProp);
    int GetSubItemsCount() const { return static_cast<int>(m_lstSubItems.GetCount()); }
    CKivPProp* GetSubItem(int nIndex) const;
    // Depth first: each sub-item, then its own sub-items.
    CKivPProp* FindSubItemByData(DWORD_PTR dwData) const;
    int GetHierarchyLevel() const;
    CKivPProp* GetParent() const { return m_pParent; }
    // Whether pProp is this row or stands anywhere below it.
    BOOL IsSubItem(const CKivPProp* pProp) const;
    // Shown when every ancestor is expanded.
    BOOL IsParentExpanded() const;
    void Expand(BOOL bExpand = TRUE);
    BOOL IsExpanded() const { return m_bExpanded; }
    BOOL IsGroup() const { return m_bGroup; }
    BOOL IsValueList() const { return m_bIsValueList; }
    // A group that shows no value of its own.
    BOOL IsPlainGroup() const { return m_bGroup && !m_bIsValueList; }

    // ---- Options
    // FALSE when the text is an option already; otherwise appended, and the
    // row's editor becomes exactly a drop-down list.
    BOOL AddOption(LPCTSTR lpszOption);
    void RemoveAllOptions();
    int GetOptionCount() const { return static_cast<int>(m_lstOptions.GetCount()); }
    CString GetOption(int nIndex) const;
    const CStringList& GetOptions() const { return m_lstOptions; }

    // ---- Value and texts
    const VARIANT& GetValue() const { return m_varValue; }
    // Ignored when the row holds a value of another type; an open editor is
    // closed and opened again around the change.
    void SetValue(const VARIANT& varValue);
    const CString& GetName() const { return m_strName; }
    void SetName(LPCTSTR lpszName, BOOL bRedraw = TRUE);
    const CString& GetDescription() const { return m_strDescr; }
    void SetDescription(LPCTSTR lpszDescr) { m_strDescr = lpszDescr; }
    DWORD_PTR GetData() const { return m_dwData; }
    void SetData(DWORD_PTR dwData) { m_dwData = dwData; }
    const CString& GetEditMask() const { return m_strEditMask; }
    const CString& GetEditTemplate() const { return m_strEditTempl; }
    const CString& GetValidChars() const { return m_strValidChars; }

    // ---- State
    BOOL IsEnabled() const { return m_bEnabled; }
    void Enable(BOOL bEnable = TRUE);
    // FALSE: the edit field is read-only and keys choose among the options.
    BOOL IsAllowEdit() const { return m_bAllowEdit; }
    void AllowEdit(BOOL bAllow = TRUE) { m_bAllowEdit = bAllow; }
    DWORD GetFlags() const { return m_dwFlags; }
    // A spin control beside the edit field; its range is nMin..nMax when
    // either is non-zero.
    void EnableSpinControl(BOOL bEnable = TRUE, int nMin = 0, int nMax = 0);
    int GetSpinMin() const { return m_nMinValue; }
    int GetSpinMax() const { return m_nMaxValue; }
    BOOL IsInPlaceEditing() const { return m_bInPlaceEdit; }
    BOOL IsSelected() const;
    CKivPPropListCore* GetOwnerList() const { return m_pWndList; }
    const KivPRc& GetRect() const { return m_Rect; }
    const KivPRc& GetButtonRect() const { return m_rectButton; }
    BOOL IsButtonPressed() const { return m_bButtonIsDown; }
    BOOL IsNameTruncated() const { return m_bNameIsTruncated; }
    BOOL IsValueTruncated() const { return m_bValueIsTruncated; }

    // Takes an edited text as the new value: a composite row hands the
    // pieces between delimiters to its sub-items in order (all of them or,
    // when one piece holds no value, none); other rows parse it by their
    // type. The list hears of the change once when the value was taken and
    // the text differs from the shown one. FALSE, with the value unchanged,
    // when the text is refused.
    BOOL CommitText(const CString& strText);

    // Invalidates the row (with its composite parent, or its sub-items when
    // it is composite) and updates the list window.
    void Redraw();

    // ---- Overridables (the drawing and editor ones are the window's)
#ifdef _WIN32
    virtual void OnDrawName(CDC* pDC, CRect rect);
    virtual void OnDrawValue(CDC* pDC, CRect rect);
    virtual void OnDrawExpandBox(CDC* pDC, CRect rectExpand);
    virtual void OnDrawButton(CDC* pDC, CRect rectButton);
#endif
    virtual CString FormatProperty();
#ifdef _WIN32
    virtual BOOL OnUpdateValue();
    virtual BOOL OnEdit(LPPOINT lptClick);
    virtual CWnd* CreateInPlaceEdit(CRect rectEdit, BOOL& bDefaultFormat);
    virtual CSpinButtonCtrl* CreateSpinControl(CRect rectSpin);
    virtual BOOL OnEndEdit();
    virtual void OnClickButton(CPoint point);
    virtual BOOL OnDblClick(CPoint point);
    virtual void OnSelectCombo();
    virtual void OnCloseCombo();
    virtual BOOL OnSetCursor() const;
    virtual BOOL PushChar(UINT nChar);
#endif
    virtual CString GetNameTooltip();
    virtual CString GetValueTooltip();
#ifdef _WIN32
    virtual void OnNameClick(CPoint point) {}
    virtual void OnNameRightClick(CPoint point) {}
    virtual void OnValueRightClick(CPoint point, BOOL bSelChanged) {}
#endif
    virtual void OnRectChanged(const KivPRc& rectOld) {}
    virtual void OnSetSelection(CKivPProp* pOldSel) {}
    virtual void OnKillSelection(CKivPProp* pNewSel) {}
#ifdef _WIN32
    virtual HBRUSH OnCtlColor(CDC* pDC, UINT nCtlColor);
    virtual CComboBox* CreateCombo(CWnd* pWndParent, CRect rect);
    virtual void OnDestroyWindow();
    virtual BOOL OnKillFocus(CWnd* pNewWnd) { return TRUE; }
#endif
    virtual BOOL HasButton() const { return (m_dwFlags & (KIVP_PROP_HAS_LIST | KIVP_PROP_HAS_BUTTON)) != 0; }
    virtual BOOL PassesFirstClick() const { return TRUE; }
    virtual BOOL HasValuePart() const { return TRUE; }
    virtual BOOL TextToValue(const CString& strText);

    // Whether the row draws and edits a value column (a plain group does
    // not, whatever HasValuePart says).
    BOOL HasValueColumn() const { return HasValuePart() && !IsPlainGroup(); }
    // Whether the value is of a type the rows can show and edit.
    BOOL IsEditableType() const;

#ifdef _WIN32
    CWnd* GetInPlaceWnd() const { return m_pWndInPlace; }
    CComboBox* GetComboWnd() const { return m_pWndCombo; }
    CSpinButtonCtrl* GetSpinWnd() const { return m_pWndSpin; }
    // The list window (null before the row is added to one).
    CKivPPropList* GetListWnd() const;
#endif

protected:
    void Init();
    // Sets the owner list on this row and every row below it.
    void SetOwnerList(CKivPPropListCore* pWndList);
    // The list's texts, or the defaults without a list.
    CString GetTrueText() const;
    CString GetFalseText() const;
    TCHAR GetDelimiter() const;
#ifdef _WIN32
    CString GetEditorText() const;
    void SetEditorText(const CString& strText);
    // The row's button as the look draws a tool-bar button: a drop button
    // (a list or a palette drops from it) or a browse button ("...").
    void DrawButtonThroughLook(CDC* pDC, CRect rectButton, BOOL bDropButton);
    // Runs the browse (or drop-down) button from the keyboard or a double
    // click: the list hears of a change of the shown text.
    void RunButton();
#endif

    CString m_strName;
    VARIANT m_varValue;
    CKivPPropListCore* m_pWndList = nullptr;
    DWORD_PTR m_dwData = 0;
    CString m_strDescr;
    CString m_strEditMask, m_strEditTempl, m_strValidChars;
    CStringList m_lstOptions;
    BOOL m_bInPlaceEdit = FALSE;
#ifdef _WIN32
    CWnd* m_pWndInPlace = nullptr;
    CComboBox* m_pWndCombo = nullptr;
    CSpinButtonCtrl* m_pWndSpin = nullptr;
#endif
    KivPRc m_Rect;
    KivPRc m_rectButton;
    BOOL m_bButtonIsDown = FALSE;
    BOOL m_bGroup = FALSE;
    BOOL m_bExpanded = TRUE;
    BOOL m_bEnabled = TRUE;
    BOOL m_bAllowEdit = TRUE;
    BOOL m_bIsValueList = FALSE;
    DWORD m_dwFlags = 0;
    CKivPProp* m_pParent = nullptr;
    CKivPPropRows m_lstSubItems;
    BOOL m_bNameIsTruncated = FALSE;
    BOOL m_bValueIsTruncated = FALSE;
    int m_nMinValue = 0;
    int m_nMaxValue = 0;
};
