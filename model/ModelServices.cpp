/*
 * Gives the model code its texts, message boxes, main-frame messages, base folder and error
 * reports without tying it to a user interface. The interface plugs in through four hooks; while a
 * hook is null, a fallback in this code answers instead. Text lookup is the base layer: the symbol
 * and isotope names and the error reports go through ZorLoadString, and the reports then end in
 * ZorMessageBox. The base folder is shared state under a mutex, filled in on first use unless it
 * was set before, and the data and simulation paths are built on it.
 */
#include "ModelServices.h"

#include <cstdio>
#include <filesystem>
#include <atomic>
#include <mutex>

namespace {

struct BuiltInText {
    UINT id;
    // An escape such as \xF1 takes in every hex digit that follows it, so a literal is split in
    // two where the next letter is one of a to f: "\xF1" "adir", not "\xF1adir".
    const char* text;
};

// The program's own Spanish texts (Windows-1252).
const BuiltInText kTexts[] = {
    {IDS_UNDEFINED, "Indefinido"},
    {IDS_STANDARD_ISOTOPE, "Est\xE1ndar"},
    {IDS_FILE_ERROR, "Ha ocurrido un error al acceder al fichero %s. %s"},
    {IDS_DELETE, "Eliminar"},
    {IDS_SIMULATION_TWICE, "No se puede a\xF1" "adir la misma simulaci\xF3n mas de una vez"},
    {IDS_MATERIALS_FULL, "Ya no se pueden guardar m\xE1s materiales"},
    {IDS_MATERIAL_TWICE, "Ya existe un material id\xE9ntico guardado"},
    {IDS_SILICON, "Silicio"},
    {IDS_SILICON_DIOXIDE, "Dioxido de Silicio"},
    {IDS_GALLIUM_ARSENIDE, "Arseniuro de Galio"},
    {IDS_GALLIUM_NITRIDE, "Nitruro de Galio"},
    {IDS_INDIUM_PHOSPHIDE, "Fosfuro de Indio"},
    {IDS_INDIUM_ANTIMONIDE, "Antimoniuro de Indio"},
    {IDS_NAME_MISSING, "Debe escribir un nombre"},
    {IDS_NAME_TAKEN, "Ya existe un material con ese nombre"},
    {IDS_MATERIAL_BUILT_IN, "Ese material no puede ser eliminado"},
    {IDS_ENTER_NAME, "Introduzca el nombre"},
    {IDS_MATERIALS_LIST, "Lista de Materiales"},
    {IDS_STATE_STOPPED, "Parada"},
    {IDS_STATE_RUNNING, "Simulando"},
    {IDS_STATE_FINISHED, "Finalizada"},
    {IDS_STATE_UNKNOWN, "Desconocido"},
    {IDS_VERSION_TWICE, "No se puede a\xF1" "adir la misma versi\xF3n mas de una vez"},
    {IDS_REMOTE_CONNECTION_LOST, "Se perdi\xF3 la conexi\xF3n con %s durante la ejecuci\xF3n remota"},
    {IDS_REMOTE_NO_RESULTS, "no se encontr\xF3 la carpeta de resultados %s en %s"},
    {IDS_REMOTE_RESULT_NOT_DOWNLOADED, "no se pudo bajar el resultado %s de %s"},
    {IDS_REMOTE_TABLE_MISSING, "falta la tabla %s: no est\xE1 en %s ni en %s de %s"},
    {IDS_REMOTE_AUTH_FAILED, "el servidor %s no acept\xF3 al usuario %s: la contrase\xF1" "a o la clave no son v\xE1lidas"},
    {IDS_REMOTE_REFUSED, "el servidor %s no acepta conexiones en el puerto %s"},
    {IDS_REMOTE_HOST_KEY_CHANGED, "la clave del servidor %s no es la que se guard\xF3 en la \xFA" "ltima conexi\xF3n: la conexi\xF3n se cancel\xF3 por seguridad"},
    {IDS_REMOTE_HOST_UNKNOWN, "no se encontr\xF3 el servidor %s"},
    {IDS_REMOTE_TIMEOUT, "se agot\xF3 el tiempo de espera de la conexi\xF3n con %s"},
    {IDS_REMOTE_SSH_FAILED, "fall\xF3 la conexi\xF3n SSH con %s (%s)"},
    {IDS_REMOTE_ENGINE_CODE, "el motor termin\xF3 con el c\xF3" "digo %s"},
    {IDS_REMOTE_ENGINE_NOT_EXECUTABLE, "el motor %s no se puede ejecutar en %s"},
    {IDS_REMOTE_ENGINE_NOT_FOUND, "no se encontr\xF3 el motor %s en %s"},
    {IDS_REMOTE_NO_STATUS, "no se pudo saber c\xF3mo termin\xF3 el motor en %s"},
    {IDS_REMOTE_MKDIR_FAILED, "no se pudo crear la carpeta remota %s en %s"},
    {IDS_REMOTE_SHELL_TYPE, "la shell de %s no acept\xF3 la orden del motor: compruebe el Tipo de Shell (%s) en la p\xE1gina Conexi\xF3n"},
    {IDS_REMOTE_LOST, "se cort\xF3 la conexi\xF3n con %s"},
    {IDS_REMOTE_STOPPED_BY_USER, "la ejecuci\xF3n se detuvo a petici\xF3n del usuario"},
    {IDS_REMOTE_SILENT, "el servidor %s dej\xF3 de responder: la conexi\xF3n sigue abierta pero no llega nada"},
    {IDS_REMOTE_NO_PROMPT, "la shell de inicio de sesi\xF3n de %s no mostr\xF3 el indicador de \xF3rdenes: compruebe sus ficheros de inicio (.profile, .bashrc, .zshrc, .cshrc...), que no deben esperar una tecla ni una respuesta al entrar"},
    {IDS_REMOTE_USER_REFUSED, "se cancel\xF3 la conexi\xF3n con %s: se rechaz\xF3 la clave del servidor o su cifrado"},
    {IDS_REMOTE_NO_SFTP, "el servidor %s no ofrece transferencia de ficheros (SFTP)"},
    {IDS_REMOTE_ALGORITHMS, "el servidor %s no acepta los algoritmos de la conexi\xF3n: a\xF1" "ada a su sshd_config las l\xEDneas que indica el README"},
    {IDS_REMOTE_NETWORK, "la red de este equipo no est\xE1 disponible para conectar con %s"},
    {IDS_REMOTE_UNKNOWN_SHELL_TYPE, "%s: tipo de shell desconocido; elija Windows, Unix-Like o Tcsh en la p\xE1gina Conexi\xF3n"},
    {IDS_REMOTE_INTERNAL, "fall\xF3 un recurso de este equipo (un hilo o la memoria) en la conexi\xF3n con %s"},
    {IDS_REMOTE_PROTOCOL, "el servidor %s envi\xF3 datos que el protocolo SSH no admite"},
    {IDS_REMOTE_COMMAND_UNANSWERED, "la shell de %s no respondi\xF3 a la orden %s"},
    {IDS_LOCAL_RUN_FAILED, "Ejecuci\xF3n local fallida: %s"},
    {IDS_REMOTE_RUN_FAILED, "Ejecuci\xF3n remota fallida: %s"},
    {IDS_ENGINE_NOT_STARTED, "no se pudo iniciar el motor %s"},
    {IDS_ENGINE_OUTPUT_LOST, "se perdi\xF3 la salida del motor antes de que terminara"},
    {IDS_INPUT_ELEMENTS, "la simulaci\xF3n tiene %i elementos y el motor admite %i"},
    {IDS_INPUT_PROJECTILES, "el implante %i tiene %i proyectiles y el motor admite %i"},
    {IDS_INPUT_RS0, "el implante %i tiene %i valores RS0 y el motor admite %i"},
    {IDS_INPUT_DOSE_DISTRIBUTION, "el implante %i tiene %i valores de DoseDistribution y el motor admite %i"},
    {IDS_INPUT_POTENTIAL_Z, "SpecificPotential admite Z hasta %i (Z %u y %u)"},
    {IDS_INPUT_NOT_WRITTEN, "No se puede escribir el fichero %s: %s."},
    // A simulation's name names its files, here and on remote hosts: plain
    // letters, so that every shell and file system takes it as it is.
    {IDS_NEW_SIMULATION_NAME, "Simulacion%04i"},
    {IDS_NEW_GRAPH_NAME, "Gr\xE1" "fica %04i"},
    {IDS_DIALOG_FAILED, "No se ha podido abrir la ventana de di\xE1logo %u: no est\xE1 en los recursos del programa o no se pudo crear."},
};

// Null means no hook: texts then come from kTexts alone, message boxes go to stderr, a send
// returns 0 and a post returns FALSE.
ZOR_STRING_HOOK g_stringHook = nullptr;
ZOR_MESSAGEBOX_HOOK g_messageBoxHook = nullptr;
ZOR_SENDMESSAGE_HOOK g_sendHook = nullptr;
ZOR_POSTMESSAGE_HOOK g_postHook = nullptr;

// In milliseconds; atomic, so it is read and set without a lock.
std::atomic<DWORD> g_stdRefreshTimeOut{5000};

// Guards g_basePath, including its first filling inside ZorGetBasePath. It is not recursive: code
// holding it must not call ZorGetBasePath or the path functions built on it.
std::mutex g_baseLock;
// Empty means not determined yet; otherwise it ends in one backslash, which the path functions
// rely on.
CString g_basePath;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

// Returns the previous hook, as the other three setters do, so that a caller can put it back
// afterwards. Passing null restores the fallback.
ZOR_STRING_HOOK ZorSetStringHook(ZOR_STRING_HOOK pfn) {
    ZOR_STRING_HOOK old = g_stringHook;
    g_stringHook = pfn;
    return old;
}
ZOR_MESSAGEBOX_HOOK ZorSetMessageBoxHook(ZOR_MESSAGEBOX_HOOK pfn) {
    ZOR_MESSAGEBOX_HOOK old = g_messageBoxHook;
    g_messageBoxHook = pfn;
    return old;
}
ZOR_SENDMESSAGE_HOOK ZorSetSendMessageHook(ZOR_SENDMESSAGE_HOOK pfn) {
    ZOR_SENDMESSAGE_HOOK old = g_sendHook;
    g_sendHook = pfn;
    return old;
}
ZOR_POSTMESSAGE_HOOK ZorSetPostMessageHook(ZOR_POSTMESSAGE_HOOK pfn) {
    ZOR_POSTMESSAGE_HOOK old = g_postHook;
    g_postHook = pfn;
    return old;
}

// The hook's text wins over the built-in one. An empty answer from the hook counts as "not found"
// and falls through to the table.
CString ZorLoadString(UINT nID) {
    if (g_stringHook != nullptr) {
        CString s = g_stringHook(nID);
        if (!s.IsEmpty()) return s;
    }
    for (const BuiltInText& t : kTexts)
        if (t.id == nID) return CString(t.text);
    // An unknown id gives an empty string, which ShownName and StoredName test for.
    return CString();
}

// The text decides how many of the four arguments are used; IDS_REMOTE_TABLE_MISSING takes all
// four. They are passed as strings, so only texts with %s placeholders belong here: those with %i
// or %u need their own Format call, as in ZorReportDialogFailure.
CString ZorFormatString(UINT nID, LPCTSTR a, LPCTSTR b, LPCTSTR c, LPCTSTR d) {
    CString text;
    text.Format(ZorLoadString(nID), a, b, c, d);
    return text;
}

const char kZorNoElementSymbol[] = "Undefined";
const char kZorStandardIsotope[] = "Standard";

namespace {

// A fixed name shown as its string-table text (itself when the table has
// none), and back.
CString ShownName(const CString& name, LPCTSTR lpszFixed, UINT nID) {
    if (name != lpszFixed) return name;
    const CString shown = ZorLoadString(nID);
    return shown.IsEmpty() ? name : shown;
}
// The inverse of ShownName: with the built-in texts "Indefinido" becomes "Undefined", while "Si"
// comes back unchanged. The test for an empty name matters when the table has no text: the lookup
// is then empty too, and a blank name would otherwise turn into the fixed one.
CString StoredName(const CString& name, LPCTSTR lpszFixed, UINT nID) {
    return !name.IsEmpty() && name == ZorLoadString(nID) ? CString(lpszFixed) : name;
}

}  // namespace

CString ZorShownSymbol(const CString& stored) { return ShownName(stored, kZorNoElementSymbol, IDS_UNDEFINED); }
CString ZorStoredSymbol(const CString& shown) { return StoredName(shown, kZorNoElementSymbol, IDS_UNDEFINED); }
CString ZorShownIsotope(const CString& stored) { return ShownName(stored, kZorStandardIsotope, IDS_STANDARD_ISOTOPE); }
CString ZorStoredIsotope(const CString& shown) { return StoredName(shown, kZorStandardIsotope, IDS_STANDARD_ISOTOPE); }

// Without a hook the text goes to stderr, nType is ignored and the answer is 1, the value of IDOK,
// so nothing waits for a user.
int ZorMessageBox(const CString& text, UINT nType) {
    if (g_messageBoxHook != nullptr) return g_messageBoxHook(text, nType);
    std::fprintf(stderr, "%s\n", static_cast<LPCTSTR>(text));
    return 1;
}

// Without a hook the result is 0, which a caller cannot tell from a handler that answered 0.
LRESULT ZorSendToMainFrame(UINT message, WPARAM wParam, LPARAM lParam) {
    return g_sendHook != nullptr ? g_sendHook(message, wParam, lParam) : 0;
}

BOOL ZorPostToMainFrame(UINT message, WPARAM wParam, LPARAM lParam) {
    return g_postHook != nullptr ? g_postHook(message, wParam, lParam) : FALSE;
}

// Returns a copy made under the lock, so a later ZorSetBasePath does not change what the caller
// holds. The working directory is read once and kept; changing it afterwards has no effect.
CString ZorGetBasePath() {
    std::lock_guard<std::mutex> lock(g_baseLock);
    if (g_basePath.IsEmpty()) {
        // The error_code overload reports failure through ec instead of throwing.
        std::error_code ec;
        std::string cwd = std::filesystem::current_path(ec).string();
        g_basePath = CString(cwd);
        // Trailing separators go first so that exactly one is added back: "C:\" becomes "C:" and
        // then "C:\" again, not "C:\\".
        while (!g_basePath.IsEmpty() && IsSeparator(g_basePath[g_basePath.GetLength() - 1]))
            g_basePath.Truncate(g_basePath.GetLength() - 1);
        g_basePath += '\\';
    }
    return g_basePath;
}

// Brings the path to the same form as ZorGetBasePath does: "D:\runs//" is stored as "D:\runs\". An
// empty path leaves the base undetermined, so the next ZorGetBasePath takes the working directory.
void ZorSetBasePath(LPCTSTR lpszPath) {
    std::lock_guard<std::mutex> lock(g_baseLock);
    g_basePath = lpszPath;
    while (!g_basePath.IsEmpty() && IsSeparator(g_basePath[g_basePath.GetLength() - 1]))
        g_basePath.Truncate(g_basePath.GetLength() - 1);
    // A path made of separators only, such as "/", has been stripped to nothing by now. Looking at
    // the original's first character tells it from an empty path and keeps it as a single
    // backslash.
    if (!g_basePath.IsEmpty() || (lpszPath != nullptr && IsSeparator(lpszPath[0]))) g_basePath += '\\';
}

// No separator is added before "data", because the base path already ends in one.
CString ZorDataPath(LPCTSTR lpszFileName) { return ZorGetBasePath() + "data\\" + lpszFileName; }

CString ZorSimsPath(LPCTSTR lpszName) { return ZorGetBasePath() + "sims\\" + lpszName; }

DWORD ZorGetStdRefreshTimeOut() { return g_stdRefreshTimeOut.load(); }

void ZorSetStdRefreshTimeOut(DWORD dwMilliseconds) { g_stdRefreshTimeOut.store(dwMilliseconds); }

void ZorReportFileError(LPCTSTR lpszFileName, const CString& description) {
    CString text;
    // The text takes the file name first and the description second. A null name is replaced by an
    // empty string, since %s needs a valid pointer.
    text.Format(ZorLoadString(IDS_FILE_ERROR), lpszFileName != nullptr ? lpszFileName : "",
                static_cast<LPCTSTR>(description));
    // Keeps the message to 1024 characters, however long the name or description is.
    if (text.GetLength() > 1024) text.Truncate(1024);
    ZorMessageBox(text, ZOR_MB_ICONERROR);
}

void ZorReportDialogFailure(UINT nIDTemplate) {
    CString text;
    // Formatted here and not through ZorFormatString because %u takes the number itself.
    text.Format(ZorLoadString(IDS_DIALOG_FAILED), nIDTemplate);
    ZorMessageBox(text, ZOR_MB_ICONERROR);
}

// A null exception is reported with an empty description. The exception is only read, not deleted,
// so disposing of it stays with the caller.
void ZorReportException(LPCTSTR lpszFileName, CException* e) {
    CString description = e != nullptr ? e->GetErrorMessage() : CString();
    ZorReportFileError(lpszFileName, description);
}
