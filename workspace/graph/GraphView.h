// The view of a graph document: the graph control with the graph's curves
// plotted from their result files, and beside it the list of curves (a
// check mark shows a curve), the buttons that add, delete and re-column a
// curve, and the graph's name. A document without a graph shows an empty
// form whose commands do nothing.
#pragma once

#include "CustomGraphCtrl.h"
#include "GraphFormLayout.h"
#include "HScrollCheckListBox.h"
#include "afxformview.h"
#include "graph_ids.h"

class CGraph;
class CGraphDoc;
class CSimpleGraph;

class CGraphView : public CFormView {
    DECLARE_DYNCREATE(CGraphView)
protected:
    CGraphView();

public:
    enum { IDD = IDD_GRAPH_FORM };

    CGraphDoc* GetDocument() const;
    CGraph* GetGraph() const;

    void OnInitialUpdate() override;
    // Without a hint every curve is plotted; with a file path (the
    // document's file-changed notice) that file's curves are plotted again;
    // the document's refresh hints set scrolling or fitting.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

    // Plots one curve as a new element of the control. A file that cannot
    // be read is reported and its curve leaves the view and the graph
    // (false then).
    bool PlotCurve(CSimpleGraph* pCurve);
    // Deletes a curve's element from the control (the elements after it
    // move down by one) and leaves the curve unplotted.
    void UnplotCurve(CSimpleGraph* pCurve);
    void SendGraphSettings();
    void ReadGraphSettings();
    // Scroll bars sized to the form, or the form fitted to the window.
    void SetScrolling(bool bScroll);

    CCustomGraphCtrl& GetGraphCtrl() { return m_graph; }
    CHScrollCheckListBox& GetCurveList() { return m_curves; }
    bool IsScrolling() const { return m_bScroll; }
    // The frame's size at first display: its smallest size.
    CSize GetMinFrameSize() const { return m_rectFrameInit.Size(); }

protected:
    // Tells the main window that the graph changed: the simulation's panes
    // and file follow it.
    void GraphChanged();
    // The preview of one page, with the workspace's preview bar (the print
    // itself is the control's own).
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    // The preview's page: the control's picture placed as the control
    // prints it, as wide as the page and in its own proportions.
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    afx_msg void OnFilePrintPreview();
    void RemoveCurve(CSimpleGraph* pCurve);
    int FindCurveEntry(const CSimpleGraph* pCurve) const;
    CSimpleGraph* SelectedCurve() const;
    void ApplyLayout(int cx, int cy);

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnCurveCheckChange();
    afx_msg void OnAddCurve();
    afx_msg void OnDeleteCurve();
    afx_msg void OnChangeAxes();
    afx_msg void OnNameChange();
    afx_msg void OnPrintGraph();
    afx_msg LRESULT OnGraphDblClk(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CCustomGraphCtrl m_graph;
    CHScrollCheckListBox m_curves;
    bool m_bInitialised;
    bool m_bScroll;
    CRect m_rectFrameInit;   // the frame's window at first display
    CRect m_rectClientInit;  // the view's client area at first display
    graphform::Places m_formPlaces;  // the controls as the form made them
};
