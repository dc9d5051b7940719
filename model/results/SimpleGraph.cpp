/*
 * Holds a curve's source file, columns and drawing style, and builds the label that names it.
 * Editing goes through one hook shared by all curves, so the model needs no dialog code. Until
 * SetEditHook installs it, Edit answers false.
 */
#include "SimpleGraph.h"

#include <cstdlib>
#include <ctime>

IMPLEMENT_SERIAL(CSimpleGraph, CObject, 1)

CSimpleGraph::CSimpleGraph()
    : m_nElement(0xFFFF), m_nLineType(0), m_nLineWidth(1), m_crPoint(0xFF0000), m_bSolidPoints(true),
      m_nPointSymbol(2), m_bVisible(true), m_nXColumn(1), m_nYColumn(2) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    DWORD r = static_cast<DWORD>(std::rand() & 0xFF);
    DWORD g = static_cast<DWORD>(std::rand() & 0xFF);
    DWORD b = static_cast<DWORD>(std::rand() & 0xFF);
    // Red sits in the low byte: r 0x10, g 0x20, b 0x30 give 0x302010.
    m_crLine = r | (g << 8) | (b << 16);
}

CSimpleGraph::~CSimpleGraph() = default;

namespace {
CSimpleGraph::EditHook g_editHook = nullptr;
}

// Answers the previous hook, so a caller can put it back.
CSimpleGraph::EditHook CSimpleGraph::SetEditHook(EditHook pfn) {
    EditHook old = g_editHook;
    g_editHook = pfn;
    return old;
}

bool CSimpleGraph::Edit(bool bMustChange) {
    if (g_editHook == nullptr) return false;
    // Remembered first because the hook changes the curve in place; confirming 1 and 2 unchanged
    // with bMustChange gives false.
    int nX = m_nXColumn, nY = m_nYColumn;
    if (!g_editHook(*this)) return false;
    return !bMustChange || nX != m_nXColumn || nY != m_nYColumn;
}

CString CSimpleGraph::GetDisplayName() const {
    CString path = m_strFilePath;
    // One kind of separator lets the searches below handle both: "C:/Sims/run1/a.out" with columns
    // 1 and 2 becomes "run1\a.out [1:2]".
    path.Replace('/', '\\');
    int slash = path.ReverseFind('\\');
    CString folderPart = slash >= 0 ? path.Left(slash) : CString();
    CString file = slash >= 0 ? path.Mid(slash + 1) : path;
    int prev = folderPart.ReverseFind('\\');
    CString folder = prev >= 0 ? folderPart.Mid(prev + 1) : folderPart;
    int dot = file.ReverseFind('.');
    CString name = dot >= 0 ? file.Left(dot) : file;
    CString ext = dot >= 0 ? file.Mid(dot) : CString();
    CString text;
    text.Format("\\%s%s [%i:%i]", static_cast<LPCTSTR>(name), static_cast<LPCTSTR>(ext), m_nXColumn, m_nYColumn);
    return folder + text;
}

void CSimpleGraph::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Loading reads the fields in this same order, so both lists must change together.
        ar << m_strFilePath << m_nXColumn << m_nYColumn << m_bVisible << m_nLineType << m_crLine << m_nLineWidth
           << m_crPoint << m_bSolidPoints << m_nPointSymbol;
    } else {
        ar >> m_strFilePath >> m_nXColumn >> m_nYColumn >> m_bVisible >> m_nLineType >> m_crLine >> m_nLineWidth >>
            m_crPoint >> m_bSolidPoints >> m_nPointSymbol;
    }
}
