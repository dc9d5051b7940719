/*
 * Builds the table of chemical elements with their isotopes, and the map of clickable cells in a
 * picture of the periodic table. Both come from kElements: BuildElementTable stores each element
 * at the index of its atomic number and then adds isotopes from a data file, while HotSpots
 * computes a rectangle for each entry through PlaceOf. The map is independent of any table object
 * and is built once, on first use.
 */
#include "ElemTableBase.h"

#include "Elem.h"
#include "Isotop.h"
#include "ModelServices.h"
#include "TextFile.h"

namespace {

struct BuiltInElement {
    int z;
    const char* symbol;
    float mass;
};

// Standard atomic masses in atomic mass units.
const BuiltInElement kElements[] = {
    {1, "H", 1.00794f}, {2, "He", 4.002602f}, {3, "Li", 6.941f}, {4, "Be", 9.012182f},
    {5, "B", 10.811f}, {6, "C", 12.0107f}, {7, "N", 14.00674f}, {8, "O", 15.9994f},
    {9, "F", 18.998404f}, {10, "Ne", 20.1797f}, {11, "Na", 22.98977f}, {12, "Mg", 24.305f},
    {13, "Al", 26.981539f}, {14, "Si", 28.0855f}, {15, "P", 30.97376f}, {16, "S", 32.066f},
    {17, "Cl", 35.4527f}, {18, "Ar", 39.948f}, {19, "K", 39.0983f}, {20, "Ca", 40.078f},
    {21, "Sc", 44.95591f}, {22, "Ti", 47.867f}, {23, "V", 50.9415f}, {24, "Cr", 51.9961f},
    {25, "Mn", 54.93805f}, {26, "Fe", 55.845f}, {27, "Co", 58.9332f}, {28, "Ni", 58.6934f},
    {29, "Cu", 63.546f}, {30, "Zn", 65.39f}, {31, "Ga", 69.723f}, {32, "Ge", 72.61f},
    {33, "As", 74.9216f}, {34, "Se", 78.96f}, {35, "Br", 79.904f}, {36, "Kr", 83.8f},
    {37, "Rb", 85.4678f}, {38, "Sr", 87.62f}, {39, "Y", 88.90585f}, {40, "Zr", 91.224f},
    {41, "Nb", 92.90638f}, {42, "Mo", 95.94f}, {43, "Tc", 98.0f}, {44, "Ru", 101.07f},
    {45, "Rh", 102.9055f}, {46, "Pd", 106.42f}, {47, "Ag", 107.8682f}, {48, "Cd", 112.411f},
    {49, "In", 114.818f}, {50, "Sn", 118.71f}, {51, "Sb", 121.76f}, {52, "Te", 127.6f},
    {53, "I", 126.90447f}, {54, "Xe", 131.29f}, {55, "Cs", 132.90546f}, {56, "Ba", 137.327f},
    {57, "La", 138.9055f}, {58, "Ce", 140.116f}, {59, "Pr", 140.90765f}, {60, "Nd", 144.24f},
    {61, "Pm", 145.0f}, {62, "Sm", 150.36f}, {63, "Eu", 151.964f}, {64, "Gd", 157.25f},
    {65, "Tb", 158.92534f}, {66, "Dy", 162.5f}, {67, "Ho", 164.93031f}, {68, "Er", 167.26f},
    {69, "Tm", 168.9342f}, {70, "Yb", 173.04f}, {71, "Lu", 174.967f}, {72, "Hf", 178.49f},
    {73, "Ta", 180.9479f}, {74, "W", 183.84f}, {75, "Re", 186.207f}, {76, "Os", 190.23f},
    {77, "Ir", 192.217f}, {78, "Pt", 195.078f}, {79, "Au", 196.96655f}, {80, "Hg", 200.59f},
    {81, "Tl", 204.3833f}, {82, "Pb", 207.2f}, {83, "Bi", 208.98038f}, {84, "Po", 209.0f},
    {85, "At", 210.0f}, {86, "Rn", 222.0f}, {87, "Fr", 223.0f}, {88, "Ra", 226.0f},
    {89, "Ac", 227.0f}, {90, "Th", 232.0381f}, {91, "Pa", 231.03587f}, {92, "U", 238.0289f},
    {93, "Np", 237.0f}, {94, "Pu", 244.0f}, {95, "Am", 243.0f}, {96, "Cm", 247.0f},
    {97, "Bk", 247.0f}, {98, "Cf", 251.0f}, {99, "Es", 252.0f}, {100, "Fm", 257.0f},
    {101, "Md", 258.0f}, {102, "No", 259.0f}, {103, "Lr", 262.0f}, {104, "Rf", 261.0f},
    {105, "Db", 262.0f}, {106, "Sg", 266.0f}, {107, "Bh", 264.0f}, {108, "Hs", 269.0f},
    {109, "Mt", 268.0f}, {110, "Uun", 271.0f}, {111, "Uuu", 272.0f}, {112, "Uub", 277.0f},
    {114, "Uuq", 289.0f}, {116, "Uuh", 289.0f}, {118, "Uuo", 293.0f},
};

// The numbers below 118 that kElements leaves out; adding one of them there means removing it
// here.
bool IsMissingZ(int z) { return z == 113 || z == 115 || z == 117; }

// Isotope names: space to '}', and the two Spanish letters.
bool IsNameChar(unsigned char c) { return (c >= 0x20 && c <= 0x7D) || c == 0xF1 || c == 0xD1; }

constexpr int kNameMax = 40;

// Left edge of each of the 18 groups and top edge of each row (periods 1
// to 7, then the lanthanide and actinide rows) in the picture.
const int kColumnLeft[18] = {29, 70, 112, 153, 194, 235, 276, 317, 358, 399, 440, 481, 523, 564, 605, 646, 687, 728};
const int kRowTop[9] = {49, 97, 145, 193, 241, 288, 336, 397, 445};
constexpr int kCellWidth = 39;
constexpr int kCellHeight = 46;

// Column (1-18) and row (1-9) of element z in the picture.
void PlaceOf(int z, int& column, int& row) {
    // The noble gas helium belongs in the last column, hence the jump from 1 to 18.
    if (z <= 2) {
        row = 1;
        column = z == 1 ? 1 : 18;
    } else if (z <= 18) {
        row = z <= 10 ? 2 : 3;
        int first = row == 2 ? 3 : 11;  // the period's alkali metal
        int k = z - first;
        // The first two elements go to columns 1 and 2, the rest skip ten columns: aluminium has k
        // = 13 - 11 = 2 and lands in column 13.
        column = k < 2 ? k + 1 : k + 11;
    } else if (z <= 54) {
        row = z <= 36 ? 4 : 5;
        // These periods fill all 18 columns without a gap: iron gives 26 - 19 + 1 = 8.
        column = z - (row == 4 ? 19 : 37) + 1;
    } else if (z >= 58 && z <= 71) {
        row = 8;
        // Cerium starts in column 5 and lutetium ends in 18. This range and the actinides must be
        // tested before z <= 89 and the final branch, whose formulas do not fit them.
        column = z - 58 + 5;
    } else if (z >= 90 && z <= 103) {
        row = 9;
        column = z - 90 + 5;
    } else if (z <= 89) {
        bool six = z <= 86;
        row = six ? 6 : 7;
        int first = six ? 55 : 87;
        // The first three elements take columns 1 to 3. After the lanthanides the count resumes at
        // hafnium, 72, in column 4, so gold gives 79 - 72 + 4 = 11.
        column = z - first < 3 ? z - first + 1 : z - 72 + 4;
    } else {
        row = 7;
        column = z - 104 + 4;  // Rf to Uub in 4 to 12, Uuq 14, Uuh 16, Uuo 18
    }
}

struct HotSpots {
    // One place for each entry of kElements: 118 numbers less the 3 missing ones. The constructor
    // does not check the bound, so the size must grow with the table.
    ZorElemHotSpot spots[115];
    int count = 0;
    HotSpots() {
        for (const BuiltInElement& e : kElements) {
            int column = 0, row = 0;
            PlaceOf(e.z, column, row);
            ZorElemHotSpot& s = spots[count++];
            s.nZ = e.z;
            // Columns and rows count from 1, the arrays from 0. Iron, in column 8 and row 4, gets
            // left 317, top 193, right 356 and bottom 239.
            s.left = kColumnLeft[column - 1];
            s.top = kRowTop[row - 1];
            s.right = s.left + kCellWidth;
            s.bottom = s.top + kCellHeight;
        }
    }
};

const HotSpots& TheHotSpots() {
    // Constructed on the first call and kept until the program ends, so pointers into it stay
    // valid.
    static const HotSpots spots;
    return spots;
}

}  // namespace

CElemArray::~CElemArray() = default;

CElemTableBase::CElemTableBase() { BuildElementTable(); }

CElemTableBase::~CElemTableBase() { DeleteElements(); }

// The atomic number is the index. Callers must expect null, both outside the array and for a
// number without an element.
CElem* CElemTableBase::GetElement(int nZ) const {
    if (nZ < 0 || nZ >= m_Elements.GetSize()) return nullptr;
    return static_cast<CElem*>(m_Elements.GetAt(nZ));
}

CElem* CElemTableBase::FindElement(LPCTSTR lpszSymbol) const {
    if (lpszSymbol == nullptr) return nullptr;
    for (INT_PTR z = 0; z < m_Elements.GetSize(); ++z) {
        CElem* e = static_cast<CElem*>(m_Elements.GetAt(z));
        // The comparison respects letter case, so "CO" does not find "Co". Slots without an
        // element are skipped.
        if (e != nullptr && e->m_strSymbol == lpszSymbol) return e;
    }
    return nullptr;
}

void CElemTableBase::DeleteElements() {
    for (INT_PTR z = 0; z < m_Elements.GetSize(); ++z) delete static_cast<CElem*>(m_Elements.GetAt(z));
    // Emptying the array keeps the deleted pointers from being used or deleted again.
    m_Elements.SetSize(0);
}

void CElemTableBase::BuildElementTable() {
    for (const BuiltInElement& b : kElements) {
        CElem* e = new CElem(b.z, b.symbol);
        // The standard isotope is added before the file is read, so it comes first in each
        // element's list.
        e->m_Isotopes.Add(new CIsotop(kZorStandardIsotope, b.mass));
        m_Elements.SetAtGrow(b.z, e);
    }
    // The result is ignored: without a readable file the table still has its standard isotopes.
    LoadIsotopes();
}

CString CElemTableBase::GetIsotopesPath() { return ZorDataPath("isotopes.dat"); }

bool CElemTableBase::LoadIsotopes() { return LoadIsotopes(GetIsotopesPath()); }

// Each line holds an atomic number, a mass and a name. Lines that do not fit are skipped without
// affecting the result, which only reports whether the file was read. Isotopes are appended with
// no check for duplicates, so loading the same file twice enters them twice.
bool CElemTableBase::LoadIsotopes(LPCTSTR lpszPath) {
    ZorReadResult r = ZorReadTextLines(lpszPath, true, [this](const CString& line) {
        CLineScanner scan(line);
        int z = 0;
        float mass = 0.0f;
        CString name;
        if (!scan.Int(z) || !scan.Float(mass)) return;
        scan.SkipSpace();
        if (!scan.Set(name, kNameMax, IsNameChar)) return;
        // The array ends at 118, and number 0 has no element, so only 1 to 118 without the gaps
        // pass.
        if (z < 1 || z >= m_Elements.GetSize() || IsMissingZ(z)) return;
        CElem* e = GetElement(z);
        // Quotes and spaces count as name characters and are stripped only here; a name made of
        // nothing else becomes empty and is rejected below.
        name.Trim(" \"");
        if (e == nullptr || name.IsEmpty()) return;
        e->m_Isotopes.Add(new CIsotop(name, mass));
    });
    return r == ZorReadResult::ok;
}

const ZorElemHotSpot* ZorElemTableHotSpots(int& nCount) {
    nCount = TheHotSpots().count;
    return TheHotSpots().spots;
}

int ZorElemTableHitTest(int x, int y) {
    for (int i = 0; i < TheHotSpots().count; ++i) {
        const ZorElemHotSpot& s = TheHotSpots().spots[i];
        // Left and top edges belong to the cell, right and bottom do not: x = 317 can hit iron, x
        // = 356 falls into the gap before the next column at 358.
        if (x >= s.left && x < s.right && y >= s.top && y < s.bottom) return s.nZ;
    }
    // No element has the number 0, so it stands for a point outside all cells.
    return 0;
}
