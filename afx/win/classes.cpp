// The layer's window classes and built-in texts.
#include "threadstate.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

const char* const CWnd::s_szWndClass = "ZorAfxWnd";
const char* const CWnd::s_szFrameOrViewClass = "ZorAfxFrameOrView";

// A name that is already registered for this instance counts as success, so repeated calls do no
// harm. The attributes are not compared: the class registered first keeps its own.
BOOL AFXAPI AfxRegisterClass(WNDCLASSA* lpWndClass) {
    WNDCLASSA existing;
    if (::GetClassInfoA(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing)) return TRUE;
    return ::RegisterClassA(lpWndClass) != 0;
}

void AFXAPI AfxRegisterLayerClasses() {
    static std::once_flag once;
    // Threads that arrive while the first one is registering wait here, so both names are in place
    // once this returns.
    std::call_once(once, [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
        wc.style = CS_DBLCLKS;
        wc.lpszClassName = CWnd::s_szWndClass;
        AfxRegisterClass(&wc);
        // The same structure is filled further for the second class: procedure, instance and
        // cursor carry over from the first, which has neither a background brush nor an icon.
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        // The system accepts a colour index plus one in place of a brush; the one keeps index 0
        // apart from a null brush. COLOR_WINDOW is 5, so 6 is stored.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        wc.hIcon = ::LoadIconA(nullptr, IDI_APPLICATION);
        wc.lpszClassName = CWnd::s_szFrameOrViewClass;
        AfxRegisterClass(&wc);
    });
}

LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    // One name per combination of attributes, kept for the life of the process.
    static std::mutex lock;
    // A set never moves its elements on insertion, so the pointers already handed out stay valid
    // as it grows.
    static std::set<std::string> names;
    char szName[96];
    // Handles go into the name by value, so two different handles to equal-looking icons give two
    // classes. With 16 digits for each of four pointers, 8 for the style, 6 letters and 5 colons
    // the name takes 83 characters, which fits.
    std::snprintf(szName, sizeof szName, "ZorAfx:%p:%x:%p:%p:%p", static_cast<void*>(::GetModuleHandleA(nullptr)),
                  nClassStyle, static_cast<void*>(hCursor), static_cast<void*>(hbrBackground),
                  static_cast<void*>(hIcon));
    // Held until the name is stored, so that look-up, registration and insertion are one step for
    // other threads.
    std::lock_guard<std::mutex> guard(lock);
    auto it = names.find(szName);
    if (it != names.end()) return it->c_str();
    WNDCLASSA wc{};
    wc.style = nClassStyle;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = szName;
    // The throw comes before the insertion, so a combination that failed is not remembered and the
    // next call tries it again.
    if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
    return names.insert(szName).first->c_str();
}

// Gives a literal that the caller must not free, or null for an id without a built-in text.
// CFrameWnd::GetMessageString turns to it when no string resource is found.
LPCTSTR AFXAPI AfxDefaultString(UINT nID) {
    switch (nID) {
        case AFX_IDS_IDLEMESSAGE: return "Ready";
        case ID_INDICATOR_EXT: return "EXT";
        case ID_INDICATOR_CAPS: return "CAP";
        case ID_INDICATOR_NUM: return "NUM";
        case ID_INDICATOR_SCRL: return "SCRL";
        case ID_INDICATOR_OVR: return "OVR";
        case ID_INDICATOR_REC: return "REC";
        case AFX_IDS_HELPMODEMESSAGE: return "Select an object on which to get Help";
        case AFX_IDS_UNTITLED: return "Untitled";
        case AFX_IDS_SAVEFILE: return "Save As";
        case AFX_IDS_SAVEFILECOPY: return "Save As";
        case AFX_IDS_ALLFILTER: return "All Files (*.*)";
        case AFX_IDS_OPENFILE: return "Open";
        case AFX_IDP_INVALID_FILENAME: return "Invalid filename.";
        case AFX_IDP_FAILED_TO_OPEN_DOC: return "Failed to open document.";
        case AFX_IDP_FAILED_TO_SAVE_DOC: return "Failed to save document.";
        case AFX_IDP_ASK_TO_SAVE: return "Save changes to %1?";
        case AFX_IDP_FAILED_TO_CREATE_DOC: return "Failed to create empty document.";
        case AFX_IDP_FILE_TOO_LARGE: return "The file is too large to open.";
        case AFX_IDP_FAILED_TO_START_PRINT: return "Could not start print job.";
        case AFX_IDP_FAILED_TO_LAUNCH_HELP: return "Failed to launch help.";
        case AFX_IDP_HELP_FILE_MISSING: return "The help cannot be shown: the help file \"%1\" is not beside the program.";
        case AFX_IDS_PREVIEWPAGEDESC: return "Page %u\nPages %u-%u";
        case AFX_IDP_INTERNAL_FAILURE: return "Internal application error.";
        case AFX_IDP_COMMAND_FAILURE: return "Command failed.";
        case AFX_IDP_FAILED_MEMORY_ALLOC: return "Insufficient memory to perform operation.";
        case AFX_IDP_FAILED_TO_CREATE: return "Failed to create object.";
        default: return nullptr;
    }
}
