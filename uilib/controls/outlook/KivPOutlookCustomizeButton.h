// The customise button of the outlook bar's navigation: the tool bar
// chevron as it is, under a class of its own so that the outlook bar's
// button can be told apart from a tool bar's (and is made again as itself
// when its bar copies it).
#pragma once

#include "KivPToolBar.h"

class COutlookCustomizeButton : public CCustomizeButton {
    DECLARE_SERIAL(COutlookCustomizeButton)
public:
    COutlookCustomizeButton() = default;
    COutlookCustomizeButton(UINT uiCmd, const CString& strText) : CCustomizeButton(uiCmd, strText) {}
    ~COutlookCustomizeButton() override;
};
