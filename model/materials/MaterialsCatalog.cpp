/*
 * Keeps an owned list of materials and a menu that runs parallel to it, so that position, menu
 * item and command id can be converted into one another. Loading puts the built-in materials at
 * the front and then parses the user's text file, passing each finished material through
 * AddMaterial, which checks the limit and duplicates. Saving writes what lies behind the built-in
 * block in the layout the loader recognises. Changes to the list go through Append and
 * RemoveMaterial, which update list and menu together. Dialogs are reached through replaceable
 * hooks, so this code needs no window classes.
 */
#include "MaterialsCatalog.h"

#include <utility>

#include "Cell.h"
#include "Layer.h"
#include "ModelServices.h"
#include "TextFile.h"

namespace {

// Both hooks are shared by all catalogues in the process, not kept per object.
CMaterialsCatalog::NameDialogHook g_nameDialog = nullptr;
CMaterialsCatalog::ListDialogHook g_listDialog = nullptr;

struct BuiltInSite {
    const char* first;
    double x, y, z;
    double ratio = 1.0;
    const char* second = "";  // "Undefined"
};

struct BuiltInMaterial {
    UINT nameId;  // 0: the fixed name below
    const char* name;
    double a, b, c, alpha, beta, gamma;
    int type;
    std::vector<BuiltInSite> sites;
};

// Built on the first call and kept for the life of the program. The number of entries must equal
// kBuiltInCount, and new entries shift the positions of the user's materials.
const std::vector<BuiltInMaterial>& BuiltIns() {
    static const std::vector<BuiltInMaterial> materials = {
        {IDS_SILICON, nullptr, 5.431, 5.431, 5.431, 90, 90, 90, 5, {{"Si", 0, 0, 0}, {"Si", 0.25, 0.25, 0.25}}},
        // Quartz in a 60 degree setting of its hexagonal cell.
        {IDS_SILICON_DIOXIDE, nullptr, 4.91304, 4.91304, 5.40463, 90, 90, 60, 0,
         {{"Si", 0.3333, -0.465, -0.465},
          {"Si", 0, 0, 0.465},
          {"Si", 0.6666, 0.465, 0},
          {"O", 0.12, 0.272, 0.415},
          {"O", 0.4533, -0.415, -0.143},
          {"O", 0.7866, 0.143, -0.272},
          {"O", -0.12, -0.272, 0.143},
          {"O", 0.5467, 0.415, 0.272},
          {"O", 0.2133, -0.143, -0.415}}},
        {IDS_GALLIUM_ARSENIDE, nullptr, 5.6537, 5.6537, 5.6537, 90, 90, 90, 5,
         {{"Ga", 0, 0, 0}, {"As", 0.25, 0.25, 0.25}}},
        {IDS_GALLIUM_NITRIDE, nullptr, 3.1872, 3.1872, 5.1818, 90, 90, 120, 0,
         {{"Ga", 0, 0, 0}, {"Ga", 0.3333, 0.6666, 0.5}, {"N", 0, 0, 0.3772}, {"N", 0.3333, 0.6666, 0.8772}}},
        {IDS_INDIUM_PHOSPHIDE, nullptr, 5.8687, 5.8687, 5.8687, 90, 90, 90, 5,
         {{"P", 0, 0, 0}, {"In", 0.25, 0.25, 0.25}}},
        {IDS_INDIUM_ANTIMONIDE, nullptr, 6.479, 6.479, 6.479, 90, 90, 90, 5,
         {{"Sb", 0, 0, 0}, {"In", 0.25, 0.25, 0.25}}},
        // Indium and gallium share the first site.
        {0, "In_x Ga_1-x As", 5.868, 5.868, 5.868, 90, 90, 90, 5,
         {{"In", 0, 0, 0, 0.53, "Ga"}, {"As", 0.25, 0.25, 0.25}}},
        {0, "6H-SiC", 3.073, 3.073, 15.08, 90, 90, 120, 0,
         {{"C", 0, 0, 0},
          {"C", 0, 0, 0.5},
          {"C", 0.3333, 0.6666, 0.1666},
          {"C", 0.6666, 0.3333, 0.6666},
          {"C", 0.3333, 0.6666, 0.8333},
          {"C", 0.6666, 0.3333, 1.3333},
          {"Si", 0, 0, 0.125},
          {"Si", 0, 0, 0.625},
          {"Si", 0.3333, 0.6666, 0.291},
          {"Si", 0.6666, 0.3333, 0.791},
          {"Si", 0.3333, 0.6666, 0.958},
          {"Si", 0.6666, 0.3333, 1.458}}},
    };
    return materials;
}

// Longest symbol read from a cell line; the characters beyond it would be taken as the next word.
constexpr int kSymbolMax = 15;

// The lattice line; a material that is not crystalline adds its state (a
// reader that knows only the six numbers of the lattice passes over it).
CString Lattice(const CLayer& m) {
    CString s;
    // The "#" flag keeps the decimal point and trailing zeros, so 5.431 is written as 5.43100 and
    // 90 as 90.0000. Six significant digits survive a save.
    s.Format("%#10.6g %#10.6g %#10.6g %#10.6g %#10.6g %#10.6g", m.m_dA, m.m_dB, m.m_dC, m.m_dAlpha, m.m_dBeta,
             m.m_dGamma);
    if (m.m_nState != 0) s.AppendFormat(" %i", m.m_nState);
    return s + "\n";
}

}  // namespace

CMaterialsMenu::~CMaterialsMenu() = default;

void CMaterialsMenuList::AppendItem(UINT nID, const CString& text) { m_Items.push_back({nID, text}); }

void CMaterialsMenuList::RemoveItem(int nPos) {
    if (nPos < 0 || nPos >= GetItemCount()) return;
    m_Items.erase(m_Items.begin() + nPos);
    // Ids encode positions, so everything behind the gap moves down by one: after removing
    // position 2, the item that had id 32804 gets 32803.
    for (int i = nPos; i < GetItemCount(); ++i) m_Items[static_cast<size_t>(i)].nID = kFirstId + static_cast<UINT>(i);
}

int CMaterialsMenuList::GetItemCount() const { return static_cast<int>(m_Items.size()); }

CString CMaterialsMenuList::GetItemText(int nPos) const {
    return nPos >= 0 && nPos < GetItemCount() ? m_Items[static_cast<size_t>(nPos)].text : CString();
}

// Answers 0 outside the list, which cannot be confused with a real item because ids start at
// kFirstId.
UINT CMaterialsMenuList::GetItemID(int nPos) const {
    return nPos >= 0 && nPos < GetItemCount() ? m_Items[static_cast<size_t>(nPos)].nID : 0;
}

CMaterialsCatalog::CMaterialsCatalog() : CPtrList(10), m_nBuiltIn(0), m_pMenu(&m_ownMenu) {}

// Deletes the materials but leaves the menu as it is, so a menu set from outside keeps its items.
CMaterialsCatalog::~CMaterialsCatalog() {
    while (!IsEmpty()) delete static_cast<CLayer*>(RemoveHead());
}

// Existing items are not carried over to the new menu, which would break the match between
// positions and ids in a filled catalogue.
void CMaterialsCatalog::SetMenu(CMaterialsMenu* pMenu) { m_pMenu = pMenu != nullptr ? pMenu : &m_ownMenu; }

// Returns the previous hook, so a caller can install its own for a while and put the old one back.
CMaterialsCatalog::NameDialogHook CMaterialsCatalog::SetNameDialogHook(NameDialogHook pfn) {
    return std::exchange(g_nameDialog, pfn);
}

CMaterialsCatalog::ListDialogHook CMaterialsCatalog::SetListDialogHook(ListDialogHook pfn) {
    return std::exchange(g_listDialog, pfn);
}

CString CMaterialsCatalog::GetMaterialsPath() { return ZorDataPath("materials.dat"); }

CLayer* CMaterialsCatalog::GetMaterial(INT_PTR nPos) const {
    if (nPos < 0 || nPos >= GetCount()) return nullptr;
    return static_cast<CLayer*>(GetAt(FindIndex(nPos)));
}

// Id 32803 gives position 2. The lower bound is checked before the subtraction because unsigned
// ids would wrap around; an id in range but past the last material gives null through GetMaterial.
CLayer* CMaterialsCatalog::GetMaterialForCommand(UINT nID) const {
    if (nID < CMaterialsMenu::kFirstId || nID > CMaterialsMenu::kLastId) return nullptr;
    return GetMaterial(static_cast<INT_PTR>(nID - CMaterialsMenu::kFirstId));
}

// The count is read before the material joins the list, so it equals the new position: with eight
// materials present, the ninth gets id 32809. AddMaterial has already checked the limit.
void CMaterialsCatalog::Append(CLayer* pMaterial) {
    m_pMenu->AppendItem(CMaterialsMenu::kFirstId + static_cast<UINT>(GetCount()), pMaterial->m_strName);
    AddTail(pMaterial);
}

bool CMaterialsCatalog::AddMaterial(CLayer* pMaterial, bool bSkipCheck, bool bAskName) {
    if (pMaterial == nullptr) return false;
    // With at most 999 materials the highest id is 33799, which stays within kLastId.
    if (GetCount() >= kMaxMaterials) {
        ZorMessageBox(ZorLoadString(IDS_MATERIALS_FULL), ZOR_MB_ICONEXCLAMATION);
        return false;
    }
    if (!bSkipCheck) {
        // Built-in materials are in the same list, so a user's copy of one of them is refused too.
        for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
            if (IsSameMaterial(*static_cast<CLayer*>(GetNext(pos)), *pMaterial)) {
                ZorMessageBox(ZorLoadString(IDS_MATERIAL_TWICE), ZOR_MB_ICONEXCLAMATION);
                return false;
            }
        }
    }
    if (bAskName) {
        // The dialog edits a copy, so cancelling leaves the material's own name unchanged. The
        // result is cut again because the hook may return a longer text.
        CString name = pMaterial->m_strName.Left(kNameMax);
        if (g_nameDialog == nullptr || !g_nameDialog(name, *this)) return false;
        pMaterial->m_strName = name.Left(kNameMax);
    }
    Append(pMaterial);
    return true;
}

// Leaves m_nBuiltIn alone, so removing a built-in material this way would make the first user
// material count as built in; DeleteUserMaterial guards against that.
void CMaterialsCatalog::RemoveMaterial(INT_PTR nPos) {
    if (nPos < 0 || nPos >= GetCount()) return;
    POSITION pos = FindIndex(nPos);
    delete static_cast<CLayer*>(GetAt(pos));
    RemoveAt(pos);
    m_pMenu->RemoveItem(static_cast<int>(nPos));
}

// A negative position answers 0 with nothing deleted, as does one past the end, since
// RemoveMaterial ignores it.
UINT CMaterialsCatalog::DeleteUserMaterial(INT_PTR nPos) {
    if (nPos < 0) return 0;
    if (nPos < m_nBuiltIn) return IDS_MATERIAL_BUILT_IN;
    RemoveMaterial(nPos);
    return 0;
}

void CMaterialsCatalog::ShowMaterialList() {
    if (g_listDialog != nullptr) g_listDialog(*this);
}

// Expects an empty catalogue, because m_nBuiltIn marks positions 0 to 7 as built in. The duplicate
// check and the name question are skipped for these fixed entries.
void CMaterialsCatalog::AddBuiltInMaterials() {
    for (const BuiltInMaterial& b : BuiltIns()) {
        CLayer* m = new CLayer(b.a, b.b, b.c, b.alpha, b.beta, b.gamma);
        m->m_strName = b.nameId != 0 ? ZorLoadString(b.nameId) : CString(b.name);
        for (const BuiltInSite& s : b.sites)
            m->m_Cells.AddTail(new CCell(s.x, s.y, s.z, s.ratio, s.first, s.second, b.type));
        AddMaterial(m, true, false);
    }
    m_nBuiltIn = kBuiltInCount;
}

bool CMaterialsCatalog::LoadMaterials() { return LoadMaterials(GetMaterialsPath()); }

// Each line is tried as a lattice, then as a cell, and otherwise taken as a name. The built-in
// materials go in first, so they hold the front positions and survive an unreadable file.
bool CMaterialsCatalog::LoadMaterials(LPCTSTR lpszPath) {
    AddBuiltInMaterials();

    CString pendingName;
    CLayer* current = nullptr;
    // Hands the finished material to the catalogue. A refused one, such as a duplicate, still
    // belongs to this function and is deleted; with no current material the call does nothing.
    auto offer = [&]() {
        if (current != nullptr && !AddMaterial(current, false, false)) delete current;
        current = nullptr;
    };
    ZorReadResult r = ZorReadTextLines(lpszPath, true, [&](const CString& line) {
        double v[6];
        // Six leading numbers make a lattice line. A cell line such as "0.25 0.25 0.25 1 5 Si
        // Undefined" stops after five, at the symbol, and falls through to the cell scan.
        CLineScanner lattice(line);
        int n = 0;
        while (n < 6 && lattice.Double(v[n])) ++n;
        if (n == 6) {
            if (current != nullptr) {
                // A lattice line inside a material starts a material without
                // a name: the one before is complete and kept, the nameless
                // one is dropped with its cells.
                offer();
            } else if (!pendingName.IsEmpty()) {
                current = new CLayer(v[0], v[1], v[2], v[3], v[4], v[5]);
                current->m_strName = pendingName;
                int state = 0;
                // The seventh field is optional; when it is absent or outside 0 to 2 the layer
                // keeps state 0, crystalline.
                if (lattice.Int(state) && state >= 0 && state <= 2) current->m_nState = state;
            }
            return;
        }
        CLineScanner cell(line);
        double x, y, z, ratio;
        int type;
        CString first, second;
        if (cell.Double(x) && cell.Double(y) && cell.Double(z) && cell.Double(ratio) && cell.Int(type) &&
            cell.Word(first, kSymbolMax) && cell.Word(second, kSymbolMax)) {
            // A cell with no material to belong to, or with a type outside 0 to 5, is passed over
            // without ending the load.
            if (current != nullptr && type >= 0 && type <= 5)
                current->m_Cells.AddTail(new CCell(x, y, z, ratio, first, second, type));
            // Once cells have followed, the name is used up, so a later lattice line cannot start
            // a second material under it.
            pendingName.Empty();
            return;
        }
        if (line.IsEmpty()) return;
        // Any other text is a name, and it also closes the material before it. Two names in a row
        // leave the second one pending.
        offer();
        pendingName = line.Left(kNameMax);
    });
    // No name line follows the last material, so it is offered here. After a read error this also
    // keeps what was gathered so far.
    offer();
    return r == ZorReadResult::ok;
}

bool CMaterialsCatalog::SaveMaterials() { return SaveMaterials(GetMaterialsPath()); }

// Builds the whole text in memory before writing, so the target is touched once.
bool CMaterialsCatalog::SaveMaterials(LPCTSTR lpszPath) {
    CString text;
    INT_PTR index = 0;
    for (POSITION pos = GetHeadPosition(); pos != nullptr; ++index) {
        const CLayer* m = static_cast<const CLayer*>(GetNext(pos));
        // Built-in materials are created anew at each load; writing them would make the loader
        // meet them as duplicates.
        if (index < m_nBuiltIn) continue;
        // The blank line in front separates materials for the eye; the loader skips it.
        text += "\n" + m->m_strName + "\n" + Lattice(*m);
        for (POSITION c = m->m_Cells.GetHeadPosition(); c != nullptr;) {
            const CCell* cell = static_cast<const CCell*>(m->m_Cells.GetNext(c));
            text.AppendFormat("%#10.6g %#10.6g %#10.6g %#10.6g %5i\t%-10s %-10s\n", cell->m_dX, cell->m_dY, cell->m_dZ,
                              cell->m_dRatio, cell->m_nType, static_cast<LPCTSTR>(cell->m_strFirst),
                              static_cast<LPCTSTR>(cell->m_strSecond));
        }
    }
    return ZorWriteTextFile(lpszPath, text);
}

// Numbers are compared exactly, without a tolerance, so a lattice constant of 5.431 differs from
// 5.4311.
bool IsSameMaterial(const CLayer& a, const CLayer& b) {
    if (a.m_dA != b.m_dA || a.m_dB != b.m_dB || a.m_dC != b.m_dC || a.m_dAlpha != b.m_dAlpha ||
        a.m_dBeta != b.m_dBeta || a.m_dGamma != b.m_dGamma)
        return false;
    if (a.m_Cells.GetCount() != b.m_Cells.GetCount()) return false;
    // The counts are equal here, so testing one position is enough to keep both walks in bounds.
    for (POSITION pa = a.m_Cells.GetHeadPosition(), pb = b.m_Cells.GetHeadPosition(); pa != nullptr;) {
        const CCell* ca = static_cast<const CCell*>(a.m_Cells.GetNext(pa));
        const CCell* cb = static_cast<const CCell*>(b.m_Cells.GetNext(pb));
        if (ca->m_strFirst != cb->m_strFirst || ca->m_strSecond != cb->m_strSecond || ca->m_dRatio != cb->m_dRatio ||
            ca->m_nType != cb->m_nType || ca->m_dX != cb->m_dX || ca->m_dY != cb->m_dY || ca->m_dZ != cb->m_dZ)
            return false;
    }
    return true;
}

UINT ZorCheckMaterialName(LPCTSTR lpszEdited, const CMaterialsMenu& listed, CString& rName) {
    CString name(lpszEdited);
    name.Trim(' ');
    // Cut before the comparison, since stored names are cut too: two names that differ only after
    // the fiftieth character count as the same. rName is written only on success.
    name = name.Left(CMaterialsCatalog::kNameMax);
    if (name.IsEmpty()) return IDS_NAME_MISSING;
    for (int i = 0; i < listed.GetItemCount(); ++i)
        if (listed.GetItemText(i).CompareNoCase(name) == 0) return IDS_NAME_TAKEN;
    rName = name;
    return 0;
}
