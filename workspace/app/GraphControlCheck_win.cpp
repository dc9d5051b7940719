// Whether the graph control is registered, and its registration from the
// copy beside the program.
#include <objbase.h>

#include "GuiApp.h"
#include "LangStrings.h"
#include "zorgui_ids.h"

namespace {

const char kGraphControlFile[] = "NTGraph.ocx";
// {C9FE01C2-2746-479B-96AB-E0BE9931B018}
const CLSID kGraphControlClsid = {0xC9FE01C2, 0x2746, 0x479B, {0x96, 0xAB, 0xE0, 0xBE, 0x99, 0x31, 0xB0, 0x18}};

void StopMessage(UINT nID, LPCTSTR lpszArg) {
    CString text;
    text.Format(LoadStringLang(nID), lpszArg);
    AfxMessageBox(text, MB_ICONSTOP);
}

// A registration whose server file cannot be loaded (the program was moved,
// or the file deleted) is as good as none: the program registers its own.
bool IsServerMissing(HRESULT hr) {
    return hr == CO_E_DLLNOTFOUND || hr == CO_E_ERRORINDLL || hr == HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND) ||
           hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) ||
           hr == HRESULT_FROM_WIN32(ERROR_BAD_EXE_FORMAT);
}

}  // namespace

bool CGuiApp::CheckGraphControl() {
    const HRESULT hrInit = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IClassFactory* pFactory = nullptr;
    const HRESULT hr = ::CoGetClassObject(kGraphControlClsid, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, nullptr,
                                          IID_IClassFactory, reinterpret_cast<void**>(&pFactory));
    if (pFactory != nullptr) pFactory->Release();
    bool ok = true;
    if (hr == E_NOINTERFACE || hr == CLASS_E_NOAGGREGATION) ok = false;
    else if (hr == REGDB_E_CLASSNOTREG || IsServerMissing(hr)) ok = RegisterGraphControl(kGraphControlFile);
    if (SUCCEEDED(hrInit)) ::CoUninitialize();
    if (!ok) StopMessage(IDS_COMPONENT_MISSING, kGraphControlFile);
    return ok;
}

bool CGuiApp::RegisterGraphControl(LPCTSTR lpszFileName) {
    // By full path, so that only the program's own copy is registered.
    HMODULE hControl = ::LoadLibraryExA(ZorProgramFile(lpszFileName), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (hControl == nullptr) {
        StopMessage(IDS_CANNOT_LOAD, lpszFileName);
        return false;
    }
    typedef HRESULT(STDAPICALLTYPE * REGISTERPROC)();
    auto pfnRegister =
        reinterpret_cast<REGISTERPROC>(reinterpret_cast<void (*)()>(::GetProcAddress(hControl, "DllRegisterServer")));
    bool ok = false;
    if (pfnRegister == nullptr) StopMessage(IDS_NO_ENTRY_POINT, lpszFileName);
    else ok = SUCCEEDED(pfnRegister());
    ::FreeLibrary(hControl);
    return ok;
}
