// CDialog and data exchange, on real dialog windows: modal dialogs driven
// from inside their modal loop, modeless ones from the test itself.
#include "dialog_test_support.h"
#include "resources/dialog_test_ids.h"

#include <string>
#include <vector>

using namespace dlgtest;

namespace {

// The ids run upwards from 2001, which puts the three radio buttons at 2006 to 2008. They must
// stay consecutive, because CheckRadioButton is given the first and last id of the range.
enum : WORD { IDC_COUNT = 2001, IDC_NAME, IDC_REAL, IDC_UNSIGNED, IDC_CHECK, IDC_RADIO1, IDC_RADIO2, IDC_RADIO3,
              IDC_LIST_COMBO, IDC_EDIT_COMBO, IDC_LIST, IDC_LABEL, IDC_AFTER_RADIOS };

// A count (1 to 100) and a name (at most 20 characters).
DialogTemplate CountNameTemplate() { return TwoEditTemplate(IDC_COUNT, IDC_NAME); }

// A dialog that a test drives from inside its own modal loop. The test sets m_step before DoModal;
// OnInitDialog posts WM_TESTSTEP, the loop dispatches it to OnStep, and the step fills in controls
// and clicks buttons as a user would.
class CountNameDlg : public CDialog {
public:
    explicit CountNameDlg(LPCDLGTEMPLATE lpTemplate) { InitModalIndirect(lpTemplate); }
    int m_nCount = 7;
    // \xF3 is the accented o of code page 1252, the code page in which the template's texts and
    // the ANSI window calls of these tests are written.
    CString m_strName = "Simulaci\xF3n";
    std::function<void(CountNameDlg&)> m_step;
    int m_nInitCalls = 0;

protected:
    // Serves both directions, as pDX says whether controls are filled or read. Each DDV call must
    // come straight after the DDX call for its control, because a refusal reports and focuses the
    // control exchanged last. A refusal also ends the exchange, so a bad count leaves the name
    // unread.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_COUNT, m_nCount);
        DDV_MinMaxInt(pDX, m_nCount, 1, 100);
        DDX_Text(pDX, IDC_NAME, m_strName);
        DDV_MaxChars(pDX, m_strName, 20);
    }
    BOOL OnInitDialog() override {
        ++m_nInitCalls;
        // The base class fills the controls from the members, which the steps rely on when they
        // expect "7" in the count.
        CDialog::OnInitDialog();
        // Posted, not sent: the step has to wait until initialisation is over and the modal loop
        // is running, so that it finds the dialog visible.
        PostMessage(WM_TESTSTEP);
        return TRUE;
    }
    afx_msg LRESULT OnStep(WPARAM, LPARAM) {
        // A step that stops on a fatal assertion has clicked nothing, so RunStep ends the dialog
        // and DoModal can return.
        RunStep(*this, m_step);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CountNameDlg, CDialog)
    ON_MESSAGE(WM_TESTSTEP, OnStep)
END_MESSAGE_MAP()

}  // namespace

// The int and the string reach the controls when the dialog opens, and what
// the user typed reaches the members when OK is pressed.
TEST(ModalDialog, RoundTripsAnIntAndAStringThroughDataExchange) {
    // Get returns a pointer into the template's own buffer, so t has to outlive the dialog's run
    // and is declared before dlg.
    DialogTemplate t = CountNameTemplate();
    CountNameDlg dlg(t.Get());
    HWND seen = nullptr;
    dlg.m_step = [&](CountNameDlg& d) {
        // Kept aside because m_hWnd is null once DoModal has returned, and the old handle is
        // needed to show that the window itself is gone.
        seen = d.m_hWnd;
        EXPECT_TRUE(::IsWindowVisible(d.m_hWnd));
        EXPECT_EQ(CWnd::FromHandlePermanent(d.m_hWnd), &d);
        EXPECT_EQ(ItemText(d.m_hWnd, IDC_COUNT), "7");
        EXPECT_EQ(ItemText(d.m_hWnd, IDC_NAME), "Simulaci\xF3n");
        ::SetDlgItemTextA(d.m_hWnd, IDC_COUNT, " 42 ");
        ::SetDlgItemTextA(d.m_hWnd, IDC_NAME, "Boro en silicio");
        // The click is sent, so the exchange has already run when it returns. The blanks in " 42 "
        // are accepted around the number, which arrives as 42.
        Click(d.m_hWnd, IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nInitCalls, 1);
    EXPECT_EQ(dlg.m_nCount, 42);
    EXPECT_EQ(dlg.m_strName, "Boro en silicio");
    // The window is gone and the object no longer holds it.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_FALSE(::IsWindow(seen));
}

TEST(ModalDialog, CancelLeavesTheMembersAsTheyWere) {
    DialogTemplate t = CountNameTemplate();
    CountNameDlg dlg(t.Get());
    dlg.m_step = [](CountNameDlg& d) {
        ::SetDlgItemTextA(d.m_hWnd, IDC_COUNT, "55");
        ::SetDlgItemTextA(d.m_hWnd, IDC_NAME, "otro");
        // Cancel ends the dialog without an exchange, so the texts typed above are dropped with
        // the controls.
        Click(d.m_hWnd, IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nCount, 7);
    EXPECT_EQ(dlg.m_strName, "Simulaci\xF3n");
}

// Refused input: the user is told why, the dialog stays open with the
// offending text selected; a good value then closes the dialog.
TEST(ModalDialog, ValidationRefusesBadInputAndKeepsTheDialogOpen) {
    // count: the member after the refusal (a number is stored before the
    // range check refuses it; a text that is no number is not).
    struct Case {
        const char* count;
        const char* name;
        const char* message;
        int focusId;
        int count_after;
    };
    // In the first three rows the text is an integer, so it is stored and then fails the range
    // check. 99999999999 does not fit an int and counts as no integer, which leaves the initial 7.
    // In the last row the count 10 passes and is kept, and the name is refused, so the focus goes
    // to the second box. Setting a text from code is not held back by the edit control's typing
    // limit, so the long name does get in.
    const Case cases[] = {
        {"500", "x", "Please enter an integer between 1 and 100.", IDC_COUNT, 500},
        {"0", "x", "Please enter an integer between 1 and 100.", IDC_COUNT, 0},
        {"-3", "x", "Please enter an integer between 1 and 100.", IDC_COUNT, -3},
        {"abc", "x", "Please enter an integer.", IDC_COUNT, 7},
        {"12abc", "x", "Please enter an integer.", IDC_COUNT, 7},
        {"", "x", "Please enter an integer.", IDC_COUNT, 7},
        {"99999999999", "x", "Please enter an integer.", IDC_COUNT, 7},
        {"10", "una cadena de más de veinte letras", "Please enter no more than 20 characters.", IDC_NAME, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " / " + c.name);
        DialogTemplate t = CountNameTemplate();
        CountNameDlg dlg(t.Get());
        // Must exist before the step clicks OK, because the message box opens and closes inside
        // that click.
        UiMessageBoxReader boxes(IDOK);
        dlg.m_step = [&](CountNameDlg& d) {
            ::SetDlgItemTextA(d.m_hWnd, IDC_COUNT, c.count);
            ::SetDlgItemTextA(d.m_hWnd, IDC_NAME, c.name);
            Click(d.m_hWnd, IDOK);
            // If this fails, the lambda returns early and RunStep ends the dialog with -2, so the
            // test fails instead of hanging.
            ASSERT_EQ(boxes.Count(), 1);
            EXPECT_EQ(boxes.Text(0), c.message);
            EXPECT_TRUE(::IsWindow(d.m_hWnd));
            EXPECT_TRUE(::IsWindowVisible(d.m_hWnd));
            EXPECT_EQ(d.m_nCount, c.count_after);
            HWND hWndBad = ::GetDlgItem(d.m_hWnd, c.focusId);
            EXPECT_EQ(::GetFocus(), hWndBad);
            // Starting values that no selection can have: both variables must really be written
            // for the checks to pass. The whole text is selected when the range runs from 0 to its
            // length, which for the empty count is 0 to 0.
            DWORD from = 1, to = 0;
            ::SendMessageA(hWndBad, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
            EXPECT_EQ(from, 0u);
            EXPECT_EQ(to, static_cast<DWORD>(::GetWindowTextLengthA(hWndBad)));
            ::SetDlgItemTextA(d.m_hWnd, IDC_COUNT, "100");
            ::SetDlgItemTextA(d.m_hWnd, IDC_NAME, "Ars\xE9nico");
            Click(d.m_hWnd, IDOK);
        };
        EXPECT_EQ(dlg.DoModal(), IDOK);
        // Still one box, so the corrected values were accepted without another message.
        EXPECT_EQ(boxes.Count(), 1);
        EXPECT_EQ(dlg.m_nCount, 100);
        EXPECT_EQ(dlg.m_strName, "Ars\xE9nico");
    }
}

TEST(ModalDialog, EnterPressesTheDefaultButtonAndEscapeCancels) {
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        DialogTemplate t = CountNameTemplate();
        CountNameDlg dlg(t.Get());
        // The keys are posted because the dialog's loop translates them as it takes them from the
        // queue: Enter becomes the default button and Escape becomes Cancel. A message sent
        // straight to the edit box would bypass that.
        dlg.m_step = [key](CountNameDlg& d) {
            HWND hWndEdit = ::GetDlgItem(d.m_hWnd, IDC_COUNT);
            ::SetWindowTextA(hWndEdit, "9");
            ::SetFocus(hWndEdit);
            // As the keyboard delivers it: posted to the focused control.
            ::PostMessageA(hWndEdit, WM_KEYDOWN, key, 1);
            ::PostMessageA(hWndEdit, WM_KEYUP, key, 0xC0000001);
        };
        EXPECT_EQ(dlg.DoModal(), key == VK_RETURN ? IDOK : IDCANCEL);
        // Enter stores the 9 through the exchange, while Escape leaves the initial 7.
        EXPECT_EQ(dlg.m_nCount, key == VK_RETURN ? 9 : 7);
    }
}

TEST(ModalDialog, TheOwnerIsDisabledWhileTheDialogRuns) {
    HWND hWndOwner = ::CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                                       nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hWndOwner, nullptr);
    // Wraps the plain window so that it can serve as a CWnd parent; DestroyWindow at the end
    // destroys the real window through this object.
    CWnd owner;
    ASSERT_TRUE(owner.Attach(hWndOwner));
    DialogTemplate t = CountNameTemplate();
    CountNameDlg dlg(t.Get());
    // The constructor takes just a template, so the parent is set directly, and it must be set
    // before DoModal creates the window.
    dlg.m_pParentWnd = &owner;
    dlg.m_step = [&](CountNameDlg& d) {
        EXPECT_FALSE(::IsWindowEnabled(hWndOwner));
        EXPECT_EQ(::GetWindow(d.m_hWnd, GW_OWNER), hWndOwner);
        Click(d.m_hWnd, IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Modality is lifted again: the owner disabled for the dialog's run has to accept input once
    // DoModal returns.
    EXPECT_TRUE(::IsWindowEnabled(hWndOwner));
    owner.DestroyWindow();
}

TEST(ModalDialog, MissingTemplateGivesMinusOne) {
    // The test relies on no dialog resource having this id. DoModal then fails before there is a
    // window, which -1 tells apart from the button ids.
    CDialog dlg(static_cast<UINT>(9999));
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

// ---- Modeless dialogs ------------------------------------------------------------------------

namespace {

// A modeless dialog with one edit box. PostNcDestroy counts calls and does not delete the object,
// because the tests keep these dialogs as local variables.
class FormDlg : public CDialog {
public:
    CString m_strName = "Germanio";
    int m_nDestroyed = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_FORMNAME, m_strName); }
    void PostNcDestroy() override { ++m_nDestroyed; }
};

}  // namespace

TEST(ModelessDialog, FromATemplateResourceOrFromMemory) {
    // Both ways of creating the dialog go through the same checks; the caption shows which
    // template was really used.
    for (bool fromResource : {true, false}) {
        SCOPED_TRACE(fromResource ? "resource" : "memory");
        FormDlg dlg;
        DialogTemplate t("En memoria", 180, 60, DS_SETFONT | WS_POPUP | WS_CAPTION);
        t.Add("Edit", "", IDC_FORMNAME, WS_BORDER | ES_AUTOHSCROLL, 50, 7, 120, 14);
        ASSERT_TRUE(fromResource ? dlg.Create(IDD_TESTFORM) : dlg.CreateIndirect(t.Get()));
        ASSERT_NE(dlg.m_hWnd, nullptr);
        EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_hWnd), &dlg);
        char caption[64] = {};
        ::GetWindowTextA(dlg.m_hWnd, caption, sizeof caption);
        EXPECT_STREQ(caption, fromResource ? "Formulario" : "En memoria");
        // OnInitDialog filled the control; the dialog is not shown until asked.
        EXPECT_EQ(ItemText(dlg.m_hWnd, IDC_FORMNAME), "Germanio");
        EXPECT_FALSE(::IsWindowVisible(dlg.m_hWnd));
        dlg.ShowWindow(SW_SHOW);
        ::SetDlgItemTextA(dlg.m_hWnd, IDC_FORMNAME, "Indio");
        // Reads the control into the member while the dialog stays open, which is the exchange OK
        // would make in a modal dialog.
        EXPECT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(dlg.m_strName, "Indio");
        // DestroyWindow clears m_hWnd, so the handle is saved to check the window and the
        // permanent map afterwards.
        HWND hWnd = dlg.m_hWnd;
        EXPECT_TRUE(dlg.DestroyWindow());
        EXPECT_FALSE(::IsWindow(hWnd));
        EXPECT_EQ(dlg.m_hWnd, nullptr);
        EXPECT_EQ(dlg.m_nDestroyed, 1);
        EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    }
}

namespace {

// Reads the entries back with window messages, independently of the layer's wrappers. Combo and
// list boxes use different message numbers, hence bCombo. Neither text message takes a buffer
// size, so entries have to be shorter than 64 characters.
std::vector<std::string> BoxEntries(HWND hDlg, int nID, bool bCombo) {
    HWND hBox = ::GetDlgItem(hDlg, nID);
    std::vector<std::string> entries;
    const int n = static_cast<int>(::SendMessageA(hBox, bCombo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; i++) {
        char text[64] = {};
        ::SendMessageA(hBox, bCombo ? CB_GETLBTEXT : LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

}  // namespace

// The entries kept beside a template reach the boxes once asked for, in
// their order; a template without entries adds nothing, and entries for a
// control the window lacks are reported while the others are still added.
TEST(ModelessDialog, ExecuteDlgInitFillsTheBoxesFromTheTemplatesEntries) {
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TESTLISTS));
    using Entries = std::vector<std::string>;
    // Creating the dialog fills nothing itself: its pages ask once.
    EXPECT_EQ(BoxEntries(dlg.m_hWnd, IDC_LISTS_COMBO, true), Entries{});
    // These calls add to the boxes and do not clear them, so each check below includes what
    // earlier calls put there.
    EXPECT_TRUE(dlg.ExecuteDlgInit(MAKEINTRESOURCE(IDD_TESTLISTS)));
    EXPECT_EQ(BoxEntries(dlg.m_hWnd, IDC_LISTS_COMBO, true), (Entries{"Windows", "Unix-Like"}));
    EXPECT_EQ(BoxEntries(dlg.m_hWnd, IDC_LISTS_LIST, false), Entries{"Tcsh"});
    EXPECT_TRUE(dlg.ExecuteDlgInit(MAKEINTRESOURCE(IDD_TESTFORM)));
    EXPECT_EQ(BoxEntries(dlg.m_hWnd, IDC_LISTS_COMBO, true).size(), 2u);
    EXPECT_FALSE(dlg.ExecuteDlgInit(MAKEINTRESOURCE(IDD_TESTLISTS_STRAY)));
    // "Csh" was added after "Tcsh" although the call returned FALSE, so a stray entry does not
    // stop the remaining ones.
    EXPECT_EQ(BoxEntries(dlg.m_hWnd, IDC_LISTS_LIST, false), (Entries{"Tcsh", "Csh"}));
    EXPECT_TRUE(dlg.DestroyWindow());
}

// ---- Data exchange of every kind of control --------------------------------------------------

namespace {

// The boxes have no sort style, so entries keep the order in which OnInitDialog adds them and the
// indexes in the tests follow from that order.
DialogTemplate AllControlsTemplate() {
    DialogTemplate t("Controles", 260, 160, DS_SETFONT | WS_POPUP | WS_CAPTION);
    t.Add("Edit", "", IDC_REAL, WS_BORDER | ES_AUTOHSCROLL, 5, 5, 80, 12);
    t.Add("Edit", "", IDC_UNSIGNED, WS_BORDER | ES_AUTOHSCROLL, 90, 5, 80, 12);
    t.Add("Button", "Amorfo", IDC_CHECK, BS_AUTOCHECKBOX, 5, 20, 80, 12);
    // WS_GROUP opens the radio group here and the static text after the third button opens the
    // next one, which ends it. DDX_Radio counts buttons between those two marks.
    t.Add("Button", "Uno", IDC_RADIO1, BS_AUTORADIOBUTTON | WS_GROUP, 5, 35, 50, 12);
    t.Add("Button", "Dos", IDC_RADIO2, BS_AUTORADIOBUTTON, 60, 35, 50, 12);
    t.Add("Button", "Tres", IDC_RADIO3, BS_AUTORADIOBUTTON, 115, 35, 50, 12);
    t.Add("Static", "fin", IDC_AFTER_RADIOS, WS_GROUP, 170, 35, 30, 12);
    t.Add("ComboBox", "", IDC_LIST_COMBO, CBS_DROPDOWNLIST | WS_VSCROLL, 5, 50, 100, 80);
    t.Add("ComboBox", "", IDC_EDIT_COMBO, CBS_DROPDOWN | WS_VSCROLL, 110, 50, 100, 80);
    t.Add("ListBox", "", IDC_LIST, WS_BORDER | WS_VSCROLL, 5, 70, 100, 50);
    t.Add("Static", "etiqueta", IDC_LABEL, 0, 110, 70, 60, 12);
    return t;
}

// Holds one member for each kind of exchange, with initial values that differ from an untouched
// control, so a control that was not filled shows up in the tests.
class AllControlsDlg : public CDialog {
public:
    double m_dReal = 2.5;
    // Larger than the greatest int, 2147483647, so a conversion through a signed type would be
    // noticed.
    UINT m_nUnsigned = 4000000000u;
    int m_nCheck = 1;
    // A zero-based index within the group, so 2 means the third button; -1 stands for none
    // checked.
    int m_nRadio = 2;
    int m_nListCombo = 1;
    CString m_strEditCombo = "Bo";
    CString m_strList = "Silicio";
    CWnd m_label;
    int m_nMaxReal = 0;  // when set, the real must not exceed it

protected:
    // The order matters when a value is refused: the exchange stops there and the later members
    // stay as they were. The real comes first, followed directly by its optional range check.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_REAL, m_dReal);
        if (m_nMaxReal) DDV_MinMaxDouble(pDX, m_dReal, 0.0, m_nMaxReal);
        DDX_Text(pDX, IDC_UNSIGNED, m_nUnsigned);
        DDX_Check(pDX, IDC_CHECK, m_nCheck);
        DDX_Radio(pDX, IDC_RADIO1, m_nRadio);
        DDX_CBIndex(pDX, IDC_LIST_COMBO, m_nListCombo);
        DDX_CBString(pDX, IDC_EDIT_COMBO, m_strEditCombo);
        DDX_LBString(pDX, IDC_LIST, m_strList);
        DDX_Control(pDX, IDC_LABEL, m_label);
    }
    BOOL OnInitDialog() override {
        // The entries must be in the boxes before the base class runs the exchange, which selects
        // by index or by text. With empty boxes, index 1, "Bo" and "Silicio" would find nothing to
        // select.
        for (const char* s : {"Arsénico", "Boro", "Fósforo"}) {
            SendDlgItemMessage(IDC_LIST_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            SendDlgItemMessage(IDC_EDIT_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        }
        for (const char* s : {"Germanio", "Silicio", "Carbono"})
            SendDlgItemMessage(IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        return CDialog::OnInitDialog();
    }
};

int Checked(HWND hDlg, int id) { return static_cast<int>(::SendDlgItemMessageA(hDlg, id, BM_GETCHECK, 0, 0)); }

}  // namespace

TEST(DataExchange, FillsEveryKindOfControl) {
    DialogTemplate t = AllControlsTemplate();
    AllControlsDlg dlg;
    ASSERT_TRUE(dlg.CreateIndirect(t.Get()));
    HWND h = dlg.m_hWnd;
    EXPECT_EQ(ItemText(h, IDC_REAL), "2.5");
    EXPECT_EQ(ItemText(h, IDC_UNSIGNED), "4000000000");
    EXPECT_EQ(Checked(h, IDC_CHECK), BST_CHECKED);
    EXPECT_EQ(Checked(h, IDC_RADIO1), BST_UNCHECKED);
    EXPECT_EQ(Checked(h, IDC_RADIO2), BST_UNCHECKED);
    EXPECT_EQ(Checked(h, IDC_RADIO3), BST_CHECKED);
    EXPECT_EQ(::SendDlgItemMessageA(h, IDC_LIST_COMBO, CB_GETCURSEL, 0, 0), 1);
    // "Bo" selects the first item that begins with it.
    EXPECT_EQ(::SendDlgItemMessageA(h, IDC_EDIT_COMBO, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(ItemText(h, IDC_EDIT_COMBO), "Boro");
    EXPECT_EQ(::SendDlgItemMessageA(h, IDC_LIST, LB_GETCURSEL, 0, 0), 1);
    // The label is bound to its member, once.
    EXPECT_EQ(dlg.m_label.m_hWnd, ::GetDlgItem(h, IDC_LABEL));
    EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(h, IDC_LABEL)), &dlg.m_label);
    // A second exchange meets a label that is already bound and must leave the binding alone.
    EXPECT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(h, IDC_LABEL)), &dlg.m_label);
    dlg.DestroyWindow();
}

TEST(DataExchange, ReadsEveryKindOfControl) {
    DialogTemplate t = AllControlsTemplate();
    AllControlsDlg dlg;
    ASSERT_TRUE(dlg.CreateIndirect(t.Get()));
    HWND h = dlg.m_hWnd;
    ::SetDlgItemTextA(h, IDC_REAL, "1.25e-3");
    ::SetDlgItemTextA(h, IDC_UNSIGNED, "4294967295");
    ::CheckDlgButton(h, IDC_CHECK, BST_UNCHECKED);
    ::CheckRadioButton(h, IDC_RADIO1, IDC_RADIO3, IDC_RADIO1);
    ::SendDlgItemMessageA(h, IDC_LIST_COMBO, CB_SETCURSEL, 2, 0);
    ::SetDlgItemTextA(h, IDC_EDIT_COMBO, "Antimonio");  // typed, not in the list
    ::SendDlgItemMessageA(h, IDC_LIST, LB_SETCURSEL, 2, 0);
    // The new values differ from the initial ones, so a member that was not read would be noticed.
    // 4294967295 is the largest 32-bit unsigned value and has to pass.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_DOUBLE_EQ(dlg.m_dReal, 1.25e-3);
    EXPECT_EQ(dlg.m_nUnsigned, 4294967295u);
    EXPECT_EQ(dlg.m_nCheck, 0);
    EXPECT_EQ(dlg.m_nRadio, 0);
    EXPECT_EQ(dlg.m_nListCombo, 2);
    EXPECT_EQ(dlg.m_strEditCombo, "Antimonio");
    // Entry 2 of the list, in the order Germanio, Silicio, Carbono.
    EXPECT_EQ(dlg.m_strList, "Carbono");

    // No radio checked, no list item selected: -1 and an empty string.
    ::CheckRadioButton(h, IDC_RADIO1, IDC_RADIO3, 0);
    for (int id : {IDC_RADIO1, IDC_RADIO2, IDC_RADIO3}) ::CheckDlgButton(h, id, BST_UNCHECKED);
    ::SendDlgItemMessageA(h, IDC_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nRadio, -1);
    EXPECT_EQ(dlg.m_strList, "");
    dlg.DestroyWindow();
}

// A double shown and read back is the same double.
TEST(DataExchange, RealsSurviveTheRoundTrip) {
    DialogTemplate t = AllControlsTemplate();
    AllControlsDlg dlg;
    ASSERT_TRUE(dlg.CreateIndirect(t.Get()));
    // 0.1 and 1/3 have no exact binary form, and the others cover very large, very small and long
    // values. Some doubles need 17 significant digits to come back unchanged, so a fixed shorter
    // format would fail here.
    for (double v : {0.1, 1.0 / 3.0, 6.02214076e23, -1.5e-300, 123456789.123456789}) {
        dlg.m_dReal = v;
        ASSERT_TRUE(dlg.UpdateData(FALSE));
        // Cleared so that the value compared below can only have come from the control.
        dlg.m_dReal = 0;
        ASSERT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(dlg.m_dReal, v) << ItemText(dlg.m_hWnd, IDC_REAL);
    }
    // With no more digits than it needs.
    dlg.m_dReal = 0.1;
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(ItemText(dlg.m_hWnd, IDC_REAL), "0.1");
    dlg.DestroyWindow();
}

TEST(DataExchange, RefusedValuesAreReportedAndKeepTheMembers) {
    struct Case {
        int id;
        const char* text;
        int maxReal;
        const char* message;
    };
    // The decimal mark is a point, so "1,5" is no number, and 1e999 exceeds the range of a double.
    // 4294967296 is one more than a 32-bit unsigned can hold. 7.5 is a valid number that fails
    // just because this row sets the maximum to 5.
    const Case cases[] = {
        {IDC_REAL, "1,5", 0, "Please enter a number."},
        {IDC_REAL, "", 0, "Please enter a number."},
        {IDC_REAL, "1e999", 0, "Please enter a number."},
        {IDC_REAL, "7.5", 5, "Please enter a number between 0 and 5."},
        {IDC_UNSIGNED, "-1", 0, "Please enter a positive integer."},
        {IDC_UNSIGNED, "4294967296", 0, "Please enter a positive integer."},
        {IDC_UNSIGNED, "12 13", 0, "Please enter a positive integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DialogTemplate t = AllControlsTemplate();
        AllControlsDlg dlg;
        // Zero switches the range check off. With the maximum at 5, the initial 2.5 still lies
        // inside the range when the dialog is filled.
        dlg.m_nMaxReal = c.maxReal;
        ASSERT_TRUE(dlg.CreateIndirect(t.Get()));
        dlg.ShowWindow(SW_SHOW);
        ::SetDlgItemTextA(dlg.m_hWnd, c.id, c.text);
        UiMessageBoxReader boxes(IDOK);
        EXPECT_FALSE(dlg.UpdateData(TRUE));
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Text(0), c.message);
        // Not a number: the member is untouched (a refused range is stored).
        if (c.maxReal == 0) {
            // This holds for the unsigned rows too: the real is read first there, but its box
            // still shows 2.5.
            EXPECT_EQ(dlg.m_dReal, 2.5);
        }
        // A refused real ends the exchange before the unsigned is reached, and a refused unsigned
        // is not stored.
        EXPECT_EQ(dlg.m_nUnsigned, 4000000000u);
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, c.id));
        dlg.DestroyWindow();
    }
}

// A control the template lacks is a programming error, not a user's: it is
// reported (not a crash), and the exchange fails.
TEST(DataExchange, MissingControlFailsTheExchange) {
    DialogTemplate t("Sin controles", 100, 40, DS_SETFONT | WS_POPUP | WS_CAPTION);
    FormDlg dlg;
    // Created before the dialog, because the first report already appears while CreateIndirect
    // runs.
    UiMessageBoxReader boxes(IDOK);
    ASSERT_TRUE(dlg.CreateIndirect(t.Get()));  // OnInitDialog's exchange fails, the dialog opens
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_strName, "Germanio");
    // One report from the exchange in OnInitDialog and one from UpdateData.
    EXPECT_EQ(boxes.Count(), 2);
    dlg.DestroyWindow();
}

TEST(DataExchange, MaxCharsLimitsWhatCanBeTyped) {
    DialogTemplate t = CountNameTemplate();
    // No modal template is needed, as CreateIndirect gets its own. With no modal loop the posted
    // test step is not run, and m_step is empty.
    CountNameDlg dlg(nullptr);
    ASSERT_TRUE(dlg.CreateIndirect(t.Get()));
    // The limit comes from DDV_MaxChars, which sets it on the edit box while the dialog is being
    // filled, so typing stops at 20 before validation has anything to refuse.
    EXPECT_EQ(::SendDlgItemMessageA(dlg.m_hWnd, IDC_NAME, EM_GETLIMITTEXT, 0, 0), 20);
    dlg.DestroyWindow();
}
