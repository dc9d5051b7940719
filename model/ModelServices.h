// What the model needs of the program around it, as replaceable hooks: the
// string table in the interface language, message boxes, messages to the
// main frame and the program's base path. The window layer installs its own
// hooks at start-up; without them texts come from the built-in Spanish
// table, message boxes go to standard error and messages go nowhere.
#pragma once

#include "afx.h"

// Message box styles the model uses (the Win32 values).
enum : UINT {
    ZOR_MB_ICONERROR = 0x10,
    ZOR_MB_ICONEXCLAMATION = 0x30,
    ZOR_MB_ICONINFORMATION = 0x40,
};

// String-table identifiers of the texts the model shows or uses.
enum : UINT {
    IDS_UNDEFINED = 136,
    IDS_FILE_ERROR = 415,
    IDS_DELETE = 421,
    IDS_SIMULATION_TWICE = 465,
    IDS_MATERIALS_FULL = 466,
    IDS_MATERIAL_TWICE = 467,
    IDS_SILICON = 468,
    IDS_SILICON_DIOXIDE = 469,
    IDS_GALLIUM_ARSENIDE = 470,
    IDS_GALLIUM_NITRIDE = 471,
    IDS_INDIUM_PHOSPHIDE = 472,
    IDS_INDIUM_ANTIMONIDE = 473,
    IDS_NAME_MISSING = 474,
    IDS_NAME_TAKEN = 475,
    IDS_MATERIAL_BUILT_IN = 476,
    IDS_ENTER_NAME = 477,
    IDS_MATERIALS_LIST = 478,
    IDS_STATE_STOPPED = 479,
    IDS_STATE_RUNNING = 480,
    IDS_STATE_FINISHED = 481,
    IDS_STATE_UNKNOWN = 482,
    IDS_VERSION_TWICE = 483,
    IDS_REMOTE_CONNECTION_LOST = 484,
    IDS_REMOTE_NO_RESULTS = 485,
    IDS_REMOTE_RESULT_NOT_DOWNLOADED = 486,
    IDS_REMOTE_TABLE_MISSING = 490,
    IDS_REMOTE_AUTH_FAILED = 8260,
    IDS_REMOTE_REFUSED = 8261,
    IDS_REMOTE_HOST_KEY_CHANGED = 8262,
    IDS_REMOTE_HOST_UNKNOWN = 8263,
    IDS_REMOTE_TIMEOUT = 8264,
    IDS_REMOTE_SSH_FAILED = 8265,
    IDS_REMOTE_ENGINE_CODE = 8266,
    IDS_REMOTE_ENGINE_NOT_EXECUTABLE = 8267,
    IDS_REMOTE_ENGINE_NOT_FOUND = 8268,
    IDS_REMOTE_NO_STATUS = 8269,
    IDS_REMOTE_MKDIR_FAILED = 8270,
    IDS_REMOTE_SHELL_TYPE = 8282,
    // The other causes the SSH library reports (its failure codes), the
    // reason of a run stopped by the user, and a shell that did not answer.
    IDS_REMOTE_LOST = 8283,
    IDS_REMOTE_STOPPED_BY_USER = 8284,
    IDS_REMOTE_SILENT = 8285,
    IDS_REMOTE_NO_PROMPT = 8286,
    IDS_REMOTE_USER_REFUSED = 8287,
    IDS_REMOTE_NO_SFTP = 8288,
    IDS_REMOTE_ALGORITHMS = 8289,
    IDS_REMOTE_NETWORK = 8290,
    IDS_REMOTE_UNKNOWN_SHELL_TYPE = 8291,
    IDS_REMOTE_INTERNAL = 8292,
    IDS_REMOTE_PROTOCOL = 8293,
    IDS_REMOTE_COMMAND_UNANSWERED = 8294,
    // A run that failed, as its standard error ends ("%s": the reason), and
    // the reasons of a local run's own.
    IDS_LOCAL_RUN_FAILED = 8271,
    IDS_REMOTE_RUN_FAILED = 8272,
    IDS_ENGINE_NOT_STARTED = 8273,
    IDS_ENGINE_OUTPUT_LOST = 8274,
    // An input beyond what the engine takes, and the file it could not be
    // written to for that.
    IDS_INPUT_ELEMENTS = 8275,
    IDS_INPUT_PROJECTILES = 8276,
    IDS_INPUT_RS0 = 8277,
    IDS_INPUT_DOSE_DISTRIBUTION = 8278,
    IDS_INPUT_POTENTIAL_Z = 8279,
    IDS_INPUT_NOT_WRITTEN = 8281,
    // The names given to new simulations and graphs ("%04i": their number).
    IDS_NEW_SIMULATION_NAME = 8250,
    IDS_NEW_GRAPH_NAME = 8251,
    // The isotope of an element's standard atomic mass, as shown.
    IDS_STANDARD_ISOTOPE = 8252,
    IDS_DIALOG_FAILED = 489,
};

typedef CString (*ZOR_STRING_HOOK)(UINT nID);
typedef int (*ZOR_MESSAGEBOX_HOOK)(const CString& text, UINT nType);
typedef LRESULT (*ZOR_SENDMESSAGE_HOOK)(UINT message, WPARAM wParam, LPARAM lParam);
typedef BOOL (*ZOR_POSTMESSAGE_HOOK)(UINT message, WPARAM wParam, LPARAM lParam);

ZOR_STRING_HOOK ZorSetStringHook(ZOR_STRING_HOOK pfn);
ZOR_MESSAGEBOX_HOOK ZorSetMessageBoxHook(ZOR_MESSAGEBOX_HOOK pfn);
ZOR_SENDMESSAGE_HOOK ZorSetSendMessageHook(ZOR_SENDMESSAGE_HOOK pfn);
ZOR_POSTMESSAGE_HOOK ZorSetPostMessageHook(ZOR_POSTMESSAGE_HOOK pfn);

// Two names the model keeps in files in one fixed form, whatever the
// interface's language: the symbol of a cell's atom that is no element
// (which the materials catalogue writes) and the name of the isotope of an
// element's standard atomic mass (which a simulation's file holds). The
// interface shows them as its string table's texts (IDS_UNDEFINED,
// IDS_STANDARD_ISOTOPE); what it reads back from a row becomes the fixed
// form again. Any other name is the same shown and stored.
extern const char kZorNoElementSymbol[];  // "Undefined"
extern const char kZorStandardIsotope[];  // "Standard"
CString ZorShownSymbol(const CString& stored);
CString ZorStoredSymbol(const CString& shown);
CString ZorShownIsotope(const CString& stored);
CString ZorStoredIsotope(const CString& shown);

// The text of a string-table entry in the interface language (the hook's, or
// the built-in Spanish one; empty when neither has it).
CString ZorLoadString(UINT nID);
// That text with its "%s" fields filled in, in order.
CString ZorFormatString(UINT nID, LPCTSTR a, LPCTSTR b = "", LPCTSTR c = "", LPCTSTR d = "");
int ZorMessageBox(const CString& text, UINT nType);
LRESULT ZorSendToMainFrame(UINT message, WPARAM wParam, LPARAM lParam);
BOOL ZorPostToMainFrame(UINT message, WPARAM wParam, LPARAM lParam);

// The base path under which "sims\\" and "data\\" lie, always ending in a
// separator. Until set, the current folder at the first call.
CString ZorGetBasePath();
void ZorSetBasePath(LPCTSTR lpszPath);
CString ZorDataPath(LPCTSTR lpszFileName);  // base + "data\\" + name
CString ZorSimsPath(LPCTSTR lpszName);      // base + "sims\\" + name

// Message 415 with the file name and the description of the error (at most
// 1024 characters), in a message box with the error icon.
// The "StdRefreshTimeOut" preference: the least time in milliseconds between
// two refreshes of the engine output views during a run (5000 until set).
DWORD ZorGetStdRefreshTimeOut();
void ZorSetStdRefreshTimeOut(DWORD dwMilliseconds);

void ZorReportFileError(LPCTSTR lpszFileName, const CString& description);
void ZorReportException(LPCTSTR lpszFileName, CException* e);
// Says that a dialog could not be opened (its template or a control of it is
// missing), with the error icon: the user learns why nothing happened.
void ZorReportDialogFailure(UINT nIDTemplate);
