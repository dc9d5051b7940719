// The commands the customisation sheet offers: named categories, each a list
// of prototype buttons in the order they were added, plus the category of
// all commands that holds every command once. The rules of what is
// catalogued (permitted commands, texts, duplicates) are here; what depends
// on the running program (permissions, user tools, string resources) comes
// in through the hooks.
#pragma once

#include "afx.h"
#include "afxcoll.h"

#include <functional>
#include <utility>
#include <vector>

class CKivPToolbarButton;

// A button's command that names something to run: not 0 (a separator or
// blank) and not -1 (a submenu or the new-menu prototype).
inline bool KivPIsRealCommand(UINT uiCmd) { return uiCmd != 0 && uiCmd != 0xFFFFFFFFu; }

class CKivPCommandCatalog {
public:
    struct Hooks {
        // FALSE: the button may not be catalogued (a refused or
        // non-permitted command).
        std::function<bool(const CKivPToolbarButton&)> permitted;
        // TRUE when the command is in the user-tools range; the tool's
        // label goes to label (empty when no tool is bound to it).
        std::function<bool(UINT, CString& label)> userTool;
        // The command's string resource ("prompt\nname"), empty when none.
        std::function<CString(UINT)> commandString;
        // Runs on every button once it is in a list.
        std::function<void(CKivPToolbarButton*)> added;
    };

    CKivPCommandCatalog(const CString& strAllCommands, bool bKeepAmpersands);
    ~CKivPCommandCatalog();
    CKivPCommandCatalog(const CKivPCommandCatalog&) = delete;
    CKivPCommandCatalog& operator=(const CKivPCommandCatalog&) = delete;

    Hooks& GetHooks() { return m_hooks; }
    const CString& AllCommandsName() const { return m_strAll; }
    bool KeepAmpersands() const { return m_bKeepAmpersands; }

    // Catalogues a copy of the button in the category (and in all commands);
    // index -1 or out of range appends. FALSE when nothing was added to the
    // category (refused, no text, or already there).
    bool AddButton(const CString& strCategory, const CKivPToolbarButton& button, int iIndex = -1);
    // The category's buttons (NULL: no such category).
    CObList* GetList(const CString& strCategory) const;
    // Category names in the order of their first button; all commands is
    // never among them.
    const CStringList& GetOrder() const { return m_order; }
    // The categories a list shows, in order, all commands last; with
    // bWithEmpty FALSE a category without a real command id is left out.
    std::vector<std::pair<CString, CObList*>> Categories(bool bWithEmpty) const;
    // The text of the command in all commands (empty: not catalogued).
    CString GetCommandName(UINT uiCmd) const;

private:
    CObList* ListOf(const CString& strCategory, bool bCreate);
    bool AddOne(const CString& strCategory, const CKivPToolbarButton& button, const CString& strText, bool bUserTool,
                int iIndex);

    CString m_strAll;
    bool m_bKeepAmpersands;
    Hooks m_hooks;
    std::vector<std::pair<CString, CObList*>> m_lists;
    CStringList m_order;
};
