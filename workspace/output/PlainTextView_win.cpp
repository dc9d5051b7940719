// CPlainTextView: read-only text that follows the end of a growing output.
#include "PlainTextView.h"

#include "OutputPlacement.h"
#include "PlainTextDoc.h"
#include "KivPPrintPreview.h"
#include "KivPWorkspace.h"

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
// memory is most of the time), so a fast engine is only kept up with when
// the thread appends nearly all the time the user does not need it, not
// one piece per timer period.
// In pieces of at most so many bytes (each piece added to a rich edit
// control costs in proportion to its lines, whatever the text before it,
// and a cost for the piece besides that grows with the control's text),
// read from the source so many at a time.
const DWORD kSliceMs = 40;
const DWORD kLongSliceMs = 250;
const size_t kPieceBytes = 32768;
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

void CPlainTextView::CatchUp(bool bStartOver) {
    if (m_hWnd == nullptr) return;
    if (bStartOver) {
        m_Pending = ConsoleEdit();
        DeleteContents();
        ApplyTextFormat();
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
    GETTEXTLENGTHEX gtl = {GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
    const LONG end = static_cast<LONG>(::SendMessageA(m_hWnd, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gtl), 0));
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

bool CPlainTextView::RunSlice() {
    CPlainTextDoc* pDoc = GetDocument();
    if (m_hWnd == nullptr || pDoc == nullptr) return false;
    if (m_Pending.Empty() && !pDoc->OutputBehind()) return false;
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
    bool bChanged = false;
    for (;;) {
        if (m_Pending.text.size() < kPieceBytes && pDoc->OutputBehind()) m_Pending.Merge(pDoc->ReadOutput(kReadBytes));
        if (m_Pending.Empty()) break;
        const size_t n = PieceLength(m_Pending.text, kPieceBytes);
        ApplyPiece(m_Pending.nErase, m_Pending.text.data(), n);
        m_Pending.nErase = 0;
        m_Pending.text.erase(0, n);
        bChanged = true;
        const DWORD spent = ::GetTickCount() - start;
        if (spent >= kLongSliceMs || (spent >= kSliceMs && ThreadIsWanted())) break;
    }
    ::SendMessageA(m_hWnd, EM_SETEVENTMASK, 0, events);
    ::SendMessageA(m_hWnd, WM_SETREDRAW, TRUE, 0);
    if (bChanged) {
        if (bFollow) {
            ::SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
        } else {
            ::SendMessageA(m_hWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&sel));
            ::SendMessageA(m_hWnd, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
        }
        // The scroll bars too: the text's height changed while nothing was drawn.
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    }
    return !m_Pending.Empty() || pDoc->OutputBehind();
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
    return CRichEditView::WindowProc(message, wParam, lParam);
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
