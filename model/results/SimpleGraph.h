// One curve of a graph: one column of a result text file against another.
// The model keeps the graph control's values as the control reports them.
#pragma once

#include "afx.h"

class CSimpleGraph : public CObject {
    DECLARE_SERIAL(CSimpleGraph)
public:
    CSimpleGraph();
    ~CSimpleGraph() override;
    void Serialize(CArchive& ar) override;

    void SetFilePath(LPCTSTR lpszPath) { m_strFilePath = lpszPath; }
    // The last folder of the file's path, "\\", the file name with extension
    // and the two column numbers in brackets.
    CString GetDisplayName() const;

    // Runs the curve columns dialog on this curve: true when the user
    // confirmed it and, with bMustChange, changed a column number. Without
    // a dialog (the window layer installs it) nothing can be confirmed.
    bool Edit(bool bMustChange);
    typedef bool (*EditHook)(CSimpleGraph& curve);
    static EditHook SetEditHook(EditHook pfn);

    WORD m_nElement;  // index in the graph control while plotted; not stored
    int m_nLineType;
    COLORREF m_crLine;
    int m_nLineWidth;
    COLORREF m_crPoint;
    bool m_bSolidPoints;
    int m_nPointSymbol;
    bool m_bVisible;
    CString m_strFilePath;
    int m_nXColumn;  // 1-based; 0 plots against the sequence
    int m_nYColumn;
};
