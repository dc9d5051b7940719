// The rich edit document and view: text streamed between the document's
// archive and the view's control, plain text in code page 1252.
#include "dialog_test_support.h"

#include "afxrich.h"

#include <string>

using namespace dlgtest;

namespace {

class TextDoc : public CRichEditDoc {
public:
    TextDoc() { m_bRTF = FALSE; }
    CRichEditCntrItem* CreateClientItem(REOBJECT* preo) const override {
        return new CRichEditCntrItem(preo, const_cast<TextDoc*>(this));
    }
};

// A view owned by the test (views normally delete themselves).
class TextView : public CRichEditView {
protected:
    void PostNcDestroy() override {}
};

// A parent window for the view, and the document with its view in it.
struct Fixture {
    CWnd parent;
    TextDoc doc;
    TextView* view = new TextView;

    Fixture() {
        EXPECT_TRUE(parent.CreateEx(0, "STATIC", "texto", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 500, 400,
                                    nullptr, nullptr));
        doc.m_bAutoDelete = FALSE;
        doc.AddView(view);
        EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 360), &parent,
                                 AFX_IDW_PANE_FIRST, nullptr));
    }
    ~Fixture() {
        view->DestroyWindow();
        doc.RemoveView(view);
        delete view;
        parent.DestroyWindow();
    }

    void Load(const std::string& bytes) {
        CMemFile file;
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load, 4096);
        doc.Serialize(ar);
        ar.Close();
    }
    std::string Store() {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store, 4096);
            doc.Serialize(ar);
            ar.Close();
        }
        std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
        file.SeekToBegin();
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }
    std::string Text() const {
        char buf[8192] = {};
        ::GetWindowTextA(view->m_hWnd, buf, sizeof buf);
        return buf;
    }
};

std::string ManyLines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "Capa " + std::to_string(i) + ": silicio amorfo, 1.0e15 iones/cm2\r\n";
    return text;
}

}  // namespace

TEST(RichEditView, TheViewIsARichEditControl) {
    Fixture f;
    ASSERT_NE(f.view->m_hWnd, nullptr);
    char cls[64] = {};
    ::GetClassNameA(f.view->m_hWnd, cls, sizeof cls);
    EXPECT_EQ(lstrcmpiA(cls, "RichEdit20A"), 0) << cls;
    EXPECT_EQ(CWnd::FromHandlePermanent(f.view->m_hWnd), f.view);
    EXPECT_EQ(f.doc.GetView(), f.view);
    EXPECT_EQ(f.view->GetDocument(), &f.doc);
    EXPECT_EQ(f.doc.GetInPlaceActiveItem(f.view), nullptr);
}

// Plain text goes in and comes out byte for byte, accents included, in
// code page 1252; an empty archive leaves the view empty.
TEST(RichEditView, PlainTextRoundTripsThroughTheArchive) {
    const std::string cases[] = {
        "Simulación terminada.\r\nÁtomos: 1000\r\nEnergía media: 12.5 keV\r\n",
        ManyLines(300),  // several archive buffers
        "",
    };
    for (const std::string& text : cases) {
        Fixture f;
        f.Load(text);
        if (text.size() < 1000) {
            EXPECT_EQ(f.Text(), text);
        }
        EXPECT_EQ(f.Store(), text);
        EXPECT_FALSE(f.doc.IsModified());
    }
}

TEST(RichEditView, DeleteContentsEmptiesTheViewAndItsUndo) {
    Fixture f;
    f.Load("algo de texto");
    ::SendMessageA(f.view->m_hWnd, EM_SETSEL, 0, 0);
    ::SendMessageA(f.view->m_hWnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("más "));
    EXPECT_EQ(f.Text(), "más algo de texto");
    EXPECT_TRUE(f.doc.IsModified());  // the control's own mark counts
    EXPECT_TRUE(::SendMessageA(f.view->m_hWnd, EM_CANUNDO, 0, 0));
    f.doc.DeleteContents();
    EXPECT_EQ(f.Text(), "");
    EXPECT_FALSE(::SendMessageA(f.view->m_hWnd, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(::SendMessageA(f.view->m_hWnd, EM_GETMODIFY, 0, 0));
}

// Printing formats the text page by page inside the margins: a long text
// needs several pages, each starting where the previous one stopped, and
// wider margins need more pages.
TEST(RichEditView, TextIsFormattedIntoPages) {
    Fixture f;
    f.Load(ManyLines(300));
    const long length = static_cast<long>(::GetWindowTextLengthA(f.view->m_hWnd));
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Wine's rich edit control does not format pages (EM_FORMATRANGE is a
    // stub there that answers 0); the test needs a control that does.
    if (f.view->PrintPage(dc, 0, -1, FALSE) == 0) {
        ::DeleteDC(dc);
        ::ReleaseDC(nullptr, screen);
        GTEST_SKIP() << "the rich edit control cannot format pages here";
    }
    auto countPages = [&]() {
        int pages = 0;
        for (long start = 0; start < length && pages < 1000; ++pages) {
            long next = f.view->PrintPage(dc, start, -1, FALSE);
            EXPECT_GT(next, start);
            if (next <= start) break;
            start = next;
        }
        f.view->EndPrintPages();
        return pages;
    };
    f.view->SetMargins(CRect(720, 720, 720, 720));
    const int narrow = countPages();
    EXPECT_GT(narrow, 1);
    f.view->SetMargins(CRect(720, 4000, 720, 4000));
    EXPECT_GT(countPages(), narrow);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
}
