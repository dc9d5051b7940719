#include "demo_hand.h"

#include <atomic>
#include <thread>

#include "uiharness.h"

namespace {

void SendMouse(DWORD dwFlags, CPoint ptScreen) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>((ptScreen.x * 65535LL) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    in.mi.dy = static_cast<LONG>((ptScreen.y * 65535LL) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    in.mi.dwFlags = dwFlags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    ::SendInput(1, &in, sizeof in);
}

}  // namespace

void DemoHandDrag(CPoint ptFrom, CPoint ptTo, bool bCtrl, bool bAlt) {
    // Ctrl and Alt are held in this thread's key state (what the bars and
    // the drag loop read): injected modifier keys do not reach every
    // display server.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    if (bCtrl) keys[VK_CONTROL] |= 0x80;
    if (bAlt) keys[VK_MENU] |= 0x80;
    ::SetKeyboardState(keys);
    // The user's hand runs on a thread of its own: the drag loop on this
    // thread reads the input while it arrives. Its pauses are a hand's
    // pace (the press held a moment before the mouse moves, a rest before
    // the release), not waits for this thread: whatever of it this thread
    // has not taken yet waits in its queue, in order.
    std::atomic<bool> bHandDone{false};
    std::thread hand([=, &bHandDone] {
        SendMouse(0, ptFrom);
        ::Sleep(100);
        SendMouse(MOUSEEVENTF_LEFTDOWN, ptFrom);
        ::Sleep(150);
        for (int step = 1; step <= 10; step++) {
            SendMouse(0, CPoint(ptFrom.x + (ptTo.x - ptFrom.x) * step / 10, ptFrom.y + (ptTo.y - ptFrom.y) * step / 10));
            ::Sleep(40);
        }
        ::Sleep(200);
        SendMouse(MOUSEEVENTF_LEFTUP, ptTo);
        ::Sleep(200);
        bHandDone = true;
    });
    // This thread pumps until the hand is done and its input has all been
    // taken from the queue (the drag ends with the button's release): a busy
    // machine slows both the hand and the drag down. The bound only keeps a
    // lost input from holding the script for ever.
    UiPumpUntil(
        [&] {
            return bHandDone && HIWORD(::GetQueueStatus(QS_INPUT)) == 0 && (::GetKeyState(VK_LBUTTON) & 0x8000) == 0;
        },
        15000);
    hand.join();
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] &= 0x7F;
    keys[VK_MENU] &= 0x7F;
    ::SetKeyboardState(keys);
    UiPump();
}
