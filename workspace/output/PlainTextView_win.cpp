// CPlainTextView: read-only text that follows the end of a growing output.
#include "PlainTextView.h"

#include "OutputPlacement.h"
#include "PlainTextDoc.h"
#include "KivPPrintPreview.h"
#include "KivPWorkspace.h"

#include <string>

IMPLEMENT_DYNCREATE(CPlainTextView, CRichEditView)

BEGIN_MESSAGE_MAP(CPlainTextView, CRichEditView)
    ON_WM_CONTEXTMENU()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    // The text is never changed by the user: cut and paste do nothing.
    ON_COMMAND(ID_EDIT_CUT, OnEditNothing)
    ON_COMMAND(ID_EDIT_PASTE, OnEditNothing)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditNever)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditNever)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

namespace {

// The catching-up timer, after the control's own timers.
const UINT_PTR kCatchUpTimer = 0x7e48;
// One slice of catching up: at least about this long, and on up to the
// longer time while nothing waits for the thread (input, posted or sent
// messages). The control's cost is per line (some rich edit controls take
// kilobytes of new memory for each line, and the first touch of that
// memory is most of the time).
// In pieces of at most so many bytes (each piece added to a rich edit
// control costs in proportion to its lines, some milliseconds for a
// hundred lines on a busy processor: a piece is what the user may wait
// for), read from the source so many at a time.
const DWORD kSliceMs = 40;
const DWORD kLongSliceMs = 250;
const size_t kPieceBytes = 8192;
const size_t kReadBytes = 65536;

// Whether something other than the catching up waits for the thread.
bool ThreadIsWanted() {
    return HIWORD(::GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE)) != 0;
}

// A piece of at most nMax bytes that ends after a line end when it can, and
// never between the two characters of one.
size_t PieceLength(const std::string& text, size_t nMax) {
    if (text.size() <= nMax) return text.size();
    const size_t end = text.rfind('\n', nMax - 1);
    if (end != std::string::npos) return end + 1;
    return text[nMax - 1] == '\r' ? nMax - 1 : nMax;
}

CHARFORMATA TextFormat(const char* face) {
    CHARFORMATA cf = {};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT |
                CFM_PROTECTED;
    cf.dwEffects = CFE_AUTOCOLOR;
    cf.yHeight = 200;  // 10 points, in twips
    cf.bPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynA(cf.szFaceName, face, LF_FACESIZE);
    return cf;
}

}  // namespace

CPlainTextView::CPlainTextView() : m_cfCourier(TextFormat("Courier New")), m_cfTimes(TextFormat("Times New Roman")) {
    m_cfTimes.bPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
}

CPlainTextDoc* CPlainTextView::GetDocument() const { return static_cast<CPlainTextDoc*>(m_pDocument); }

void CPlainTextView::OnFilePrintPreview() {
    // The preview with the workspace's own bar and status pane.
    if (!KivPDoPrintPreview(this)) AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
}

void CPlainTextView::ApplyTextFormat() {
    // The default format too: text streamed in later takes it.
    ::SendMessageA(m_hWnd, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&m_cfCourier));
    ::SendMessageA(m_hWnd, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&m_cfCourier));
}

void CPlainTextView::OnInitialUpdate() {
    CRichEditView::OnInitialUpdate();
    SetMargins(CRect(720, 720, 720, 720));
    ApplyTextFormat();
    ::SendMessageA(m_hWnd, EM_EMPTYUNDOBUFFER, 0, 0);
    ::SendMessageA(m_hWnd, EM_SETMODIFY, FALSE, 0);
    ::SendMessageA(m_hWnd, EM_SETREADONLY, TRUE, 0);
    // Shared: the system keeps one copy for every text window and frees it
    // with the module. The English interface's resource library holds no
    // icons: then the program's own.
    HICON hIcon = static_cast<HICON>(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_PLAINTEXT_DOC),
                                                  IMAGE_ICON, 16, 16, LR_SHARED));
    if (hIcon == nullptr)
        hIcon = static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_PLAINTEXT_DOC),
                                                IMAGE_ICON, 16, 16, LR_SHARED));
    CFrameWnd* pFrame = GetParentFrame();
    if (hIcon != nullptr && pFrame != nullptr) pFrame->SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hIcon));
}

void CPlainTextView::RememberPosition() {
    if (m_hWnd != nullptr) m_nFirstLineBefore = static_cast<int>(::SendMessageA(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0));
}

void CPlainTextView::PlaceAfterReload() {
    if (m_hWnd == nullptr) return;
    ApplyTextFormat();
    ::SendMessageA(m_hWnd, EM_EMPTYUNDOBUFFER, 0, 0);
    const int lines = static_cast<int>(::SendMessageA(m_hWnd, EM_GETLINECOUNT, 0, 0));
    const OutputPlacement place = ::PlaceAfterReload(OutputViewPrefs::AutoScrollText(), m_nFirstLineBefore, lines);
    if (place.bCaretAtEnd) {
        CHARRANGE end = {-1, -1};
        ::SendMessageA(m_hWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
        ::SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
    } else {
        const int now = static_cast<int>(::SendMessageA(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0));
        ::SendMessageA(m_hWnd, EM_LINESCROLL, 0, place.nFirstLine - now);
    }
}

void CPlainTextView::SetWindowLines(size_t nMax, size_t nLoad, size_t nChunk) {
    m_Window = LineWindow(nMax, nLoad, nChunk);
}

LONG CPlainTextView::TextLength() const {
    GETTEXTLENGTHEX gtl = {GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
    return static_cast<LONG>(::SendMessageA(m_hWnd, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gtl), 0));
}

LONG CPlainTextView::ParagraphStart(size_t k) const {
    if (k == 0) return 0;
    const LONG length = TextLength();
    const LONG kBlock = 32768;
    // Room for a control that gives its paragraph ends as two characters.
    std::string text(2 * static_cast<size_t>(kBlock) + 2, '\0');
    size_t seen = 0;
    for (LONG at = 0; at < length; at += kBlock) {
        TEXTRANGEA range = {{at, at + kBlock < length ? at + kBlock : length}, &text[0]};
        const LONG got = static_cast<LONG>(::SendMessageA(m_hWnd, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)));
        for (LONG i = 0; i < got; ++i)
            if (text[static_cast<size_t>(i)] == '\r' && ++seen == k) return at + i + 1;
    }
    return length;
}

void CPlainTextView::RemoveText(LONG nFrom, LONG nTo) {
    if (nTo <= nFrom) return;
    CHARRANGE range = {nFrom, nTo};
    ::SendMessageA(m_hWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    ::SendMessageA(m_hWnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
}

void CPlainTextView::EmptyText() {
    m_Pending = ConsoleEdit();
    // Emptying a rich edit control takes time that grows with the square
    // of its paragraphs: the window's size is chosen to keep it short.
    DeleteContents();
    ApplyTextFormat();
}

CPlainTextView::Place CPlainTextView::SavePlace() const {
    Place place = {};
    const LONG first = static_cast<LONG>(::SendMessageA(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0));
    place.nTopChar = static_cast<LONG>(::SendMessageA(m_hWnd, EM_LINEINDEX, first, 0));
    ::SendMessageA(m_hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&place.sel));
    return place;
}

void CPlainTextView::RestorePlace(const Place& place, LONG nShift) {
    const LONG length = TextLength();
    auto at = [&](LONG n) {
        n += nShift;
        return n < 0 ? 0 : (n > length ? length : n);
    };
    CHARRANGE sel = {at(place.sel.cpMin), at(place.sel.cpMax)};
    ::SendMessageA(m_hWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&sel));
    // By pixels: the control's line numbers may lag behind a text it has
    // not laid out on the screen yet.
    POINT scroll = {};
    ::SendMessageA(m_hWnd, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
    POINTL pt = {};
    ::SendMessageA(m_hWnd, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pt), at(place.nTopChar));
    RECT format = {};
    ::SendMessageA(m_hWnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    scroll.y += pt.y - format.top;
    if (scroll.y < 0) scroll.y = 0;
    ::SendMessageA(m_hWnd, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
}

void CPlainTextView::CatchUp(bool bStartOver) {
    if (m_hWnd == nullptr) return;
    if (bStartOver) {
        m_Step = WindowStep();
        m_Window.Reset();
        m_Pending = ConsoleEdit();
        if (TextLength() > 0) EmptyText();
    }
    if (m_bCatchingUp) return;  // the timer goes on with it
    if (!RunSlice()) return;
    m_bCatchingUp = true;
    SetTimer(kCatchUpTimer, USER_TIMER_MINIMUM, nullptr);
}

void CPlainTextView::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kCatchUpTimer) {
        Default();
        return;
    }
    if (RunSlice()) return;
    KillTimer(kCatchUpTimer);
    m_bCatchingUp = false;
}

void CPlainTextView::ApplyPiece(size_t nErase, const char* pText, size_t nLength) {
    const LONG end = TextLength();
    const LONG from = static_cast<LONG>(nErase) > end ? 0 : end - static_cast<LONG>(nErase);
    CHARRANGE sel = {};
    ::SendMessageA(m_hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
    // Placing the selection walks the text: done only when the caret is
    // not where the last piece left it, at the end.
    if (sel.cpMin != from || sel.cpMax != end) {
        CHARRANGE want = {from, end};
        ::SendMessageA(m_hWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&want));
    }
    const std::string piece(pText, nLength);
    ::SendMessageA(m_hWnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
}

bool CPlainTextView::NextStep() {
    CPlainTextDoc* pDoc = GetDocument();
    if (pDoc == nullptr) return false;
    COutputFollower& output = pDoc->Output();
    const WindowStep step = m_Window.Refresh(output, output.Length(), OutputViewPrefs::AutoScrollText());
    if (step.kind == WindowStep::kNothing) return false;
    if (step.kind == WindowStep::kReplace) {
        // Whatever the window held is older than what is to be shown.
        EmptyText();
        output.Jump(step.span.nFrom);
    }
    m_Step = step;
    return true;
}

void CPlainTextView::EndStep() {
    m_Window.Apply(m_Step);
    m_Step = WindowStep();
    // Only a view that follows the end grows past its size at a refresh:
    // the lines that go are the earliest, far from what it shows.
    if (const size_t excess = m_Window.Excess()) {
        const LineSpan dropped = m_Window.DropTop(GetDocument()->Output(), excess);
        RemoveText(0, ParagraphStart(dropped.nEnds));
    }
}

bool CPlainTextView::RunSlice() {
    CPlainTextDoc* pDoc = GetDocument();
    if (m_hWnd == nullptr || pDoc == nullptr) return false;
    COutputFollower& output = pDoc->Output();
    if (m_Step.kind == WindowStep::kNothing && !NextStep()) return false;
    const bool bFollow = OutputViewPrefs::AutoScrollText();
    // Where the user is reading, for a view that does not follow the end.
    CHARRANGE sel = {};
    POINT scroll = {};
    if (!bFollow) {
        ::SendMessageA(m_hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
        ::SendMessageA(m_hWnd, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
    }
    // Drawn once at the end of the slice, not after every piece; and the
    // frame is told nothing of each piece (nobody listens for changes of a
    // text the user cannot change).
    ::SendMessageA(m_hWnd, WM_SETREDRAW, FALSE, 0);
    const LRESULT events = ::SendMessageA(m_hWnd, EM_SETEVENTMASK, 0, 0);
    const DWORD start = ::GetTickCount();
    auto timeIsUp = [start]() {
        const DWORD spent = ::GetTickCount() - start;
        return spent >= kLongSliceMs || (spent >= kSliceMs && ThreadIsWanted());
    };
    bool bMore = true;
    for (;;) {
        const uint64_t until = m_Step.span.nTo;
        if (m_Pending.text.size() < kPieceBytes && output.Behind(until))
            m_Pending.Merge(output.Read(kReadBytes, until));
        if (m_Pending.Empty()) {
            // The step is done; what came meanwhile is the next one (in
            // this slice, or the next when this one has had its time).
            EndStep();
            if (timeIsUp()) break;
            if (!NextStep()) {
                bMore = false;
                break;
            }
            continue;
        }
        const size_t n = PieceLength(m_Pending.text, kPieceBytes);
        ApplyPiece(m_Pending.nErase, m_Pending.text.data(), n);
        m_Pending.nErase = 0;
        m_Pending.text.erase(0, n);
        if (timeIsUp()) break;
    }
    ::SendMessageA(m_hWnd, EM_SETEVENTMASK, 0, events);
    ::SendMessageA(m_hWnd, WM_SETREDRAW, TRUE, 0);
    if (bFollow) {
        // The caret is at the end unless lines went at the top.
        CHARRANGE now = {};
        ::SendMessageA(m_hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&now));
        const LONG length = TextLength();
        if (now.cpMin != length || now.cpMax != length) {
            CHARRANGE end = {length, length};
            ::SendMessageA(m_hWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
        }
        ::SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
    } else {
        ::SendMessageA(m_hWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&sel));
        ::SendMessageA(m_hWnd, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
    }
    // The scroll bars too: the text's height changed while nothing was drawn.
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    return bMore;
}

bool CPlainTextView::ShowsTextTop() const { return ::SendMessageA(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0) == 0; }

bool CPlainTextView::ShowsTextEnd() const {
    CRect rc;
    ::GetClientRect(m_hWnd, &rc);
    POINTL pt = {rc.left + 1, rc.bottom - 1};
    const LRESULT ch = ::SendMessageA(m_hWnd, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&pt));
    const LRESULT line = ::SendMessageA(m_hWnd, EM_EXLINEFROMCHAR, 0, ch);
    return line + 1 >= ::SendMessageA(m_hWnd, EM_GETLINECOUNT, 0, 0);
}

void CPlainTextView::LoadAtEdges(bool bTop, bool bBottom) {
    CPlainTextDoc* pDoc = GetDocument();
    if (m_hWnd == nullptr || pDoc == nullptr || m_bLoading || m_bCatchingUp || m_Step.kind != WindowStep::kNothing)
        return;
    COutputFollower& output = pDoc->Output();
    // The output the view shows comes from a source it follows; a file
    // opened as it is is shown whole.
    if (!output.FollowsBuffer() && !output.FollowsFile()) return;
    WindowStep step;
    if (bTop && ShowsTextTop()) step = m_Window.Earlier(output);
    if (step.kind == WindowStep::kNothing && bBottom && ShowsTextEnd()) step = m_Window.Later(output, output.Length());
    if (step.kind == WindowStep::kNothing) return;
    m_bLoading = true;
    const Place place = SavePlace();
    const LONG before = TextLength();
    ::SendMessageA(m_hWnd, WM_SETREDRAW, FALSE, 0);
    const LRESULT events = ::SendMessageA(m_hWnd, EM_SETEVENTMASK, 0, 0);
    LONG shift = 0;
    if (step.kind == WindowStep::kPrepend) {
        std::string bytes;
        output.ReadAt(step.span.nFrom, static_cast<size_t>(step.span.nTo - step.span.nFrom), bytes);
        CConsoleText console;
        console.Feed(bytes.data(), bytes.size());
        const std::string text = console.TakeEdit().text;
        CHARRANGE at = {0, 0};
        ::SendMessageA(m_hWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&at));
        ::SendMessageA(m_hWnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
        m_Window.Apply(step);
        shift = TextLength() - before;
        // The window's last lines go: they are the furthest from the user.
        if (const size_t excess = m_Window.Excess()) {
            m_Window.DropBottom(output, excess);
            output.Jump(m_Window.Bottom());
            RemoveText(ParagraphStart(m_Window.Lines() - 1), TextLength());
        }
    } else {
        ConsoleEdit edit = output.Read(static_cast<size_t>(step.span.nTo - step.span.nFrom), step.span.nTo);
        ApplyPiece(edit.nErase, edit.text.data(), edit.text.size());
        m_Window.Apply(step);
        if (const size_t excess = m_Window.Excess()) {
            const LineSpan dropped = m_Window.DropTop(output, excess);
            const LONG gone = ParagraphStart(dropped.nEnds);
            RemoveText(0, gone);
            shift = -gone;
        }
    }
    ::SendMessageA(m_hWnd, EM_SETEVENTMASK, 0, events);
    ::SendMessageA(m_hWnd, WM_SETREDRAW, TRUE, 0);
    RestorePlace(place, shift);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    m_bLoading = false;
}

void CPlainTextView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
    if (lHint == CPlainTextDoc::hintReloaded) PlaceAfterReload();
    CRichEditView::OnUpdate(pSender, lHint, pHint);
}

namespace {

// Keys that would change the text of a control that does not keep to its
// read-only style: deleting, cutting, pasting, undoing.
bool IsEditingKey(WPARAM vk) {
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0, shift = ::GetKeyState(VK_SHIFT) < 0;
    switch (vk) {
    case VK_DELETE:
    case VK_BACK:
        return true;
    case VK_INSERT:
        return shift;  // Shift+Insert pastes; Ctrl+Insert copies
    case 'X':
    case 'V':
    case 'Z':
    case 'Y':
        return ctrl;
    default:
        return false;
    }
}

}  // namespace

LRESULT CPlainTextView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The read-only style is the control's promise; these never reach it,
    // so the text stays what the run wrote whatever the control does.
    switch (message) {
    case WM_CHAR:
        if (wParam == 3) break;  // Ctrl+C comes as a character on some controls: copying is fine
        return 0;
    case WM_KEYDOWN:
        if (IsEditingKey(wParam)) return 0;
        break;
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_REDO:
        return 0;
    default:
        break;
    }
    const LRESULT result = CRichEditView::WindowProc(message, wParam, lParam);
    // Scrolled by the user: the window's lines before or after come when
    // an edge is reached (not while the scroll bar's box is held: its
    // range would change under the pointer).
    switch (message) {
    case WM_VSCROLL:
        if (LOWORD(wParam) != SB_THUMBTRACK) LoadAtEdges(true, true);
        break;
    case WM_MOUSEWHEEL:
        LoadAtEdges(GET_WHEEL_DELTA_WPARAM(wParam) > 0, GET_WHEEL_DELTA_WPARAM(wParam) < 0);
        break;
    case WM_KEYDOWN:
        LoadAtEdges(true, true);
        break;
    default:
        break;
    }
    return result;
}

void CPlainTextView::OnContextMenu(CWnd*, CPoint point) {
    CRichEditDoc* pDoc = GetDocument();
    if (pDoc != nullptr && pDoc->GetInPlaceActiveItem(this) != nullptr) return;
    if (point.x == -1 && point.y == -1) {
        // The context-menu key: at the caret.
        CHARRANGE cr = {};
        ::SendMessageA(m_hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
        POINTL pt = {};
        ::SendMessageA(m_hWnd, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pt), cr.cpMax);
        point = CPoint(pt.x, pt.y);
        ClientToScreen(&point);
    } else {
        CHARRANGE cr = {};
        ::SendMessageA(m_hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
        if (cr.cpMin == cr.cpMax) {
            // A right click with nothing selected moves the caret there first.
            CPoint client = point;
            ScreenToClient(&client);
            POINTL pt = {client.x, client.y};
            const LONG ch = static_cast<LONG>(::SendMessageA(m_hWnd, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&pt)));
            CHARRANGE at = {ch, ch};
            ::SendMessageA(m_hWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&at));
        }
    }
    CKivPWorkspace* pWorkspace = CKivPWorkspace::WorkspaceInstance();
    if (pWorkspace != nullptr) pWorkspace->ShowPopupMenu(IDR_PLAINTEXT_EDIT_MENU, point, this);
}

void CPlainTextView::OnEditNothing() {}

void CPlainTextView::OnUpdateEditNever(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

void CPlainTextView::OnDestroy() {
    if (m_bCatchingUp) KillTimer(kCatchUpTimer);
    m_bCatchingUp = false;
    CRichEditDoc* pDoc = GetDocument();
    CRichEditCntrItem* pItem = pDoc != nullptr ? pDoc->GetInPlaceActiveItem(this) : nullptr;
    if (pItem != nullptr) pItem->Deactivate();
    CRichEditView::OnDestroy();
}
