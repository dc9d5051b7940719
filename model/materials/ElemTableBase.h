// The table of all chemical elements with their isotopes, and the layout of
// the periodic-table picture in which the user clicks one. The periodic
// table dialog derives from CElemTableBase and adds only its window.
#pragma once

#include "afx.h"
#include "afxcoll.h"

class CElem;

// Pointers to elements, indexed by Z; it never deletes what it points to.
class CElemArray : public CPtrArray {
public:
    ~CElemArray() override;
};

class CElemTableBase {
public:
    // Builds the whole table, isotopes from "isotopes.dat" included.
    CElemTableBase();
    virtual ~CElemTableBase();
    CElemTableBase(const CElemTableBase&) = delete;
    CElemTableBase& operator=(const CElemTableBase&) = delete;

    // The first element, in ascending Z, whose symbol is exactly this
    // (letter case counts); null when none. The element stays the table's.
    CElem* FindElement(LPCTSTR lpszSymbol) const;
    // The element of atomic number nZ; null for an empty slot or a Z
    // outside the table.
    CElem* GetElement(int nZ) const;

    void DeleteElements();
    // The built-in elements, each with its "Standard" isotope, then the
    // isotopes of "isotopes.dat".
    void BuildElementTable();
    // Appends the isotopes listed in the file to their elements; false when
    // the file could not be read (reported with message 415).
    bool LoadIsotopes();
    bool LoadIsotopes(LPCTSTR lpszPath);

    static CString GetIsotopesPath();

    static constexpr int kSlots = 119;

    CElemArray m_Elements;
};

// One click area of the periodic-table picture: the element's Z and its
// rectangle in client pixels (right and bottom excluded).
struct ZorElemHotSpot {
    int nZ;
    int left, top, right, bottom;
};

// The picture's client size.
constexpr int kElemTableClientWidth = 771;
constexpr int kElemTableClientHeight = 521;

// The click areas in the order the dialog adds them (ascending Z, without
// the missing 113, 115 and 117).
const ZorElemHotSpot* ZorElemTableHotSpots(int& nCount);
// The Z of the click area under the point, or 0.
int ZorElemTableHitTest(int x, int y);
