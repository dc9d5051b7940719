// The rebar as a control bar: a rebar common control whose bands hold the
// frame's bars. The library recognises it (its band layout is saved with
// the workspace, a bar on it leaves its size to it) but makes none itself;
// a program that wants one attaches it to its rebar window.
#pragma once

#include "KivPBaseControlBar.h"

class CKivPReBar : public CKivPBaseControlBar {
    DECLARE_DYNAMIC(CKivPReBar)
public:
    CKivPReBar() = default;

protected:
    // The control paints and sizes its bands itself.
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
