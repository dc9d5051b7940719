// The band layout of a frame's rebars in the registry: for each rebar bar
// (CKivPReBar) among the frame's child windows, its bands' sizes and order
// under "<profile>KivRebar-<id>" ("RBI": one band record per band, "IDs":
// the band's child window identifier per band).
#pragma once

#include "afxwin.h"

class CKivPReBarState {
public:
    // FALSE when a rebar's key could not be written (the rebars after it
    // are not visited).
    static BOOL SaveState(LPCTSTR lpszProfile, CWnd* pFrame);
    // A rebar whose key is missing, whose values are damaged or whose band
    // count changed keeps its bands as they are.
    static BOOL LoadState(LPCTSTR lpszProfile, CWnd* pFrame);
};
