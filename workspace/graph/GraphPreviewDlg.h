// The curve columns dialog: the first lines of a curve's result file and
// the two columns to plot. The curve's edit (CSimpleGraph::Edit) reads the
// preview first and runs the dialog only when the file can be read and has
// the right format; OK stores the columns in the curve.
#pragma once

#include "afxdlgs.h"
#include "graph_ids.h"

class CSimpleGraph;

class CGraphPreviewDlg : public CDialog {
public:
    enum { IDD = IDD_GRAPH_PREVIEW };

    explicit CGraphPreviewDlg(CSimpleGraph* pCurve, CWnd* pParentWnd = nullptr);

    // Reads at most the preferred number of preview lines. False, after
    // telling the user (message 415 or 416), when the file cannot be read
    // or holds no usable columns.
    bool ReadPreview();
    int GetColumns() const { return m_nColumns; }
    const CString& GetPreviewText() const { return m_strPreview; }

    // What the model calls to edit a curve: preview, then the dialog.
    static bool EditCurve(CSimpleGraph& curve);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

    CSimpleGraph* m_pCurve;
    CString m_strPreview;
    int m_nColumns;
};
