// OLE data transfer: data offered by a COleDataSource read back through a
// COleDataObject, on the clipboard, and through a real in-process drag into
// a window registered with a COleDropTarget.
#include <gtest/gtest.h>

#include <string>

#include "afxole.h"

namespace {

// The tests pass sizeof, so the terminator travels as part of the data and comparisons need the
// length given explicitly.
const char kPayload[] = "bot\xf3n 0x2A: payload bytes";

// Registering a name again returns the same number, so the tests can call this wherever they need
// the format.
CLIPFORMAT PayloadFormat() { return (CLIPFORMAT)::RegisterClipboardFormat("ZorTestPayload"); }
CLIPFORMAT ForeignFormat() { return (CLIPFORMAT)::RegisterClipboardFormat("ZorTestForeign"); }

// Returns a movable block, as HGLOBAL transfers expect. It belongs to the caller until it is
// handed to a data source.
HGLOBAL GlobalCopy(const void* p, size_t n) {
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, n);
    memcpy(::GlobalLock(h), p, n);
    ::GlobalUnlock(h);
    return h;
}

// Reads from the current position, so the file must still be at its start. The caller keeps the
// file and deletes it.
std::string ReadAll(CFile* f) {
    std::string s((size_t)f->GetLength(), '\0');
    f->Read(s.data(), (UINT)s.size());
    return s;
}

class OleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxOleInit()); }
    static void TearDownTestSuite() { AfxOleTerm(); }
};

TEST_F(OleTest, CachedDataIsReadInItsOwnFormatOnly) {
    const CLIPFORMAT cf = PayloadFormat();
    COleDataSource source;
    // The source takes over the block, so the test does not free it.
    source.CacheGlobalData(cf, GlobalCopy(kPayload, sizeof kPayload));

    COleDataObject data;
    // FALSE leaves the interface unreleased when data goes: source is on the stack and its life is
    // not governed by the reference count.
    data.Attach(static_cast<LPDATAOBJECT>(source.GetInterface(&IID_IDataObject)), FALSE);
    EXPECT_TRUE(data.IsDataAvailable(cf));
    EXPECT_FALSE(data.IsDataAvailable(ForeignFormat()));
    EXPECT_FALSE(data.IsDataAvailable(CF_TEXT));
    EXPECT_EQ(nullptr, data.GetFileData(ForeignFormat()));

    // Each reader gets its own copy; the source keeps offering the data.
    for (int round = 0; round < 2; round++) {
        // The block is a copy that the caller must free. The second round would fail if the first
        // had used up the source's data.
        HGLOBAL h = data.GetGlobalData(cf);
        ASSERT_NE(nullptr, h);
        ASSERT_EQ(sizeof kPayload, ::GlobalSize(h));
        EXPECT_EQ(0, memcmp(kPayload, ::GlobalLock(h), sizeof kPayload));
        ::GlobalUnlock(h);
        ::GlobalFree(h);
        CFile* f = data.GetFileData(cf);
        ASSERT_NE(nullptr, f);
        EXPECT_EQ(std::string(kPayload, sizeof kPayload), ReadAll(f));
        delete f;
    }

    FORMATETC fe;
    int offered = 0;
    data.BeginEnumFormats();
    while (data.GetNextFormat(&fe)) {
        EXPECT_EQ(cf, fe.cfFormat);
        EXPECT_EQ((DWORD)TYMED_HGLOBAL, fe.tymed);
        offered++;
    }
    EXPECT_EQ(1, offered);

    // Offering the format again replaces the data.
    source.CacheGlobalData(cf, GlobalCopy("new", 4));
    CFile* f = data.GetFileData(cf);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(std::string("new", 4), ReadAll(f));
    delete f;
}

// Renders on request through a file, and notes when it is let go.
class RenderingSource : public COleDataSource {
public:
    explicit RenderingSource(bool* released) : m_released(released) {}
    int renders = 0;

protected:
    BOOL OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile) override {
        // FALSE tells the source that this format cannot be rendered, and nothing is written or
        // counted.
        if (lpFormatEtc->cfFormat != PayloadFormat())
            return FALSE;
        renders++;
        pFile->Write(kPayload, sizeof kPayload);
        return TRUE;
    }
    void OnFinalRelease() override {
        *m_released = true;
        // Comes last because the base class deletes the object here; no member may be touched
        // afterwards. The flag lives in the test, so it can still be read.
        COleDataSource::OnFinalRelease();
    }

private:
    bool* m_released;
};

TEST_F(OleTest, DelayedRenderingAndReferenceCounting) {
    bool released = false;
    // On the heap, because the last release deletes it.
    RenderingSource* source = new RenderingSource(&released);
    source->DelayRenderFileData(PayloadFormat());
    {
        COleDataObject data;
        LPDATAOBJECT p = static_cast<LPDATAOBJECT>(source->GetInterface(&IID_IDataObject));
        // GetInterface adds no reference of its own. This one is for data, which gives it back at
        // the end of the block and leaves only the creator's.
        p->AddRef();
        data.Attach(p, TRUE);  // released with the data object
        EXPECT_EQ(0, source->renders) << "nothing rendered before someone asks";
        CFile* f = data.GetFileData(PayloadFormat());
        ASSERT_NE(nullptr, f);
        EXPECT_EQ(std::string(kPayload, sizeof kPayload), ReadAll(f));
        delete f;
        EXPECT_EQ(1, source->renders);
    }
    EXPECT_FALSE(released);
    source->InternalRelease();  // the creator's reference
    EXPECT_TRUE(released);
}

TEST_F(OleTest, ClipboardTakesTheSourceAndHandsTheBytesBack) {
    // On the heap and never deleted here: SetClipboard passes the creator's reference to the
    // clipboard, and the source goes with the last one.
    COleDataSource* source = new COleDataSource;
    source->CacheGlobalData(PayloadFormat(), GlobalCopy(kPayload, sizeof kPayload));
    source->SetClipboard();
    EXPECT_EQ(source, COleDataSource::GetClipboardOwner());

    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    HGLOBAL h = data.GetGlobalData(PayloadFormat());
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(0, memcmp(kPayload, ::GlobalLock(h), sizeof kPayload));
    ::GlobalUnlock(h);
    ::GlobalFree(h);
    // Lets go of the clipboard's data object before the flush replaces it.
    data.Release();

    // Flushing renders the data and lets the source go.
    COleDataSource::FlushClipboard();
    EXPECT_EQ(nullptr, COleDataSource::GetClipboardOwner());
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    ::CloseClipboard();
}

// ---- A real drag, driven by a drop source that decides when to drop.

class RecordingTarget : public COleDropTarget {
public:
    int enters = 0, drops = 0, leaves = 0;
    std::string received;
    CPoint dropPoint;

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pData, DWORD dwKeyState, CPoint point) override {
        enters++;
        // Entering and moving share one answer, so the effect cannot differ between the first
        // contact and later moves.
        return OnDragOver(pWnd, pData, dwKeyState, point);
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* pData, DWORD, CPoint) override {
        return pData->IsDataAvailable(PayloadFormat()) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    BOOL OnDrop(CWnd*, COleDataObject* pData, DROPEFFECT, CPoint point) override {
        drops++;
        dropPoint = point;
        CFile* f = pData->GetFileData(PayloadFormat());
        // Without a file nothing is recorded, and FALSE reports the drop as failed.
        if (f == nullptr)
            return FALSE;
        received = ReadAll(f);
        delete f;
        return TRUE;
    }
    void OnDragLeave(CWnd*) override { leaves++; }
};

// Starts at once and drops on the third question, so that the target sees
// the drag enter and move first.
class ScriptedSource : public COleDropSource {
public:
    int questions = 0;
    BOOL OnBeginDrag(CWnd*) override {
        // Marks the drag as started, so no mouse movement or delay is waited for.
        m_bDragStarted = TRUE;
        return TRUE;
    }
    // The first two questions get S_OK and the third the drop, whatever the keys and buttons say.
    SCODE QueryContinueDrag(BOOL, DWORD) override { return ++questions < 3 ? S_OK : DRAGDROP_S_DROP; }
};

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return ::DefWindowProc(h, m, w, l); }

class DragTest : public OleTest {
protected:
    void SetUp() override {
        WNDCLASS wc = {};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = ::GetModuleHandle(nullptr);
        wc.lpszClassName = "ZorDropTargetTest";
        wc.hbrBackground = (HBRUSH)::GetStockObject(WHITE_BRUSH);
        ::RegisterClass(&wc);
        m_hWnd = ::CreateWindowEx(WS_EX_TOPMOST, wc.lpszClassName, "drop here", WS_POPUP | WS_VISIBLE, kLeft, kTop,
                                  200, 150, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(nullptr, m_hWnd);
        Pump();
        // Registration needs an existing window, hence the order. The first Pump lets it be shown
        // and painted before the drag.
        ASSERT_TRUE(m_target.Register(CWnd::FromHandle(m_hWnd)));
        // The cursor rests inside the target, where the drag is dropped.
        ::SetCursorPos(kLeft + 60, kTop + 40);
        Pump();
    }
    void TearDown() override {
        // Revoked while the window still exists, since the registration is tied to its handle.
        m_target.Revoke();
        ::DestroyWindow(m_hWnd);
    }
    static void Pump() {
        // Twenty rounds with a pause of 10 ms give at least about 200 ms, so messages that arrive
        // late are handled too.
        for (int i = 0; i < 20; i++) {
            MSG msg;
            while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessage(&msg);
            ::Sleep(10);
        }
    }

    // Drags data offered in one format from the cursor's place (inside the
    // target) and drops it there.
    static DROPEFFECT DragFormat(CLIPFORMAT cf) {
        COleDataSource source;
        source.CacheGlobalData(cf, GlobalCopy(kPayload, sizeof kPayload));
        ScriptedSource dropSource;
        // Returns only after the drag has ended, so both sources can live on the stack. Copy and
        // move are offered, and the target's answer picks one.
        return source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, nullptr, &dropSource);
    }

    static constexpr int kLeft = 100, kTop = 120;
    HWND m_hWnd = nullptr;
    RecordingTarget m_target;
};

TEST_F(DragTest, RegisteredFormatIsDeliveredToTheDropTarget) {
    DROPEFFECT effect = DragFormat(PayloadFormat());

    EXPECT_EQ((DROPEFFECT)DROPEFFECT_COPY, effect);
    EXPECT_GE(m_target.enters, 1);
    EXPECT_EQ(1, m_target.drops);
    EXPECT_EQ(std::string(kPayload, sizeof kPayload), m_target.received);
    // The cursor is at (160,160) on the screen and the window at (100,120). A popup without border
    // or caption has its client area at its own corner, which leaves (60,40).
    EXPECT_EQ(CPoint(60, 40), m_target.dropPoint) << "drop point in the window's client coordinates";
}

TEST_F(DragTest, ForeignFormatIsRefused) {
    DROPEFFECT effect = DragFormat(ForeignFormat());

    // The target answered DROPEFFECT_NONE on every move, so the drop ends without a call to
    // OnDrop.
    EXPECT_EQ((DROPEFFECT)DROPEFFECT_NONE, effect);
    EXPECT_GE(m_target.enters, 1) << "the drag did reach the window";
    EXPECT_EQ(0, m_target.drops);
    EXPECT_TRUE(m_target.received.empty());
}

}  // namespace
