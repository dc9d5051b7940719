// A single-line edit that accepts only text of a fixed shape. The template
// says which positions the user fills ("_") and which are literals; the
// mask gives each fillable position a class:
//   D digit            d digit or space
//   C letter           c letter or space
//   A letter or digit  a letter, digit or space
//   * any printable    + "+", "-" or space       anything else: nothing
// and an optional set of allowed characters narrows the input further.
// Without a mask the control is a plain edit whose typed characters are
// filtered through the allowed set. The owner reads the window text (the
// full text, literals and fill characters included).
#pragma once

#include "afxwin.h"
#include "afxstdctrl.h"

#include "KivPMaskText.h"

class CKivPMaskEdit : public CEdit {
    DECLARE_DYNCREATE(CKivPMaskEdit)
public:
    CKivPMaskEdit();
    ~CKivPMaskEdit() override;

    // Does not touch an existing window: call it before creating one.
    void SetMask(LPCTSTR lpszMask, LPCTSTR lpszTemplate, TCHAR chFill, LPCTSTR lpszValid = nullptr);
    void SetAllowedChars(LPCTSTR lpszValid);

    virtual BOOL MatchesMaskChar(TCHAR chChar, TCHAR chMaskChar);

    // The text the control holds (what the window shows, unless a refused
    // outside text is being replaced).
    CString GetHeldText() const { return CString(m_rules.Text()); }

protected:
    // The rules, asking the control's own character classes.
    class Rules : public KivPMaskText {
    public:
        explicit Rules(CKivPMaskEdit* pOwner) : m_pOwner(pOwner) {}
        bool MatchesMaskChar(char ch, char chMask) const override;
        bool BaseMatches(char ch, char chMask) const { return KivPMaskText::MatchesMaskChar(ch, chMask); }

    private:
        CKivPMaskEdit* m_pOwner;
    };

    void Apply(const KivPMaskAction& a);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetFocusReflect();
    afx_msg BOOL OnUpdateReflect();
    DECLARE_MESSAGE_MAP()

protected:
    Rules m_rules;
    BOOL m_bApplying = FALSE;  // the window text is being changed by the control itself
};
