/*
 * Keeps three things in step: the graph's curves, the elements of the plotting control and the
 * entries of the curve list. A curve's m_nElement links it to its element, and the list entry's
 * data pointer links back to the curve. OnInitialUpdate attaches the controls, plots the curves
 * and then fills the list; later changes pass through PlotCurve, UnplotCurve and RemoveCurve,
 * which keep the indices right. Settings go to the control in SendGraphSettings and come back in
 * ReadGraphSettings after a double click. User changes end in GraphChanged, which notifies the
 * main window.
 */
#include "GraphView.h"

#include "DataRange.h"

#include <vector>

#include "Graph.h"
#include "GraphDoc.h"
#include "GraphPrefs.h"
#include "GraphPreviewDlg.h"
#include "GraphText.h"
#include "KivPPrintPreview.h"
#include "ResultFile.h"
#include "SimMessages.h"
#include "SimpleGraph.h"
#include "Simulation.h"
#include "afxdlgs.h"

IMPLEMENT_DYNCREATE(CGraphView, CFormView)

BEGIN_MESSAGE_MAP(CGraphView, CFormView)
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_CONTROL(CLBN_CHKCHANGE, IDC_GRAPH_CURVES, OnCurveCheckChange)
    ON_BN_CLICKED(IDC_GRAPH_ADD, OnAddCurve)
    ON_BN_CLICKED(IDC_GRAPH_DELETE, OnDeleteCurve)
    ON_BN_CLICKED(IDC_GRAPH_AXES, OnChangeAxes)
    ON_EN_CHANGE(IDC_GRAPH_NAME, OnNameChange)
    ON_COMMAND(ID_FILE_PRINT, OnPrintGraph)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
    ON_MESSAGE(WM_GRAPH_DBLCLK, OnGraphDblClk)
END_MESSAGE_MAP()

namespace {

// A curve's columns are chosen in the curve columns dialog wherever the
// model edits a curve (a new graph from the tree, a curve added or changed
// here); this file is linked wherever graphs are shown.
const bool g_bEditHookInstalled = (CSimpleGraph::SetEditHook(&CGraphPreviewDlg::EditCurve), true);

// Marks a curve that has no element in the control; code that uses m_nElement as an index must
// test for it first.
constexpr WORD kNoElement = 0xFFFF;
constexpr int kNameLength = 30;

// The controls that keep their place beside the curve list.
const UINT kBesideList[] = {IDC_GRAPH_ADD, IDC_GRAPH_DELETE, IDC_GRAPH_AXES, IDC_GRAPH_NAME_LABEL, IDC_GRAPH_NAME};

graphform::Box BoxOf(const CRect& r) { return graphform::Box{r.left, r.top, r.right, r.bottom}; }

// Returns a copy of the pointers, because PlotCurve can remove a curve from the graph in the
// middle of a loop over them.
std::vector<CSimpleGraph*> CurvesOf(const CGraph& graph) {
    std::vector<CSimpleGraph*> curves;
    for (POSITION pos = graph.m_Curves.GetHeadPosition(); pos != nullptr;)
        curves.push_back(static_cast<CSimpleGraph*>(graph.m_Curves.GetNext(pos)));
    return curves;
}

}  // namespace

// Until OnInitialUpdate sets m_bInitialised, layout, the minimum size and name changes are all
// ignored.
CGraphView::CGraphView()
    : CFormView(IDD), m_bInitialised(false), m_bScroll(false), m_rectFrameInit(0, 0, 0, 0),
      m_rectClientInit(0, 0, 0, 0) {
    (void)g_bEditHookInstalled;
}

CGraphDoc* CGraphView::GetDocument() const { return static_cast<CGraphDoc*>(m_pDocument); }

CGraph* CGraphView::GetGraph() const {
    CGraphDoc* pDoc = GetDocument();
    return pDoc != nullptr ? pDoc->GetGraph() : nullptr;
}

void CGraphView::OnInitialUpdate() {
    // A second call must not subclass the controls or plot the curves again.
    if (m_bInitialised) return;
    m_graph.SubclassDlgItem(IDC_GRAPH_CONTROL, this);
    m_curves.SubclassDlgItem(IDC_GRAPH_CURVES, this);
    // The box was measured before it was ours: its entries get the height
    // its check boxes need.
    MEASUREITEMSTRUCT mis = {};
    m_curves.MeasureItem(&mis);
    m_curves.SetItemHeight(0, mis.itemHeight);

    // The places the form gave the controls, before any layout.
    auto placeOf = [this](UINT nID) {
        CRect r(0, 0, 0, 0);
        if (CWnd* p = GetDlgItem(nID)) {
            p->GetWindowRect(&r);
            ScreenToClient(&r);
        }
        return BoxOf(r);
    };
    // Layout starts from these original places each time, so repeated resizing adds up no shifts.
    // They must be taken before the first ApplyLayout.
    m_formPlaces.graph = placeOf(IDC_GRAPH_CONTROL);
    m_formPlaces.list = placeOf(IDC_GRAPH_CURVES);
    m_formPlaces.besideList.clear();
    for (UINT nID : kBesideList) m_formPlaces.besideList.push_back(placeOf(nID));

    // This window's control holds no element yet: the indices an earlier
    // window of the graph gave its curves name nothing here (a curve whose
    // file has gone would delete one that does not exist).
    if (CGraph* pGraph = GetGraph())
        for (CSimpleGraph* pCurve : CurvesOf(*pGraph)) pCurve->m_nElement = kNoElement;

    // Every curve plotted (through OnUpdate).
    CFormView::OnInitialUpdate();

    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != nullptr) pFrame->RecalcLayout();
    // This sets the scroll bars only: its call of ApplyLayout returns at once because
    // m_bInitialised is still false. The controls are placed at the end of this method.
    SetScrolling(GraphPrefs::ScrollGraphView());

    SetDlgItemText(IDC_GRAPH_NAME_LABEL, GraphString(IDS_GRAPH_NAME_LABEL));
    SetDlgItemText(IDC_GRAPH_ADD, GraphString(IDS_GRAPH_ADD));
    SetDlgItemText(IDC_GRAPH_DELETE, GraphString(IDS_GRAPH_DELETE));
    SetDlgItemText(IDC_GRAPH_AXES, GraphString(IDS_GRAPH_CHANGE_AXES));
    SendDlgItemMessage(IDC_GRAPH_NAME, EM_LIMITTEXT, kNameLength, 0);

    CGraph* pGraph = GetGraph();
    if (pGraph != nullptr) {
        // Sent after plotting, so that a range PlotCurve has just fitted to the first curve is the
        // one the control receives.
        SendGraphSettings();
        // The list is filled after plotting, so a curve dropped because its file could not be read
        // gets no entry.
        m_curves.ResetContent();
        for (CSimpleGraph* pCurve : CurvesOf(*pGraph)) {
            const int i = m_curves.AddString(pCurve->GetDisplayName());
            m_curves.SetItemDataPtr(i, pCurve);
            m_curves.SetCheck(i, pCurve->m_bVisible ? 1 : 0);
        }
        // Setting the text raises the edit's change notice; OnNameChange ignores it while
        // m_bInitialised is false, so opening a graph does not count as renaming it.
        SetDlgItemText(IDC_GRAPH_NAME, pGraph->m_strName);
    } else {
        // Nothing to show and nothing to change.
        for (UINT nID : {IDC_GRAPH_CURVES, IDC_GRAPH_ADD, IDC_GRAPH_DELETE, IDC_GRAPH_AXES, IDC_GRAPH_NAME})
            if (CWnd* p = GetDlgItem(nID)) p->EnableWindow(FALSE);
    }

    GetClientRect(&m_rectClientInit);
    if (pFrame != nullptr) {
        // The frame's size now becomes the lower limit that OnGetMinMaxInfo reports.
        pFrame->GetWindowRect(&m_rectFrameInit);
        // Shared: the system keeps one copy for every graph window.
        HICON hIcon = static_cast<HICON>(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_GRAPH_WINDOW),
                                                      IMAGE_ICON, 16, 16, LR_SHARED));
        if (hIcon == nullptr)
            hIcon = static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_GRAPH_WINDOW),
                                                    IMAGE_ICON, 16, 16, LR_SHARED));
        if (hIcon != nullptr) pFrame->SetIcon(hIcon, FALSE);
    }
    m_bInitialised = true;
    ApplyLayout(m_rectClientInit.Width(), m_rectClientInit.Height());
}

// The hint is 0, one of two small constants or a pointer to a path. The constants are tested
// first, and no valid string address is that low.
void CGraphView::OnUpdate(CView*, LPARAM lHint, CObject*) {
    CGraph* pGraph = GetGraph();
    if (pGraph == nullptr || m_graph.m_hWnd == nullptr) return;
    if (lHint == CGraphDoc::kHintRefreshScroll || lHint == CGraphDoc::kHintRefreshScale) {
        SetScrolling(lHint == CGraphDoc::kHintRefreshScroll);
        return;
    }
    if (lHint == 0) {
        // Adds elements without deleting any, so it expects curves that are not plotted yet, as on
        // the first update.
        for (CSimpleGraph* pCurve : CurvesOf(*pGraph)) PlotCurve(pCurve);
        return;
    }
    // Copied because the hint points into the document's own string, which could change while
    // PlotCurve shows a message.
    const CString path = reinterpret_cast<LPCTSTR>(lHint);
    for (CSimpleGraph* pCurve : CurvesOf(*pGraph)) {
        // Several curves may plot the same file with different columns, so the loop goes on after
        // a match.
        if (pCurve->m_strFilePath.CompareNoCase(path) != 0) continue;
        UnplotCurve(pCurve);
        PlotCurve(pCurve);
    }
}

// Needs a curve without an element, as a new one is added each time. After a false result the
// caller must leave the curve alone, since it has been taken out of the graph.
bool CGraphView::PlotCurve(CSimpleGraph* pCurve) {
    // The whole file first: a file that fails half-way leaves no element.
    std::vector<resultfile::CurvePoint> points;
    CString error;
    const int nX = pCurve->m_nXColumn, nY = pCurve->m_nYColumn;
    const bool bRead = resultfile::ReadLines(
        pCurve->m_strFilePath, -1,
        [&](const std::string& line) {
            resultfile::CurvePoint p = resultfile::PointOf(line, nX, nY);
            // Lines that yield no point are dropped here, so they take no number when y-only
            // points are counted.
            if (p.kind != resultfile::CurvePoint::none) points.push_back(p);
            return true;
        },
        error);
    if (!bRead) {
        // The path is copied before RemoveCurve takes the curve away.
        const CString path = pCurve->m_strFilePath;
        GraphFileError(path, error);
        RemoveCurve(pCurve);
        return false;
    }
    m_graph.AddElement();
    // The index comes from the control after the add and is stored in the curve, where every later
    // access finds it.
    const short nElement = m_graph.GetElementIndex();
    pCurve->m_nElement = static_cast<WORD>(nElement);
    // The element setters below take no index: they act on the element selected here.
    m_graph.SetElementIndex(nElement);
    m_graph.SetElementShow(pCurve->m_bVisible);
    m_graph.SetElementLinetype(pCurve->m_nLineType);
    m_graph.SetElementLineColor(pCurve->m_crLine);
    m_graph.SetElementWidth(pCurve->m_nLineWidth);
    m_graph.SetElementPointColor(pCurve->m_crPoint);
    m_graph.SetElementSolidPoint(pCurve->m_bSolidPoints);
    m_graph.SetElementPointSymbol(pCurve->m_nPointSymbol);
    for (const resultfile::CurvePoint& p : points) {
        if (p.kind == resultfile::CurvePoint::xy)
            m_graph.PlotXY(p.x, p.y, nElement);
        else
            m_graph.PlotY(p.y, nElement);
    }
    // A graph just made shows all of its first curve, not the default axes
    // (with concentrations near 1e21, those would show none of it).
    CGraph* pGraph = GetGraph();
    graphrange::Range range;
    // The flag is cleared on success, so later curves leave the axes alone. If no point is finite,
    // it stays set for the next curve. For example, x from 1 to 30 and y from 0.02 to 0.3 give
    // axes of 0 to 50 and 0 to 0.5.
    if (pGraph != nullptr && pGraph->m_bFitRange && graphrange::OfPoints(points, range)) {
        pGraph->m_bFitRange = false;
        pGraph->m_dXMin = range.xMin;
        pGraph->m_dXMax = range.xMax;
        pGraph->m_dYMin = range.yMin;
        pGraph->m_dYMax = range.yMax;
        m_graph.SetRange(range.xMin, range.xMax, range.yMin, range.yMax);
        GraphChanged();
    }
    return true;
}

void CGraphView::UnplotCurve(CSimpleGraph* pCurve) {
    const WORD nElement = pCurve->m_nElement;
    if (nElement == kNoElement) return;
    // Cleared before the renumbering below, which then skips this curve.
    pCurve->m_nElement = kNoElement;
    m_graph.DeleteElement(static_cast<short>(nElement));
    // Follows the control's own renumbering: when element 1 of 0, 1 and 2 goes, the curve at 2
    // becomes 1. Without this, later calls would address the wrong curve.
    if (CGraph* pGraph = GetGraph())
        for (CSimpleGraph* p : CurvesOf(*pGraph))
            if (p->m_nElement != kNoElement && p->m_nElement > nElement) p->m_nElement--;
}

// The element and the list entry go first, while the curve is still part of the graph. The main
// window is told only if the graph really gave the curve up.
void CGraphView::RemoveCurve(CSimpleGraph* pCurve) {
    UnplotCurve(pCurve);
    const int i = FindCurveEntry(pCurve);
    if (i >= 0) m_curves.DeleteString(static_cast<UINT>(i));
    if (CGraph* pGraph = GetGraph(); pGraph != nullptr && pGraph->RemoveCurve(pCurve)) GraphChanged();
}

// The message is posted, not sent, so the calling handler is not interrupted by the main window's
// work. Without a simulation or a main window nothing happens.
void CGraphView::GraphChanged() {
    CGraphDoc* pDoc = GetDocument();
    CSimulation* pSimulation = pDoc != nullptr ? pDoc->GetSimulation() : nullptr;
    CWnd* pMain = AfxGetMainWnd();
    if (pSimulation != nullptr && pMain != nullptr)
        pMain->PostMessage(WM_SIM_GRAPHS, reinterpret_cast<WPARAM>(pSimulation), 0);
}

// Searches by pointer rather than by text, so curves with equal display names stay distinct. The
// answer is -1 when there is no entry or the list is not attached yet.
int CGraphView::FindCurveEntry(const CSimpleGraph* pCurve) const {
    if (m_curves.m_hWnd == nullptr) return -1;
    for (int i = 0; i < m_curves.GetCount(); i++)
        if (m_curves.GetItemDataPtr(i) == pCurve) return i;
    return -1;
}

CSimpleGraph* CGraphView::SelectedCurve() const {
    // Without a selection the index is negative, and callers get null.
    const int i = m_curves.GetCurSel();
    return i >= 0 ? static_cast<CSimpleGraph*>(m_curves.GetItemDataPtr(i)) : nullptr;
}

// The counterpart of ReadGraphSettings: a setting added to one belongs in the other too, with the
// same field on both sides.
void CGraphView::SendGraphSettings() {
    CGraph* pGraph = GetGraph();
    if (pGraph == nullptr) return;
    m_graph.SetCaption(pGraph->m_strName);
    m_graph.SetAppearance(pGraph->m_nSettingA);
    m_graph.SetFrameStyle(pGraph->m_nSettingB);
    m_graph.SetShowAxisLabels(pGraph->m_bFlag1);
    m_graph.SetShowGrid(pGraph->m_bFlag2);
    m_graph.SetControlFrameColor(pGraph->m_cr1);
    m_graph.SetPlotAreaColor(pGraph->m_cr2);
    m_graph.SetAxisColor(pGraph->m_cr3);
    m_graph.SetGridColor(pGraph->m_cr4);
    m_graph.SetLabelColor(pGraph->m_cr5);
    m_graph.SetXLabel(pGraph->m_strXTitle);
    m_graph.SetYLabel(pGraph->m_strYTitle);
    m_graph.SetFormatAxisBottom(pGraph->m_strXFormat);
    m_graph.SetFormatAxisLeft(pGraph->m_strYFormat);
    m_graph.SetRange(pGraph->m_dXMin, pGraph->m_dXMax, pGraph->m_dYMin, pGraph->m_dYMax);
    m_graph.SetShowLegend(pGraph->m_bFlag5);
    m_graph.SetXLog(pGraph->m_bFlag3);
    m_graph.SetYLog(pGraph->m_bFlag4);
}

// Overwrites the graph's settings with what the control holds now. The name is not copied directly
// but goes through the name box.
void CGraphView::ReadGraphSettings() {
    CGraph* pGraph = GetGraph();
    if (pGraph == nullptr) return;
    const CString caption = m_graph.GetCaption();
    pGraph->m_nSettingA = m_graph.GetAppearance();
    pGraph->m_nSettingB = m_graph.GetFrameStyle();
    pGraph->m_bFlag1 = m_graph.GetShowAxisLabels() != FALSE;
    pGraph->m_bFlag2 = m_graph.GetShowGrid() != FALSE;
    pGraph->m_cr1 = m_graph.GetControlFrameColor();
    pGraph->m_cr2 = m_graph.GetPlotAreaColor();
    pGraph->m_cr3 = m_graph.GetAxisColor();
    pGraph->m_cr4 = m_graph.GetGridColor();
    pGraph->m_cr5 = m_graph.GetLabelColor();
    pGraph->m_strXTitle = m_graph.GetXLabel();
    pGraph->m_strYTitle = m_graph.GetYLabel();
    pGraph->m_strXFormat = m_graph.GetFormatAxisBottom();
    pGraph->m_strYFormat = m_graph.GetFormatAxisLeft();
    m_graph.GetRange(&pGraph->m_dXMin, &pGraph->m_dXMax, &pGraph->m_dYMin, &pGraph->m_dYMax);
    pGraph->m_bFlag5 = m_graph.GetShowLegend() != FALSE;
    pGraph->m_bFlag3 = m_graph.GetXLog() != FALSE;
    pGraph->m_bFlag4 = m_graph.GetYLog() != FALSE;
    // A caption changed in the control renames the graph as the name box
    // does (an empty one changes nothing).
    CString name;
    GetDlgItemText(IDC_GRAPH_NAME, name);
    // Changing the box triggers OnNameChange, which stores the name and updates the title and the
    // caption. The cut is needed because the edit's limit applies to typing, not to text set by
    // code; a caption of 40 characters keeps its first 30.
    if (!caption.IsEmpty() && caption != name) SetDlgItemText(IDC_GRAPH_NAME, caption.Left(kNameLength));
}

void CGraphView::SetScrolling(bool bScroll) {
    m_bScroll = bScroll;
    if (bScroll) {
        SetScrollSizes(MM_TEXT, GetFormSize());
    } else {
        // Back to the origin before the bars go, because Layout's places count from the client
        // area's corner.
        ScrollToPosition(CPoint(0, 0));
        // A zero size leaves nothing to scroll, so no bars appear.
        SetScrollSizes(MM_TEXT, CSize(0, 0));
    }
    CRect rc;
    GetClientRect(&rc);
    ApplyLayout(rc.Width(), rc.Height());
}

void CGraphView::ApplyLayout(int cx, int cy) {
    if (!m_bInitialised) return;
    const CSize form = GetFormSize();
    // For a scrolling view with a form of 600 by 400, a client area of 500 by 450 moves nothing,
    // because both dimensions must be large enough.
    if (!graphform::MovesControls(m_bScroll, cx, cy, form.cx, form.cy)) return;
    const graphform::Places p = graphform::Layout(m_formPlaces, cx, cy);
    auto place = [this](UINT nID, const graphform::Box& b) {
        if (CWnd* pWnd = GetDlgItem(nID))
            pWnd->SetWindowPos(nullptr, b.left, b.top, b.Width(), b.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(IDC_GRAPH_CURVES, p.list);
    // The two lists run in the same order, since OnInitialUpdate built the places from
    // kBesideList; the index pairs each control with its place.
    for (size_t i = 0; i < p.besideList.size(); i++) place(kBesideList[i], p.besideList[i]);
    place(IDC_GRAPH_CONTROL, p.graph);
}

void CGraphView::OnSize(UINT nType, int cx, int cy) {
    CFormView::OnSize(nType, cx, cy);
    // A minimised window reports no useful size, and laying out for it would shrink the graph to
    // nothing.
    if (nType != SIZE_MINIMIZED) ApplyLayout(cx, cy);
}

void CGraphView::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    // Without a recorded frame size the system's own minimum stays in force.
    if (!m_bInitialised || m_rectFrameInit.IsRectEmpty()) return;
    lpMMI->ptMinTrackSize.x = m_rectFrameInit.Width();
    lpMMI->ptMinTrackSize.y = m_rectFrameInit.Height();
}

void CGraphView::OnCurveCheckChange() {
    if (GetGraph() == nullptr) return;
    // Whichever entry the click or the space bar changed: every curve
    // whose flag differs from its check follows it.
    bool bChanged = false;
    for (int i = 0; i < m_curves.GetCount(); i++) {
        auto* pCurve = static_cast<CSimpleGraph*>(m_curves.GetItemDataPtr(i));
        const bool bVisible = m_curves.GetCheck(i) != 0;
        // Entries already in agreement are skipped, so the graph is reported as changed only when
        // a flag really differs.
        if (pCurve == nullptr || pCurve->m_bVisible == bVisible) continue;
        pCurve->m_bVisible = bVisible;
        bChanged = true;
        // The flag is kept even without an element; PlotCurve applies it when the curve is next
        // plotted.
        if (pCurve->m_nElement == kNoElement) continue;
        m_graph.SetElementIndex(static_cast<short>(pCurve->m_nElement));
        m_graph.SetElementShow(bVisible);
    }
    if (bChanged) GraphChanged();
}

void CGraphView::OnAddCurve() {
    CGraph* pGraph = GetGraph();
    if (pGraph == nullptr) return;
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "All Files (*.*)|*.*||", this);
    // The dialog structure holds only a pointer to this text, so the string must live until
    // DoModal returns.
    const CString folder = GraphPrefs::SimsFolder();
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    CSimpleGraph* pCurve = pGraph->AddCurve(dlg.GetPathName());
    if (pCurve == nullptr) return;
    // The entry is made before plotting, so that if the file cannot be read, RemoveCurve finds it
    // and takes it out again.
    const int i = m_curves.AddString(pCurve->GetDisplayName());
    m_curves.SetItemDataPtr(i, pCurve);
    m_curves.SetCheck(i, 1);
    GraphChanged();
    PlotCurve(pCurve);
}

void CGraphView::OnDeleteCurve() {
    CSimpleGraph* pCurve = SelectedCurve();
    if (pCurve == nullptr || GetGraph() == nullptr) return;
    RemoveCurve(pCurve);
}

void CGraphView::OnChangeAxes() {
    CSimpleGraph* pCurve = SelectedCurve();
    if (pCurve == nullptr || GetGraph() == nullptr) return;
    // A refused or cancelled edit leaves both the plot and the list entry as they are.
    if (!pCurve->Edit(true)) return;
    const int i = FindCurveEntry(pCurve);
    if (i >= 0) m_curves.ReplaceString(i, pCurve->GetDisplayName());
    GraphChanged();
    // The points come from other columns now, so the old element is deleted and the file read
    // again. The curve may get a different index, and those behind it move down.
    UnplotCurve(pCurve);
    PlotCurve(pCurve);
}

void CGraphView::OnNameChange() {
    CGraph* pGraph = GetGraph();
    if (!m_bInitialised || pGraph == nullptr) return;
    CString name;
    GetDlgItemText(IDC_GRAPH_NAME, name);
    // While the user clears the box to type a new name, the graph keeps its last one.
    if (name.IsEmpty()) return;
    pGraph->m_strName = name;
    CGraphDoc* pDoc = GetDocument();
    CSimulation* pSimulation = pDoc->GetSimulation();
    // Goes through the document's SetTitle, so the mark of an earlier run is kept while it
    // applies.
    pDoc->SetTitle((pSimulation != nullptr ? pSimulation->m_strName : CString()) + " - " + name);
    m_graph.SetCaption(name);
    GraphChanged();
}

void CGraphView::OnPrintGraph() {
    if (m_graph.m_hWnd != nullptr) m_graph.PrintGraph();
}

void CGraphView::OnFilePrintPreview() {
    if (!KivPDoPrintPreview(this)) AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
}

// Draws in two steps, first the control into a bitmap of its own size and then that bitmap onto
// the page. The original size gives the proportions, so an empty client area ends the method
// before cx or cy is used as a divisor.
void CGraphView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    if (m_graph.m_hWnd == nullptr || pDC == nullptr || pInfo == nullptr) return;
    CRect rectGraph;
    m_graph.GetClientRect(rectGraph);
    const int cx = rectGraph.Width(), cy = rectGraph.Height();
    if (cx <= 0 || cy <= 0) return;
    // The control paints itself into a bitmap (it is hidden while the
    // preview shows), which is then stretched onto the page.
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = cx;
    // A positive height means rows stored from the bottom up. The same header describes the bits
    // to StretchDIBits, so the picture stays upright.
    bmi.bmiHeader.biHeight = cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    // A DIB section gives direct access to the pixels through pBits, which the stretching below
    // reads.
    HBITMAP hBitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hBitmap == nullptr) return;
    HDC hMem = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    // GDI may still hold drawing calls in a batch, so the flush that follows must come before
    // pBits is read.
    m_graph.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(hMem), PRF_CLIENT | PRF_ERASEBKGND);
    ::GdiFlush();
    const CRect& rectPage = pInfo->m_rectDraw;
    // Full width is tried first, then full height if that is too tall. On a page of 4800 by 6000,
    // a control of 800 by 400 gives 4800 by 2400; one of 400 by 800 would need a height of 9600
    // and so becomes 3000 by 6000.
    int w = rectPage.Width(), h = ::MulDiv(w, cy, cx);
    if (h > rectPage.Height()) {
        h = rectPage.Height();
        w = ::MulDiv(h, cx, cy);
    }
    // Pixels kept or dropped whole: the curves keep their colours on a
    // page smaller than the control.
    const int nOldMode = ::SetStretchBltMode(pDC->GetSafeHdc(), COLORONCOLOR);
    ::StretchDIBits(pDC->GetSafeHdc(), rectPage.left, rectPage.top, w, h, 0, 0, cx, cy, pBits, &bmi, DIB_RGB_COLORS,
                    SRCCOPY);
    ::SetStretchBltMode(pDC->GetSafeHdc(), nOldMode);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::DeleteObject(hBitmap);
}

BOOL CGraphView::OnPreparePrinting(CPrintInfo* pInfo) {
    // Set before DoPreparePrinting, which works from this page count.
    pInfo->SetMaxPage(1);
    return DoPreparePrinting(pInfo);
}

LRESULT CGraphView::OnGraphDblClk(WPARAM, LPARAM) {
    CGraph* pGraph = GetGraph();
    if (pGraph == nullptr) return 0;
    for (CSimpleGraph* pCurve : CurvesOf(*pGraph)) {
        if (pCurve->m_nElement == kNoElement) continue;
        // The getters below read from the selected element, so each curve must select its own
        // first.
        m_graph.SetElementIndex(static_cast<short>(pCurve->m_nElement));
        pCurve->m_bVisible = m_graph.GetElementShow() != FALSE;
        pCurve->m_nLineType = m_graph.GetElementLinetype();
        pCurve->m_crLine = m_graph.GetElementLineColor();
        pCurve->m_nLineWidth = m_graph.GetElementWidth();
        pCurve->m_crPoint = m_graph.GetElementPointColor();
        pCurve->m_bSolidPoints = m_graph.GetElementSolidPoint() != FALSE;
        pCurve->m_nPointSymbol = m_graph.GetElementPointSymbol();
        const int i = FindCurveEntry(pCurve);
        // Brings the check mark in line with a curve shown or hidden in the control.
        if (i >= 0) m_curves.SetCheck(i, pCurve->m_bVisible ? 1 : 0);
    }
    ReadGraphSettings();
    // The user changed the plot in the control's own dialog.
    GraphChanged();
    return 0;
}
