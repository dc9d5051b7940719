// Dialogs in the window-test program: a modal dialog's data exchange, its
// validation refusing a value with a message box, and a two-page property
// sheet. Each dialog runs its own modal loop; the step that plays the user
// is posted into that loop and only records what it sees, the checks come
// after the dialog has ended.
#include "uiharness.h"

#include "tests/dialog_template.h"

using namespace dlgtest;

namespace {

// The values run on from 3001. The property pages below reuse the count and flag identifiers, each
// in its own template.
enum : WORD { IDC_UI_COUNT = 3001, IDC_UI_NAME, IDC_UI_FLAG };

// A dialog with a number and a text field, in which the test supplies the user's actions through
// m_pfnStep. m_nCount and m_strName are exchanged with the controls; the remaining members carry
// what the step saw out to the checks made after DoModal.
class UiCountDlg : public CDialog {
public:
    // The tests declare the template before the dialog, so its memory outlives the dialog that
    // uses it.
    explicit UiCountDlg(LPCDLGTEMPLATE lpTemplate) { InitModalIndirect(lpTemplate); }
    int m_nCount = 7;
    CString m_strName = "Simulaci\xF3n";
    // A plain function pointer takes only lambdas without captures, so a step has to store its
    // findings in the dialog it is given.
    void (*m_pfnStep)(UiCountDlg&) = nullptr;
    std::string m_shownCount, m_shownName;
    int m_nBoxes = 0;
    std::string m_boxText;
    bool m_bOpenAfterRefusal = false;

protected:
    // Runs in both directions: it fills the controls at the start and reads them back on OK. The
    // range check must directly follow the exchange of its own field, because a refusal goes to
    // the control exchanged last. Refusing 500 abandons the rest of the exchange, so m_strName is
    // not read on that attempt.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_UI_COUNT, m_nCount);
        DDV_MinMaxInt(pDX, m_nCount, 1, 100);
        DDX_Text(pDX, IDC_UI_NAME, m_strName);
    }
    BOOL OnInitDialog() override {
        // The base call fills the controls from the members, so it must come before the step,
        // which reads them.
        CDialog::OnInitDialog();
        // Posted rather than sent, so that the step runs from the modal loop after initialisation
        // has finished.
        PostMessage(WM_TESTSTEP);
        return TRUE;
    }
    afx_msg LRESULT OnStep(WPARAM, LPARAM) {
        if (m_pfnStep) m_pfnStep(*this);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(UiCountDlg, CDialog)
    ON_MESSAGE(WM_TESTSTEP, OnStep)
END_MESSAGE_MAP()

DialogTemplate CountTemplate() { return TwoEditTemplate(IDC_UI_COUNT, IDC_UI_NAME); }

}  // namespace

UI_TEST(DialogModalRoundTripsIntAndString) {
    DialogTemplate t = CountTemplate();
    UiCountDlg dlg(t.Get());
    dlg.m_pfnStep = [](UiCountDlg& d) {
        // Both texts are recorded before they are overwritten; they show the members' starting
        // values, 7 and the accented name.
        d.m_shownCount = ItemText(d.m_hWnd, IDC_UI_COUNT);
        d.m_shownName = ItemText(d.m_hWnd, IDC_UI_NAME);
        ::SetDlgItemTextA(d.m_hWnd, IDC_UI_COUNT, "42");
        ::SetDlgItemTextA(d.m_hWnd, IDC_UI_NAME, "Boro");
        Click(d.m_hWnd, IDOK);
    };
    INT_PTR result = dlg.DoModal();
    UI_CHECK(result == IDOK, "DoModal gave %d", static_cast<int>(result));
    UI_CHECK_EQ_STR(dlg.m_shownCount, "7");
    UI_CHECK_EQ_STR(dlg.m_shownName, "Simulaci\xF3n");
    UI_CHECK(dlg.m_nCount == 42, "count %d", dlg.m_nCount);
    UI_CHECK_EQ_STR(std::string(dlg.m_strName), "Boro");
}

UI_TEST(DialogValidationRefusesOutOfRangeAndStaysOpen) {
    DialogTemplate t = CountTemplate();
    UiCountDlg dlg(t.Get());
    dlg.m_pfnStep = [](UiCountDlg& d) {
        {
            // The refusal's box opens while the click on OK is still being handled, so the reader
            // must already be in place. Its scope ends before the second click, which should raise
            // no box.
            UiMessageBoxReader boxes(IDOK);
            ::SetDlgItemTextA(d.m_hWnd, IDC_UI_COUNT, "500");
            Click(d.m_hWnd, IDOK);
            d.m_nBoxes = boxes.Count();
            // Guards against asking for a text when no box came up; the count check after DoModal
            // then reports the failure.
            if (boxes.Count() > 0) d.m_boxText = boxes.Text(0);
        }
        // Has to be recorded here, between the clicks, because the valid 50 closes the dialog.
        d.m_bOpenAfterRefusal = ::IsWindow(d.m_hWnd) && ::IsWindowVisible(d.m_hWnd);
        ::SetDlgItemTextA(d.m_hWnd, IDC_UI_COUNT, "50");
        Click(d.m_hWnd, IDOK);
    };
    INT_PTR result = dlg.DoModal();
    UI_CHECK(dlg.m_nBoxes == 1, "%d message boxes", dlg.m_nBoxes);
    UI_CHECK_EQ_STR(dlg.m_boxText, "Please enter an integer between 1 and 100.");
    UI_CHECK(dlg.m_bOpenAfterRefusal, "the dialog closed on a refused value");
    UI_CHECK(result == IDOK, "DoModal gave %d", static_cast<int>(result));
    // The exchange stores the 500 in m_nCount before the range check refuses it; the second OK
    // replaces it with 50.
    UI_CHECK(dlg.m_nCount == 50, "count %d", dlg.m_nCount);
}

namespace {

// A page with one number field. The control is added to the template before ConstructIndirect
// receives it, and the template is a member because the page's window is made from it later, when
// the sheet runs.
class UiCountPage : public CPropertyPage {
public:
    UiCountPage() : m_template("Iones", 200, 80, DS_SETFONT | WS_CHILD | WS_CAPTION) {
        m_template.Add("Edit", "", IDC_UI_COUNT, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 7, 60, 14);
        ConstructIndirect(m_template.Get(), "Iones");
    }
    int m_nCount = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_UI_COUNT, m_nCount); }

private:
    DialogTemplate m_template;
};

class UiFlagPage : public CPropertyPage {
public:
    UiFlagPage() : m_template("Blanco", 200, 80, DS_SETFONT | WS_CHILD | WS_CAPTION) {
        m_template.Add("Button", "Amorfo", IDC_UI_FLAG, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 7, 80, 12);
        ConstructIndirect(m_template.Get(), "Blanco");
    }
    int m_nFlag = 0;

protected:
    // The member is 0 for an unchecked box and 1 for a checked one.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, IDC_UI_FLAG, m_nFlag); }

private:
    DialogTemplate m_template;
};

// Holds its pages as members, so they live as long as the sheet that refers to them. The test adds
// them after construction.
class UiSheet : public CPropertySheet {
public:
    UiSheet() : CPropertySheet("Hoja") {}
    UiCountPage m_count;
    UiFlagPage m_flag;
    // Starts at -1, which is no valid page index, so a step that never ran cannot pass for a
    // switch.
    int m_nIndexAfterSwitch = -1;
    bool m_bSecondPageMade = false;

    BOOL OnInitDialog() override {
        CPropertySheet::OnInitDialog();
        PostMessage(WM_TESTSTEP);
        return TRUE;
    }

protected:
    // Plays the user: edits the first page, which already has its window as the active page,
    // switches to the second, ticks its box and presses OK.
    afx_msg LRESULT OnStep(WPARAM, LPARAM) {
        ::SetDlgItemTextA(m_count.m_hWnd, IDC_UI_COUNT, "12");
        // Leaving the first page reads its field into m_nCount, and showing the second page for
        // the first time creates its window, so m_flag.m_hWnd is only usable after this call.
        SetActivePage(1);
        m_nIndexAfterSwitch = GetActiveIndex();
        m_bSecondPageMade = m_flag.m_hWnd != nullptr;
        // The message is sent, not posted, so the box has gone from 0 to 1 before OK collects the
        // data.
        if (m_flag.m_hWnd) ::SendDlgItemMessageA(m_flag.m_hWnd, IDC_UI_FLAG, BM_CLICK, 0, 0);
        Click(m_hWnd, IDOK);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(UiSheet, CPropertySheet)
    ON_MESSAGE(WM_TESTSTEP, OnStep)
END_MESSAGE_MAP()

}  // namespace

UI_TEST(PropertySheetTwoPagesSwitchAndReturnOK) {
    UiSheet sheet;
    // The order of adding fixes the indexes: m_count is page 0 and m_flag page 1, which the step's
    // SetActivePage(1) relies on.
    sheet.AddPage(&sheet.m_count);
    sheet.AddPage(&sheet.m_flag);
    INT_PTR result = sheet.DoModal();
    UI_CHECK(result == IDOK, "DoModal gave %d", static_cast<int>(result));
    UI_CHECK(sheet.m_nIndexAfterSwitch == 1, "active page %d after the switch", sheet.m_nIndexAfterSwitch);
    UI_CHECK(sheet.m_bSecondPageMade, "the second page was not made");
    UI_CHECK(sheet.m_count.m_nCount == 12, "first page %d", sheet.m_count.m_nCount);
    UI_CHECK(sheet.m_flag.m_nFlag == 1, "second page %d", sheet.m_flag.m_nFlag);
}
