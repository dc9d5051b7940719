// What the preferences pages decide without a window: the language choice
// and whether it needs a restart, which rebuild of the workspace panes a
// change asks for, the numbers of the advanced page, and the engine
// versions made, added and replaced from the versions page's edits.
#pragma once

#include "afx.h"

class CVersion;
class CVersionList;

// The language list's index (0 English, 1 Spanish) of a stored "Lang".
int ZorLangIndex(int nLang);
// A new language takes effect at the next start: a restart is needed when
// the choice differs from the stored one and from the one in force.
bool ZorLanguageNeedsRestart(int nChosenIndex, int nLang, int nLangInForce);

// The wParam of WM_BARS_CONFIG for the pane settings before and after:
// 0 when the simulation trees changed, 1 when only the tab style did, -1
// when neither did (nothing to rebuild).
int ZorBarsConfigParam(bool bOldMultiple, bool bNewMultiple, bool bOldOutlook, bool bNewOutlook);

// The refresh interval and preview lines as typed (a text that is no
// number counts as 0), corrected into their ranges.
int ZorRefreshFromText(const CString& text);
int ZorPreviewLinesFromText(const CString& text);

// The five texts of the versions page's edits, trimmed and cut to their
// lengths (256 characters, the executable 260).
struct VersionEdits {
    CString strName, strNumber, strArchitecture, strExecutable, strDescription;
};
CVersion* ZorMakeVersion(const VersionEdits& edits);
// Name, number, architecture and executable are required; the description
// may be empty.
bool ZorIsVersionComplete(const CVersion& version);

enum class VersionChange { Added, Incomplete, Refused, Unchanged };
// "Añadir": the version made from the edits joins the list (which then owns
// it, *ppAdded); incomplete ones and those equal to a listed one do not.
VersionChange ZorAddVersion(CVersionList& list, const VersionEdits& edits, CVersion** ppAdded);
// "Actualizar": the edits replace pOld in its place in the list, but only
// once the new version is complete and accepted; otherwise pOld stays.
// Unchanged when the edits equal pOld.
VersionChange ZorReplaceVersion(CVersionList& list, CVersion* pOld, const VersionEdits& edits, CVersion** ppNew);
