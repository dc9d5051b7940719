// The resource pipeline: an .rc file written in UTF-8 is compiled into this
// program, and every kind of resource the program uses loads back with its
// texts in code page 1252 and its images intact.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxgdi.h"
#include "resources/test_ids.h"

namespace {

HINSTANCE Self() { return GetModuleHandleA(nullptr); }

std::string LoadResString(UINT id) {
  char buf[256] = {};
  int n = LoadStringA(Self(), id, buf, sizeof buf);
  return std::string(buf, n > 0 ? n : 0);
}

std::string MenuText(HMENU menu, UINT item, UINT flags) {
  char buf[256] = {};
  int n = GetMenuStringA(menu, item, buf, sizeof buf, flags);
  return std::string(buf, n > 0 ? n : 0);
}

// A dialog procedure that leaves everything to the dialog manager.
INT_PTR CALLBACK NoDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

// The system's code page decides how LoadStringA narrows the stored UTF-16;
// the program is written for 1252, and so is the test prefix.
TEST(Resources, RunsUnderCodePage1252) { EXPECT_EQ(GetACP(), 1252u); }

// Accented letters written in UTF-8 in the .rc come back as single 1252
// bytes (ó is 0xF3, í 0xED), not as two UTF-8 bytes or as '?'.
TEST(Resources, StringTableTextsAreCodePage1252) {
  const std::string sim = LoadResString(IDS_SIMULATION);
  ASSERT_EQ(sim.size(), 10u) << sim;
  EXPECT_EQ(sim, "Simulaci\xF3n");
  EXPECT_EQ(static_cast<unsigned char>(sim[8]), 0xF3);
  EXPECT_EQ(LoadResString(IDS_ENERGY), "Energ\xED" "a del i\xF3n (keV)");

  // Literals in code are compiled to the same bytes.
  EXPECT_EQ(sim, "Simulación");

  // The wide text is the accented letter itself, so W-API callers agree.
  wchar_t wide[64] = {};
  ASSERT_EQ(LoadStringW(Self(), IDS_SIMULATION, wide, 64), 10);
  EXPECT_EQ(wide[8], L'\u00F3');
}

TEST(Resources, MenuLoadsWithItemsAndAccents) {
  HMENU menu = LoadMenuA(Self(), MAKEINTRESOURCEA(IDR_TESTMENU));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 2);
  EXPECT_EQ(MenuText(menu, 1, MF_BYPOSITION), "&Ejecuci\xF3n");
  HMENU file = GetSubMenu(menu, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(MenuText(file, ID_FILE_NEWSIM, MF_BYCOMMAND), "&Nueva simulaci\xF3n\tCtrl+N");
  EXPECT_EQ(GetMenuItemID(file, 1), static_cast<UINT>(ID_FILE_OPENSIM));
  EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 1), 0), static_cast<UINT>(ID_RUN_START));
  DestroyMenu(menu);
}

TEST(Resources, AcceleratorTableKeepsKeysAndModifiers) {
  HACCEL accel = LoadAcceleratorsA(Self(), MAKEINTRESOURCEA(IDR_TESTMENU));
  ASSERT_NE(accel, nullptr);
  ACCEL entries[4] = {};
  ASSERT_EQ(CopyAcceleratorTableA(accel, entries, 4), 2);
  EXPECT_EQ(entries[0].key, 'N');
  EXPECT_EQ(entries[0].cmd, ID_FILE_NEWSIM);
  EXPECT_EQ(entries[0].fVirt & (FVIRTKEY | FCONTROL | FSHIFT | FALT), FVIRTKEY | FCONTROL);
  EXPECT_EQ(entries[1].key, VK_F5);
  EXPECT_EQ(entries[1].cmd, ID_RUN_START);
  EXPECT_EQ(entries[1].fVirt & (FVIRTKEY | FCONTROL | FSHIFT | FALT), FVIRTKEY);
  DestroyAcceleratorTable(accel);
}

// The tool-bar resource: version 1, button size, then one id a button (0 for
// a separator), as the tool bar loader reads it.
TEST(Resources, ToolBarResourceHasItsLayout) {
  HRSRC res = FindResourceA(Self(), MAKEINTRESOURCEA(IDR_TESTTOOLBAR), MAKEINTRESOURCEA(241));
  ASSERT_NE(res, nullptr);
  const WORD* data = static_cast<const WORD*>(LockResource(LoadResource(Self(), res)));
  ASSERT_NE(data, nullptr);
  ASSERT_GE(SizeofResource(Self(), res), 4 * sizeof(WORD));
  const std::vector<WORD> header(data, data + 4);
  EXPECT_EQ(header, (std::vector<WORD>{1, 16, 15, 4}));
  ASSERT_EQ(SizeofResource(Self(), res), 8 * sizeof(WORD));
  const std::vector<WORD> items(data + 4, data + 8);
  EXPECT_EQ(items, (std::vector<WORD>{ID_FILE_NEWSIM, ID_FILE_OPENSIM, 0, ID_RUN_START}));
}

// The strip behind the tool bar: three 16x15 buttons, red, green, blue.
TEST(Resources, BitmapLoadsWithSizeAndColours) {
  HBITMAP bmp = LoadBitmapA(Self(), MAKEINTRESOURCEA(IDR_TESTTOOLBAR));
  ASSERT_NE(bmp, nullptr);
  BITMAP info = {};
  ASSERT_NE(GetObjectA(bmp, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 48);
  EXPECT_EQ(info.bmHeight, 15);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  EXPECT_EQ(GetPixel(dc, 3, 2), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 20, 14), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 47, 0), RGB(0, 0, 255));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bmp);
}

TEST(Resources, IconAndCursorLoad) {
  HICON icon = static_cast<HICON>(
      LoadImageA(Self(), MAKEINTRESOURCEA(IDI_TESTICON), IMAGE_ICON, 32, 32, 0));
  ASSERT_NE(icon, nullptr);
  ICONINFO info = {};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  EXPECT_TRUE(info.fIcon);
  BITMAP colour = {};
  ASSERT_NE(GetObjectA(info.hbmColor, sizeof colour, &colour), 0);
  EXPECT_EQ(colour.bmWidth, 32);
  EXPECT_EQ(colour.bmHeight, 32);
  // Drawn on white, the opaque icon shows its own colours at both halves.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP canvas = CreateCompatibleBitmap(screen, 32, 32);
  HGDIOBJ old = SelectObject(dc, canvas);
  PatBlt(dc, 0, 0, 32, 32, WHITENESS);
  ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(GetPixel(dc, 4, 16), RGB(255, 255, 0));
  EXPECT_EQ(GetPixel(dc, 28, 16), RGB(0, 255, 255));
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(icon);

  HCURSOR cursor = LoadCursorA(Self(), MAKEINTRESOURCEA(IDC_TESTCURSOR));
  ASSERT_NE(cursor, nullptr);
  ICONINFO cinfo = {};
  ASSERT_TRUE(GetIconInfo(cursor, &cinfo));
  EXPECT_FALSE(cinfo.fIcon);
  EXPECT_EQ(cinfo.xHotspot, 5u);
  EXPECT_EQ(cinfo.yHotspot, 9u);
  if (cinfo.hbmColor) DeleteObject(cinfo.hbmColor);
  DeleteObject(cinfo.hbmMask);
}

// A dialog made from the template shows its caption and its controls' texts
// in 1252, and its controls carry the template's ids.
TEST(Resources, DialogTemplateCreatesItsControls) {
  HWND dlg = CreateDialogParamA(Self(), MAKEINTRESOURCEA(IDD_TESTDIALOG), nullptr, NoDialogProc, 0);
  ASSERT_NE(dlg, nullptr);
  char buf[128] = {};
  GetWindowTextA(dlg, buf, sizeof buf);
  EXPECT_STREQ(buf, "Par\xE1metros de la simulaci\xF3n");
  GetDlgItemTextA(dlg, IDC_TESTLABEL, buf, sizeof buf);
  EXPECT_STREQ(buf, "\xC1ngulo de inclinaci\xF3n:");
  GetDlgItemTextA(dlg, IDOK, buf, sizeof buf);
  EXPECT_STREQ(buf, "Aceptar");
  HWND edit = GetDlgItem(dlg, IDC_TESTEDIT);
  ASSERT_NE(edit, nullptr);
  GetClassNameA(edit, buf, sizeof buf);
  EXPECT_EQ(lstrcmpiA(buf, "Edit"), 0) << buf;
  DestroyWindow(dlg);
}

// A resource module (a language library) that carries texts only: the
// framework's bitmap, image list and menu loaders find what it lacks in the
// program.
TEST(Resources, PicturesAndMenusMissingFromTheResourceModuleComeFromTheProgram) {
  HINSTANCE texts_only = GetModuleHandleA("kernel32.dll");
  ASSERT_NE(texts_only, nullptr);
  ASSERT_EQ(FindResourceA(texts_only, MAKEINTRESOURCEA(IDR_TESTTOOLBAR), RT_BITMAP), nullptr);
  ASSERT_EQ(FindResourceA(texts_only, MAKEINTRESOURCEA(IDR_TESTMENU), RT_MENU), nullptr);
  AfxSetResourceHandle(texts_only);
  {
    CBitmap bitmap;
    EXPECT_TRUE(bitmap.LoadBitmap(IDR_TESTTOOLBAR));
    CBitmap mapped;
    EXPECT_TRUE(mapped.LoadMappedBitmap(IDR_TESTTOOLBAR));
    CImageList images;
    EXPECT_TRUE(images.Create(IDR_TESTTOOLBAR, 16, 1, RGB(192, 192, 192)));
    EXPECT_GT(images.GetImageCount(), 0);
    CMenu menu;
    EXPECT_TRUE(menu.LoadMenu(IDR_TESTMENU));
    EXPECT_GT(menu.GetMenuItemCount(), 0u);
  }
  AfxSetResourceHandle(nullptr);
}
