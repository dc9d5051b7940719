// CPropertySheet and CPropertyPage on the system's property sheet: pages
// from a template resource and from memory, switching pages, validation
// when a page is left, and how the sheet ends.
#include "dialog_test_support.h"
#include "resources/dialog_test_ids.h"

#include <cstdio>

using namespace dlgtest;

namespace {

enum : WORD { IDC_AMORPHOUS = 2101, IDC_MATERIAL };

// Page 1, from the program's resources: an ion energy of 1 to 1000 keV.
class EnergyPage : public CPropertyPage {
public:
    EnergyPage() : CPropertyPage(IDD_TESTPAGE, IDS_PAGECAPTION) {}
    int m_nEnergy = 80;
    int m_nSetActive = 0;
    int m_nOK = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_ENERGY, m_nEnergy);
        DDV_MinMaxInt(pDX, m_nEnergy, 1, 1000);
    }
    BOOL OnSetActive() override {
        ++m_nSetActive;
        return CPropertyPage::OnSetActive();
    }
    void OnOK() override { ++m_nOK; }
};

// Page 2, from a template in memory: a check box and a material name.
class TargetPage : public CPropertyPage {
public:
    TargetPage() : m_template("Blanco", 200, 80, DS_SETFONT | WS_CHILD | WS_CAPTION) {
        m_template.Add("Button", "Amorfo", IDC_AMORPHOUS, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 7, 80, 12);
        m_template.Add("Edit", "", IDC_MATERIAL, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 25, 120, 14);
        ConstructIndirect(m_template.Get(), "Blanco");
    }
    int m_nAmorphous = 0;
    CString m_strMaterial = "Silicio";
    int m_nInit = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Check(pDX, IDC_AMORPHOUS, m_nAmorphous);
        DDX_Text(pDX, IDC_MATERIAL, m_strMaterial);
    }
    BOOL OnInitDialog() override {
        ++m_nInit;
        return CPropertyPage::OnInitDialog();
    }

private:
    DialogTemplate m_template;
};

class StepSheet : public CPropertySheet {
public:
    explicit StepSheet(LPCTSTR caption) : CPropertySheet(caption) {}
    std::function<void(StepSheet&)> m_step;
    int m_nInit = 0;
    int m_nPagesAtInit = -1;

    BOOL OnInitDialog() override {
        ++m_nInit;
        // The first page exists by now, as callers that lay out the sheet expect.
        m_nPagesAtInit = GetActivePage() && GetActivePage()->m_hWnd ? 1 : 0;
        CPropertySheet::OnInitDialog();
        PostMessage(WM_TESTSTEP);
        return TRUE;
    }

protected:
    afx_msg LRESULT OnStep(WPARAM, LPARAM) {
        RunStep(*this, m_step);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(StepSheet, CPropertySheet)
    ON_MESSAGE(WM_TESTSTEP, OnStep)
END_MESSAGE_MAP()

HWND PageItem(CPropertyPage& page, int id) { return ::GetDlgItem(page.m_hWnd, id); }

}  // namespace

TEST(PropSheet, SwitchesPagesAndReturnsOKWithBothPagesData) {
    EnergyPage energy;
    TargetPage target;
    StepSheet sheet("Propiedades de la Simulación");
    sheet.AddPage(&energy);
    sheet.AddPage(&target);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    sheet.m_step = [&](StepSheet& s) {
        char caption[128] = {};
        ::GetWindowTextA(s.m_hWnd, caption, sizeof caption);
        EXPECT_STREQ(caption, "Propiedades de la Simulación");
        EXPECT_TRUE(::IsWindowVisible(s.m_hWnd));
        EXPECT_EQ(CWnd::FromHandlePermanent(s.m_hWnd), &s);
        // The tabs carry the pages' captions (the first from a string resource).
        HWND hWndTab = reinterpret_cast<HWND>(::SendMessageA(s.m_hWnd, PSM_GETTABCONTROL, 0, 0));
        ASSERT_NE(hWndTab, nullptr);
        EXPECT_EQ(::SendMessageA(hWndTab, TCM_GETITEMCOUNT, 0, 0), 2);
        char tab[64] = {};
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = tab;
        item.cchTextMax = sizeof tab;
        ::SendMessageA(hWndTab, TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        EXPECT_STREQ(tab, "Implantación");

        EXPECT_EQ(s.GetActiveIndex(), 0);
        EXPECT_EQ(s.GetActivePage(), &energy);
        ASSERT_NE(energy.m_hWnd, nullptr);
        EXPECT_EQ(CWnd::FromHandlePermanent(energy.m_hWnd), &energy);
        EXPECT_EQ(target.m_hWnd, nullptr);  // created when first shown
        EXPECT_EQ(ItemText(energy.m_hWnd, IDC_ENERGY), "80");
        ::SetWindowTextA(PageItem(energy, IDC_ENERGY), "250");

        EXPECT_TRUE(s.SetActivePage(1));
        EXPECT_EQ(s.GetActiveIndex(), 1);
        EXPECT_EQ(energy.m_nEnergy, 250);  // leaving the page stored it
        ASSERT_NE(target.m_hWnd, nullptr);
        EXPECT_TRUE(::IsWindowVisible(target.m_hWnd));
        EXPECT_FALSE(::IsWindowVisible(energy.m_hWnd));
        EXPECT_EQ(ItemText(target.m_hWnd, IDC_MATERIAL), "Silicio");
        ::SendMessageA(PageItem(target, IDC_AMORPHOUS), BM_CLICK, 0, 0);
        ::SetWindowTextA(PageItem(target, IDC_MATERIAL), "Germanio");

        // Back and forth: the first page shows what it stored.
        EXPECT_TRUE(s.SetActivePage(&energy));
        EXPECT_EQ(ItemText(energy.m_hWnd, IDC_ENERGY), "250");
        EXPECT_TRUE(s.SetActivePage(&target));
        EXPECT_EQ(ItemText(target.m_hWnd, IDC_MATERIAL), "Germanio");
        Click(s.m_hWnd, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.m_nInit, 1);
    EXPECT_EQ(sheet.m_nPagesAtInit, 1);
    EXPECT_EQ(sheet.m_hWnd, nullptr);
    EXPECT_EQ(energy.m_nEnergy, 250);
    EXPECT_EQ(energy.m_nSetActive, 2);
    EXPECT_EQ(energy.m_nOK, 1);
    EXPECT_EQ(target.m_nInit, 1);
    EXPECT_EQ(target.m_nAmorphous, 1);
    EXPECT_EQ(target.m_strMaterial, "Germanio");
    EXPECT_EQ(energy.m_hWnd, nullptr);
    EXPECT_EQ(target.m_hWnd, nullptr);
}

// A page that does not validate keeps the sheet on it, whether the user
// changes page or presses OK; the message says why.
TEST(PropSheet, APageWithBadDataCannotBeLeft) {
    EnergyPage energy;
    TargetPage target;
    StepSheet sheet("Hoja");
    sheet.AddPage(&energy);
    sheet.AddPage(&target);
    UiMessageBoxReader boxes(IDOK);
    sheet.m_step = [&](StepSheet& s) {
        ::SetWindowTextA(PageItem(energy, IDC_ENERGY), "5000");
        EXPECT_FALSE(s.SetActivePage(1));
        EXPECT_EQ(s.GetActiveIndex(), 0);
        Click(s.m_hWnd, IDOK);
        EXPECT_TRUE(::IsWindowVisible(s.m_hWnd));
        EXPECT_EQ(s.GetActiveIndex(), 0);
        ASSERT_EQ(boxes.Count(), 2);
        EXPECT_EQ(boxes.Text(0), "Please enter an integer between 1 and 1000.");
        EXPECT_EQ(boxes.Text(1), "Please enter an integer between 1 and 1000.");
        ::SetWindowTextA(PageItem(energy, IDC_ENERGY), "999");
        Click(s.m_hWnd, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(energy.m_nEnergy, 999);
    EXPECT_EQ(target.m_nInit, 0);  // never shown, never made
}

TEST(PropSheet, CancelAndTheStartPage) {
    EnergyPage energy;
    TargetPage target;
    StepSheet sheet("Hoja");
    sheet.AddPage(&energy);
    sheet.AddPage(&target);
    EXPECT_TRUE(sheet.SetActivePage(1));  // before the window: the page it opens on
    sheet.m_step = [&](StepSheet& s) {
        EXPECT_EQ(s.GetActiveIndex(), 1);
        EXPECT_EQ(energy.m_hWnd, nullptr);
        ::SetWindowTextA(PageItem(target, IDC_MATERIAL), "Carbono");
        Click(s.m_hWnd, IDCANCEL);
    };
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(target.m_strMaterial, "Silicio");
    EXPECT_EQ(energy.m_nOK, 0);
}

// Pressing OK through the sheet's message (as code does), not a click.
TEST(PropSheet, PressButtonOKEndsTheSheetWithOK) {
    EnergyPage energy;
    StepSheet sheet("Hoja");
    sheet.AddPage(&energy);
    sheet.m_step = [&](StepSheet& s) {
        ::SetWindowTextA(PageItem(energy, IDC_ENERGY), "12");
        s.PressButton(PSBTN_OK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(energy.m_nEnergy, 12);
}

TEST(PropSheet, ModelessSheetAndPagesAddedLater) {
    EnergyPage energy;
    TargetPage target;
    StepSheet sheet("Sin modo");
    sheet.AddPage(&energy);
    ASSERT_TRUE(sheet.Create());
    EXPECT_TRUE(::IsWindowVisible(sheet.m_hWnd));
    EXPECT_EQ(sheet.m_nInit, 1);
    sheet.AddPage(&target);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_TRUE(sheet.SetActivePage(1));
    ASSERT_NE(target.m_hWnd, nullptr);
    EXPECT_EQ(ItemText(target.m_hWnd, IDC_MATERIAL), "Silicio");
    sheet.RemovePage(&target);
    EXPECT_EQ(sheet.GetPageCount(), 1);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_TRUE(sheet.DestroyWindow());
    EXPECT_EQ(sheet.m_hWnd, nullptr);
}

// A sheet inside another window, as a control of it.
TEST(PropSheet, ChildSheetLivesInItsParent) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "padre", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 600, 500, nullptr,
                                nullptr));
    EnergyPage energy;
    StepSheet sheet("");
    sheet.AddPage(&energy);
    ASSERT_TRUE(sheet.Create(&parent, WS_CHILD | WS_VISIBLE | WS_TABSTOP, WS_EX_CONTROLPARENT));
    EXPECT_EQ(::GetParent(sheet.m_hWnd), parent.m_hWnd);
    EXPECT_TRUE(sheet.GetStyle() & WS_CHILD);
    EXPECT_FALSE(sheet.GetStyle() & WS_POPUP);
    EXPECT_TRUE(sheet.GetExStyle() & WS_EX_CONTROLPARENT);
    EXPECT_TRUE(::IsWindowVisible(sheet.m_hWnd));
    EXPECT_EQ(ItemText(energy.m_hWnd, IDC_ENERGY), "80");
    sheet.DestroyWindow();
    parent.DestroyWindow();
}

TEST(PropSheet, ASheetWithoutPagesIsNotCreated) {
    CPropertySheet sheet("Vacía");
    EXPECT_EQ(sheet.DoModal(), -1);
    EXPECT_EQ(sheet.m_hWnd, nullptr);
}

namespace {

enum : WORD { IDC_SAMPLE = 2111 };

// A page of an edit (first in the tab order), a check box whose mnemonic
// every such page shares, and a second edit.
class MnemonicPage : public CPropertyPage {
public:
    explicit MnemonicPage(const char* caption) : m_template(caption, 200, 80, DS_SETFONT | WS_CHILD | WS_CAPTION) {
        m_template.Add("Edit", "", IDC_SAMPLE, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 7, 120, 14);
        m_template.Add("Button", "&Amorfo", IDC_AMORPHOUS, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 25, 80, 12);
        m_template.Add("Edit", "", IDC_MATERIAL, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 43, 120, 14);
        ConstructIndirect(m_template.Get(), caption);
    }

private:
    DialogTemplate m_template;
};

// A window thread caught in a loop never comes back to the test: past the
// bound the program says so and ends, so that the run fails instead of
// waiting for the suite's time limit.
class HangWatch {
public:
    explicit HangWatch(const char* what) : m_what(what) {
        m_hDone = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_hThread = ::CreateThread(nullptr, 0, &HangWatch::Watch, this, 0, nullptr);
    }
    ~HangWatch() {
        ::SetEvent(m_hDone);
        ::WaitForSingleObject(m_hThread, INFINITE);
        ::CloseHandle(m_hThread);
        ::CloseHandle(m_hDone);
    }
    HangWatch(const HangWatch&) = delete;
    HangWatch& operator=(const HangWatch&) = delete;

private:
    static DWORD WINAPI Watch(LPVOID p) {
        auto* self = static_cast<HangWatch*>(p);
        if (::WaitForSingleObject(self->m_hDone, static_cast<DWORD>(60000 * UiTimeScale())) == WAIT_TIMEOUT) {
            std::fprintf(stderr, "FAILED: the window thread did not come back: %s\n", self->m_what);
            std::fflush(stderr);
            ::TerminateProcess(::GetCurrentProcess(), 3);
        }
        return 0;
    }
    const char* m_what;
    HANDLE m_hDone = nullptr;
    HANDLE m_hThread = nullptr;
};

// A modeless sheet of two such pages, in front, with the keyboard focus in
// the first page's edit; then its program shows the second page by message
// (no click, no key: nothing of the user's moves the focus). The keys pass
// through the pre-translation of a program's thread, as in any program.
struct FocusedSheet {
    CWinThread thread;
    MnemonicPage first{"Primera"};
    MnemonicPage second{"Segunda"};
    StepSheet sheet{"Enfoque"};

    bool OpenAndShowSecondPage() {
        thread.m_bAutoDelete = FALSE;
        AfxSetAppThread(&thread);
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        if (!sheet.Create()) return false;
        sheet.SetForegroundWindow();
        UiPumpUntil([&] { return ::GetForegroundWindow() == sheet.m_hWnd; }, 5000);
        ::SetFocus(PageItem(first, IDC_SAMPLE));
        if (::GetFocus() != PageItem(first, IDC_SAMPLE)) return false;
        if (!sheet.SetActivePage(1) || second.m_hWnd == nullptr) return false;
        UiPump();
        return ::IsWindowVisible(second.m_hWnd) && !::IsWindowVisible(first.m_hWnd);
    }
    ~FocusedSheet() {
        if (sheet.m_hWnd != nullptr) sheet.DestroyWindow();
        AfxSetAppThread(nullptr);
    }
};

bool Checked(CPropertyPage& page) {
    return ::SendMessageA(PageItem(page, IDC_AMORPHOUS), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

}  // namespace

// The page put away takes the focus with it to the page shown, whose first
// control gets it. Real keys from the X server then: an Alt+letter that no
// control has leaves the sheet answering (the system's search for the
// letter went round the sheet for ever from a focus out of sight), and one
// that both pages have acts on the page in sight, never on the hidden one.
TEST(PropSheet, APageShownByMessageTakesTheFocusAndItsMnemonics) {
    FocusedSheet fx;
    ASSERT_TRUE(fx.OpenAndShowSecondPage());
    ASSERT_EQ(::GetForegroundWindow(), fx.sheet.m_hWnd) << "the sheet is not in front: the keys would go elsewhere";
    EXPECT_EQ(::GetFocus(), PageItem(fx.second, IDC_SAMPLE));
    {
        HangWatch watch("Alt+Z, a letter of no control, with the second page shown");
        ASSERT_TRUE(UiXdo("key alt+z"));
        UiPumpFor(300);
    }
    EXPECT_FALSE(Checked(fx.first) || Checked(fx.second));
    {
        HangWatch watch("Alt+A with the second page shown");
        ASSERT_TRUE(UiXdo("key alt+a"));
        UiPumpUntil([&] { return Checked(fx.first) || Checked(fx.second); }, 10000);
    }
    EXPECT_TRUE(Checked(fx.second)) << "Alt+A did not reach the page shown";
    EXPECT_FALSE(Checked(fx.first)) << "Alt+A acted on the hidden page";
    EXPECT_EQ(::GetFocus(), PageItem(fx.second, IDC_AMORPHOUS));
    EXPECT_EQ(fx.sheet.GetActiveIndex(), 1);
}

// Keys a program posts: to a control of the page shown that does not have
// the focus, the key goes to that control, not to the one with the focus;
// to a control of the page put away, an Alt+letter acts on the page shown
// (the system's search for it would otherwise start out of sight).
TEST(PropSheet, KeysPostedToControlsOfTheSheet) {
    FocusedSheet fx;
    ASSERT_TRUE(fx.OpenAndShowSecondPage());
    const HWND hMaterial = PageItem(fx.second, IDC_MATERIAL);
    ASSERT_NE(::GetFocus(), hMaterial);
    UiPostAndPump(hMaterial, WM_CHAR, 'x', 1);
    EXPECT_EQ(ItemText(fx.second.m_hWnd, IDC_MATERIAL), "x");
    EXPECT_EQ(ItemText(fx.second.m_hWnd, IDC_SAMPLE), "");
    EXPECT_EQ(ItemText(fx.first.m_hWnd, IDC_SAMPLE), "");

    const LPARAM kAltDown = 1 | (1 << 29);
    {
        HangWatch watch("Alt+A posted to the hidden page");
        UiPostAndPump(PageItem(fx.first, IDC_SAMPLE), WM_SYSCHAR, 'a', kAltDown);
    }
    EXPECT_TRUE(Checked(fx.second));
    EXPECT_FALSE(Checked(fx.first)) << "the key acted on the hidden page";
    EXPECT_EQ(fx.sheet.GetActiveIndex(), 1);
}
