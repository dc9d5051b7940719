/*
 * Carries out the commands of an SFTP client. A command makes its path absolute with CanonifyPath,
 * sends a request, waits in sftp_await_reply for the answer, and passes the outcome to the log and
 * to hooks such as OnListing. StartSftp has to succeed first, since it sets the remoteDir that
 * Connected tests. A transfer claims the busy flag, runs through DoTransfer into GetBody or
 * PutBody, and gives up what it holds in EndTransfer; meanwhile Ready turns away commands from
 * other threads, and the transfer loops poll the abort flag. Chmod modes are parsed here too.
 */
#include "session/sftp_client_core.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "session/sftp_local.h"
#include "util/misc.h"

// ------------------------------------------------------------------ chmod modes

namespace {

// The bits that a who letter may touch: u covers setuid and the user's rwx, g setgid and the
// group's rwx. The sticky bit 01000 is in none of them, not even in a, so 't' has to add it to who
// itself.
const uint32_t kWhoUser = 04700, kWhoGroup = 02070, kWhoOther = 00007, kWhoAll = 06777;

}  // namespace

// Turns a mode text into two masks, to be applied as (old & ~clear) | set. For "u+rw,go-w" the
// first clause puts 0600 in both masks and the second adds 0022 to clear, so a file of 0466
// becomes 0644. On failure *error holds a text that the caller frees, and the masks may be half
// filled; on success *error is null.
bool sftp_parse_mode(const char* mode, uint32_t* clear, uint32_t* set, char** error)
{
    *error = nullptr;
    if (!mode)
        mode = "";
    *clear = *set = 0;
    if (*mode >= '0' && *mode <= '9') {
        uint32_t value = 0;
        for (const char* p = mode; *p; p++) {
            if (*p < '0' || *p > '7') {
                *error = dup_string("SFTP: chmod: numeric file modes should contain digits 0-7 only\n");
                return false;
            }
            value = (value << 3) | uint32_t(*p - '0');  // only the low 12 bits count
        }
        *clear = 07777;
        *set = value & 07777;
        return true;
    }

    const char* clause = mode;
    for (;;) {
        int clauseLength = int(std::strcspn(clause, ","));
        const char* p = clause;
        uint32_t who = 0, perms = 0;
        bool whoGiven = false;
        while (*p && *p != ',' && *p != '+' && *p != '-' && *p != '=') {
            switch (*p) {
            case 'u': who |= kWhoUser; break;
            case 'g': who |= kWhoGroup; break;
            case 'o': who |= kWhoOther; break;
            case 'a': who |= kWhoAll; break;
            default:
                *error = dup_printf("SFTP: chmod: file mode '%.*s' contains unrecognised user/group/other "
                                    "specifier '%c'\n",
                                    clauseLength, clause, *p);
                return false;
            }
            whoGiven = true;
            p++;
        }
        // The loop above also stops at a comma or at the end of the text, so the operator may be
        // absent: "u", an empty mode and the empty clause after a trailing comma all end in this
        // error.
        if (*p != '+' && *p != '-' && *p != '=') {
            *error = dup_printf("SFTP: chmod: file mode '%.*s' is incomplete\n", clauseLength, clause);
            return false;
        }
        char op = *p++;
        // An operator without permission letters is refused for '=' as well, so "o=" cannot be
        // used to clear the bits of others.
        if (!*p || *p == ',') {
            *error = dup_printf("SFTP: chmod: file mode '%.*s' is incomplete\n", clauseLength, clause);
            return false;
        }
        // Kept apart because 't' adds 01000 to who: in "u+ts" the test for 's' must still see
        // exactly kWhoUser.
        uint32_t whoAtSet = who;
        for (; *p && *p != ','; p++) {
            switch (*p) {
            case 'r': perms |= 0444; break;
            case 'w': perms |= 0222; break;
            case 'x': perms |= 0111; break;
            case 's':
                if (whoAtSet != kWhoUser && whoAtSet != kWhoGroup) {
                    *error = dup_printf("SFTP: chmod: file mode '%.*s': set[ug]id bit should be used with "
                                        "exactly one of u or g only\n",
                                        clauseLength, clause);
                    return false;
                }
                perms |= 06000;
                break;
            case 't':
                perms |= 01000;
                who |= 01000;
                break;
            default:
                *error = dup_printf("SFTP: chmod: file mode '%.*s' contains unrecognised permission "
                                    "specifier '%c'\n",
                                    clauseLength, clause, *p);
                return false;
            }
        }
        // Without a who letter the clause may hold 't' alone, as in "+t"; other bits would be
        // masked away below without a word.
        if (!whoGiven && (perms & ~01000u)) {
            *error = dup_printf("SFTP: chmod: file mode '%.*s' contains no user/group/other specifier and "
                                "permissions other than 't' \n",
                                clauseLength, clause);
            return false;
        }
        // The letters set their bits for user, group and others together, and this cuts them to
        // the chosen classes: "g+rx" goes from 0555 to 0050.
        perms &= who;
        switch (op) {
        case '+':
            *set |= perms;
            *clear |= perms;
            break;
        case '-':
            *set &= ~perms;
            *clear |= perms;
            break;
        // '=' clears the whole class and sets what was named: "u=rw" gives clear 04700 and set
        // 0600, so 04755 becomes 0655 and loses its setuid bit.
        default:
            *set |= perms;
            *clear |= who;
            break;
        }
        if (!*p)
            return true;
        clause = p + 1;
    }
}

// ------------------------------------------------------------------ client core

namespace {

using Clock = std::chrono::steady_clock;

// Texts and handles held across requests: a connection error raised from
// below unwinds through the commands and must not leak them.
struct TextFree {
    void operator()(char* p) const { safe_free(p); }
};
using Text = std::unique_ptr<char, TextFree>;
struct HandleFree {
    void operator()(SftpHandle* h) const { sftp_free_handle(h); }
};
using Handle = std::unique_ptr<SftpHandle, HandleFree>;
struct NamesFree {
    void operator()(SftpNames* n) const { sftp_free_names(n); }
};
using Names = std::unique_ptr<SftpNames, NamesFree>;

// The part after the last of the given separators.
const char* last_component(const char* path, const char* separators)
{
    // Without a separator the whole path is the result; after a trailing one it is the empty
    // string. The pointer goes into path and is not to be freed.
    const char* start = path;
    for (const char* p = path; *p; p++)
        if (std::strchr(separators, *p))
            start = p + 1;
    return start;
}

char* join_path(const char* dir, const char* name)
{
    size_t n = std::strlen(dir);
    if (n && dir[n - 1] == '/')
        return dup_concat(dir, name, nullptr);
    return dup_concat(dir, "/", name, nullptr);
}

bool has_drive(const char* name)
{
    return ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) && name[1] == ':';
}

}  // namespace

SftpClientCore::SftpClientCore()
    : remoteDir(nullptr), homeDir(nullptr), localDir(sftp_local_current_dir()), abort(false), busy(false),
      restart(false)
{
    sourceName[0] = destName[0] = 0;
}

SftpClientCore::~SftpClientCore()
{
    safe_free(remoteDir);
    safe_free(homeDir);
    safe_free(localDir);
}

// Formats into a heap string, so a long path is not cut. The text is freed as soon as LogLine
// returns; an implementation that needs it later has to copy it.
void SftpClientCore::Logf(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    char* text = dup_vprintf(format, ap);
    va_end(ap);
    LogLine(text);
    safe_free(text);
}

bool SftpClientCore::Connected()
{
    // Without a remote directory (INIT never worked) no command can run.
    return IsSftpConnected() && remoteDir;
}

bool SftpClientCore::Refuse(const char*)
{
    Logf("SFTP: Not connected to a host\n");
    return false;
}

// Gate for commands that talk to the server. The thread that runs the transfer passes, while a
// transfer that has no thread yet blocks every caller, because a default thread id equals that of
// no running thread.
bool SftpClientCore::Ready()
{
    if (!Connected())
        return Refuse(nullptr);
    // A transfer running on another thread owns the connection until it ends.
    if (busy && transferThread.load() != std::this_thread::get_id()) {
        Logf("SFTP: Can't run a command while a file is being transferred\n");
        return false;
    }
    return true;
}

// Starts the protocol on a new connection and fixes the directory that relative names refer to. If
// sftp_init fails, both directories stay null and Connected goes on refusing commands.
bool SftpClientCore::StartSftp()
{
    safe_free(remoteDir);
    safe_free(homeDir);
    remoteDir = homeDir = nullptr;
    streamBroken = false;  // a new connection
    if (!sftp_init(this))
        return false;
    // A server that cannot resolve "." does not fail the start: "." itself then serves as home,
    // and relative names become "./name".
    char* home = RealPath(".");
    if (home) {
        homeDir = home;
        Logf("SFTP: Remote working directory is %s\n", homeDir);
    } else {
        homeDir = dup_string(".");
    }
    remoteDir = dup_string(homeDir);
    return true;
}

void SftpClientCore::ResetSftp()
{
    sftp_free_requests(this);
    streamBroken = false;
    errorText = nullptr;
    errorCode = 0;
    safe_free(remoteDir);
    safe_free(homeDir);
    remoteDir = homeDir = nullptr;
}

char* SftpClientCore::RealPath(const char* path)
{
    SftpRequest* req = sftp_realpath_request(this, path);
    SftpPacket* pkt = sftp_await_reply(this, req);
    return pkt ? sftp_realpath_reply(this, pkt, req) : nullptr;
}

// Callers give up the handle with this call and do not free it afterwards, whatever the result.
bool SftpClientCore::CloseRemote(SftpHandle* handle)
{
    SftpRequest* req = sftp_close_request(this, handle);
    SftpPacket* pkt = sftp_await_reply(this, req);
    return pkt && sftp_simple_reply(this, pkt, req);
}

// Makes a path absolute against remoteDir. The result is null only while remoteDir is null; a path
// that cannot be resolved comes back joined but unresolved, and the request made with it then
// brings the server's own error. The caller frees the string.
char* SftpClientCore::CanonifyPath(const char* path)
{
    if (!remoteDir)
        return nullptr;
    if (!path)
        path = "";
    Text joined(path[0] == '/' ? dup_string(path) : join_path(remoteDir, path));
    if (char* canonical = RealPath(joined.get()))
        return canonical;
    // The server can only resolve names that exist; for a new name, resolve
    // its directory and put the last component back.
    char* j = joined.get();
    size_t n = std::strlen(j);
    // A trailing slash would leave an empty last component, so "/home/u/new/" is cut to
    // "/home/u/new" first. The length test keeps "/" whole.
    if (n >= 3 && j[n - 1] == '/')
        j[--n] = 0;
    char* slash = std::strrchr(j, '/');
    // "." and ".." are not new names that could be put back behind a resolved directory, so such
    // paths are returned as they are.
    if (!slash || !std::strcmp(slash, "/.") || !std::strcmp(slash, "/..") || !std::strcmp(j, "/"))
        return joined.release();
    // One byte more than the directory part and its terminator, which the root case needs: for
    // "/new" slash - j is 0, yet "/" takes two bytes.
    Text parent(static_cast<char*>(safe_malloc(size_t(slash - j) + 2)));
    if (slash == j) {
        std::strcpy(parent.get(), "/");
    } else {
        std::memcpy(parent.get(), j, size_t(slash - j));
        parent.get()[slash - j] = 0;
    }
    Text canonical(RealPath(parent.get()));
    if (!canonical)
        return joined.release();
    return join_path(canonical.get(), slash + 1);
}

// Places a local name under localDir. With localDir "C:\work\" and a backslash as separator,
// "a.txt" and "C:a.txt" both give "C:\work\a.txt", "/a.txt" gives "C:\a.txt", and a name on
// another drive is kept. The caller frees the result.
char* SftpClientCore::LocalFileName(const char* name)
{
    char* result;
    if (!has_drive(name)) {
        if (name[0] == '/' || name[0] == '\\')
            result = has_drive(localDir) ? dup_printf("%c:%s", localDir[0], name) : dup_string(name);
        else
            result = dup_concat(localDir, name, nullptr);
    } else if (has_drive(localDir) && name[0] == localDir[0] && name[2] != '/' && name[2] != '\\') {
        result = dup_concat(localDir, name + 2, nullptr);
    } else {
        result = dup_string(name);
    }
    if (sftp_local_separator == '\\')
        for (char* p = result; *p; p++)
            if (*p == '/')
                *p = '\\';
    return result;
}

// ------------------------------------------------------------------ directories

bool SftpClientCore::LocalChangeDir(const char* path)
{
    if (!path)
        path = "";
    char* wanted = (path[0] == '/' || path[0] == '\\' || std::strchr(path, ':'))
                       ? dup_string(path)
                       : dup_concat(localDir, path, nullptr);
    char* error = nullptr;
    char* absolute = sftp_local_directory(wanted, &error);
    safe_free(wanted);
    if (!absolute) {
        Logf("SFTP: lcd: unable to change directory: %s\n", error);
        safe_free(error);
        return false;
    }
    size_t n = std::strlen(absolute);
    // The old directory goes only now that the new one has been found, so a failed change leaves
    // localDir as it was.
    safe_free(localDir);
    // Keeps the rule that localDir ends in a separator: LocalFileName appends a name without
    // adding one. "/tmp" becomes "/tmp/".
    if (n && (absolute[n - 1] == '/' || absolute[n - 1] == '\\')) {
        localDir = absolute;
    } else {
        char sep[2] = {sftp_local_separator, 0};
        localDir = dup_concat(absolute, sep, nullptr);
        safe_free(absolute);
    }
    Logf("SFTP: New local directory is %s\n", localDir);
    return true;
}

namespace {

// Cuts the text to fit and terminates it: with size 8, a text of 10 characters gives 7 and the
// terminator, and 7 is returned. A null buffer gives 0, so a caller can have the log line alone.
int copy_out(const char* text, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    int n = int(std::strlen(text));
    if (n > size - 1)
        n = size - 1;
    std::memcpy(buffer, text, size_t(n));
    buffer[n] = 0;
    return n;
}

}  // namespace

int SftpClientCore::LocalPrintDir(char* buffer, int size)
{
    Logf("SFTP: Current local directory is %s\n", localDir);
    return copy_out(localDir, buffer, size);
}

// Asks for Connected and not Ready, since nothing is sent to the server: the directory can be
// shown while a transfer runs.
int SftpClientCore::PrintDir(char* buffer, int size)
{
    if (!Connected()) {
        Refuse(nullptr);
        return 0;
    }
    Logf("SFTP: Remote directory is %s\n", remoteDir);
    return copy_out(remoteDir, buffer, size);
}

// Opens the directory and closes it again as the test that it exists and can be read, since a
// resolved name may also be that of a file. remoteDir changes only after that.
bool SftpClientCore::ChangeDir(const char* path)
{
    if (!Ready())
        return false;
    Text dir(CanonifyPath(path));
    SftpRequest* req = sftp_opendir_request(this, dir.get());
    SftpPacket* pkt = sftp_await_reply(this, req);
    SftpHandle* handle = pkt ? sftp_opendir_reply(this, pkt, req) : nullptr;
    if (!handle) {
        Logf("SFTP: Directory %s: %s\n", dir.get(), sftp_error(this));
        return false;
    }
    CloseRemote(handle);
    safe_free(remoteDir);
    remoteDir = dir.release();
    Logf("SFTP: Remote directory is now %s\n", remoteDir);
    return true;
}

// Shared body of the commands that send one path and get a bare status back. okFormat takes the
// path; failFormat takes the path and then the error text.
bool SftpClientCore::SimplePathCommand(const char* path, SftpRequest* (*request)(SftpTransport*, const char*),
                                       const char* okFormat, const char* failFormat)
{
    if (!Ready())
        return false;
    Text canonical(CanonifyPath(path));
    SftpRequest* req = request(this, canonical.get());
    SftpPacket* pkt = sftp_await_reply(this, req);
    bool ok = pkt && sftp_simple_reply(this, pkt, req);
    if (ok)
        Logf(okFormat, canonical.get());
    else
        Logf(failFormat, canonical.get(), sftp_error(this));
    return ok;
}

bool SftpClientCore::MakeDir(const char* path)
{
    return SimplePathCommand(path, sftp_mkdir_request, "SFTP: mkdir %s: directory created\n", "SFTP: mkdir %s: %s\n");
}

bool SftpClientCore::RemoveDir(const char* path)
{
    return SimplePathCommand(path, sftp_rmdir_request, "SFTP: rmdir %s: directory removed\n", "SFTP: rmdir %s: %s\n");
}

bool SftpClientCore::Remove(const char* path)
{
    return SimplePathCommand(path, sftp_remove_request, "SFTP: rm %s: file removed\n", "SFTP: rm %s: %s\n");
}

// Renames, and if that fails looks whether the target is a directory and tries again inside it:
// for "/home/u/a" onto "/home/u/docs" the second try goes to "/home/u/docs/a".
bool SftpClientCore::Rename(const char* from, const char* to)
{
    if (!Ready())
        return false;
    Text source(CanonifyPath(from));
    Text dest(CanonifyPath(to));
    SftpRequest* req = sftp_rename_request(this, source.get(), dest.get());
    SftpPacket* pkt = sftp_await_reply(this, req);
    bool ok = pkt && sftp_simple_reply(this, pkt, req);
    // Fetched before the stat request, whose own outcome could otherwise replace the reason why
    // the rename failed.
    const char* error = sftp_error(this);
    if (ok) {
        Logf("SFTP: %s -> %s\n", source.get(), dest.get());
    } else {
        // Onto an existing directory: move the file into it under its own name.
        SftpAttrs attrs;
        req = sftp_stat_request(this, dest.get());
        pkt = sftp_await_reply(this, req);
        // 040000 is the directory type in POSIX mode bits. If the server sends no permissions the
        // type is unknown, and the first error stands.
        if (pkt && sftp_stat_reply(this, pkt, req, &attrs) && (attrs.flags & SSH_FILEXFER_ATTR_PERMISSIONS) &&
            (attrs.permissions & 040000)) {
            Logf("SFTP: (destination %s is a directory)\n", dest.get());
            Text inside(join_path(dest.get(), last_component(source.get(), "/")));
            dest.reset(CanonifyPath(inside.get()));
            req = sftp_rename_request(this, source.get(), dest.get());
            pkt = sftp_await_reply(this, req);
            ok = pkt && sftp_simple_reply(this, pkt, req);
            if (ok)
                Logf("SFTP: %s -> %s\n", source.get(), dest.get());
            else
                error = sftp_error(this);
        }
    }
    if (!ok)
        Logf("SFTP: mv %s %s: %s\n", source.get(), dest.get(), error);
    return ok;
}

// Reads the old bits, applies the two masks and writes the result back, because a mode such as
// "u+x" depends on what is there. The mode is parsed before anything is sent, so a bad one costs
// no round trip.
bool SftpClientCore::ChangeMode(const char* path, const char* mode)
{
    uint32_t clear, set;
    char* error;
    if (!sftp_parse_mode(mode, &clear, &set, &error)) {
        // The text quotes the mode as typed, which may hold a '%', so it must not be passed as the
        // format itself.
        Logf("%s", error);
        safe_free(error);
        return false;
    }
    if (!Ready())
        return false;
    Text canonical(CanonifyPath(path));
    SftpAttrs attrs;
    SftpRequest* req = sftp_stat_request(this, canonical.get());
    SftpPacket* pkt = sftp_await_reply(this, req);
    if (!pkt || !sftp_stat_reply(this, pkt, req, &attrs)) {
        Logf("SFTP: get attrs for %s: %s\n", canonical.get(), sftp_error(this));
        return false;
    }
    if (!(attrs.flags & SSH_FILEXFER_ATTR_PERMISSIONS)) {
        Logf("SFTP: get attrs for %s: %s\n", canonical.get(), "file permissions not provided");
        return false;
    }
    uint32_t oldPerms = attrs.permissions;
    SftpAttrs change = {};
    change.flags = SSH_FILEXFER_ATTR_PERMISSIONS;
    // Bits above 07777 pass through, as neither mask reaches them. For an old value of 0100644,
    // "u+x" makes clear and set both 0100 and gives 0100744, logged as 0644 -> 0744.
    change.permissions = (oldPerms & ~clear) | set;
    req = sftp_setstat_request(this, canonical.get(), &change);
    pkt = sftp_await_reply(this, req);
    bool ok = pkt && sftp_simple_reply(this, pkt, req);
    if (ok)
        Logf("SFTP: %s: %04o -> %04o\n", canonical.get(), oldPerms & 07777, change.permissions & 07777);
    else
        Logf("SFTP: set attrs for %s: %s\n", canonical.get(), sftp_error(this));
    return ok;
}

// ------------------------------------------------------------------ listing

namespace {

int compare_names(const void* a, const void* b)
{
    // strcmp compares as unsigned bytes, a shorter name first on a common
    // prefix.
    return std::strcmp(static_cast<const SftpName*>(a)->filename, static_cast<const SftpName*>(b)->filename);
}

}  // namespace

// Collects the whole directory before showing entries, so that they can be sorted and so that a
// listing that fails halfway hands none of them to the log or the hooks.
bool SftpClientCore::List(const char* path)
{
    if (!Ready())
        return false;
    Text dir(CanonifyPath(path ? path : "."));
    Logf("SFTP: Listing directory %s\n", dir.get());
    SftpRequest* req = sftp_opendir_request(this, dir.get());
    SftpPacket* pkt = sftp_await_reply(this, req);
    Handle handle(pkt ? sftp_opendir_reply(this, pkt, req) : nullptr);
    if (!handle) {
        Logf("SFTP: Unable to open %s: %s\n", dir.get(), sftp_error(this));
        return false;
    }

    // The entries gathered so far; freed whichever way the listing ends.
    struct Listing {
        SftpNames names = {0, nullptr};
        int capacity = 0;
        ~Listing()
        {
            for (int i = 0; i < names.count; i++) {
                safe_free(names.names[i].filename);
                safe_free(names.names[i].longname);
            }
            safe_free(names.names);
        }
    } listing;
    bool ok = true;
    // The server hands out the entries in batches, one per request. A missing batch is the normal
    // end if the code is SSH_FX_EOF, and a failure otherwise.
    for (;;) {
        req = sftp_readdir_request(this, handle.get());
        pkt = sftp_await_reply(this, req);
        Names batch(pkt ? sftp_readdir_reply(this, pkt, req) : nullptr);
        if (!batch) {
            if (sftp_error_code(this) != SSH_FX_EOF) {
                Logf("SFTP: Reading directory %s: %s\n", dir.get(), sftp_error(this));
                ok = false;
            }
            break;
        }
        // An empty batch ends the reading too, or a server that kept sending them would hold the
        // loop forever.
        if (batch->count == 0)
            break;
        // Grows to what is needed and 128 spare entries: with batches of 100 the capacity becomes
        // 228, the second batch fits, and the third takes it to 428.
        if (listing.names.count + batch->count > listing.capacity) {
            listing.capacity = listing.names.count + batch->count + 128;
            listing.names.names = static_cast<SftpName*>(
                safe_realloc(listing.names.names, size_t(listing.capacity) * sizeof(SftpName)));
        }
        for (int i = 0; i < batch->count; i++) {
            SftpName* copy = sftp_dup_name(&batch->names[i]);
            listing.names.names[listing.names.count++] = *copy;
            safe_free(copy);  // the strings now belong to the listing
        }
    }
    CloseRemote(handle.release());

    if (ok) {
        if (listing.names.count > 1)
            std::qsort(listing.names.names, size_t(listing.names.count), sizeof(SftpName), compare_names);
        // The names are freed when this method returns, so a hook that wants to keep them has to
        // copy them.
        OnListing(&listing.names);
        for (int i = 0; i < listing.names.count; i++) {
            Logf("SFTP: %s\n", listing.names.names[i].longname);
            OnEntry(&listing.names.names[i]);
        }
    }
    return ok;
}

// ------------------------------------------------------------------ transfers

bool SftpClientCore::TakeTransferNames(const char* first, const char* second, bool restartFlag)
{
    // A name that does not fit is refused rather than cut, which would make
    // the transfer read or overwrite another file.
    const char* names[2] = {first ? first : "", second ? second : ""};
    // Both names are measured before either is copied, so a refusal leaves those of the last
    // transfer in place.
    for (const char* n : names)
        if (std::strlen(n) > NAME_SIZE) {
            Logf("SFTP: %s: file name too long\n", n);
            return false;
        }
    std::strcpy(sourceName, names[0]);
    std::strcpy(destName, names[1]);
    restart = restartFlag;
    return true;
}

// busy is cleared before the hook runs, so that the hook finds the connection free for a next
// transfer.
bool SftpClientCore::FinishTransfer(bool result)
{
    busy = false;
    OnTransferDone(result ? 1 : 0);
    return result;
}

// Claims the connection for one transfer and stores its names. On true, busy stays set until
// EndTransfer clears it through FinishTransfer, so the caller has to go on to run the transfer.
bool SftpClientCore::BeginTransfer(const char* first, const char* second, bool restartFlag)
{
    // The exchange tests and sets in one step, so of two threads that start at once only one goes
    // on.
    if (busy.exchange(true))
        return false;
    // An abort asked for while no transfer ran was meant for one that has
    // ended (it finished just as the request came): it is not this one's.
    abort = false;
    // No thread owns the connection until the transfer runs on one.
    transferThread = std::thread::id();
    if (!TakeTransferNames(first, second, restartFlag))
        return FinishTransfer(false);
    bool up;
    try {
        up = Connected();
    } catch (...) {
        // The connection's failure (met by an earlier transfer) goes to the
        // caller; the transfer never started, and a busy flag left set
        // would hold every later command and the close for good.
        busy = false;
        throw;
    }
    if (!up) {
        Refuse(nullptr);
        return FinishTransfer(false);
    }
    return true;
}

bool SftpClientCore::RunTransfer(bool upload)
{
    return DoTransfer(upload);
}

bool SftpClientCore::StartGet(const char* remote, const char* local, bool restartFlag)
{
    return BeginTransfer(remote, local, restartFlag) && RunTransfer(false);
}

bool SftpClientCore::StartPut(const char* local, const char* remote, bool restartFlag)
{
    return BeginTransfer(local, remote, restartFlag) && RunTransfer(true);
}

// Runs with sourceName, destName and restart as they were last set, as Put does.
bool SftpClientCore::Get()
{
    return TransferHere(false);
}

bool SftpClientCore::Put()
{
    return TransferHere(true);
}

bool SftpClientCore::TransferHere(bool upload)
{
    if (!Connected()) {
        Refuse(nullptr);
        return FinishTransfer(false);
    }
    // Calls the hook directly, since FinishTransfer would also clear busy, which belongs to the
    // transfer that is running.
    if (busy.exchange(true)) {
        Logf("SFTP: Can't transfer file:%s (busy)\n", sourceName);
        OnTransferDone(0);
        return false;
    }
    abort = false;  // as in BeginTransfer
    return DoTransfer(upload);
}

namespace {

// Reports progress at most once a second, and when the end is reached.
class ProgressClock {
public:
    // The end test lets a file of a single 4096-byte block be reported though no second has
    // passed. An unknown total is 0, which no position after a written block equals, so the timer
    // alone decides then.
    bool Due(uint64_t position, uint64_t total)
    {
        Clock::time_point now = Clock::now();
        if (now - m_last >= std::chrono::milliseconds(1000) || position == total) {
            m_last = now;
            return true;
        }
        return false;
    }

private:
    Clock::time_point m_last = Clock::now();
};

}  // namespace

// What a transfer holds; released in one place whichever way it ends.
namespace {

// A local file of a transfer, with a buffer of many blocks: the transfer
// moves 4096 bytes at a time, and one system call per block (each one a
// trip through wine's file layer for the Windows build) costs more than the
// copy.
const size_t kLocalFileBuffer = 256 * 1024;

// setvbuf has to come before the first read or write on the stream; with a null buffer the C
// library allocates the memory itself.
FILE* open_local_file(const char* path, const char* mode)
{
    FILE* fp = std::fopen(path, mode);
    if (fp)
        std::setvbuf(fp, nullptr, _IOFBF, kLocalFileBuffer);
    return fp;
}

}  // namespace

// The fields start null, so EndTransfer can be called wherever a transfer stops and releases what
// was acquired by then. There is no destructor: each way out has to go through EndTransfer.
struct SftpClientCore::TransferState {
    char* remote = nullptr;
    char* local = nullptr;
    FILE* fp = nullptr;
    SftpHandle* handle = nullptr;
    SftpTransfer* xfer = nullptr;
    char* buffer = nullptr;
};

// Ends a transfer whatever it has acquired. result can only turn from true to false here.
// connectionUp false means that nothing more may be sent, so the handle is freed without a close
// request.
bool SftpClientCore::EndTransfer(TransferState& st, bool result, bool connectionUp)
{
    if (st.xfer)
        sftp_transfer_cleanup(st.xfer);
    st.xfer = nullptr;
    if (st.handle) {
        if (connectionUp) {
            // Taken out of the state first: if CloseRemote throws, DoTransfer calls this method
            // again, and it must not find the handle a second time.
            SftpHandle* h = st.handle;
            st.handle = nullptr;
            // The server may report a failed write only when the file is
            // closed; a download's close result does not matter.
            if (!CloseRemote(h) && result && uploading) {
                Logf("SFTP: error while writing: %s\n", sftp_error(this));
                result = false;
            }
        } else {
            sftp_free_handle(st.handle);
            st.handle = nullptr;
        }
    }
    if (st.fp && !uploading) {
        // Buffered data reach the file only now.
        if (std::fclose(st.fp) != 0 && result) {
            Logf("SFTP: error while writing local file\n");
            result = false;
        }
        st.fp = nullptr;
    }
    if (st.fp && uploading)
        std::fclose(st.fp);
    st.fp = nullptr;
    safe_free(st.buffer);
    safe_free(st.local);
    safe_free(st.remote);
    st.buffer = st.local = st.remote = nullptr;
    return FinishTransfer(result);
}

bool SftpClientCore::DoTransfer(bool upload)
{
    TransferState st;
    // EndTransfer reads this to decide which close results count, so it is set before a body runs.
    uploading = upload;
    transferThread = std::this_thread::get_id();
    try {
        return upload ? PutBody(st) : GetBody(st);
    } catch (...) {
        // The connection failed under the transfer (the session raises its
        // error from below): release what is local, tell the waiting caller,
        // and let the error go on up.
        EndTransfer(st, false, false);
        throw;
    }
}

// Polled once per round by both transfer loops. The flag is cleared so that one request stops one
// transfer, and the drain comes first because EndTransfer goes on to send a close request over the
// same connection.
bool SftpClientCore::TakeAbort()
{
    if (!abort)
        return false;
    sftp_drain_replies(this);
    Logf("\nSFTP: Transfer aborted:%s\n", sourceName);
    abort = false;
    return true;
}

// Downloads sourceName. The remote file is opened before the local one, so a missing remote file
// does not create or empty a local file.
bool SftpClientCore::GetBody(TransferState& st)
{
    const char* dest = destName[0] ? destName : last_component(sourceName, "/");
    st.remote = CanonifyPath(sourceName);
    SftpRequest* req = sftp_open_request(this, st.remote, SSH_FXF_READ);
    SftpPacket* pkt = sftp_await_reply(this, req);
    st.handle = pkt ? sftp_open_reply(this, pkt, req) : nullptr;
    if (!st.handle) {
        Logf("SFTP: %s: %s\n", st.remote, sftp_error(this));
        return EndTransfer(st, false, true);
    }

    st.local = LocalFileName(dest);
    uint64_t start = 0;
    if (restart) {
        // "rb+" keeps the contents and fails if the file does not exist, so a restart needs an
        // earlier part. The size of that part becomes the offset from which the download goes on.
        st.fp = open_local_file(st.local, "rb+");
        if (st.fp && !sftp_local_seek_end(st.fp, &start)) {
            std::fclose(st.fp);
            st.fp = nullptr;
        }
        if (st.fp) {
            char text[24];
            uint64_decimal(uint64_from(start), text);
            Logf("SFTP: reget: restarting at file position %s\n", text);
        }
    } else {
        st.fp = open_local_file(st.local, "wb");
    }
    if (!st.fp) {
        Logf("SFTP: local: unable to open %s\n", st.local);
        return EndTransfer(st, false, true);
    }
    Logf("SFTP: remote:%s => local:%s\n", st.remote, st.local);

    SftpAttrs attrs;
    uint64_t total = 0;
    req = sftp_fstat_request(this, st.handle);
    pkt = sftp_await_reply(this, req);
    // The size serves progress reports only; without it total stays 0. The high half is widened
    // before the shift: 1 and 0x40000000 give 5368709120.
    if (pkt && sftp_fstat_reply(this, pkt, req, &attrs) && (attrs.flags & SSH_FILEXFER_ATTR_SIZE))
        total = (uint64_t(attrs.sizeHigh) << 32) | attrs.sizeLow;

    bool result = true;
    bool writeOk = true;
    uint64_t position = start;
    ProgressClock progress;
    st.xfer = sftp_download_init(this, st.handle, uint64_from(start));
    // Each round asks for more blocks, takes in one packet and writes out the data that has become
    // ready. After an error the loop does not leave at once but goes on until sftp_transfer_done,
    // so that replies under way are still read.
    while (!sftp_transfer_done(st.xfer)) {
        sftp_download_queue(st.xfer);
        // Remembered so that only the first failure is logged, not those of the replies that
        // follow it.
        bool failedBefore = st.xfer->error;
        if (sftp_transfer_read_reply(st.xfer, sftp_receive_packet(this)) < 0) {
            sftp_transfer_set_error(st.xfer);
            if (!failedBefore && writeOk)
                Logf("SFTP: error while reading: %s\n", sftp_error(this));
            result = false;
        }
        char* buf;
        int len;
        while (sftp_download_data(st.xfer, &buf, &len)) {
            if (std::fwrite(buf, 1, size_t(len), st.fp) != size_t(len)) {
                Logf("SFTP: error while writing local file\n");
                sftp_transfer_set_error(st.xfer);
                writeOk = false;
                result = false;
            } else {
                position += uint64_t(len);
                if (progress.Due(position, total))
                    NotifyTransferProgress(uint64_from(total), uint64_from(position));
            }
            // The block belongs to this loop once sftp_download_data has returned it, so it is
            // freed after a failed write as well.
            safe_free(buf);
        }
        if (TakeAbort()) {
            result = false;
            break;
        }
    }
    if (streamBroken)
        result = false;
    return EndTransfer(st, result, true);
}

// Uploads sourceName. The local file is opened first, so that one that cannot be opened does not
// create or empty the remote file.
bool SftpClientCore::PutBody(TransferState& st)
{
    const char* dest = destName[0] ? destName : last_component(sourceName, ":/\\");
    st.remote = CanonifyPath(dest);
    st.local = LocalFileName(sourceName);
    st.fp = open_local_file(st.local, "rb");
    if (!st.fp) {
        Logf("SFTP: local: unable to open %s\n", st.local);
        return EndTransfer(st, false, true);
    }
    // A restart opens without CREAT and TRUNC: the remote file has to exist, and its contents
    // stay.
    SftpRequest* req = sftp_open_request(this, st.remote, restart ? SSH_FXF_WRITE
                                                                  : SSH_FXF_WRITE | SSH_FXF_CREAT | SSH_FXF_TRUNC);
    SftpPacket* pkt = sftp_await_reply(this, req);
    st.handle = pkt ? sftp_open_reply(this, pkt, req) : nullptr;
    if (!st.handle) {
        Logf("SFTP: %s: %s\n", st.remote, sftp_error(this));
        return EndTransfer(st, false, true);
    }

    uint64_t start = 0;
    // The upload goes on from the remote size, so unlike in a download a missing size is an error
    // here.
    if (restart) {
        SftpAttrs attrs;
        req = sftp_fstat_request(this, st.handle);
        pkt = sftp_await_reply(this, req);
        if (!pkt || !sftp_fstat_reply(this, pkt, req, &attrs)) {
            Logf("SFTP: read size of %s: %s\n", st.remote, sftp_error(this));
            return EndTransfer(st, false, true);
        }
        if (!(attrs.flags & SSH_FILEXFER_ATTR_SIZE)) {
            Logf("SFTP: read size of %s: size was not given\n", st.remote);
            return EndTransfer(st, false, true);
        }
        char text[24];
        uint64_decimal(uint64_make(attrs.sizeHigh, attrs.sizeLow), text);
        Logf("SFTP: reput: restarting at file position %s\n", text);
        start = (uint64_t(attrs.sizeHigh) << 32) | attrs.sizeLow;
        if (start > 2147483647u) {
            Logf("SFTP: reput: remote file is larger than we can deal with\n");
            return EndTransfer(st, false, true);
        }
    }
    Logf("SFTP: local:%s => remote:%s\n", st.local, st.remote);

    uint64_t total = 0;
    if (!sftp_local_seek_end(st.fp, &total))
        total = 0;
    // Measuring the file has moved the stream, so it is set to start again. If that fails it is
    // put at its end, and the first read then finds no data.
    if (!sftp_local_seek(st.fp, start)) {
        uint64_t end;
        sftp_local_seek_end(st.fp, &end);
    }

    bool result = true;
    bool localEof = false, failed = false, reachedTotal = false;
    uint64_t reported = start;
    ProgressClock progress;
    st.xfer = sftp_upload_init(this, st.handle, uint64_from(start));
    st.buffer = static_cast<char*>(safe_malloc(SFTP_BLOCK_SIZE));
    for (;;) {
        // A failure or the end of the file stops the reading but not the outer loop, which still
        // has to collect the replies under way.
        while (sftp_upload_ready(st.xfer) && !failed && !localEof) {
            size_t n = std::fread(st.buffer, 1, SFTP_BLOCK_SIZE, st.fp);
            // fread returns 0 for the end and for an error alike, and ferror tells them apart. A
            // short block is sent with its true length.
            if (n == 0) {
                if (std::ferror(st.fp)) {
                    Logf("SFTP: error while reading local file\n");
                    failed = true;
                    result = false;
                } else {
                    localEof = true;
                }
            } else {
                sftp_upload_data(st.xfer, st.buffer, int(n));
            }
        }
        // Waits only while a request is outstanding, as otherwise no reply would be due to end the
        // wait.
        if (st.xfer->head) {
            if (sftp_transfer_write_reply(st.xfer, sftp_receive_packet(this)) < 0) {
                if (!failed)
                    Logf("SFTP: error while writing: %s\n", sftp_error(this));
                sftp_transfer_set_error(st.xfer);
                failed = true;
                result = false;
            }
            // Bytes the server has confirmed.
            uint64_t position = uint64_value(st.xfer->offset) - uint64_t(st.xfer->outstandingBytes);
            // With offset at 40960 and 12288 bytes unanswered, position is 28672. An unchanged
            // position is not reported again, and reachedTotal ends the reports once the total has
            // been confirmed.
            if (!reachedTotal && position != reported && progress.Due(position, total)) {
                NotifyTransferProgress(uint64_from(total), uint64_from(position));
                reported = position;
            }
            if (position == total)
                reachedTotal = true;
        }
        if (TakeAbort()) {
            result = false;
            break;
        }
        if ((localEof || failed) && !st.xfer->head)
            break;
        // Without this the loop would go on waiting for replies that a broken stream cannot
        // deliver.
        if (streamBroken) {
            result = false;
            break;
        }
    }
    return EndTransfer(st, result, true);
}
