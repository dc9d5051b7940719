// Shared by the run tests (Windows): this program stands in for the main
// frame with a message-only window that records the run's messages, a
// message loop with a deadline drives the runs, message boxes go to a
// recording hook, and a small boron-into-silicon simulation is the run.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Cell.h"
#include "Elem.h"
#include "Isotop.h"
#include "Layer.h"
#include "ModelServices.h"
#include "SimMessages.h"
#include "SimRun.h"
#include "Simulation.h"
#include "SubImp.h"

namespace runtest {

struct Message {
    UINT id;
    WPARAM w;
    LPARAM l;
};

inline HWND g_frame = nullptr;
inline std::vector<Message> g_messages;  // touched on the main thread only
// What the test's main frame does with a message before recording it, as
// the program's main frame would (none by default).
inline std::function<void(UINT, WPARAM, LPARAM)> g_onMessage;
inline std::mutex g_boxLock;
inline std::vector<std::string> g_boxes;

inline LRESULT CALLBACK FrameProc(HWND hWnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg >= WM_SIM_EDIT && msg <= WM_GRAPHS_REFRESH) {
        if (g_onMessage) g_onMessage(msg, w, l);
        g_messages.push_back({msg, w, l});
        return 0;
    }
    return DefWindowProcA(hWnd, msg, w, l);
}

inline LRESULT SendToFrame(UINT msg, WPARAM w, LPARAM l) { return SendMessageA(g_frame, msg, w, l); }
inline BOOL PostToFrame(UINT msg, WPARAM w, LPARAM l) { return PostMessageA(g_frame, msg, w, l); }
inline int RecordBox(const CString& text, UINT) {
    std::lock_guard<std::mutex> lock(g_boxLock);
    g_boxes.push_back(text.str());
    return IDOK;
}

// The message-only window standing in for the main frame.
inline void CreateFrame(const char* className) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    g_frame = CreateWindowA(className, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

// Routes the model's messages and message boxes to the stand-in, from an
// empty record.
inline void InstallFrameHooks(UINT refreshMs) {
    ZorSetSendMessageHook(SendToFrame);
    ZorSetPostMessageHook(PostToFrame);
    ZorSetMessageBoxHook(RecordBox);
    ZorSetStdRefreshTimeOut(refreshMs);
    g_messages.clear();
    g_boxes.clear();
}

inline void RemoveFrameHooks() {
    g_onMessage = nullptr;
    ZorSetSendMessageHook(nullptr);
    ZorSetPostMessageHook(nullptr);
    ZorSetMessageBoxHook(nullptr);
}

// Runs the message loop until done() or the deadline.
inline bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    return true;
}

// Messages of one kind about one simulation.
inline size_t Count(UINT id, CSimulation* sim) {
    size_t n = 0;
    for (const Message& m : g_messages)
        if (m.id == id && m.w == reinterpret_cast<WPARAM>(sim)) ++n;
    return n;
}

// Until the run has reported its end.
inline bool WaitEnded(CSimulation* sim, DWORD ms) {
    return PumpUntil([&] { return Count(WM_SIM_STATE, sim) > 0 && sim->m_pRun->m_nState != CSimRun::stateRunning; },
                     ms);
}

inline std::string Text(CSafeMemFile& f) {
    std::string s;
    f.CopyText(0, s);
    return s;
}

// A small uniform stand-in for silicon's electron density, as the table
// "BSi.edt" in the folder (with its trailing separator).
inline void WriteStandInDensity(const std::string& tablesDir) {
    std::ofstream(tablesDir + "BSi.edt") << "5.431 2\n5.431 2\n5.431 2\n0.2 0.2 0.2 0.2 0.2 0.2 0.2 0.2\n";
}

// Boron at 3 keV into a silicon layer of the stand-in density, the given
// number of implants, fixed seeds; the run takes the table up and the
// engine's stopping table down.
inline void MakeBoronIntoSilicon(CSimulation* sim, const char* name, int implants) {
    CElem* b = new CElem(5, "B");
    b->m_dDebyeTemp = 1250.0;
    b->m_Isotopes.Add(new CIsotop("B11", 11.009f));
    CElem* si = new CElem(14, "Si");
    si->m_dDebyeTemp = 645.0;
    si->m_Isotopes.Add(new CIsotop("Si28", 28.0855f));
    sim->m_Elements.AddTail(b);
    sim->m_Elements.AddTail(si);
    CLayer* layer = static_cast<CLayer*>(sim->m_Layers.GetHead());
    layer->m_dXMax = 1e9;
    layer->m_dA = layer->m_dB = layer->m_dC = 5.431;
    layer->m_strEDTFile = "BSi.edt";
    static_cast<CCell*>(layer->m_Cells.GetHead())->m_nFirst = 2;
    CCell* second = static_cast<CCell*>(layer->m_Cells.GetTail());
    second->m_nFirst = 2;
    second->m_nSecond = 2;
    CSubImp* imp = static_cast<CSubImp*>(sim->m_SubImps.GetHead());
    imp->m_Projectiles = {1};
    imp->m_nImplants = implants;
    imp->m_dEnergy = 3000.0;
    imp->m_dDose = 2.5e13;
    sim->m_bRandomize = false;
    sim->m_strName = name;
    CSimRun* run = sim->m_pRun;
    run->m_TablesUp.AddTail("BSi.edt");
    run->m_TablesDown.AddTail("Zel0514.dat");
    run->m_dwDownloadInterval = 1000;
}

// An input the engine refuses at once (a dose split into more than the
// dose), saved for the next run.
inline bool MakeInputRefused(CSimulation* sim) {
    CSubImp* imp = static_cast<CSubImp*>(sim->m_SubImps.GetHead());
    imp->m_bDoseSplitting = true;
    imp->m_DoseDist = {4e13};
    return sim->Save(CString(), false, false);
}

}  // namespace runtest
