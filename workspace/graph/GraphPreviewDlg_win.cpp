/*
 * Lets the user pick a curve's columns while seeing the start of its file. EditCurve reads the
 * preview before any window exists, so a bad file ends the edit with a message alone. The column
 * count found then limits what OnOK accepts, and the curve is written to only when that check has
 * passed.
 */
#include "GraphPreviewDlg.h"

#include <cstdlib>
#include <richedit.h>

#include "GraphPrefs.h"
#include "GraphText.h"
#include "ResultFile.h"
#include "SimpleGraph.h"
#include "afxcmn.h"

CGraphPreviewDlg::CGraphPreviewDlg(CSimpleGraph* pCurve, CWnd* pParentWnd)
    : CDialog(IDD, pParentWnd), m_pCurve(pCurve), m_nColumns(0) {
    // The preview is a rich edit control.
    AfxInitRichEdit();
}

bool CGraphPreviewDlg::EditCurve(CSimpleGraph& curve) {
    CGraphPreviewDlg dlg(&curve);
    if (!dlg.ReadPreview()) return false;
    return dlg.DoModal() == IDOK;
}

bool CGraphPreviewDlg::ReadPreview() {
    resultfile::Preview preview;
    CString error;
    const CString path = m_pCurve->m_strFilePath;
    if (!resultfile::ReadLines(
            path, GraphPrefs::LinesGrpPreview(),
            [&](const std::string& line) {
                preview.AddLine(line);
                return preview.WantsMore();
            },
            error)) {
        GraphFileError(path, error);
        return false;
    }
    // Kept before the format check, so the text is available even when the columns are refused.
    m_strPreview = preview.Text().c_str();
    if (!preview.Usable()) {
        AfxMessageBox(GraphString(IDS_GRAPH_BAD_FORMAT), MB_ICONEXCLAMATION);
        return false;
    }
    // Stays 0 until a preview succeeds, and with 0 OnOK would refuse every Y column.
    m_nColumns = preview.Columns();
    return true;
}

BOOL CGraphPreviewDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GraphString(IDS_GRAPH_CHANGE_AXES) + ": " + m_pCurve->m_strFilePath);
    SetDlgItemText(IDC_PREVIEW_XLABEL, GraphString(IDS_GRAPH_AXIS_X));
    SetDlgItemText(IDC_PREVIEW_YLABEL, GraphString(IDS_GRAPH_AXIS_Y));

    // The columns line up in a fixed-pitch font.
    HWND hPreview = ::GetDlgItem(m_hWnd, IDC_PREVIEW_TEXT);
    if (hPreview != nullptr) {
        CHARFORMATA cf = {};
        cf.cbSize = sizeof cf;
        cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR;
        cf.dwEffects = CFE_AUTOCOLOR;
        // The height is in twips, twenty to a point, so this is 10 points.
        cf.yHeight = 10 * 20;
        lstrcpynA(cf.szFaceName, "Courier New", LF_FACESIZE);
        ::SendMessageA(hPreview, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
        ::SetWindowTextA(hPreview, m_strPreview);
        ::SendMessageA(hPreview, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
    }
    CString text;
    text.Format("%i", m_pCurve->m_nXColumn);
    SetDlgItemText(IDC_PREVIEW_XCOLUMN, text);
    text.Format("%i", m_pCurve->m_nYColumn);
    SetDlgItemText(IDC_PREVIEW_YCOLUMN, text);
    return TRUE;
}

void CGraphPreviewDlg::OnOK() {
    CString x, y;
    GetDlgItemText(IDC_PREVIEW_XCOLUMN, x);
    GetDlgItemText(IDC_PREVIEW_YCOLUMN, y);
    y.Trim();
    if (y.IsEmpty()) {
        AfxMessageBox(GraphString(IDS_GRAPH_NO_AXES), MB_ICONASTERISK);
        return;
    }
    const int nY = std::atoi(y);
    // Text that is no number becomes 0 in atoi and is refused here too; with 4 columns, 1 to 4
    // pass.
    if (nY < 1 || nY > m_nColumns) {
        CString text;
        text.Format(GraphString(IDS_GRAPH_BAD_COLUMN), m_nColumns);
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        return;
    }
    // Both columns are stored together after the checks, so a refused entry leaves the curve as it
    // was.
    m_pCurve->m_nXColumn = std::atoi(x);  // empty is 0: the points are numbered
    m_pCurve->m_nYColumn = nY;
    EndDialog(IDOK);
}
