// The page that shows a layer's unit cell in 3D in the layers page's
// browser: "cristal.xyz" with the atoms of 2 x 2 x 2 cells, "cristal.html"
// that embeds the molecule viewer on it, and "index.html" around that, all
// in the data folder.
#pragma once

#include "afx.h"

#include "Layer.h"

class CCrystalPage {
public:
    // Writes "cristal.html" and "index.html" for a browser area of this
    // size (pixels), each only when it does not exist yet.
    CCrystalPage(long nWidth, long nHeight);
    ~CCrystalPage();
    CCrystalPage(const CCrystalPage&) = delete;
    CCrystalPage& operator=(const CCrystalPage&) = delete;

    // Expands the layer's cell sites into atoms, converts them to ångström
    // and writes "cristal.xyz". Atoms accumulate: a page serves one layer.
    void SetLayer(const CLayer& layer);

    void AddAtoms(double x, double y, double z, int nType, double dRatio, LPCTSTR lpszFirst, LPCTSTR lpszSecond);
    void ToCartesian(double a, double b, double c, double alpha, double beta, double gamma);
    bool WriteXyz();
    bool WriteHtml();
    bool WriteIndex();

    // The files' texts, with "\n" line ends.
    CString BuildXyz() const;
    CString BuildHtml() const;
    static CString BuildIndex();

    static CString GetXyzPath();
    static CString GetHtmlPath();
    static CString GetIndexPath();
    // Removes the three files (when the main window closes).
    static void DeleteFiles();

    CLayer m_Atoms;
    int m_nRepA, m_nRepB, m_nRepC;
    long m_nWidth, m_nHeight;
};

// Writes a generated page file (text, "\r\n" line ends) and marks it as a
// temporary file kept for backup (the archive attribute).
bool ZorWritePageFile(LPCTSTR lpszPath, const CString& text);
// Gives the file the temporary and archive attributes; nothing (and true)
// where files have no such attributes.
bool ZorMarkTemporaryFile(LPCTSTR lpszPath);
