// The catalogue dialogs: the periodic table answers the clicked element, the
// material name dialog refuses empty and listed names, and the materials
// menu follows the catalogue.
#include "uiharness.h"

#include "ElemTable.h"
#include "Elem.h"
#include "Layer.h"
#include "MaterialNameDlg.h"
#include "MaterialsCatalog.h"
#include "MaterialsPopupMenu.h"
#include "ModelServices.h"
#include "PictureBitmap.h"

#include <ocidl.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// WM_APP starts the range Windows leaves to applications, so the number does not collide with
// system messages.
constexpr UINT WM_STEP = WM_APP + 17;

// The pictures are JPEG: colours come back within a few units.
bool Near(COLORREF a, COLORREF b, int tolerance = 10) {
    // Each channel is compared on its own: with the default of 10, a red of 245 still matches 255,
    // while 244 does not, however close green and blue are.
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// The dialogs run modally; the steps run inside the modal loop, once the
// dialog shows.
template <class TDialog>
class CSteppedDialog : public TDialog {
public:
    using TDialog::TDialog;
    // Must be set before DoModal. Calling an empty std::function throws, which would end the
    // dialog with "a step failed".
    std::function<void(CSteppedDialog&)> steps;
    // Stays empty unless a step throws; the tests check it after DoModal returns.
    std::string failure;
    BOOL OnInitDialog() override {
        BOOL bResult = TDialog::OnInitDialog();
        // Posted, not sent: OnInitDialog runs before the dialog is shown, and the message waits in
        // the queue until messages are pumped.
        this->PostMessage(WM_STEP);
        return bResult;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_STEP) return TDialog::WindowProc(message, wParam, lParam);
        // The steps click and type into the dialog: it is shown and active first.
        UiPumpUntil([this] { return this->IsWindowVisible() && ::GetForegroundWindow() == this->m_hWnd; }, 3000);
        // An exception must not travel through the Windows code that called this procedure. It is
        // turned into a text, and EndDialog makes DoModal return instead of waiting for a user.
        try {
            steps(*this);
        } catch (...) {
            failure = "a step failed";
            this->EndDialog(IDABORT);
        }
        return 0;
    }
};

// Catalogue with the built-in materials only (an empty file).
std::string EmptyMaterialsFile() {
    char dir[MAX_PATH];
    ::GetTempPathA(sizeof dir, dir);
    std::string path = std::string(dir) + "zor_catalog_dialog_materials.dat";
    // Mode "wb" creates the file or cuts an existing one to nothing, so materials saved there by
    // an earlier test do not come back.
    if (FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
    return path;
}

// The built-in materials in a catalogue that keeps a popup menu.
struct MenuCatalog {
    // The order of the members matters: items keeps to menu and the catalogue is given a pointer
    // to items, so they are built in this order and destroyed in reverse.
    CMenu menu;
    CMaterialsPopupMenu items{menu};
    CMaterialsCatalog catalog;
    MenuCatalog() {
        if (!menu.CreatePopupMenu()) UiFail("no menu");
        // The menu is created and attached before the load, and the tests then expect the loaded
        // materials in it.
        catalog.SetMenu(&items);
        if (!catalog.LoadMaterials(EmptyMaterialsFile().c_str())) UiFail("materials not loaded");
    }
};

// A base folder whose "data\\isotopes.dat" is empty, for the life of the
// object.
class TempBasePath {
public:
    // The former base path is kept before it is replaced, and the destructor puts it back for the
    // tests that follow.
    TempBasePath() : m_old(ZorGetBasePath()) {
        char dir[MAX_PATH];
        ::GetTempPathA(sizeof dir, dir);
        std::string base = std::string(dir) + "zor_catalog_dialog\\";
        ::CreateDirectoryA(base.c_str(), nullptr);
        ::CreateDirectoryA((base + "data").c_str(), nullptr);
        if (FILE* f = std::fopen((base + "data\\isotopes.dat").c_str(), "wb")) std::fclose(f);
        // The base ends in a backslash, as "data\\isotopes.dat" is appended to it directly.
        ZorSetBasePath(base.c_str());
    }
    ~TempBasePath() { ZorSetBasePath(m_old); }

private:
    CString m_old;
};

}  // namespace

UI_TEST(ElemTableDialogAnswersClickedElement) {
    // Declared before the dialog, so the temporary base path is in place while the dialog is built
    // and until it is destroyed.
    TempBasePath base;
    CSteppedDialog<CElemTable> dlg;
    CElem* pChosen = nullptr;
    // The dialog reports its choice through this pointer, so pChosen has to outlive DoModal.
    dlg.m_ppResult = &pChosen;
    CRect rcClient, rcSpot;
    COLORREF clrCold = 0, clrHot = 0, clrAfterMiss = 0;
    int nMissResult = -1;
    dlg.steps = [&](CSteppedDialog<CElemTable>& d) {
        d.GetClientRect(&rcClient);
        // Click areas are looked up by atomic number; 14 is silicon.
        if (CKivPHotSpot* p = d.m_HotSpotImage.FindHotSpot(14)) rcSpot = p->m_rect;
        HWND hCtrl = d.m_HotSpotImage.m_hWnd;
        // A point of Si's cell clear of its texts.
        clrCold = UiCapture(hCtrl).Pixel(598, 150);
        // Missing elements and the space between cells answer nothing.
        nMissResult = d.m_HotSpotImage.FindHotSpot(113) ? 1 : 0;
        ::SendMessageA(hCtrl, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        ::SendMessageA(hCtrl, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        ::SendMessageA(hCtrl, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        // Used as a flag, not a colour: 1 if the dialog is still open after the click at (5, 5),
        // else 0.
        clrAfterMiss = d.IsWindowVisible() ? 1 : 0;
        ::SendMessageA(hCtrl, WM_MOUSEMOVE, 0, MAKELPARAM(580, 160));
        // Paints at once, so the capture shows the hover picture without waiting for a paint
        // message.
        d.m_HotSpotImage.RedrawWindow();
        UiCapture shot(hCtrl);
        shot.SavePng("elem_table_hover_si");
        // The same point as in the first capture, so a different colour can only come from the
        // mouse being over the cell.
        clrHot = shot.Pixel(598, 150);
        ::SendMessageA(hCtrl, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(580, 160));
        ::SendMessageA(hCtrl, WM_LBUTTONUP, 0, MAKELPARAM(582, 170));
    };
    // The steps only record values; the checks run once the dialog has closed.
    INT_PTR nResult = dlg.DoModal();
    UI_CHECK(dlg.failure.empty(), "%s", dlg.failure.c_str());
    UI_CHECK(rcClient.Width() == 771 && rcClient.Height() == 521, "client %dx%d", rcClient.Width(), rcClient.Height());
    // The press at (580, 160) and the release at (582, 170) both lie in this rectangle, so a small
    // movement between them still makes a click.
    UI_CHECK(rcSpot == CRect(564, 145, 603, 191), "Si at %ld,%ld,%ld,%ld", rcSpot.left, rcSpot.top, rcSpot.right,
             rcSpot.bottom);
    UI_CHECK(nMissResult == 0, "a click area for 113");
    UI_CHECK(clrAfterMiss == 1, "a click between cells closed the dialog");
    // A metalloid's colour, then the embossed picture's grey under the mouse.
    UI_CHECK(Near(clrCold, RGB(255, 228, 160)) && Near(clrHot, RGB(192, 192, 192)), "cell %06lx, hovered %06lx",
             static_cast<unsigned long>(clrCold), static_cast<unsigned long>(clrHot));
    UI_CHECK(nResult == IDOK, "result %d", static_cast<int>(nResult));
    // The answer is the dialog's own element, not a copy, so the pointer is to be used only while
    // dlg lives.
    UI_CHECK(pChosen && pChosen == dlg.GetElement(14) && pChosen->m_nZ == 14, "chosen Z %d",
             pChosen ? pChosen->m_nZ : -1);
}

UI_TEST(PictureBitmapLoadsJpegResourcesOnce) {
    CPictureBitmap picture;
    UI_CHECK(picture.LoadResource(176, "JPG", nullptr, RGB(0, 0, 0)), "resource 176 loads");
    BITMAP bm{};
    picture.GetObject(sizeof bm, &bm);
    UI_CHECK(bm.bmWidth == 770 && bm.bmHeight == 520, "picture %ldx%ld", bm.bmWidth, bm.bmHeight);
    HGDIOBJ hFirst = picture.m_hObject;
    // An object holds one picture for good: a further load answers false and leaves the handle
    // alone, so another picture needs another object.
    UI_CHECK(!picture.LoadResource(177, "JPG") && picture.m_hObject == hFirst, "a second load keeps the first");
    // The white background of the table, top left, and not upside down:
    // group 1's cell (H, a non-metal, green) is at the top.
    HDC hDC = ::CreateCompatibleDC(nullptr);
    // Pixels are read through a memory DC. The previous bitmap is selected back afterwards,
    // because GDI cannot delete a bitmap that is still selected into a DC.
    HGDIOBJ hOld = ::SelectObject(hDC, picture.m_hObject);
    COLORREF clrCorner = ::GetPixel(hDC, 3, 3), clrHydrogen = ::GetPixel(hDC, 62, 54);
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    UI_CHECK(Near(clrCorner, RGB(255, 255, 255)), "corner %06lx", static_cast<unsigned long>(clrCorner));
    UI_CHECK(Near(clrHydrogen, RGB(204, 240, 204)), "hydrogen %06lx", static_cast<unsigned long>(clrHydrogen));

    CPictureBitmap missing;
    UI_CHECK(!missing.LoadResource(999, "JPG") && missing.m_hObject == nullptr, "a missing resource");
    const char garbage[] = "not a picture at all, just some bytes";
    IPicture* pPicture = PictureFromMemory(garbage, sizeof garbage);
    UI_CHECK(pPicture == nullptr, "garbage decoded");
    // A returned picture carries a COM reference that the caller has to release.
    if (pPicture) pPicture->Release();
    UI_CHECK(PictureFromMemory(nullptr, 0) == nullptr, "no bytes decoded");
}

UI_TEST(MaterialNameDialogRefusesEmptyAndListedNames) {
    CMaterialsCatalog catalog;
    UI_CHECK(catalog.LoadMaterials(EmptyMaterialsFile().c_str()), "load");
    auto* pOwn = new CLayer(1.0, 2.0, 3.0, 90, 90, 90);
    pOwn->m_strName = "Propio";
    // With true, false the name already set is used and no dialog appears. The catalogue keeps the
    // layer once it is added, so the test does not delete it.
    UI_CHECK(catalog.AddMaterial(pOwn, true, false), "user material");
    int nListedAfterDelete = 0;
    // Room for the longest name and its terminating zero; the dialog writes the accepted name back
    // into this buffer.
    char name[CMaterialsCatalog::kNameMax + 1] = "Nuevo";
    CSteppedDialog<CMaterialNameDlg> dlg(name, &catalog);
    std::string caption, deleteText;
    int nListed = 0;
    std::vector<std::string> texts;
    dlg.steps = [&](CSteppedDialog<CMaterialNameDlg>& d) {
        caption = UiWindowText(d.m_hWnd);
        deleteText = UiWindowText(d.GetDlgItem(1070)->m_hWnd);
        nListed = d.m_List.GetCount();
        // Collects the message boxes the steps provoke. They are modal, so without something to
        // answer them the SendMessage calls below would not return.
        UiMessageBoxReader reader(IDOK);
        // A built-in material cannot be deleted.
        d.m_List.SetCurSel(0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(1070, BN_CLICKED), reinterpret_cast<LPARAM>(d.GetDlgItem(1070)->m_hWnd));
        // The user's own goes from the list and the catalogue.
        d.m_List.SetCurSel(8);
        // The eight built-in materials fill rows 0 to 7, which puts "Propio" in row 8. The click
        // is sent, not posted, so the list is already updated when it is counted next.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(1070, BN_CLICKED), reinterpret_cast<LPARAM>(d.GetDlgItem(1070)->m_hWnd));
        nListedAfterDelete = d.m_List.GetCount();
        // Three refusals: "silicio" equals "Silicio" apart from case, blanks alone count as empty,
        // and the padded name is listed once its ends are trimmed. The dialog stays open after
        // each.
        for (const char* typed : {"silicio", "   ", "  Arseniuro de Galio  "}) {
            d.m_Edit.SetWindowText(typed);
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        // Copied out now, as the reader goes when the steps end.
        for (int i = 0; i < reader.Count(); ++i) texts.push_back(reader.Text(i));
        d.m_Edit.SetWindowText("  Mi capa  ");
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    INT_PTR nResult = dlg.DoModal();
    UI_CHECK(dlg.failure.empty(), "%s", dlg.failure.c_str());
    UI_CHECK_EQ_STR(caption, "Introduzca el nombre");
    UI_CHECK_EQ_STR(deleteText, "Eliminar");
    UI_CHECK(nListed == 9 && nListedAfterDelete == 8, "%d listed, %d after deleting", nListed, nListedAfterDelete);
    // One text for the refused deletion, then one for each refused name. Deleting "Propio" shows
    // no message.
    const char* expected[] = {"Ese material no puede ser eliminado", "Ya existe un material con ese nombre",
                              "Debe escribir un nombre", "Ya existe un material con ese nombre"};
    UI_CHECK(texts.size() == 4, "%d messages", static_cast<int>(texts.size()));
    for (size_t i = 0; i < 4; ++i) UI_CHECK_EQ_STR(texts[i], expected[i]);
    // The eight built-in ones remain. "Mi capa" is not among them: the dialog only hands back a
    // name and adds nothing to the catalogue.
    UI_CHECK(catalog.GetCount() == 8, "a built-in material went");
    UI_CHECK(nResult == IDOK, "result %d", static_cast<int>(nResult));
    UI_CHECK_EQ_STR(name, "Mi capa");
}

UI_TEST(MaterialsMenuFollowsCatalogue) {
    MenuCatalog mc;
    CMenu& menu = mc.menu;
    CMaterialsPopupMenu& items = mc.items;
    CMaterialsCatalog& catalog = mc.catalog;
    UI_CHECK(::GetMenuItemCount(menu) == 8, "%d items", ::GetMenuItemCount(menu));
    // A command id is 32801 plus the position, so the eight items run from 32801 to 32808.
    for (int i = 0; i < 8; ++i)
        UI_CHECK(::GetMenuItemID(menu, i) == 32801u + static_cast<UINT>(i), "item %d id %u", i, ::GetMenuItemID(menu, i));
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(items.GetItemText(0)), "Silicio");
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(items.GetItemText(7)), "6H-SiC");
    // These take positions 8, 9 and 10, after the built-in materials.
    for (const char* n : {"Uno", "Dos", "Tres"}) {
        auto* p = new CLayer(1.0, 2.0, 3.0, 90, 90, 90);
        p->m_strName = n;
        UI_CHECK(catalog.AddMaterial(p, true, false), "add %s", n);
    }
    // Removing "Dos": "Tres" moves up and takes its id.
    catalog.RemoveMaterial(9);
    UI_CHECK(::GetMenuItemCount(menu) == 10, "%d items", ::GetMenuItemCount(menu));
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(items.GetItemText(9)), "Tres");
    // 32801 + 9. Ids stay without gaps after a removal, so an id still leads to the catalogue
    // position.
    UI_CHECK(::GetMenuItemID(menu, 9) == 32810u, "id %u", ::GetMenuItemID(menu, 9));
    catalog.RemoveMaterial(40);  // beyond the end: nothing
    UI_CHECK(::GetMenuItemCount(menu) == 10, "%d items", ::GetMenuItemCount(menu));
}

namespace {

// Answers the next material name dialog as it becomes active: types the
// name and presses the button.
struct NameDialogAnswer {
    // Static because Windows calls the hook as a plain function without an object. So only one
    // answer may be alive at a time.
    static const char* s_pszTyped;
    static UINT s_nButton;
    static HHOOK s_hHook;
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_ACTIVATE) {
            HWND hDlg = reinterpret_cast<HWND>(wParam);
            // The hook sees every window of the thread that becomes active, and the caption picks
            // out the name dialog. The text is set at once, while the button press is posted and
            // so handled after the activation is over.
            if (UiWindowText(hDlg) == "Introduzca el nombre") {
                ::SetDlgItemTextA(hDlg, 1059, s_pszTyped);
                ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(s_nButton, BN_CLICKED), 0);
            }
        }
        // Passes the call on, so other hooks in the chain still see it.
        return ::CallNextHookEx(s_hHook, code, wParam, lParam);
    }
    NameDialogAnswer(const char* pszTyped, UINT nButton) {
        s_pszTyped = pszTyped;
        s_nButton = nButton;
        // Limited to the current thread, on which the dialog will run; a hook for a thread of the
        // same process needs no module handle.
        s_hHook = ::SetWindowsHookExA(WH_CBT, &Hook, nullptr, ::GetCurrentThreadId());
    }
    ~NameDialogAnswer() { ::UnhookWindowsHookEx(s_hHook); }
};
const char* NameDialogAnswer::s_pszTyped = "";
UINT NameDialogAnswer::s_nButton = IDOK;
HHOOK NameDialogAnswer::s_hHook = nullptr;

}  // namespace

UI_TEST(MaterialAddedUnderNameTypedInDialog) {
    MenuCatalog mc;
    CMenu& menu = mc.menu;
    CMaterialsPopupMenu& items = mc.items;
    CMaterialsCatalog& catalog = mc.catalog;
    ZorInstallMaterialDialogs();
    auto* pCancelled = new CLayer(5.0, 5.0, 5.0, 90, 90, 90);
    {
        // The hook lasts as long as this block, so each answer serves one AddMaterial call.
        NameDialogAnswer answer("Otro", IDCANCEL);
        UI_CHECK(!catalog.AddMaterial(pCancelled, false, true), "added although cancelled");
    }
    // A cancelled dialog leaves the layer with the caller, who has to delete it.
    delete pCancelled;
    UI_CHECK(::GetMenuItemCount(menu) == 8, "%d items", ::GetMenuItemCount(menu));
    auto* p = new CLayer(5.0, 5.0, 5.0, 90, 90, 90);
    {
        // The layer has no name set by the test. The typed one becomes its name without the blanks
        // around it, in the menu and in the catalogue.
        NameDialogAnswer answer("  Nuevo material ", IDOK);
        UI_CHECK(catalog.AddMaterial(p, false, true), "not added");
    }
    // The new item is at position 8, hence 32801 + 8 = 32809; the cancelled attempt used up no id.
    UI_CHECK(::GetMenuItemCount(menu) == 9 && ::GetMenuItemID(menu, 8) == 32809u, "menu");
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(items.GetItemText(8)), "Nuevo material");
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(catalog.GetMaterial(8)->m_strName), "Nuevo material");
}
