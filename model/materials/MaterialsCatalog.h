// The materials a user builds target layers from: eight built-in ones and
// the user's own, kept in "materials.dat" in the data folder, each mirrored
// by an item of the application's materials menu.
#pragma once

#include <vector>

#include "afx.h"
#include "afxcoll.h"

class CLayer;

// The materials menu as the catalogue sees it: one item per material, at
// the material's position, with command id kFirstId plus that position.
class CMaterialsMenu {
public:
    static constexpr UINT kFirstId = 32801;
    // The layers page handles material commands up to this id.
    static constexpr UINT kLastId = 33800;

    virtual ~CMaterialsMenu();
    virtual void AppendItem(UINT nID, const CString& text) = 0;
    // Removes the item; the items behind it take the ids of their new
    // positions.
    virtual void RemoveItem(int nPos) = 0;
    virtual int GetItemCount() const = 0;
    virtual CString GetItemText(int nPos) const = 0;
};

// The menu kept in memory: what the catalogue uses until the window layer
// gives it the application's popup menu.
class CMaterialsMenuList : public CMaterialsMenu {
public:
    struct Item {
        UINT nID;
        CString text;
    };
    void AppendItem(UINT nID, const CString& text) override;
    void RemoveItem(int nPos) override;
    int GetItemCount() const override;
    CString GetItemText(int nPos) const override;
    UINT GetItemID(int nPos) const;

    std::vector<Item> m_Items;
};

class CMaterialsCatalog : public CPtrList {
public:
    static constexpr int kMaxMaterials = 999;
    static constexpr int kBuiltInCount = 8;
    static constexpr int kNameMax = 50;

    CMaterialsCatalog();
    ~CMaterialsCatalog() override;

    // The menu the catalogue keeps in step (its own list when none is set);
    // set it while the catalogue is empty.
    void SetMenu(CMaterialsMenu* pMenu);
    CMaterialsMenu& GetMenu() const { return *m_pMenu; }

    // The built-in materials, then the user's from the file (a file that
    // cannot be read leaves the built-in ones, with message 415).
    bool LoadMaterials();
    bool LoadMaterials(LPCTSTR lpszPath);
    // Writes the user's materials; false (message 415, old file kept) on
    // failure.
    bool SaveMaterials();
    bool SaveMaterials(LPCTSTR lpszPath);

    // Takes the material when it answers true; otherwise the caller keeps
    // it. bSkipCheck skips the identical-material check, bAskName lets the
    // user name it first.
    bool AddMaterial(CLayer* pMaterial, bool bSkipCheck, bool bAskName);
    // Deletes the material at the position and its menu item; a position
    // beyond the end changes nothing.
    void RemoveMaterial(INT_PTR nPos);
    // What the list dialog's delete button does: 0 when the material went,
    // or the id of the text to show (476 for a built-in material).
    UINT DeleteUserMaterial(INT_PTR nPos);
    // The list of materials, in which the user may delete his own.
    void ShowMaterialList();

    CLayer* GetMaterial(INT_PTR nPos) const;
    // The material a menu command applies, or null.
    CLayer* GetMaterialForCommand(UINT nID) const;
    int GetBuiltInCount() const { return m_nBuiltIn; }

    static CString GetMaterialsPath();

    // The name dialog (ask mode): edits the name in place and answers true
    // for OK. Without one installed, no name can be asked and the material
    // is refused.
    typedef bool (*NameDialogHook)(CString& name, CMaterialsCatalog& catalog);
    // The list dialog.
    typedef void (*ListDialogHook)(CMaterialsCatalog& catalog);
    static NameDialogHook SetNameDialogHook(NameDialogHook pfn);
    static ListDialogHook SetListDialogHook(ListDialogHook pfn);

    int m_nBuiltIn;

private:
    void AddBuiltInMaterials();
    void Append(CLayer* pMaterial);

    CMaterialsMenuList m_ownMenu;
    CMaterialsMenu* m_pMenu;
};

// Same lattice, and the same cells in the same order (symbols, ratio,
// centring type, position); names and element positions are not compared.
bool IsSameMaterial(const CLayer& a, const CLayer& b);

// The name dialog's check of the edited name against the listed materials:
// 0 and the name to keep (spaces trimmed, at most 50 characters), or the id
// of the text to show: 474 for an empty name, 475 for one already listed
// (letter case ignored).
UINT ZorCheckMaterialName(LPCTSTR lpszEdited, const CMaterialsMenu& listed, CString& rName);
