// Drawing wrappers: pixels are read back from a 32-bit DIB section selected
// into a memory context, so every check is an exact colour at a computed
// point.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "afxadv.h"
#include "afxgdi.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A top-down 32-bit surface of w x h pixels with a memory context on it.
class Surface {
public:
    // Builds the section first, then the context, then selects and fills. The old bitmap returned
    // by SelectObject is kept, because the destructor needs it.
    Surface(int w, int h, COLORREF fill = kWhite) : m_w(w), m_h(h) {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        // A negative height makes the section top-down: row 0 comes first in memory, so At can
        // index with y * m_w + x without flipping y.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        // At 32 bits a pixel the rows need no padding, so a row is exactly m_w elements of m_bits
        // and Pixels can copy the surface as one run.
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_bitmap.Attach(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
        // This memory belongs to the section: m_bits is valid only as long as m_bitmap keeps its
        // handle, and is never freed on its own.
        m_bits = static_cast<uint32_t*>(bits);
        m_dc.CreateCompatibleDC(nullptr);
        m_old = m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, w, h, fill);
    }
    // Takes the bitmap out of the context before the members go. They are destroyed in reverse
    // order of declaration, so m_dc goes before m_bitmap.
    ~Surface() { m_dc.SelectObject(m_old); }

    CDC& dc() { return m_dc; }
    // GDI may batch drawing calls, so the flush must come before the memory is read. The section
    // stores 0x00RRGGBB while a COLORREF is 0x00BBGGRR: kRed lies in memory as 0x00FF0000, and the
    // shift by 16 brings its 255 back to the red place.
    COLORREF At(int x, int y) {
        ::GdiFlush();
        uint32_t p = m_bits[y * m_w + x];
        return RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
    }
    // Copies the raw values, still in the section's byte order, so that whole surfaces can be
    // compared and later drawing does not change an earlier result.
    std::vector<uint32_t> Pixels() {
        ::GdiFlush();
        return std::vector<uint32_t>(m_bits, m_bits + m_w * m_h);
    }

private:
    int m_w, m_h;
    CBitmap m_bitmap;
    CDC m_dc;
    CBitmap* m_old = nullptr;
    uint32_t* m_bits = nullptr;
};

TEST(DrawingTest, FillSolidRectAndDraw3dRectColourEdgesAndCorners) {
    Surface s(20, 20);
    // A colour other than the fill goes in first, so the check for kBlue below can only pass if
    // FillSolidRect itself set the background.
    s.dc().SetBkColor(kGreen);
    // The rectangle covers 2 to 5 on both axes: (5,5) is its last pixel and (6,6) the first one
    // beyond it.
    s.dc().FillSolidRect(CRect(2, 2, 6, 6), kBlue);
    // The fill colour stays the background colour afterwards.
    EXPECT_EQ(kBlue, s.dc().GetBkColor());
    EXPECT_EQ(kBlue, s.At(2, 2));
    EXPECT_EQ(kBlue, s.At(5, 5));
    EXPECT_EQ(kWhite, s.At(6, 6));  // right and bottom edges are outside

    // The one-pixel frame runs along rows and columns 10 and 15. The first colour is for top and
    // left, the second for right and bottom, and the table pins down who gets the corners where
    // two colours meet.
    s.dc().Draw3dRect(CRect(10, 10, 16, 16), kRed, kBlue);
    struct {
        int x, y;
        COLORREF expected;
    } cases[] = {
        {10, 10, kRed},    // top-left corner
        {14, 10, kRed},    // top edge
        {15, 10, kBlue},   // top-right corner belongs to the right edge
        {10, 14, kRed},    // left edge
        {10, 15, kBlue},   // bottom-left corner belongs to the bottom edge
        {15, 15, kBlue},   // bottom-right corner
        {12, 12, kWhite},  // inside untouched
        {16, 12, kWhite},  // outside untouched
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, s.At(c.x, c.y)) << c.x << "," << c.y;
}

TEST(DrawingTest, SelectObjectHandsBackThePreviousObjectAndTemporariesKeepTheirHandles) {
    Surface s(8, 8);
    CPen pen(PS_SOLID, 1, kRed);
    // No wrapper was made here for the pen a new context starts with, so what comes back is a
    // temporary created for its handle.
    CPen* old = s.dc().SelectObject(&pen);
    ASSERT_NE(nullptr, old);
    EXPECT_TRUE(old->IsKindOf(RUNTIME_CLASS(CPen)));  // a temporary of the right class
    // Looking the handle up again must find the same temporary, not make a second one.
    EXPECT_EQ(old, CPen::FromHandle((HPEN)old->m_hObject));
    // Saved because DeleteTempMap destroys the wrapper: old must not be used after that call,
    // though its handle may be.
    HGDIOBJ oldHandle = old->m_hObject;
    // Selecting the old pen back gives our permanent object.
    EXPECT_EQ(&pen, s.dc().SelectObject(old));

    CGdiObject::DeleteTempMap();
    EXPECT_NE(0u, (unsigned)::GetObjectType(oldHandle)) << "a temporary must not delete its handle";
    // Only temporaries were dropped; the permanent entry of pen must still be found.
    EXPECT_EQ(&pen, CGdiObject::FromHandle(pen.m_hObject));

    // FromHandle gets just an untyped handle here, so the wrapper's class has to follow from the
    // kind of GDI object behind it.
    struct {
        int stock;
        CRuntimeClass* cls;
    } kinds[] = {{BLACK_BRUSH, RUNTIME_CLASS(CBrush)}, {DEFAULT_GUI_FONT, RUNTIME_CLASS(CFont)},
                 {DEFAULT_PALETTE, RUNTIME_CLASS(CPalette)}, {WHITE_PEN, RUNTIME_CLASS(CPen)}};
    for (const auto& k : kinds)
        EXPECT_TRUE(CGdiObject::FromHandle(::GetStockObject(k.stock))->IsKindOf(k.cls)) << k.stock;
    CGdiObject::DeleteTempMap();
}

TEST(DrawingTest, WrappersDeleteTheirHandleUnlessDetached) {
    HGDIOBJ owned, detached;
    {
        // Both brushes leave scope together, but only a still owns its handle by then. The handles
        // are copied out so they can be examined after the wrappers are gone.
        CBrush a(kRed), b(kBlue);
        owned = a.m_hObject;
        detached = b.Detach();
        EXPECT_EQ(&a, CGdiObject::FromHandle(owned));
    }
    // GetObjectType returns 0 for a handle that no longer names an object.
    EXPECT_EQ(0u, (unsigned)::GetObjectType(owned));
    EXPECT_EQ((unsigned)OBJ_BRUSH, (unsigned)::GetObjectType(detached));
    ::DeleteObject(detached);

    // Constructors that create at once report failure by exception.
    CBitmap none;
    EXPECT_THROW(
        {
            try {
                // none has no bitmap attached, so there is nothing to make a pattern brush from
                // and creation fails.
                CBrush pattern(&none);
            } catch (CResourceException* e) {
                // The exception arrives by pointer and must be deleted by whoever catches it. An
                // int is thrown in its place so that EXPECT_THROW has a type to match and nothing
                // is leaked.
                e->Delete();
                throw 1;
            }
        },
        int);
    // NULL-safe handle access, as callers of the layer use it.
    CDC* noDC = nullptr;
    CGdiObject* noObject = nullptr;
    EXPECT_EQ(nullptr, noDC->GetSafeHdc());
    EXPECT_EQ(nullptr, noObject->GetSafeHandle());
}

TEST(DrawingTest, DrawDragRectMovesAnOutlineAndErasesIt) {
    // The frame is 3 pixels thick, so for b the left border takes columns 10 to 12 and the top
    // border rows 8 to 10.
    const CSize frame(3, 3);
    const CRect a(4, 4, 30, 24), b(10, 8, 40, 36);
    Surface blank(48, 48), onlyB(48, 48), moved(48, 48);
    for (Surface* s : {&onlyB, &moved}) {  // colours left over by earlier drawing
        s->dc().SetBkColor(kBlue);
        s->dc().SetTextColor(kRed);
    }
    // Without a last rectangle there is nothing to erase, so only the new outline is inverted.
    onlyB.dc().DrawDragRect(b, frame, nullptr, frame);
    EXPECT_NE(blank.Pixels(), onlyB.Pixels());
    // The halftone frame inverts alternate pixels of the border only, the
    // same whatever colours the context was left with.
    const COLORREF a0 = onlyB.At(b.left, b.top), a1 = onlyB.At(b.left + 1, b.top);
    // Which of two neighbours is inverted depends on how the pattern is aligned, so both orders
    // pass; what matters is that one is black and the other white.
    EXPECT_TRUE((a0 == RGB(0, 0, 0) && a1 == kWhite) || (a0 == kWhite && a1 == RGB(0, 0, 0))) << a0 << " " << a1;
    EXPECT_EQ(kWhite, onlyB.At(b.left + 5, b.top + 5));

    moved.dc().DrawDragRect(a, frame, nullptr, frame);
    // Passing a as the last rectangle inverts its outline a second time, which restores those
    // pixels, while b is drawn. The rectangles overlap, so pixels common to both borders are
    // tested too.
    moved.dc().DrawDragRect(b, frame, a, frame);
    EXPECT_EQ(onlyB.Pixels(), moved.Pixels()) << "moving must leave nothing of the first outline";
    moved.dc().DrawDragRect(b, frame, nullptr, frame);
    EXPECT_EQ(blank.Pixels(), moved.Pixels()) << "drawing the outline again erases it";
}

TEST(DrawingTest, RegionsCombineAndHitTest) {
    struct {
        int mode;
        POINT inside[2];
        POINT outside[2];
    } cases[] = {
        {RGN_AND, {{12, 12}, {19, 19}}, {{5, 5}, {25, 25}}},
        {RGN_OR, {{5, 5}, {25, 25}}, {{35, 35}, {25, 5}}},
        {RGN_XOR, {{5, 5}, {25, 25}}, {{12, 12}, {35, 35}}},
        {RGN_DIFF, {{5, 5}, {9, 15}}, {{12, 12}, {25, 25}}},
    };
    // The squares cover 0 to 19 and 10 to 29, so they share 10 to 19. That makes (19,19) the last
    // point of RGN_AND, while (25,5) is in neither: it is right of the first and above the second.
    for (const auto& c : cases) {
        CRgn r1, r2, result;
        r1.CreateRectRgn(0, 0, 20, 20);
        r2.CreateRectRgn(10, 10, 30, 30);
        // CombineRgn writes into an existing region, so the result needs a handle beforehand, even
        // for an empty area.
        result.CreateRectRgn(0, 0, 0, 0);
        EXPECT_NE(ERROR, result.CombineRgn(&r1, &r2, c.mode));
        for (const POINT& p : c.inside)
            EXPECT_TRUE(result.PtInRegion(p)) << c.mode << ": " << p.x << "," << p.y;
        for (const POINT& p : c.outside)
            EXPECT_FALSE(result.PtInRegion(p)) << c.mode << ": " << p.x << "," << p.y;
    }
    CRgn r, copy;
    r.CreateRectRgn(0, 0, 10, 10);
    copy.CreateRectRgn(0, 0, 0, 0);
    copy.CopyRgn(&r);
    // Moves the copy only. If CopyRgn shared the handle, r would move as well and the EqualRgn
    // check below would fail.
    copy.OffsetRgn(5, 5);
    CRect box;
    EXPECT_EQ(SIMPLEREGION, copy.GetRgnBox(&box));
    EXPECT_EQ(CRect(5, 5, 15, 15), box);
    EXPECT_FALSE(copy.EqualRgn(&r));
}

// Two 4x4 images side by side: the first red, the second blue with a
// magenta (transparent) left half.
void MakeStrip(CBitmap& bmp, CDC& screen) {
    // Made compatible with the screen and not with dc, because a fresh memory context holds a
    // monochrome bitmap and would give a bitmap without colours.
    bmp.CreateCompatibleBitmap(&screen, 8, 4);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap* old = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 4, 4, kRed);
    dc.FillSolidRect(4, 0, 4, 4, kBlue);
    // Painted over the blue: columns 4 and 5 turn magenta, 6 and 7 stay blue.
    dc.FillSolidRect(4, 0, 2, 4, kMagenta);
    // The bitmap must leave the context before the caller hands it to the image list, which cannot
    // use one that is still selected.
    dc.SelectObject(old);
}

TEST(ImageListTest, MaskedImagesDrawWithTransparency) {
    CDC screen;
    // A context from GetDC has to go back through ReleaseDC. Detach therefore takes it out of the
    // wrapper first, so the destructor has nothing to delete.
    screen.Attach(::GetDC(nullptr));
    CBitmap strip;
    MakeStrip(strip, screen);
    ::ReleaseDC(nullptr, screen.Detach());

    CImageList list;
    ASSERT_TRUE(list.Create(4, 4, ILC_COLOR24 | ILC_MASK, 0, 4));
    // The strip is 8 pixels wide and an image 4, so one call adds two images; the return value is
    // the index of the first.
    EXPECT_EQ(0, list.Add(&strip, kMagenta));
    EXPECT_EQ(2, list.GetImageCount());

    Surface s(12, 4, kGreen);
    // Image 1 lands on columns 4 to 7: 4 and 5 are masked and stay green, 6 and 7 turn blue.
    // Column 9 is touched by neither image.
    ASSERT_TRUE(list.Draw(&s.dc(), 1, CPoint(4, 0), ILD_TRANSPARENT));
    ASSERT_TRUE(list.Draw(&s.dc(), 0, CPoint(0, 0), ILD_NORMAL));
    EXPECT_EQ(kRed, s.At(1, 1));
    EXPECT_EQ(kGreen, s.At(5, 1)) << "the mask colour lets the background through";
    EXPECT_EQ(kBlue, s.At(7, 1));
    EXPECT_EQ(kGreen, s.At(9, 1));

    IMAGEINFO info = {};
    ASSERT_TRUE(list.GetImageInfo(1, &info));
    EXPECT_EQ(CRect(4, 0, 8, 4), CRect(info.rcImage));
    EXPECT_TRUE(list.Remove(0));
    EXPECT_EQ(1, list.GetImageCount());
    // An index of -1 removes all the images that are left.
    EXPECT_TRUE(list.Remove(-1));
    EXPECT_EQ(0, list.GetImageCount());

    // A foreign list: a temporary wrapper that leaves the list alive.
    HIMAGELIST raw = ImageList_Create(4, 4, ILC_COLOR24, 1, 1);
    CImageList* temp = CImageList::FromHandle(raw);
    EXPECT_EQ(raw, temp->m_hImageList);
    EXPECT_EQ(nullptr, CImageList::FromHandlePermanent(raw));
    EXPECT_EQ(&list, CImageList::FromHandlePermanent(list.m_hImageList));
    CImageList::DeleteTempMap();
    EXPECT_EQ(0, ImageList_GetImageCount(raw));  // still a valid list
    // No wrapper owns this list, so the test has to destroy it itself.
    ImageList_Destroy(raw);
}

TEST(MenuTest, ItemsStatesAndSubmenus) {
    CMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 101, "&Abrir...");
    popup.AppendMenu(MF_SEPARATOR);
    popup.AppendMenu(MF_STRING, 102, "Simulaci\xf3n nueva\tCtrl+N");
    // The bar destroys its submenus along with itself, so popup must give up the handle, or two
    // owners would destroy the same menu.
    HMENU hPopup = popup.Detach();
    bar.AppendMenu(MF_POPUP, (UINT_PTR)hPopup, "&Archivo");

    EXPECT_EQ(1u, bar.GetMenuItemCount());
    CMenu* sub = bar.GetSubMenu(0);
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ(hPopup, sub->m_hMenu);
    EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(hPopup));
    EXPECT_EQ(3u, sub->GetMenuItemCount());
    EXPECT_EQ(102u, sub->GetMenuItemID(2));
    EXPECT_EQ(0u, sub->GetMenuItemID(1));  // separator

    CString text;
    // The count leaves out the terminator: 16 characters of name, the tab and 6 of shortcut make
    // 23.
    EXPECT_EQ(23, sub->GetMenuString(102, text, MF_BYCOMMAND));
    EXPECT_STREQ("Simulaci\xf3n nueva\tCtrl+N", (LPCTSTR)text) << "ANSI text kept byte for byte";
    // A missing item also clears the text left by the call before, so a caller cannot take the old
    // string for the answer.
    EXPECT_EQ(0, sub->GetMenuString(999, text, MF_BYCOMMAND));
    EXPECT_TRUE(text.IsEmpty());

    // The return value is the state before the call, so the same call gives unchecked first and
    // checked the second time; -1 stands for an item that does not exist.
    EXPECT_EQ((UINT)MF_UNCHECKED, sub->CheckMenuItem(101, MF_CHECKED | MF_BYCOMMAND));
    EXPECT_EQ((UINT)MF_CHECKED, sub->CheckMenuItem(101, MF_CHECKED | MF_BYCOMMAND));
    EXPECT_EQ((UINT)MF_ENABLED, sub->EnableMenuItem(102, MF_GRAYED | MF_BYCOMMAND));
    EXPECT_EQ((UINT)-1, sub->EnableMenuItem(999, MF_GRAYED | MF_BYCOMMAND));
    EXPECT_TRUE(sub->GetMenuState(101, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(sub->GetMenuState(102, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ((UINT)-1, sub->GetMenuState(999, MF_BYCOMMAND));
    EXPECT_TRUE(sub->SetDefaultItem(102));
    // The default item is greyed: found only when disabled items count.
    EXPECT_EQ((UINT)-1, sub->GetDefaultItem(0));
    EXPECT_EQ(102u, sub->GetDefaultItem(GMDI_USEDISABLED));

    // RemoveMenu hands a submenu to the caller, DeleteMenu destroys it.
    CMenu::DeleteTempMap();
    // Only the link to the bar is cut; the popup lives on and can be appended again. sub went with
    // the temporaries above, so from here on only hPopup is used.
    ASSERT_TRUE(bar.RemoveMenu(0, MF_BYPOSITION));
    EXPECT_TRUE(::IsMenu(hPopup));
    bar.AppendMenu(MF_POPUP, (UINT_PTR)hPopup, "&Archivo");
    ASSERT_TRUE(bar.DeleteMenu(0, MF_BYPOSITION));
    EXPECT_FALSE(::IsMenu(hPopup));
}

TEST(MenuTest, DestructorDestroysTheMenuAndTemporariesDoNot) {
    HMENU h;
    {
        CMenu m;
        m.CreatePopupMenu();
        // Copied out, because m is gone when the handle is tested.
        h = m.m_hMenu;
        EXPECT_EQ(&m, CMenu::FromHandle(h));
    }
    EXPECT_FALSE(::IsMenu(h));

    HMENU raw = ::CreatePopupMenu();
    CMenu* temp = CMenu::FromHandle(raw);
    EXPECT_EQ(temp, CMenu::FromHandle(raw));  // one temporary per handle
    CMenu::DeleteTempMap();
    EXPECT_TRUE(::IsMenu(raw));
    ::DestroyMenu(raw);
}

TEST(SharedFileTest, BlocksTravelWithTheirExactLength) {
    const char text[] = "KivToolbarButton payload";
    CSharedFile out;
    // sizeof counts the terminator, so 25 bytes are written and the block must report just 25.
    out.Write(text, sizeof text);
    HGLOBAL h = out.Detach();
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(sizeof text, ::GlobalSize(h)) << "no grow slack for the receiver";
    EXPECT_EQ(0u, out.GetLength());

    CSharedFile in;
    // FALSE forbids growth: the file is limited to the bytes the block already has.
    in.SetHandle(h, FALSE);
    char back[sizeof text] = {};
    EXPECT_EQ(sizeof text, in.Read(back, sizeof back));
    EXPECT_STREQ(text, back);
    // A block taken without growth refuses to grow.
    EXPECT_THROW(
        {
            try {
                // The read above left the position at the end, byte 25, so even one more byte
                // would need a larger block.
                in.Write("x", 1);
            } catch (CMemoryException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
}

}  // namespace
