// The web-browser wrapper on the stand-in browser server: registered as
// the server of the browser's class (and the replaced server put back), the
// wrapper creates it in a window, reads its size and navigates it, and each
// navigation is logged.
#include <windows.h>

#include <gtest/gtest.h>
#include <ole2.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Explorer.h"
#include "afxdisp.h"
#include "afxwin.h"

namespace {

CWinApp theApp("editors_browser_standin_win_test");

// Gives an empty string when the key or its default value is missing. A system without a browser
// server therefore compares equal before and after the test.
std::string ServerOfBrowserClass() {
    HKEY h;
    std::string value;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{8856F961-340A-11D0-A96B-00C04FD705A2}\\InprocServer32", 0,
                        KEY_READ, &h) != ERROR_SUCCESS)
        return value;
    char buffer[MAX_PATH * 2] = {};
    // One byte is held back so that the text ends in a zero even if the registry stored it without
    // one.
    DWORD size = sizeof buffer - 1;
    if (::RegQueryValueExA(h, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS)
        value = buffer;
    ::RegCloseKey(h);
    return value;
}

}  // namespace

TEST(Explorer, DrivesTheRegisteredBrowserServer) {
    static char cmdLine[] = "";
    // The test has no WinMain of the framework, so it initializes the framework itself, before any
    // window is created.
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, cmdLine, SW_SHOWNORMAL));
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    char tmp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, tmp);
    const std::filesystem::path log = std::filesystem::path(tmp) / ("zor_browser_" + std::to_string(::GetCurrentProcessId()) + ".log");
    std::filesystem::remove(log);
    ::SetEnvironmentVariableA("ZOR_BROWSER_LOG", log.string().c_str());

    HMODULE hServer = ::LoadLibraryA(ZOR_BROWSER_STANDIN);
    ASSERT_NE(hServer, nullptr) << ZOR_BROWSER_STANDIN;
    using Fn = HRESULT(STDAPICALLTYPE*)();
    auto reg = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(hServer, "DllRegisterServer")));
    auto unreg = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(hServer, "DllUnregisterServer")));
    ASSERT_NE(reg, nullptr);
    ASSERT_NE(unreg, nullptr);
    const std::string before = ServerOfBrowserClass();
    ASSERT_EQ(reg(), S_OK);
    // The second call finds the DLL's own path as the server and must not save that as the
    // replaced one, or unregistering could not restore the original.
    ASSERT_EQ(reg(), S_OK) << "twice: the replaced server is still the one kept";
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(hServer, path, MAX_PATH);
    EXPECT_EQ(ServerOfBrowserClass(), path);

    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CRect(0, 0, 400, 300), nullptr, 0));
    CExplorer browser;
    ASSERT_TRUE(browser.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 270, 190), &parent, 1068));
    EXPECT_EQ(browser.GetDlgCtrlID(), 1068);
    CRect client;
    browser.GetClientRect(client);
    EXPECT_EQ(browser.GetWidth(), client.Width());
    EXPECT_EQ(browser.GetHeight(), client.Height());
    // Without this, two sizes of 0 would pass the comparisons above.
    EXPECT_GT(client.Width(), 200);
    browser.Navigate("C:\\zor\\data\\index.html");
    // The same address again must count as a navigation of its own: two lines are expected in the
    // log.
    browser.Navigate("C:\\zor\\data\\index.html");
    CString url;
    browser.GetProperty(211, VT_BSTR, &url);
    EXPECT_EQ(url, "C:\\zor\\data\\index.html");
    // The browser's window is a child of this one and is destroyed with it, before the server is
    // unregistered.
    parent.DestroyWindow();

    EXPECT_EQ(unreg(), S_OK);
    EXPECT_EQ(ServerOfBrowserClass(), before) << "the replaced server is back";
    std::ifstream in(log);
    std::string line;
    int lines = 0;
    // The list of navigations lives inside the DLL, so the test checks them through the log file.
    while (std::getline(in, line)) {
        EXPECT_EQ(line, "Navigate C:\\zor\\data\\index.html");
        ++lines;
    }
    EXPECT_EQ(lines, 2);
    // Windows refuses to remove a file that this stream still holds open.
    in.close();
    std::filesystem::remove(log);
}
