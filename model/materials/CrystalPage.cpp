/*
 * Turns the cell sites of a layer into the atom list and web pages that a molecule viewer
 * displays. SetLayer drives the work: AddAtoms collects copies of each site in m_Atoms as
 * fractions of the cell edges, ToCartesian converts that whole list in place, and WriteXyz writes
 * it out. The constructor supplies the two HTML pages around it. The Build methods only compose
 * text, and the Write methods pass it to ZorWritePageFile.
 */
#include "CrystalPage.h"

#include <cmath>
#include <cstdlib>

#include "Cell.h"
#include "ModelServices.h"
#include "TextFile.h"

namespace {

constexpr double kDegree = 0.017453292519943295;
constexpr double kTiny = 1e-6;

// Rounding leaves values such as 1e-17 where 0 is meant; they would be printed with an exponent or
// as a negative zero.
double Flush(double v) { return std::fabs(v) < kTiny ? 0.0 : v; }

struct Offset {
    double dx, dy, dz;
};

// The extra atoms each centring type adds to a cell, in fractions of a, b, c.
const Offset kBody[] = {{0.5, 0.5, 0.5}};
// Centres the face spanned by a and b; kFaceA and kFaceB do the same for the b-c and a-c faces,
// and kFaces holds all three.
const Offset kFaceC[] = {{0.5, 0.5, 0}};
const Offset kFaceA[] = {{0, 0.5, 0.5}};
const Offset kFaceB[] = {{0.5, 0, 0.5}};
const Offset kFaces[] = {{0.5, 0.5, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}};

// Returns how many entries offsets points to. Type 0 and unknown types give null with a count of
// 0, so the caller's loop never touches the pointer.
int ExtraAtoms(int nType, const Offset*& offsets) {
    switch (nType) {
    case 1: offsets = kBody; return 1;
    case 2: offsets = kFaceC; return 1;
    case 3: offsets = kFaceA; return 1;
    case 4: offsets = kFaceB; return 1;
    case 5: offsets = kFaces; return 3;
    default: offsets = nullptr; return 0;
    }
}

// The viewer's commands, run when the page opens.
const char* const kViewerScript[] = {
    "set ambient 60;", "set specular on;", "set specpower 8;", "reset;", "slab off;", "zoom 120;",
    "set bonds on;", "set axes on;", "set boundingbox on;", "set unitcell on;", "set bondmode and;",
    "dots off;\n", "# Avoid Colour Problems!;", "select all;", "colour bonds none;", "colour backbone none;",
    "colour hbonds none;", "colour ssbonds none;", "colour ribbons none;", "colour white;\n", "# Atoms;",
    "select all;", "colour atoms cpk;", "select all;", "spacefill 100;", "set shadow off;\n", "# Bonds;",
    "select all;", "wireframe 40;\n", "# Ribbons;", "ribbons off;\n", "# Backbone;", "backbone off;\n",
    "# Labels;", "labels off;\n", "# Monitors;", "monitors off;", "ssbonds off;", "hbonds off;\"",
};

bool PageFileExists(LPCTSTR lpszPath) {
    CFileStatus status;
    return CFile::GetStatus(lpszPath, status) != FALSE;
}

}  // namespace

// The result tells only whether the text was written; a failure to mark the file is ignored.
bool ZorWritePageFile(LPCTSTR lpszPath, const CString& text) {
    if (!ZorWriteTextFile(lpszPath, text)) return false;
    ZorMarkTemporaryFile(lpszPath);
    return true;
}

CCrystalPage::CCrystalPage(long nWidth, long nHeight)
    : m_Atoms(0), m_nRepA(1), m_nRepB(1), m_nRepC(1), m_nWidth(nWidth), m_nHeight(nHeight) {
    // The size of a page already written stands until the pages are deleted.
    if (!PageFileExists(GetHtmlPath())) WriteHtml();
    if (!PageFileExists(GetIndexPath())) WriteIndex();
}

CCrystalPage::~CCrystalPage() = default;

CString CCrystalPage::GetXyzPath() { return ZorDataPath("cristal.xyz"); }
CString CCrystalPage::GetHtmlPath() { return ZorDataPath("cristal.html"); }
CString CCrystalPage::GetIndexPath() { return ZorDataPath("index.html"); }

void CCrystalPage::DeleteFiles() {
    for (const CString& path : {GetXyzPath(), GetHtmlPath(), GetIndexPath()}) {
        try {
            CFile::Remove(path);
        } catch (CException* e) {
            // Remove throws for a file that does not exist; catching it inside the loop lets the
            // remaining files still be deleted.
            e->Delete();
        }
    }
}

void CCrystalPage::SetLayer(const CLayer& layer) {
    for (POSITION pos = layer.m_Cells.GetHeadPosition(); pos != nullptr;) {
        const CCell* c = static_cast<const CCell*>(layer.m_Cells.GetNext(pos));
        AddAtoms(c->m_dX, c->m_dY, c->m_dZ, c->m_nType, c->m_dRatio, c->m_strFirst, c->m_strSecond);
    }
    // Runs once, after all sites are added, because it converts every atom in m_Atoms. A second
    // SetLayer on the same page would convert the first layer's atoms again.
    ToCartesian(layer.m_dA, layer.m_dB, layer.m_dC, layer.m_dAlpha, layer.m_dBeta, layer.m_dGamma);
    WriteXyz();
}

void CCrystalPage::AddAtoms(double x, double y, double z, int nType, double dRatio, LPCTSTR lpszFirst,
                            LPCTSTR lpszSecond) {
    m_nRepA = m_nRepB = m_nRepC = 1;
    // Into [-1/2, 1/2), with the c axis reversed.
    double rx = x - std::trunc(2 * x);
    // For positions from 0 up to but not including 1: 0.75 gives 0.75 - trunc(1.5) = -0.25, 0.5
    // gives -0.5, and 0.25 stays.
    double ry = y - std::trunc(2 * y);
    double rz = -(z - std::trunc(2 * z));
    const Offset* extra = nullptr;
    int nExtra = ExtraAtoms(nType, extra);
    auto add = [&](double ax, double ay, double az) {
        // The copies get type 0, as their centring is already expanded into separate atoms.
        m_Atoms.m_Cells.AddTail(new CCell(ax, ay, az, dRatio, lpszFirst, lpszSecond, 0));
    };
    // With all repeats at 1 each index takes the values -1 and 0, which makes 8 cells. A site of
    // type 5 thus yields 8 * (1 + 3) = 32 atoms. Shifts along c are subtracted because that axis
    // is reversed.
    for (int k = -1; k < m_nRepC; ++k)
        for (int j = -m_nRepB; j < m_nRepB; ++j)
            for (int i = -m_nRepA; i < m_nRepA; ++i) {
                add(rx + i, ry + j, rz - k);
                for (int e = 0; e < nExtra; ++e) add(rx + i + extra[e].dx, ry + j + extra[e].dy, rz - k - extra[e].dz);
            }
}

// Lays a along x and b in the x-y plane; c takes what the angles leave. With gamma 120 and b = 3,
// b becomes (-1.5, 2.598, 0).
void CCrystalPage::ToCartesian(double a, double b, double c, double alpha, double beta, double gamma) {
    double ca = std::cos(alpha * kDegree), cb = std::cos(beta * kDegree);
    double cg = std::cos(gamma * kDegree), sg = std::sin(gamma * kDegree);
    // The y part of a unit vector along c, whose x part is cb; h below is the square of its z
    // part. With three right angles w is 0 and h is 1, so cz equals c. Gamma must not be 0, since
    // its sine is the divisor.
    double w = (ca - cg * cb) / sg;
    double h = 1.0 - cb * cb - w * w;
    // Angles that admit no third lattice vector flatten the cell rather
    // than write numbers the viewer cannot read.
    double cz = h > 0.0 ? c * std::sqrt(h) : 0.0;
    double ax = Flush(a), bx = Flush(b * cg), by = Flush(b * sg);
    double cx = Flush(c * cb), cy = Flush(c * w);
    cz = Flush(cz);
    for (POSITION pos = m_Atoms.m_Cells.GetHeadPosition(); pos != nullptr;) {
        CCell* atom = static_cast<CCell*>(m_Atoms.m_Cells.GetNext(pos));
        double x = atom->m_dX, y = atom->m_dY, z = atom->m_dZ;
        atom->m_dX = ax * x + bx * y + cx * z;
        atom->m_dY = by * y + cy * z;
        atom->m_dZ = cz * z;
    }
}

CString CCrystalPage::BuildXyz() const {
    CString text;
    // The XYZ format starts with the atom count and a comment line, left blank here.
    text.Format("%i\n\n", static_cast<int>(m_Atoms.m_Cells.GetCount()));
    for (POSITION pos = m_Atoms.m_Cells.GetHeadPosition(); pos != nullptr;) {
        const CCell* atom = static_cast<const CCell*>(m_Atoms.m_Cells.GetNext(pos));
        CString line;
        // Only the first species is written; the second and the ratio do not reach the viewer. The
        // "#" keeps the decimal point and trailing zeros, so 1.5 is printed as "1.50000", padded
        // to ten characters.
        line.Format("%s %#10.6g %#10.6g %#10.6g\n", static_cast<LPCTSTR>(atom->m_strFirst), Flush(atom->m_dX),
                    Flush(atom->m_dY), Flush(atom->m_dZ));
        // A decimal comma would break the file for the viewer.
        line.Replace(',', '.');
        text += line;
    }
    return text;
}

CString CCrystalPage::BuildHtml() const {
    CString text = "<HTML><HEAD><TITLE>Cristal</TITLE></HEAD>\n"
                   "<body topmargin=\"0\" leftmargin=\"0\">\n"
                   "<CENTER>\n";
    text.AppendFormat("<EMBED\nALIGN=bottom SRC=cristal.xyz WIDTH=%li HEIGHT=%li\n", m_nWidth, m_nHeight);
    // The quote opened here is closed by the last piece of kViewerScript, so that piece has to
    // stay last when commands are added.
    text += "SCRIPT=\"";
    for (const char* piece : kViewerScript) text += piece;
    text += "DISPLAY3D=\"all&stick\""
            "STARTSPIN=\"false\""
            "SPINY=\"5\""
            "BGCOLOR=\"#0000A0\""
            ">\n</CENTER></p>\n</BODY></HTML>";
    return text;
}

CString CCrystalPage::BuildIndex() {
    return "<HTML><HEAD><TITLE>Cristal</TITLE></HEAD>\n"
           "<FRAMESET border=0 frameSpacing=0 rows=209 frameBorder=0>\n"
           "<FRAME src=\"cristal.html\" noResize scrolling=no target=_self>\n"
           "</FRAMESET></HTML>";
}

bool CCrystalPage::WriteXyz() { return ZorWritePageFile(GetXyzPath(), BuildXyz()); }
bool CCrystalPage::WriteHtml() { return ZorWritePageFile(GetHtmlPath(), BuildHtml()); }
bool CCrystalPage::WriteIndex() { return ZorWritePageFile(GetIndexPath(), BuildIndex()); }
