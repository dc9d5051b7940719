// Message maps: the tables by which a CCmdTarget class names the handlers of
// its window messages, commands and notifications.
//
// Every entry carries, besides what it matches (message, notification code,
// control id range), the handler as a generic member pointer and a "thunk":
// a small function made for the class and handler signature of that entry,
// which unpacks the message parameters and calls the handler with the
// signature it was declared with. The entry macros check the handler's
// signature at compile time, so a handler declared with the wrong arguments
// does not compile instead of being called with garbage.
//
// Windows builds only (included by afxthread.h).
#pragma once

#include "afxtypes.h"

#ifdef _WIN32

// Forward declarations are enough here, because the signatures below use these classes only
// through pointers. CPoint is passed by value and has to be complete where a thunk calls such a
// handler.
class CCmdTarget;
class CCmdUI;
class CWnd;
class CDC;
class CMenu;
class CFont;
class CScrollBar;
class CListBox;

// A storage type only. A handler may be called only after the pointer is cast back to its exact
// declared type; calling it as void() is undefined behaviour.
typedef void (CCmdTarget::*AFX_PMSG)();

// What a thunk gets: the message and its parameters, or for commands the
// id, the notification code and the extra pointer (a CCmdUI* for
// CN_UPDATE_COMMAND_UI, an AFX_NOTIFY* for WM_NOTIFY), and where it puts the
// window procedure's result.
struct AFX_MSGARGS {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT nID;
    // Signed, while the entry's nCode is UINT. CN_UPDATE_COMMAND_UI kept here is -1 and compares
    // equal to the entry's 0xFFFFFFFF once converted to unsigned.
    int nCode;
    void* pExtra;
    // Kept apart from the thunk's BOOL, which says whether routing stops and not what the window
    // procedure answers.
    LRESULT lResult;
};

// Calls the handler; FALSE when the handler declined (ON_COMMAND_EX and
// ON_NOTIFY_EX handlers that answer FALSE, CCmdUI::ContinueRouting), so that
// routing goes on.
typedef BOOL (*AFX_PTHUNK)(CCmdTarget* pTarget, AFX_PMSG pfn, AFX_MSGARGS& args);

// The underlying type is UINT_PTR so that nSig can hold either one of these small values or a
// whole address, also on 64-bit Windows.
enum AfxSig : UINT_PTR {
    // Must stay 0 to match the all-zero entry that END_MESSAGE_MAP writes. The address of a
    // variable is never null, so a registered message's entry cannot be taken for the end.
    AfxSig_end = 0,  // marks the end of a table
    AfxSig_msg,      // a window message handler
    AfxSig_cmd,      // a command, control or notification handler
};

// The entry macros and END_MESSAGE_MAP fill this struct by position, so reordering or inserting a
// field means changing them in step.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // window message, WM_COMMAND, WM_NOTIFY, a reflected message, or 0xC000 for registered
    UINT nCode;     // control or notification code
    UINT nID;       // first control id (0 for window messages)
    // Equal to nID for a single control: ON_COMMAND(100, f) stores 100 and 100,
    // ON_COMMAND_RANGE(100, 105, f) stores 100 and 105.
    UINT nLastID;   // last control id of a range
    // Look at nMessage before reading this: with 0xC000 it is a pointer to dereference, otherwise
    // an AfxSig value.
    UINT_PTR nSig;  // AfxSig, or for a registered message the address of the UINT holding its number
    // Its real type is lost here and known only to the thunk beside it, so the two must be kept
    // and passed on as a pair.
    AFX_PMSG pfn;
    // Null in the closing entry, so nSig has to be tested before calling through it.
    AFX_PTHUNK pfnThunk;
};

// One link in a chain that runs from a class to its bases. A lookup goes through lpEntries and
// then asks pfnGetBaseMap for the next map.
struct AFX_MSGMAP {
    // A function and not a pointer to the map, because the base's map is a static local that can
    // be reached only by calling its GetThisMessageMap.
    const AFX_MSGMAP* (PASCAL* pfnGetBaseMap)();
    // No length is stored; the table runs up to the entry whose nSig is AfxSig_end.
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Filled by OnCmdMsg when asked whether a handler exists (without calling it).
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    // The generic form of the handler, good for telling that one exists but not for a direct call,
    // since its signature is not recorded here.
    AFX_PMSG pmf;
};

// The pExtra of a routed WM_NOTIFY.
struct AFX_NOTIFY {
    // Bundled with pNMHDR because pExtra has room for a single pointer. The order is the reverse
    // of the handlers' parameters, which take the NMHDR* first.
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Command notification codes of OnCmdMsg.
#define CN_COMMAND 0
// The value is 0xFFFFFFFF. A real WM_COMMAND code arrives in the high word of wParam and is at
// most 0xFFFF, so the two cannot be confused.
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
// Reflected messages: a control gets its parent's notification as this plus
// the original message.
#define WM_REFLECT_BASE 0xBC00
// nMessage of the entry of a registered window message.
#define AFX_REGISTERED_MESSAGE_ENTRY 0xC000u

#define afx_msg

// Leaves the access at private, so members declared after it need their own access specifier. The
// static function answers for the class it is named on, which the chain of base maps needs; the
// virtual one answers for the object's actual class. The override requires a base that already
// declares GetMessageMap.
#define DECLARE_MESSAGE_MAP()                                   \
protected:                                                      \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();        \
    virtual const AFX_MSGMAP* GetMessageMap() const override;   \
                                                                \
private:

// For class templates with one type parameter. Every instantiation gets its own static table, and
// the definitions have to be visible where the template is instantiated, so they normally belong
// in a header.
#define BEGIN_TEMPLATE_MESSAGE_MAP(theClass, type_name, baseClass)                              \
    template <typename type_name>                                                               \
    const AFX_MSGMAP* theClass<type_name>::GetMessageMap() const { return GetThisMessageMap(); } \
    template <typename type_name>                                                               \
    const AFX_MSGMAP* PASCAL theClass<type_name>::GetThisMessageMap() {                          \
        typedef theClass<type_name> ThisClass;                                                   \
        typedef baseClass TheBaseClass;                                                          \
        (void)sizeof(TheBaseClass*);                                                             \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Leaves the function and the array open: only entry macros may follow, up to END_MESSAGE_MAP. The
// table sits inside a member function, so private handlers can be named, and the entry macros rely
// on the ThisClass typedef. Being static, it is set up once and shared by all objects of the
// class. The sizeof lines evaluate nothing; they count as a use of ThisClass when the map has no
// entries. These definitions are not inline, so they belong in one source file.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                           \
        typedef theClass ThisClass;                                                    \
        typedef baseClass TheBaseClass;                                                \
        (void)sizeof(TheBaseClass*);                                                   \
        (void)sizeof(ThisClass*);                                                      \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the terminator and links the map to its base. If baseClass declares no map of its own, the
// name resolves to the nearest ancestor that does. Naming a more distant ancestor than the real
// base would compile but leave the handlers of the classes between out of the chain.
#define END_MESSAGE_MAP()                                                     \
    {0, 0, 0, 0, AfxSig_end, nullptr, nullptr}};                              \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, \
                                          &_messageEntries[0]};               \
    return &messageMap;                                                       \
    }

// The handler as the generic member pointer an entry stores; the thunk made
// for the same class and signature turns it back (see AfxHandlerOf).
template <class F>
inline AFX_PMSG AfxPmsgOf(F pfn) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
    // Casting a member function pointer to another such type and back gives the original value,
    // and this is all the scheme relies on. The warning is silenced for this line alone, so
    // similar casts elsewhere still show up.
    return reinterpret_cast<AFX_PMSG>(pfn);
#pragma GCC diagnostic pop
}

// An entry: what it matches, the handler's signature (as a member pointer
// type of ThisClass) and the thunk template that calls such a handler.
#define AFX_MAP_ENTRY(msg, code, id, lastId, sig, fnType, thunk, memberFxn)                     \
    {(UINT)(msg), (UINT)(code), (UINT)(id), (UINT)(lastId), (UINT_PTR)(sig),                    \
     AfxPmsgOf(static_cast<fnType>(&ThisClass::memberFxn)), &thunk<ThisClass>},

// ---- Commands and control notifications --------------------------------------------------
#define ON_COMMAND(id, memberFxn) \
    AFX_MAP_ENTRY(WM_COMMAND, CN_COMMAND, id, id, AfxSig_cmd, void (ThisClass::*)(), AfxThunk_cmd_v, memberFxn)
// The handler gets the id and answers whether it dealt with the command. On FALSE routing goes on,
// so several targets can see the same command.
#define ON_COMMAND_EX(id, memberFxn) \
    AFX_MAP_ENTRY(WM_COMMAND, CN_COMMAND, id, id, AfxSig_cmd, BOOL (ThisClass::*)(UINT), AfxThunk_cmd_bw, memberFxn)
// The handler takes the id, since one function serves the whole range and could not otherwise tell
// which command was chosen.
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    AFX_MAP_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, AfxSig_cmd, void (ThisClass::*)(UINT), AfxThunk_cmd_vw, memberFxn)
// Shares its thunk with ON_COMMAND_EX, whose handler has the same signature; the two entries
// differ only in nLastID.
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
    AFX_MAP_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, AfxSig_cmd, BOOL (ThisClass::*)(UINT), AfxThunk_cmd_bw, memberFxn)
// Uses WM_COMMAND like the command itself, so the same id can have both an ON_COMMAND and an
// update entry; only nCode tells them apart.
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                            \
    AFX_MAP_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, AfxSig_cmd, void (ThisClass::*)(CCmdUI*), \
                  AfxThunk_cmdui, memberFxn)
// Unlike the other range forms the handler gets no separate id, so it has to learn from the CCmdUI
// which item is being updated.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                  \
    AFX_MAP_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast, AfxSig_cmd, void (ThisClass::*)(CCmdUI*), \
                  AfxThunk_cmdui, memberFxn)
// BN_CLICKED and CN_COMMAND are both 0, so ON_BN_CLICKED(id, f) and ON_COMMAND(id, f) make
// identical entries. A button and a menu item sharing an id therefore reach the same handler.
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    AFX_MAP_ENTRY(WM_COMMAND, wNotifyCode, id, id, AfxSig_cmd, void (ThisClass::*)(), AfxThunk_cmd_v, memberFxn)
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                                 \
    AFX_MAP_ENTRY(WM_COMMAND, wNotifyCode, id, idLast, AfxSig_cmd, void (ThisClass::*)(UINT), AfxThunk_cmd_vw, \
                  memberFxn)
// Codes of WM_NOTIFY are usually negative and are stored cut to 16 bits: NM_CLICK, -2, becomes
// 0xFFFE. Comparing that with the full code in NMHDR, 0xFFFFFFFE, would fail, so the code looked
// up must be cut the same way.
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                         \
    AFX_MAP_ENTRY(WM_NOTIFY, (WORD)(wNotifyCode), id, id, AfxSig_cmd, void (ThisClass::*)(NMHDR*, LRESULT*), \
                  AfxThunk_notify, memberFxn)
// Puts the control id in front of the ON_NOTIFY parameters, and so needs a thunk of its own.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                  \
    AFX_MAP_ENTRY(WM_NOTIFY, (WORD)(wNotifyCode), id, idLast, AfxSig_cmd,                    \
                  void (ThisClass::*)(UINT, NMHDR*, LRESULT*), AfxThunk_notify_range, memberFxn)
// The handler takes the id even for a single control, which lets the range form below share the
// thunk. FALSE lets routing go on.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                             \
    AFX_MAP_ENTRY(WM_NOTIFY, (WORD)(wNotifyCode), id, id, AfxSig_cmd,                        \
                  BOOL (ThisClass::*)(UINT, NMHDR*, LRESULT*), AfxThunk_notify_ex, memberFxn)
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn)                               \
    AFX_MAP_ENTRY(WM_NOTIFY, (WORD)(wNotifyCode), id, idLast, AfxSig_cmd,                    \
                  BOOL (ThisClass::*)(UINT, NMHDR*, LRESULT*), AfxThunk_notify_ex, memberFxn)

// Notifications a control handles itself (its parent reflects them back).
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                 \
    AFX_MAP_ENTRY(WM_REFLECT_BASE + WM_COMMAND, wNotifyCode, 0, 0, AfxSig_cmd, void (ThisClass::*)(), \
                  AfxThunk_cmd_v, memberFxn)
// FALSE declines the notification, so it can still go elsewhere. The ids are 0 because the control
// is itself the receiver. The message number is 0xBC00 + 0x0111 = 0xBD11; reflected system
// messages, which are below 0x0400, stay below the 0xC000 marker of registered messages.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                              \
    AFX_MAP_ENTRY(WM_REFLECT_BASE + WM_COMMAND, wNotifyCode, 0, 0, AfxSig_cmd, BOOL (ThisClass::*)(), \
                  AfxThunk_cmd_b, memberFxn)
// Matches 0xBC00 + 0x004E = 0xBC4E, with the code cut to 16 bits as in ON_NOTIFY.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                       \
    AFX_MAP_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, (WORD)(wNotifyCode), 0, 0, AfxSig_cmd,   \
                  void (ThisClass::*)(NMHDR*, LRESULT*), AfxThunk_notify, memberFxn)
// Unlike ON_NOTIFY_EX the handler takes no id, hence the separate thunk; a handler written for one
// form does not compile with the other.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                    \
    AFX_MAP_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, (WORD)(wNotifyCode), 0, 0, AfxSig_cmd,   \
                  BOOL (ThisClass::*)(NMHDR*, LRESULT*), AfxThunk_notify_reflect_ex, memberFxn)

// ---- User and registered messages ---------------------------------------------------------
#define ON_MESSAGE(message, memberFxn)                                                            \
    AFX_MAP_ENTRY(message, 0, 0, 0, AfxSig_msg, LRESULT (ThisClass::*)(WPARAM, LPARAM), AfxThunk_lwl, \
                  memberFxn)
// The number is known only at run time, after RegisterWindowMessage, so the entry holds the
// variable's address and the value can be read at lookup. The argument must be a variable that
// outlives the table, not a constant. The cast accepts a pointer to any type, so the compiler does
// not notice a variable that is not a UINT.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                \
    AFX_MAP_ENTRY(AFX_REGISTERED_MESSAGE_ENTRY, 0, 0, 0, (UINT_PTR)(&(nMessageVariable)), \
                  LRESULT (ThisClass::*)(WPARAM, LPARAM), AfxThunk_lwl, memberFxn)
// Like ON_MESSAGE but returning void: a message posted to a thread has no sender waiting for a
// result.
#define ON_THREAD_MESSAGE(message, memberFxn)                                                        \
    AFX_MAP_ENTRY(message, 0, 0, 0, AfxSig_msg, void (ThisClass::*)(WPARAM, LPARAM), AfxThunk_vwl, \
                  memberFxn)

// ---- Control notification forms -----------------------------------------------------------
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// The forms from here to ON_STN_DBLCLK only fill in the code of ON_CONTROL, so their handlers are
// void and take no arguments. A handler shared by several controls needs ON_CONTROL_RANGE to be
// given the id.
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
// Codes are unique only within one kind of control: CBN_SELCHANGE, LBN_SELCHANGE and STN_DBLCLK
// are all 1. Only the id ties the entry to a combo box, and a form for the wrong kind may match
// without any error.
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// ---- Window messages ----------------------------------------------------------------------
// Each names the handler the class library gives that message.
#define AFX_WM(msg, fnType, thunk, memberFxn) AFX_MAP_ENTRY(msg, 0, 0, 0, AfxSig_msg, fnType, thunk, memberFxn)
// The handler may be inherited: static_cast turns a base class's member pointer into one of
// ThisClass, and picks the right overload if there are several.
#define AFX_WM_V(msg, memberFxn) AFX_WM(msg, void (ThisClass::*)(), AfxThunk_v, memberFxn)
// Serves client and nonclient mouse messages alike, although their parameters mean different
// things.
#define AFX_WM_MOUSE(msg, memberFxn) AFX_WM(msg, void (ThisClass::*)(UINT, CPoint), AfxThunk_wp, memberFxn)

// Windows destroys the new window if the result is -1; 0 lets creation go on.
#define ON_WM_CREATE() AFX_WM(WM_CREATE, int (ThisClass::*)(LPCREATESTRUCT), AfxThunk_create, OnCreate)
// Sent before WM_CREATE; FALSE stops the creation of the window.
#define ON_WM_NCCREATE() AFX_WM(WM_NCCREATE, BOOL (ThisClass::*)(LPCREATESTRUCT), AfxThunk_ncCreate, OnNcCreate)
#define ON_WM_DESTROY() AFX_WM_V(WM_DESTROY, OnDestroy)
// Comes after WM_DESTROY, when the child windows are already gone, and is normally the last
// message a window gets.
#define ON_WM_NCDESTROY() AFX_WM_V(WM_NCDESTROY, OnNcDestroy)
#define ON_WM_CLOSE() AFX_WM_V(WM_CLOSE, OnClose)
// The handler has to validate the update region, as BeginPaint does, or Windows keeps sending
// WM_PAINT.
#define ON_WM_PAINT() AFX_WM_V(WM_PAINT, OnPaint)
#define ON_WM_NCPAINT() AFX_WM_V(WM_NCPAINT, OnNcPaint)
#define ON_WM_CANCELMODE() AFX_WM_V(WM_CANCELMODE, OnCancelMode)
#define ON_WM_SYSCOLORCHANGE() AFX_WM_V(WM_SYSCOLORCHANGE, OnSysColorChange)
#define ON_WM_MOUSELEAVE() AFX_WM_V(WM_MOUSELEAVE, OnMouseLeave)
#define ON_WM_EXITSIZEMOVE() AFX_WM_V(WM_EXITSIZEMOVE, OnExitSizeMove)
#define ON_WM_ENTERSIZEMOVE() AFX_WM_V(WM_ENTERSIZEMOVE, OnEnterSizeMove)
#define ON_WM_TIMECHANGE() AFX_WM_V(WM_TIMECHANGE, OnTimeChange)
#define ON_WM_CHILDACTIVATE() AFX_WM_V(WM_CHILDACTIVATE, OnChildActivate)
#define ON_WM_FONTCHANGE() AFX_WM_V(WM_FONTCHANGE, OnFontChange)
#define ON_WM_SIZE() AFX_WM(WM_SIZE, void (ThisClass::*)(UINT, int, int), AfxThunk_size, OnSize)
#define ON_WM_MOVE() AFX_WM(WM_MOVE, void (ThisClass::*)(int, int), AfxThunk_move, OnMove)
// The rectangle is the drag rectangle itself, in screen coordinates; a handler that changes it
// changes the size the window gets.
#define ON_WM_SIZING() AFX_WM(WM_SIZING, void (ThisClass::*)(UINT, LPRECT), AfxThunk_wRect, OnSizing)
#define ON_WM_MOVING() AFX_WM(WM_MOVING, void (ThisClass::*)(UINT, LPRECT), AfxThunk_wRect, OnMoving)
// A non-zero answer tells Windows that the background has been erased.
#define ON_WM_ERASEBKGND() AFX_WM(WM_ERASEBKGND, BOOL (ThisClass::*)(CDC*), AfxThunk_eraseBkgnd, OnEraseBkgnd)
#define ON_WM_TIMER() AFX_WM(WM_TIMER, void (ThisClass::*)(UINT_PTR), AfxThunk_timer, OnTimer)
#define ON_WM_LBUTTONDOWN() AFX_WM_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_WM_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_WM_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_WM_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_WM_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_WM_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() AFX_WM_MOUSE(WM_MBUTTONDBLCLK, OnMButtonDblClk)
#define ON_WM_MOUSEMOVE() AFX_WM_MOUSE(WM_MOUSEMOVE, OnMouseMove)
// In the nonclient messages wParam is a hit-test code instead of key flags, and the point is in
// screen instead of client coordinates. The signature is the same, so the compiler cannot catch a
// mix-up.
#define ON_WM_NCLBUTTONDOWN() AFX_WM_MOUSE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() AFX_WM_MOUSE(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() AFX_WM_MOUSE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() AFX_WM_MOUSE(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() AFX_WM_MOUSE(WM_NCRBUTTONUP, OnNcRButtonUp)
#define ON_WM_NCMBUTTONDOWN() AFX_WM_MOUSE(WM_NCMBUTTONDOWN, OnNcMButtonDown)
#define ON_WM_NCMBUTTONUP() AFX_WM_MOUSE(WM_NCMBUTTONUP, OnNcMButtonUp)
#define ON_WM_NCMOUSEMOVE() AFX_WM_MOUSE(WM_NCMOUSEMOVE, OnNcMouseMove)
// The distance is short because it is signed: one notch is 120 or -120, and fine wheels send
// smaller steps. The point is in screen coordinates.
#define ON_WM_MOUSEWHEEL() \
    AFX_WM(WM_MOUSEWHEEL, BOOL (ThisClass::*)(UINT, short, CPoint), AfxThunk_mouseWheel, OnMouseWheel)
#define ON_WM_MOUSEACTIVATE() \
    AFX_WM(WM_MOUSEACTIVATE, int (ThisClass::*)(CWnd*, UINT, UINT), AfxThunk_mouseActivate, OnMouseActivate)
// TRUE ends the processing, so a parent window or the default does not set the cursor again.
#define ON_WM_SETCURSOR() AFX_WM(WM_SETCURSOR, BOOL (ThisClass::*)(CWnd*, UINT, UINT), AfxThunk_setCursor, OnSetCursor)
#define ON_WM_SETFOCUS() AFX_WM(WM_SETFOCUS, void (ThisClass::*)(CWnd*), AfxThunk_wnd, OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_WM(WM_KILLFOCUS, void (ThisClass::*)(CWnd*), AfxThunk_wnd, OnKillFocus)
// This message carries its window in lParam, whereas the two focus messages carry theirs in
// wParam; hence a different thunk for the same signature.
#define ON_WM_CAPTURECHANGED() AFX_WM(WM_CAPTURECHANGED, void (ThisClass::*)(CWnd*), AfxThunk_wndL, OnCaptureChanged)
// The key messages share one layout: the key or character in wParam, and in lParam the repeat
// count (low word) and the flags (high word).
#define ON_WM_KEYDOWN() AFX_WM(WM_KEYDOWN, void (ThisClass::*)(UINT, UINT, UINT), AfxThunk_key, OnKeyDown)
#define ON_WM_KEYUP() AFX_WM(WM_KEYUP, void (ThisClass::*)(UINT, UINT, UINT), AfxThunk_key, OnKeyUp)
#define ON_WM_CHAR() AFX_WM(WM_CHAR, void (ThisClass::*)(UINT, UINT, UINT), AfxThunk_key, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_WM(WM_SYSKEYDOWN, void (ThisClass::*)(UINT, UINT, UINT), AfxThunk_key, OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_WM(WM_SYSKEYUP, void (ThisClass::*)(UINT, UINT, UINT), AfxThunk_key, OnSysKeyUp)
#define ON_WM_SYSCHAR() AFX_WM(WM_SYSCHAR, void (ThisClass::*)(UINT, UINT, UINT), AfxThunk_key, OnSysChar)
// Windows uses the low four bits of the command itself, so compare after masking with 0xFFF0:
// 0xF012 becomes 0xF010, SC_MOVE.
#define ON_WM_SYSCOMMAND() AFX_WM(WM_SYSCOMMAND, void (ThisClass::*)(UINT, LPARAM), AfxThunk_wl, OnSysCommand)
// When the menu is asked for from the keyboard, Windows sends the position -1, -1, and the handler
// has to choose a place.
#define ON_WM_CONTEXTMENU() AFX_WM(WM_CONTEXTMENU, void (ThisClass::*)(CWnd*, CPoint), AfxThunk_contextMenu, OnContextMenu)
#define ON_WM_NCHITTEST() AFX_WM(WM_NCHITTEST, LRESULT (ThisClass::*)(CPoint), AfxThunk_ncHitTest, OnNcHitTest)
// When the BOOL is FALSE, Windows passes a single RECT and not the full structure, so nothing
// beyond rgrc[0] may be touched.
#define ON_WM_NCCALCSIZE() \
    AFX_WM(WM_NCCALCSIZE, void (ThisClass::*)(BOOL, NCCALCSIZE_PARAMS*), AfxThunk_ncCalcSize, OnNcCalcSize)
#define ON_WM_NCACTIVATE() AFX_WM(WM_NCACTIVATE, BOOL (ThisClass::*)(BOOL), AfxThunk_ncActivate, OnNcActivate)
#define ON_WM_GETMINMAXINFO() AFX_WM(WM_GETMINMAXINFO, void (ThisClass::*)(MINMAXINFO*), AfxThunk_minMaxInfo, OnGetMinMaxInfo)
// Sent before the change, so the handler can still alter the WINDOWPOS and with it the new
// position.
#define ON_WM_WINDOWPOSCHANGING() \
    AFX_WM(WM_WINDOWPOSCHANGING, void (ThisClass::*)(WINDOWPOS*), AfxThunk_windowPos, OnWindowPosChanging)
// WM_SIZE and WM_MOVE are produced by the default processing of this message; a handler that does
// not pass it on loses OnSize and OnMove.
#define ON_WM_WINDOWPOSCHANGED() \
    AFX_WM(WM_WINDOWPOSCHANGED, void (ThisClass::*)(WINDOWPOS*), AfxThunk_windowPos, OnWindowPosChanged)
#define ON_WM_SHOWWINDOW() AFX_WM(WM_SHOWWINDOW, void (ThisClass::*)(BOOL, UINT), AfxThunk_showWindow, OnShowWindow)
#define ON_WM_ACTIVATE() AFX_WM(WM_ACTIVATE, void (ThisClass::*)(UINT, CWnd*, BOOL), AfxThunk_activate, OnActivate)
#define ON_WM_ACTIVATEAPP() AFX_WM(WM_ACTIVATEAPP, void (ThisClass::*)(BOOL, DWORD), AfxThunk_activateApp, OnActivateApp)
#define ON_WM_ENABLE() AFX_WM(WM_ENABLE, void (ThisClass::*)(BOOL), AfxThunk_b, OnEnable)
// For a window's own scroll bar Windows sends no control handle, so the handler must be ready for
// a null CScrollBar*.
#define ON_WM_HSCROLL() AFX_WM(WM_HSCROLL, void (ThisClass::*)(UINT, UINT, CScrollBar*), AfxThunk_scroll, OnHScroll)
#define ON_WM_VSCROLL() AFX_WM(WM_VSCROLL, void (ThisClass::*)(UINT, UINT, CScrollBar*), AfxThunk_scroll, OnVScroll)
// WM_CTLCOLOR is defined further down, which works because the macro body is expanded only where a
// map is written. Windows does not delete the returned brush; its owner must keep it alive.
#define ON_WM_CTLCOLOR() AFX_WM(WM_CTLCOLOR, HBRUSH (ThisClass::*)(CDC*, CWnd*, UINT), AfxThunk_ctlColor, OnCtlColor)
#define ON_WM_DRAWITEM() \
    AFX_WM(WM_DRAWITEM, void (ThisClass::*)(int, LPDRAWITEMSTRUCT), AfxThunk_drawItem, OnDrawItem)
#define ON_WM_MEASUREITEM()                                                                               \
    AFX_WM(WM_MEASUREITEM, void (ThisClass::*)(int, LPMEASUREITEMSTRUCT), AfxThunk_measureItem, \
           OnMeasureItem)
#define ON_WM_DELETEITEM() \
    AFX_WM(WM_DELETEITEM, void (ThisClass::*)(int, LPDELETEITEMSTRUCT), AfxThunk_deleteItem, OnDeleteItem)
// The answer is an order: negative, zero or positive as the first item sorts before, with or after
// the second.
#define ON_WM_COMPAREITEM() \
    AFX_WM(WM_COMPAREITEM, int (ThisClass::*)(int, LPCOMPAREITEMSTRUCT), AfxThunk_compareItem, OnCompareItem)
// An answer of -2 means the handler did everything, -1 asks for the default action, and 0 or more
// is the item on which to perform it.
#define ON_WM_VKEYTOITEM() AFX_WM(WM_VKEYTOITEM, int (ThisClass::*)(UINT, CListBox*, UINT), AfxThunk_keyToItem, OnVKeyToItem)
#define ON_WM_CHARTOITEM() AFX_WM(WM_CHARTOITEM, int (ThisClass::*)(UINT, CListBox*, UINT), AfxThunk_keyToItem, OnCharToItem)
#define ON_WM_INITMENUPOPUP() \
    AFX_WM(WM_INITMENUPOPUP, void (ThisClass::*)(CMenu*, UINT, BOOL), AfxThunk_initMenuPopup, OnInitMenuPopup)
#define ON_WM_INITMENU() AFX_WM(WM_INITMENU, void (ThisClass::*)(CMenu*), AfxThunk_initMenu, OnInitMenu)
// The result packs two words, an MNC_ action in the high one and an item in the low one, so it is
// an LRESULT and not a BOOL.
#define ON_WM_MENUCHAR() AFX_WM(WM_MENUCHAR, LRESULT (ThisClass::*)(UINT, UINT, CMenu*), AfxThunk_menuChar, OnMenuChar)
#define ON_WM_MENUSELECT() AFX_WM(WM_MENUSELECT, void (ThisClass::*)(UINT, UINT, HMENU), AfxThunk_menuSelect, OnMenuSelect)
#define ON_WM_ENTERIDLE() AFX_WM(WM_ENTERIDLE, void (ThisClass::*)(UINT, CWnd*), AfxThunk_enterIdle, OnEnterIdle)
#define ON_WM_SETTINGCHANGE() AFX_WM(WM_SETTINGCHANGE, void (ThisClass::*)(UINT, LPCTSTR), AfxThunk_settingChange, OnSettingChange)
#define ON_WM_STYLECHANGED() AFX_WM(WM_STYLECHANGED, void (ThisClass::*)(int, LPSTYLESTRUCT), AfxThunk_style, OnStyleChanged)
#define ON_WM_STYLECHANGING() AFX_WM(WM_STYLECHANGING, void (ThisClass::*)(int, LPSTYLESTRUCT), AfxThunk_style, OnStyleChanging)
// The message carries just the two windows, the one losing activation in wParam and the one
// gaining it in lParam; the BOOL has to be derived from them.
#define ON_WM_MDIACTIVATE() \
    AFX_WM(WM_MDIACTIVATE, void (ThisClass::*)(BOOL, CWnd*, CWnd*), AfxThunk_mdiActivate, OnMDIActivate)
#define ON_WM_HELPINFO() AFX_WM(WM_HELP, BOOL (ThisClass::*)(HELPINFO*), AfxThunk_helpInfo, OnHelpInfo)
#define ON_WM_GETDLGCODE() AFX_WM(WM_GETDLGCODE, UINT (ThisClass::*)(), AfxThunk_u, OnGetDlgCode)
// The data belongs to the sender and is valid only during the call, so copy whatever is needed
// later.
#define ON_WM_COPYDATA() AFX_WM(WM_COPYDATA, BOOL (ThisClass::*)(CWnd*, COPYDATASTRUCT*), AfxThunk_copyData, OnCopyData)
// The handle holds memory that has to be released with DragFinish.
#define ON_WM_DROPFILES() AFX_WM(WM_DROPFILES, void (ThisClass::*)(HDROP), AfxThunk_dropFiles, OnDropFiles)
#define ON_WM_PARENTNOTIFY() AFX_WM(WM_PARENTNOTIFY, void (ThisClass::*)(UINT, LPARAM), AfxThunk_wl, OnParentNotify)
// FALSE refuses the end of the session; OnEndSession is then told by its BOOL whether it really
// ends.
#define ON_WM_QUERYENDSESSION() AFX_WM(WM_QUERYENDSESSION, BOOL (ThisClass::*)(), AfxThunk_bv, OnQueryEndSession)
#define ON_WM_ENDSESSION() AFX_WM(WM_ENDSESSION, void (ThisClass::*)(BOOL), AfxThunk_b, OnEndSession)
#define ON_WM_SETTEXT() AFX_WM(WM_SETTEXT, int (ThisClass::*)(LPCTSTR), AfxThunk_setText, OnSetText)

// Reflected window messages handled by the control itself.
#define ON_WM_CTLCOLOR_REFLECT() \
    AFX_WM(WM_REFLECT_BASE + WM_CTLCOLOR, HBRUSH (ThisClass::*)(CDC*, UINT), AfxThunk_ctlColorReflect, CtlColor)
// The reflected handlers have no On prefix and no control id, since the control is drawing itself.
#define ON_WM_DRAWITEM_REFLECT() \
    AFX_WM(WM_REFLECT_BASE + WM_DRAWITEM, void (ThisClass::*)(LPDRAWITEMSTRUCT), AfxThunk_drawItemReflect, DrawItem)
#define ON_WM_MEASUREITEM_REFLECT() \
    AFX_WM(WM_REFLECT_BASE + WM_MEASUREITEM, void (ThisClass::*)(LPMEASUREITEMSTRUCT), AfxThunk_measureItemReflect, MeasureItem)
// Drops the CScrollBar* of ON_WM_HSCROLL, because the scroll bar is the object handling the
// message.
#define ON_WM_HSCROLL_REFLECT() AFX_WM(WM_REFLECT_BASE + WM_HSCROLL, void (ThisClass::*)(UINT, UINT), AfxThunk_ww, HScroll)
#define ON_WM_VSCROLL_REFLECT() AFX_WM(WM_REFLECT_BASE + WM_VSCROLL, void (ThisClass::*)(UINT, UINT), AfxThunk_ww, VScroll)

// WM_CTLCOLOR itself is obsolete: the window procedure hands every
// WM_CTLCOLORxxx to the one handler with the control type.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif

// The class library's private window messages.
#define WM_SIZEPARENT 0x0361
// These numbers are below WM_USER (0x0400), so messages an application numbers from WM_USER up
// cannot collide with them. There are no ON_WM_ forms for them here; a map names them with
// ON_MESSAGE.
#define WM_SETMESSAGESTRING 0x0362
#define WM_IDLEUPDATECMDUI 0x0363
#define WM_INITIALUPDATE 0x0364
#define WM_COMMANDHELP 0x0365
#define WM_HELPHITTEST 0x0366
#define WM_EXITHELPMODE 0x0367
#define WM_RECALCPARENT 0x0368
#define WM_SIZECHILD 0x0369
#define WM_KICKIDLE 0x036A
#define WM_QUERYCENTERWND 0x036B
#define WM_DISABLEMODAL 0x036C
#define WM_FLOATSTATUS 0x036D
// WM_FLOATSTATUS (wParam): what a frame tells the floating windows it owns,
// and FS_SYNCACTIVE, the question whether a window keeps its activation in
// step with its owner (non-zero answer: it does).
#define FS_SHOW 0x01
// Each flag is a separate bit, so they can be combined, FS_SHOW | FS_ENABLE being 0x11, and should
// be tested with & and not with ==.
#define FS_HIDE 0x02
#define FS_ACTIVATE 0x04
#define FS_DEACTIVATE 0x08
#define FS_ENABLE 0x10
#define FS_DISABLE 0x20
#define FS_SYNCACTIVE 0x40
#define WM_ACTIVATETOPLEVEL 0x036E
#define WM_POPMESSAGESTRING 0x0375

#endif  // _WIN32
