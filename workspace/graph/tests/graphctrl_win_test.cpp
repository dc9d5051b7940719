// The graph control in its container: the stand-in "NTGraph.ocx"
// registered, created from dialog templates that name it by class id and by
// CreateControl, driven through the wrapper's dispatch calls, read back
// through its dump file, its bitmap file and the pixels of its window.
#include <windows.h>

#include <gtest/gtest.h>

#include "windows_path.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CustomGraphCtrl.h"
#include "SimMessages.h"
#include "afxdisp.h"
#include "afxdlgs.h"
#include "resources/graphctrl_test_ids.h"
#include "uiharness.h"

namespace {

const char kClsidKey[] = "CLSID\\{C9FE01C2-2746-479B-96AB-E0BE9931B018}";


std::string TempPath(const char* name) {
    char dir[MAX_PATH];
    ::GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string RegDefault(const std::string& key, const char* value = nullptr) {
    char buf[MAX_PATH] = "";
    LONG cb = sizeof buf;
    HKEY h;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<none>";
    DWORD type, size = sizeof buf;
    LONG rc = ::RegQueryValueExA(h, value, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    ::RegCloseKey(h);
    (void)cb;
    return rc == ERROR_SUCCESS ? std::string(buf) : "<none>";
}

// The program set up as the desktop program does before it opens any
// window with a control: the layer, OLE, control containment, and the
// stand-in registered from the build tree; the dump file named.
class GraphEnvironment : public ::testing::Environment {
public:
    static HMODULE s_hOcx;
    static std::string s_ocxPath;
    static std::string s_dumpPath;
    void SetUp() override {
        static char cmdLine[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, cmdLine, SW_SHOWNORMAL));
        ASSERT_TRUE(AfxOleInit());
        AfxEnableControlContainer();
        s_ocxPath = zor_windows_path(ZOR_NTGRAPH_OCX);
        s_hOcx = ::LoadLibraryA(s_ocxPath.c_str());
        ASSERT_NE(s_hOcx, nullptr) << s_ocxPath;
        auto reg = reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void (*)()>(::GetProcAddress(s_hOcx, "DllRegisterServer")));
        ASSERT_NE(reg, nullptr);
        ASSERT_EQ(reg(), S_OK);
        s_dumpPath = TempPath("ntgraph_dump_test.txt");
        ::SetEnvironmentVariableA("NTGRAPH_STUB_DUMP", s_dumpPath.c_str());
    }
};
HMODULE GraphEnvironment::s_hOcx = nullptr;
std::string GraphEnvironment::s_ocxPath;
std::string GraphEnvironment::s_dumpPath;
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new GraphEnvironment);

HRESULT CallExport(const char* name) {
    auto fn = reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void (*)()>(::GetProcAddress(GraphEnvironment::s_hOcx, name)));
    return fn ? fn() : E_NOTIMPL;
}

std::string Dump() { return ReadFile(GraphEnvironment::s_dumpPath); }

bool Has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

class GraphDialog : public CDialog {
public:
    explicit GraphDialog(UINT nID) : m_nID(nID) {}
    BOOL Open() { return Create(m_nID, nullptr); }
    CCustomGraphCtrl m_graph;
    int m_nDblClk = 0;
    int m_nInitGraphId = 0;  // the control's id as OnInitDialog found it

protected:
    BOOL OnInitDialog() override {
        // The control exists before the dialog's own initialisation.
        if (CWnd* p = GetDlgItem(IDC_GRAPH)) m_nInitGraphId = p->GetDlgCtrlID();
        return CDialog::OnInitDialog();
    }
    afx_msg LRESULT OnGraphDblClk(WPARAM, LPARAM) {
        m_nDblClk++;
        return 0;
    }
    UINT m_nID;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(GraphDialog, CDialog)
    ON_MESSAGE(WM_GRAPH_DBLCLK, OnGraphDblClk)
END_MESSAGE_MAP()

std::string ClassOf(HWND h) {
    char buf[128] = "";
    ::GetClassNameA(h, buf, sizeof buf);
    return buf;
}

// Two curves: a thick red horizontal line at y = 50 and a blue rising one.
void PlotTwoCurves(CNtgraphctrl1& g) {
    g.SetCaption("Perfil de profundidad");
    g.SetXLabel("Profundidad (nm)");
    g.SetYLabel("Concentraci\xF3n");
    g.SetRange(0, 100, 0, 100);
    g.AddElement();
    short first = g.GetElementIndex();
    g.SetElementLineColor(RGB(255, 0, 0));
    g.SetElementWidth(3);
    g.SetElementPointSymbol(0);
    for (int x = 0; x <= 100; x += 10) g.PlotXY(x, 50, first);
    g.AddElement();
    short second = g.GetElementIndex();
    g.SetElementLineColor(RGB(0, 0, 255));
    g.SetElementPointColor(RGB(0, 128, 0));
    g.SetElementPointSymbol(2);
    for (int x = 0; x <= 100; x += 20) g.PlotXY(x, 10 + x * 0.8, second);
}

}  // namespace

TEST(GraphControlRegistration, EntriesPointAtTheServerAndGoAway) {
    EXPECT_EQ(RegDefault(std::string(kClsidKey) + "\\InprocServer32"), GraphEnvironment::s_ocxPath);
    EXPECT_EQ(RegDefault(std::string(kClsidKey) + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(RegDefault(std::string(kClsidKey) + "\\Control"), "");
    IClassFactory* pFactory = nullptr;
    ASSERT_EQ(::CoGetClassObject(CNtgraphctrl1::GetClsid(), CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, nullptr,
                                 IID_IClassFactory, reinterpret_cast<void**>(&pFactory)),
              S_OK);
    pFactory->Release();

    ASSERT_EQ(CallExport("DllUnregisterServer"), S_OK);
    EXPECT_EQ(RegDefault(kClsidKey), "<none>");
    EXPECT_EQ(::CoGetClassObject(CNtgraphctrl1::GetClsid(), CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, nullptr,
                                 IID_IClassFactory, reinterpret_cast<void**>(&pFactory)),
              REGDB_E_CLASSNOTREG);
    ASSERT_EQ(CallExport("DllRegisterServer"), S_OK);
}

// Answers the control's range dialog from a timer of this thread (the
// dialog is modal): each answer fills the four fields and presses OK, an
// empty one presses Cancel; what the dialog showed and did is recorded.
std::vector<std::vector<std::wstring>> g_rangeAnswers;
std::vector<std::string> g_rangeStates;
void CALLBACK AnswerRangeDialog(HWND, UINT, UINT_PTR, DWORD) {
    HWND hDlg = ::FindWindowW(L"#32770", L"Graph Properties");
    // The dialog shows itself once its loop finds the queue empty: on a busy
    // machine a tick already due comes first, while it is still hidden, and
    // an answer then would read as closed.
    if (hDlg == nullptr || !::IsWindowVisible(hDlg) || g_rangeAnswers.empty()) return;
    if (g_rangeStates.empty()) {
        std::string shown;
        for (int i = 0; i < 4; i++) {
            char text[64] = "";
            ::GetDlgItemTextA(hDlg, 1001 + i, text, sizeof text);
            shown += (i ? " " : "") + std::string(text);
        }
        g_rangeStates.push_back(shown);
    }
    const std::vector<std::wstring> answer = g_rangeAnswers.front();
    g_rangeAnswers.erase(g_rangeAnswers.begin());
    if (answer.empty()) {
        ::SendMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);
        g_rangeStates.push_back(::IsWindow(hDlg) && ::IsWindowVisible(hDlg) ? "open" : "cancelled");
        return;
    }
    for (int i = 0; i < 4; i++) ::SetDlgItemTextW(hDlg, 1001 + i, answer[static_cast<size_t>(i)].c_str());
    ::SendMessageW(hDlg, WM_COMMAND, IDOK, 0);
    g_rangeStates.push_back(::IsWindow(hDlg) && ::IsWindowVisible(hDlg) ? "refused" : "accepted");
}

// DIALOGEX layout: the control item is created in its place with its id,
// between the list and the button in the tab order, before OnInitDialog;
// the wrapper attached to it drives the control; the dump shows what it
// was told. Closing the dialog releases the control.
TEST(GraphControlInDialog, CreatedFromTheTemplateAndDrivenThroughTheWrapper) {
    {
        GraphDialog dlg(IDD_GRAPH_EX);
        ASSERT_TRUE(dlg.Open());
        EXPECT_EQ(dlg.m_nInitGraphId, IDC_GRAPH);
        HWND hGraph = ::GetDlgItem(dlg.m_hWnd, IDC_GRAPH);
        ASSERT_NE(hGraph, nullptr);
        EXPECT_EQ(ClassOf(hGraph), "NTGraphStandInWnd");
        EXPECT_EQ(::GetParent(hGraph), dlg.m_hWnd);
        EXPECT_TRUE(::GetWindowLongPtrA(hGraph, GWL_STYLE) & WS_TABSTOP);
        RECT expected = {7, 7, 7 + 216, 7 + 186};
        ::MapDialogRect(dlg.m_hWnd, &expected);
        RECT actual;
        ::GetWindowRect(hGraph, &actual);
        ::MapWindowPoints(nullptr, dlg.m_hWnd, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_TRUE(::EqualRect(&expected, &actual)) << actual.left << "," << actual.top << "," << actual.right
                                                     << "," << actual.bottom;
        EXPECT_EQ(::GetWindow(::GetDlgItem(dlg.m_hWnd, IDC_GRAPH_LIST), GW_HWNDNEXT), hGraph);
        EXPECT_EQ(::GetWindow(hGraph, GW_HWNDNEXT), ::GetDlgItem(dlg.m_hWnd, IDC_GRAPH_ADD));

        ASSERT_TRUE(dlg.m_graph.SubclassDlgItem(IDC_GRAPH, &dlg));
        ASSERT_NE(dlg.m_graph.GetControlUnknown(), nullptr);
        CCustomGraphCtrl& g = dlg.m_graph;
        g.SetCaption("Graphic 0000");
        g.SetRange(0, 10, -1, 1);
        g.AddElement();
        EXPECT_EQ(g.GetElementIndex(), 0);
        g.SetElementLineColor(0x0000FF);
        g.SetElementShow(FALSE);
        g.PlotXY(1, 2, 0);
        g.PlotY(5, 0);
        const std::string dump = Dump();
        for (const char* line : {"property -518 Caption \"Graphic 0000\"\n", "range 0 10 -1 1\n",
                                 "elements 1 selected 0\n", "element 0 linecolor 0x0000FF",
                                 "show 0 points 2\n", "point 0 1 2\npoint 0 1 5\n"})
            EXPECT_TRUE(Has(dump, line)) << line << "\nin:\n" << dump;

        g.SetElementShow(TRUE);
        dlg.ShowWindow(SW_SHOW);
        dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        UiPump();
        UiCapture(dlg.m_hWnd).SavePng("ntgraph_dialog");

        // A double click opens the control's range dialog, then tells the
        // dialog holding the control. A range whose ends are the wrong way
        // round stays in the dialog; a good one is the control's range.
        g_rangeAnswers = {{L"5", L"1", L"-2", L"2"}, {L"0", L"50", L"-2", L"2e3"}};
        g_rangeStates.clear();
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, AnswerRangeDialog);
        ::SendMessageA(hGraph, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
        ::KillTimer(nullptr, timer);
        UiPump();
        EXPECT_EQ(g_rangeStates, (std::vector<std::string>{"0 10 -1 1", "refused", "accepted"}));
        EXPECT_EQ(dlg.m_nDblClk, 1);
        EXPECT_TRUE(Has(Dump(), "range 0 50 -2 2000\n")) << Dump();
        double r[4] = {0, 0, 0, 0};
        g.GetRange(&r[0], &r[1], &r[2], &r[3]);
        EXPECT_EQ(r[1], 50.0);
        EXPECT_EQ(r[3], 2000.0);
        // Cancelled, nothing changes.
        g_rangeAnswers = {{}};
        g_rangeStates.clear();
        const UINT_PTR timer2 = ::SetTimer(nullptr, 0, 100, AnswerRangeDialog);
        ::SendMessageA(hGraph, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
        ::KillTimer(nullptr, timer2);
        UiPump();
        EXPECT_EQ(g_rangeStates, (std::vector<std::string>{"0 50 -2 2000", "cancelled"}));
        EXPECT_TRUE(Has(Dump(), "range 0 50 -2 2000\n"));
        EXPECT_EQ(dlg.m_nDblClk, 2);
        dlg.DestroyWindow();
    }
    UiPump();
    EXPECT_EQ(CallExport("DllCanUnloadNow"), S_OK) << "a control is still alive";
}

// DIALOG layout with two controls in a row: both exist with their ids and
// keep the template's tab order; each has its own state.
TEST(GraphControlInDialog, PlainTemplateWithTwoControlsKeepsTheirOrder) {
    GraphDialog dlg(IDD_GRAPH_PLAIN);
    ASSERT_TRUE(dlg.Open());
    HWND h1 = ::GetDlgItem(dlg.m_hWnd, IDC_GRAPH), h2 = ::GetDlgItem(dlg.m_hWnd, IDC_GRAPH_SECOND);
    ASSERT_NE(h1, nullptr);
    ASSERT_NE(h2, nullptr);
    HWND hLabel = ::GetDlgItem(dlg.m_hWnd, IDC_GRAPH_LABEL);
    EXPECT_EQ(::GetWindow(hLabel, GW_HWNDNEXT), h1);
    EXPECT_EQ(::GetWindow(h1, GW_HWNDNEXT), h2);
    EXPECT_EQ(::GetWindow(h2, GW_HWNDNEXT), ::GetDlgItem(dlg.m_hWnd, IDC_GRAPH_ADD));

    CNtgraphctrl1 a, b;
    ASSERT_TRUE(a.SubclassDlgItem(IDC_GRAPH, &dlg));
    ASSERT_TRUE(b.SubclassDlgItem(IDC_GRAPH_SECOND, &dlg));
    a.SetXLabel("a");
    b.SetXLabel("b");
    EXPECT_EQ(std::string(a.GetXLabel()), "a");
    EXPECT_EQ(std::string(b.GetXLabel()), "b");
    // The item's text is the control's display name among the ambients.
    IOleObject* pObject = nullptr;
    ASSERT_EQ(b.GetControlUnknown()->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&pObject)), S_OK);
    IOleClientSite* pSite = nullptr;
    ASSERT_EQ(pObject->GetClientSite(&pSite), S_OK);
    IDispatch* pAmbient = nullptr;
    ASSERT_EQ(pSite->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pAmbient)), S_OK);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT v;
    ::VariantInit(&v);
    ASSERT_EQ(pAmbient->Invoke(DISPID_AMBIENT_DISPLAYNAME, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr,
                               nullptr),
              S_OK);
    EXPECT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(std::wstring(v.bstrVal), L"Segunda");
    ::VariantClear(&v);
    pAmbient->Release();
    pSite->Release();
    pObject->Release();
}

TEST(GraphControlInDialog, AControlThatCannotBeCreatedFailsTheDialog) {
    GraphDialog dlg(IDD_GRAPH_MISSING);
    EXPECT_FALSE(dlg.Open());
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(::FindWindowA(nullptr, "Missing"), nullptr);
}

// A parent window of the program's own with the control made by Create.
class GraphHost : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)),
                                      "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 620, 460, nullptr, nullptr));
        ASSERT_TRUE(m_graph.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 590, 410), &m_parent, 1133));
        UiPump();
    }
    void TearDown() override {
        if (m_parent.m_hWnd) m_parent.DestroyWindow();
        UiPump();
    }
    CWnd m_parent;
    CCustomGraphCtrl m_graph;
};

TEST_F(GraphHost, CreateControlPlacesTheControlInItsParent) {
    ASSERT_NE(m_graph.m_hWnd, nullptr);
    EXPECT_EQ(m_graph.GetDlgCtrlID(), 1133);
    EXPECT_EQ(::GetParent(m_graph.m_hWnd), m_parent.m_hWnd);
    EXPECT_TRUE(m_graph.IsWindowVisible());
    CRect rc;
    m_graph.GetWindowRect(&rc);
    m_parent.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(10, 10, 590, 410));
    EXPECT_EQ(COleControlSite::FromHandle(m_graph.m_hWnd), m_graph.GetControlSite());
    EXPECT_EQ(m_parent.GetControlSite(), nullptr);

    // The ambient properties the container answers.
    IOleObject* pObject = nullptr;
    ASSERT_EQ(m_graph.GetControlUnknown()->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&pObject)), S_OK);
    IOleClientSite* pSite = nullptr;
    ASSERT_EQ(pObject->GetClientSite(&pSite), S_OK);
    IDispatch* pAmbient = nullptr;
    ASSERT_EQ(pSite->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pAmbient)), S_OK);
    auto ambient = [&](DISPID id, VARIANT& v) {
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        ::VariantInit(&v);
        return pAmbient->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr);
    };
    VARIANT v;
    ASSERT_EQ(ambient(DISPID_AMBIENT_USERMODE, v), S_OK);
    EXPECT_TRUE(v.vt == VT_BOOL && v.boolVal == VARIANT_TRUE);
    ASSERT_EQ(ambient(DISPID_AMBIENT_UIDEAD, v), S_OK);
    EXPECT_TRUE(v.vt == VT_BOOL && v.boolVal == VARIANT_FALSE);
    ASSERT_EQ(ambient(DISPID_AMBIENT_BACKCOLOR, v), S_OK);
    EXPECT_EQ(static_cast<COLORREF>(v.lVal), ::GetSysColor(COLOR_BTNFACE));
    ASSERT_EQ(ambient(DISPID_AMBIENT_FONT, v), S_OK);
    ASSERT_EQ(v.vt, VT_DISPATCH);
    IFontDisp* pFont = nullptr;
    EXPECT_EQ(v.pdispVal->QueryInterface(IID_IFontDisp, reinterpret_cast<void**>(&pFont)), S_OK);
    if (pFont) pFont->Release();
    ::VariantClear(&v);
    EXPECT_EQ(ambient(DISPID_AMBIENT_LOCALEID, v), S_OK);
    EXPECT_EQ(ambient(12345, v), DISP_E_MEMBERNOTFOUND);
    pAmbient->Release();
    pSite->Release();
    pObject->Release();
}

// Every property the graph model stores reads back as it was set, element
// properties address the selected element, and the range comes back
// through the by-reference arguments.
TEST_F(GraphHost, PropertiesReadBackAsSetAndAddressTheSelectedElement) {
    CNtgraphctrl1& g = m_graph;
    g.SetAxisColor(0x010203);
    g.SetGridColor(0x040506);
    g.SetLabelColor(0x070809);
    g.SetControlFrameColor(0xFAE6E6);
    g.SetPlotAreaColor(0xE0FFFF);
    g.SetShowGrid(FALSE);
    g.SetShowAxisLabels(TRUE);
    g.SetXLog(TRUE);
    g.SetYLog(FALSE);
    g.SetShowLegend(TRUE);
    g.SetFrameStyle(2);
    g.SetAppearance(0);
    g.SetXLabel("Eje X");
    g.SetYLabel("Eje Y");
    g.SetFormatAxisBottom("%.1f");
    g.SetFormatAxisLeft("%g");
    g.SetCaption("Gr\xE1" "fica");
    EXPECT_EQ(g.GetAxisColor(), 0x010203u);
    EXPECT_EQ(g.GetGridColor(), 0x040506u);
    EXPECT_EQ(g.GetLabelColor(), 0x070809u);
    EXPECT_EQ(g.GetControlFrameColor(), 0xFAE6E6u);
    EXPECT_EQ(g.GetPlotAreaColor(), 0xE0FFFFu);
    EXPECT_FALSE(g.GetShowGrid());
    EXPECT_TRUE(g.GetShowAxisLabels());
    EXPECT_TRUE(g.GetXLog());
    EXPECT_FALSE(g.GetYLog());
    EXPECT_TRUE(g.GetShowLegend());
    EXPECT_EQ(g.GetFrameStyle(), 2);
    EXPECT_EQ(g.GetAppearance(), 0);
    EXPECT_EQ(std::string(g.GetXLabel()), "Eje X");
    EXPECT_EQ(std::string(g.GetYLabel()), "Eje Y");
    EXPECT_EQ(std::string(g.GetFormatAxisBottom()), "%.1f");
    EXPECT_EQ(std::string(g.GetFormatAxisLeft()), "%g");
    EXPECT_EQ(std::string(g.GetCaption()), "Gr\xE1" "fica");  // through the control's UTF-16 and back

    g.SetRange(-1.5, 2.25, 1e-6, 3e20);
    double r[4] = {0, 0, 0, 0};
    g.GetRange(&r[0], &r[1], &r[2], &r[3]);
    EXPECT_EQ(r[0], -1.5);
    EXPECT_EQ(r[1], 2.25);
    EXPECT_EQ(r[2], 1e-6);
    EXPECT_EQ(r[3], 3e20);

    g.AddElement();
    g.AddElement();
    EXPECT_EQ(g.GetElementIndex(), 1);
    struct { short index; OLE_COLOR line; long type, symbol, width; BOOL solid, show; } elements[] = {
        {0, 0x112233, 1, 3, 2, FALSE, TRUE}, {1, 0x445566, 4, 5, 1, TRUE, FALSE}};
    for (const auto& e : elements) {
        g.SetElementIndex(e.index);
        g.SetElementLineColor(e.line);
        g.SetElementPointColor(e.line ^ 0xFFFFFF);
        g.SetElementLinetype(e.type);
        g.SetElementPointSymbol(e.symbol);
        g.SetElementWidth(e.width);
        g.SetElementSolidPoint(e.solid);
        g.SetElementShow(e.show);
    }
    for (const auto& e : elements) {
        g.SetElementIndex(e.index);
        EXPECT_EQ(g.GetElementLineColor(), e.line);
        EXPECT_EQ(g.GetElementPointColor(), e.line ^ 0xFFFFFF);
        EXPECT_EQ(g.GetElementLinetype(), e.type);
        EXPECT_EQ(g.GetElementPointSymbol(), e.symbol);
        EXPECT_EQ(g.GetElementWidth(), e.width);
        EXPECT_EQ(g.GetElementSolidPoint(), e.solid);
        EXPECT_EQ(g.GetElementShow(), e.show);
    }
    // Deleting element 0 moves element 1 down.
    g.DeleteElement(0);
    g.SetElementIndex(0);
    EXPECT_EQ(g.GetElementLineColor(), 0x445566u);
}

// Failures come back as the layer's OLE exceptions, with the control's
// own description where it gives one.
TEST_F(GraphHost, FailedCallsThrowTheLayersExceptions) {
    try {
        m_graph.DeleteElement(5);
        ADD_FAILURE() << "no exception";
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, DISP_E_BADINDEX);
        EXPECT_FALSE(e->GetErrorMessage().IsEmpty());
        e->Delete();
    }
    const std::string bad = TempPath("no such folder\\graph.bmp");
    try {
        m_graph.SaveBitmap(bad.c_str());
        ADD_FAILURE() << "no exception";
    } catch (COleDispatchException* e) {
        EXPECT_NE(std::string(e->m_strDescription).find("graph.bmp"), std::string::npos)
            << static_cast<LPCTSTR>(e->m_strDescription);
        EXPECT_EQ(e->m_scError, HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
        e->Delete();
    }
    try {
        m_parent.InvokeHelper(57, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, E_NOINTERFACE);  // not a control's window
        e->Delete();
    }
}

// Two curves drawn: the PNG for a look, pixels at computed places, and
// the bitmap file with the control's size and the same picture.
TEST_F(GraphHost, TwoCurvesOnScreenAndInTheBitmapFile) {
    PlotTwoCurves(m_graph);
    m_graph.RedrawWindow();
    UiPump();
    UiCapture shot(m_graph.m_hWnd);
    shot.SavePng("ntgraph_two_curves");
    const int w = shot.Width(), h = shot.Height();
    ASSERT_EQ(w, 580);
    ASSERT_EQ(h, 400);
    // The red line at y = 50 crosses the middle column in the middle half
    // of the height; the margin right of the plot shows the frame colour.
    int redAt = -1;
    for (int y = 0; y < h; y++)
        if (shot.Pixel(w / 2, y) == RGB(255, 0, 0)) redAt = y;
    EXPECT_GT(redAt, h / 4);
    EXPECT_LT(redAt, 3 * h / 4);
    EXPECT_EQ(shot.Pixel(w - 6, h / 2), static_cast<COLORREF>(0xFAE6E6));

    const std::string path = TempPath("ntgraph_two_curves.bmp");
    ::DeleteFileA(path.c_str());
    m_graph.SaveBitmap(path.c_str());
    const std::string bmp = ReadFile(path);
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~static_cast<size_t>(3);
    ASSERT_EQ(bmp.size(), 14 + 40 + stride * static_cast<size_t>(h));
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    auto u32 = [&](size_t off) {
        return static_cast<unsigned>(static_cast<unsigned char>(bmp[off])) |
               static_cast<unsigned>(static_cast<unsigned char>(bmp[off + 1])) << 8 |
               static_cast<unsigned>(static_cast<unsigned char>(bmp[off + 2])) << 16 |
               static_cast<unsigned>(static_cast<unsigned char>(bmp[off + 3])) << 24;
    };
    EXPECT_EQ(u32(2), bmp.size());
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(18), static_cast<unsigned>(w));
    EXPECT_EQ(u32(22), static_cast<unsigned>(h));
    // The same red pixel in the file (rows bottom-up, bytes blue-green-red).
    const size_t at = 54 + stride * static_cast<size_t>(h - 1 - redAt) + static_cast<size_t>(w / 2) * 3;
    EXPECT_EQ(static_cast<unsigned char>(bmp[at + 2]), 255);
    EXPECT_EQ(static_cast<unsigned char>(bmp[at]), 0);
    ::DeleteFileA(path.c_str());

    // The clipboard copy of the context menu.
    m_graph.RunMenuCommand(ID_GRAPH_COPY);
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_DIB));
}

// The window goes with its parent: the control is closed and released.
TEST(GraphControlLifetime, DestroyingTheParentReleasesTheControl) {
    {
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                    nullptr));
        CNtgraphctrl1 graph;
        ASSERT_TRUE(graph.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 7));
        HWND hGraph = graph.m_hWnd;
        EXPECT_NE(CallExport("DllCanUnloadNow"), S_OK);
        parent.DestroyWindow();
        EXPECT_FALSE(::IsWindow(hGraph));
        EXPECT_EQ(graph.m_hWnd, nullptr);
        EXPECT_EQ(COleControlSite::FromHandle(hGraph), nullptr);
    }
    EXPECT_EQ(CallExport("DllCanUnloadNow"), S_OK);
}

// By class id text or program id; a class that is not registered leaves
// no window and no object behind.
TEST(GraphControlLifetime, CreatedByNameOrRefused) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                nullptr));
    CWnd byProgId, byClsid, unregistered, unknownName;
    const CRect rc(0, 0, 100, 80);
    EXPECT_TRUE(byProgId.CreateControl("NTGraph.GraphCtrl.1", "", WS_CHILD | WS_VISIBLE, rc, &parent, 1));
    EXPECT_TRUE(byClsid.CreateControl("{C9FE01C2-2746-479B-96AB-E0BE9931B018}", "", WS_CHILD, rc, &parent, 2));
    EXPECT_FALSE(byClsid.IsWindowVisible());
    EXPECT_FALSE(unregistered.CreateControl("{0E2D4C6A-1B3F-4A5E-9D7C-8F6E5D4C3B2A}", "", WS_CHILD, rc, &parent, 3));
    EXPECT_FALSE(unknownName.CreateControl("No.Such.Control", "", WS_CHILD, rc, &parent, 4));
    EXPECT_EQ(unregistered.m_hWnd, nullptr);
    EXPECT_EQ(unknownName.m_hWnd, nullptr);
    int children = 0;
    for (HWND h = ::GetWindow(parent.m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) children++;
    EXPECT_EQ(children, 2);
    long index = 0;
    byProgId.InvokeHelper(57, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    byProgId.GetProperty(31, VT_I4, &index);
    EXPECT_EQ(index, 0);
    parent.DestroyWindow();
}
