/*
 * ini.cpp: the native build's private-profile engine behind the client's
 * profile functions (profile.cpp): a reader and writer of our own that works
 * on the file through the platform's drive mapping. The rules kept, as
 * Windows (under Wine) keeps them:
 *  - a line ends at CR LF, LF or CR alone; a UTF-8 byte-order mark that
 *    starts the file is not part of its first line;
 *  - a section starts at a line "[name]", the name running to the line's
 *    last ']'; a line with '[' but no ']' is an entry like any other. The
 *    lines before the first section form the section of the empty name;
 *  - sections and keys are found without regard to case; names and values
 *    are trimmed of blanks (space, tab, VT, FF, and Ctrl-Z); a value enclosed
 *    in a matching pair of quotes is read without them; the first of two
 *    sections or keys of one name counts;
 *  - every other line of a section is an entry named by its text up to '='
 *    (the whole text without one). Only an entry with '=' has a value: one
 *    without reads as missing. A comment (';' first) is an entry like any
 *    other, found when its name is asked for, but it is not listed;
 *  - a read trims the section and key names it is given; a key list (null
 *    key) takes the section name as given, as does every removal, which
 *    finds the key in the first section of the name that has it;
 *  - a null key reads the section's key names, a null section the section
 *    names (the empty name not among them): each ended by NUL and the list
 *    by one more NUL; a list that does not fit is cut, its last name ended
 *    by two NULs, and the result is size - 2. A key list that would read
 *    as empty (no names, or an empty first one) gives the default instead,
 *    trailing blanks and all;
 *  - a value that does not fit is cut to size - 1 characters; a missing
 *    key gives the default (trailing blanks removed), "" when it is null;
 *  - writing a null value removes the entry, a null key the whole section;
 *    a written value and the names of a new section or key lose their
 *    leading blanks; a new key goes after the last entry of its section
 *    (for the empty name at the top of the file), a new section at the end
 *    of the file after a blank line; new lines end as the file's first line
 *    does (CR LF in a new file).
 * A name or value written is cut at its first line break, so that no write
 * can add lines of its own to the file.
 *
 * Beyond those rules:
 *  - a write changes only its own line: every other byte of the file stays
 *    as it was. A UTF-16LE file with its byte-order mark is read through the
 *    code page, a unit per byte, and stays UTF-16LE: the changed line is
 *    written back in UTF-16LE and the other units as they were;
 *  - a name that names no file (a root, a name ending in a separator or in
 *    a name of dots, a folder, a FIFO, a socket, a device of the host)
 *    reads as an empty file and refuses every write, without ever opening
 *    what is not a regular file. The DOS devices are taken as the file
 *    calls take them (PlatformNameOf): NUL reads as an empty file and takes
 *    every write, the others read empty and refuse writes. No host file is
 *    ever made for one;
 *  - a file is missing only when the system says so (ENOENT on opening
 *    it); the engine reads and writes what it opened, never a path looked
 *    at before;
 *  - writers serialise: a write opens the file for writing, which is also
 *    how the rights are decided (the file's own, as Windows decides them;
 *    a file without its owner's write bit is read-only and refused), takes
 *    an advisory lock (flock) on it, and goes on only when the path still
 *    names the file locked. So every writer using this engine, in any
 *    process, reads the file only when the writer before it is done;
 *  - before the new text replaces the file, the engine makes sure that the
 *    path still names the file it read, unchanged; else it reads again and
 *    makes its change anew (another program's save is never undone);
 *  - the new text goes to a temporary file in the same folder, reaches the
 *    disk, takes the old file's owner, group and mode, and is renamed over
 *    the old one: a crash leaves the old file or the new one whole. The
 *    temporary file's name is fixed for each profile (TemporaryName) and
 *    is made only under the lock, so the one a killed writer left is the
 *    next writer's to remove. Where that cannot keep the file as it is (it
 *    has other hard links, it belongs to another user, or the folder
 *    refuses new files) the new text is written in place instead, its room
 *    taken first: a crash during that write can leave the file with the
 *    old text up to the changed line and a mix of the new and the old text
 *    after it. A write that fails anywhere answers FALSE; where it fails
 *    before the file is touched (no room, no right, a read-only file, a
 *    folder in the way) the old file stays whole; nothing is ever pending,
 *    so a flush has nothing to do;
 *  - the parsed file is kept by host path, with its size, modification and
 *    change times and identity (device, inode). Every call looks at the
 *    file again (the stat that found its path answers) and parses it anew
 *    when any of these changed, so another writer's change is seen. A file
 *    changed within the last CACHE_SETTLE_NS before it was read is not
 *    trusted: a second change within the same tick of the file system's
 *    clock could leave every stamp as it was (another writer's file can
 *    even take the inode number of one replaced, and have the same size).
 *    What this engine wrote itself is kept parsed, and a read after the
 *    write reads nothing again; the next write, which must see every
 *    change, reads the file under its lock unless the stamp had settled.
 */
#ifndef _WIN32

#include "client/hostsvc/ini_file.h"
#include "client/hostsvc/internal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

/* The parsed file and the text rules (ini_file.h). */
using namespace ini;

namespace {

/* How long after its last change a file's stamps are not yet trusted. */
constexpr int64_t CACHE_SETTLE_NS = 100 * 1000 * 1000;
/* Files kept parsed at once; the cache is emptied when it would hold more. */
constexpr size_t CACHE_FILES = 16;
/* How often a write begins again when the file it read was replaced or
 * changed under it before it answers FALSE. */
constexpr int WRITE_ATTEMPTS = 1000;

constexpr std::string_view UTF16_BOM = "\xFF\xFE";

bool cacheOn = true;
bool lookupShowsNoLinks = false; /* StandIn_SetProfileLinksSeam */

FileStamp StampOf(const struct stat &info)
{
    return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

int64_t Nanoseconds(const struct timespec &t)
{
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

using IniPtr = std::shared_ptr<IniFile>;

std::unordered_map<std::string, IniPtr> cache;

IniPtr Empty()
{
    return std::make_shared<IniFile>();
}

/* The host path of a profile file and the stat of the lookup that found
 * it (st_mode 0 when it found nothing there; a busy file can show no
 * links, so only opening it says that it is missing). False for a name
 * that names no file that can be read or written whole. */
bool HostPathOf(const char *file, std::string &hostPath, struct stat &info)
{
    char path[4096];
    if (!file || !PlatformHostPathInfo(file, path, sizeof path, &info))
        return false;
    hostPath = path;
    if (lookupShowsNoLinks)
        info.st_nlink = 0;
    return true;
}

/* Reads the file to its end into text, `expected` bytes long by its stat:
 * read in place, so that the text's pages are touched once (a page first
 * touched costs far more than the bytes copied into it). */
bool ReadAll(int fd, size_t expected, std::string &text)
{
    text.resize(expected + 1); /* the byte more shows that the file grew */
    size_t used = 0;
    for (;;) {
        if (used == text.size())
            text.resize(2 * text.size());
        ssize_t got = pread(fd, text.data() + used, text.size() - used, (off_t)used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        used += (size_t)got;
    }
    text.resize(used);
    return true;
}

/* A UTF-16LE text after its byte-order mark, a byte of the code page per
 * unit, made in place (each unit's byte goes before where the unit was). */
void NarrowInPlace(std::string &text)
{
    size_t units = (text.size() - UTF16_BOM.size()) / 2;
    for (size_t i = 0; i < units; i++) {
        size_t at = UTF16_BOM.size() + 2 * i;
        text[i] = PlatformAnsiByte((unsigned char)text[at] | (unsigned)(unsigned char)text[at + 1] << 8);
    }
    text.resize(units);
}

std::string Widened(std::string_view text)
{
    std::string wide;
    wide.reserve(2 * text.size());
    for (char c : text) {
        unsigned unit = PlatformAnsiCharacter((unsigned char)c);
        wide += (char)(unit & 0xFF);
        wide += (char)(unit >> 8);
    }
    return wide;
}

int64_t Now()
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

void Keep(const std::string &hostPath, const IniPtr &file)
{
    if (!cacheOn)
        return;
    if (cache.size() >= CACHE_FILES && cache.find(hostPath) == cache.end())
        cache.clear();
    cache[hostPath] = file;
}

/* The kept parse of the file, if it is still the file of `info`; for a
 * write only one whose stamp had settled. */
IniPtr Kept(const std::string &hostPath, const struct stat &info, bool forWrite = false)
{
    auto it = cache.find(hostPath);
    if (it != cache.end() && (forWrite ? it->second->settled : it->second->trusted) &&
        it->second->stamp == StampOf(info))
        return it->second;
    return nullptr;
}

/* Reads and parses the open file `fd` of stat `info`, read at readTime;
 * null when it cannot be read or is too large to parse. */
IniPtr ReadOpen(int fd, const struct stat &info, int64_t readTime)
{
    std::string text;
    if ((uint64_t)info.st_size > MAX_TEXT || !ReadAll(fd, (size_t)info.st_size, text) || text.size() > MAX_TEXT)
        return nullptr;
    bool wide = text.substr(0, UTF16_BOM.size()) == UTF16_BOM;
    if (wide)
        NarrowInPlace(text);
    auto file = std::make_shared<IniFile>(std::move(text), wide);
    file->stamp = StampOf(info);
    file->trusted = file->settled = readTime - Nanoseconds(info.st_mtim) > CACHE_SETTLE_NS &&
                                    readTime - Nanoseconds(info.st_ctim) > CACHE_SETTLE_NS;
    return file;
}

/* The file as it is now: parsed anew unless the kept one is unchanged. A
 * missing or unreadable file, or a name that names no regular file, reads
 * as an empty file. */
IniPtr Load(const char *fileName)
{
    std::string hostPath;
    struct stat info;
    if (PlatformNameOf(fileName) != PLATFORM_NAMES_FILE || !HostPathOf(fileName, hostPath, info) ||
        (info.st_mode != 0 && !S_ISREG(info.st_mode)))
        return Empty();
    if (info.st_nlink != 0)
        if (IniPtr kept = Kept(hostPath, info))
            return kept;

    int64_t readTime = Now();
    int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        cache.erase(hostPath);
        return Empty();
    }
    IniPtr file;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        file = Kept(hostPath, info);
        if (!file) {
            cache.erase(hostPath); /* let go before the new text is read */
            if ((file = ReadOpen(fd, info, readTime)))
                Keep(hostPath, file);
        }
    }
    close(fd);
    if (!file) {
        cache.erase(hostPath);
        return Empty();
    }
    return file;
}

bool WriteFully(int fd, std::string_view text, off_t at)
{
    while (!text.empty()) {
        ssize_t put = pwrite(fd, text.data(), text.size(), at);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        text.remove_prefix((size_t)put);
        at += put;
    }
    return true;
}

/* A write's change to the text: the bytes [from, to) become `with`. */
struct Edit {
    size_t from = 0, to = 0;
    std::string with;
};

/* The profile a write works on: open for writing, locked, and still the
 * file its path names. */
struct Held {
    std::string path;
    int fd = -1;
    struct stat info {};
    bool created = false; /* made by this write: removed again unless written */

    ~Held()
    {
        if (fd >= 0)
            close(fd);
    }

    /* Removes the file this write made, if its path still names it. */
    void Unmake()
    {
        struct stat now;
        if (created && stat(path.c_str(), &now) == 0 && SameFile(now, info))
            unlink(path.c_str());
        created = false;
    }
};

enum Taken { TAKEN, REFUSED, MOVED };

/* Opens the file at `path` for a write (making it, empty, when it is
 * missing), locks it, and checks that the path still names it: MOVED when
 * it does not (the caller begins again), REFUSED when the file may not be
 * written (no right, a read-only file, not a regular file, a folder). */
Taken Take(Held &held)
{
    const char *path = held.path.c_str();
    int flags = O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    held.fd = open(path, flags);
    if (held.fd < 0 && errno == ENOENT) {
        held.fd = open(path, flags | O_CREAT | O_EXCL, 0666);
        if (held.fd < 0 && errno == EEXIST)
            return MOVED;
        held.created = held.fd >= 0;
    }
    if (held.fd < 0)
        return REFUSED;
    if (fstat(held.fd, &held.info) != 0 || !S_ISREG(held.info.st_mode) || (held.info.st_mode & S_IWUSR) == 0)
        return REFUSED;
    while (flock(held.fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat now;
    if (stat(path, &now) != 0 || !SameFile(now, held.info) || fstat(held.fd, &held.info) != 0) {
        held.created = false; /* another writer's now, or gone */
        return MOVED;
    }
    return TAKEN;
}

/* Whether the path still names the held file, as it was when read. */
bool Unchanged(const Held &held, const FileStamp &read)
{
    struct stat now, open;
    return stat(held.path.c_str(), &now) == 0 && fstat(held.fd, &open) == 0 && SameFile(now, open) &&
           StampOf(open) == read;
}

/* The name of the temporary file of the profile at `target`: fixed for
 * each profile, in its folder, hidden from the host's listings. */
std::string TemporaryName(const std::string &folder, const std::string &target)
{
    uint64_t hash = 14695981039346656037ull;
    for (char c : target.substr(folder.size()))
        hash = (hash ^ (unsigned char)c) * 1099511628211ull;
    char name[40];
    snprintf(name, sizeof name, ".fmprofile-%016llx", (unsigned long long)hash);
    return folder + name;
}

enum Replaced { REPLACED, IN_PLACE_ONLY, FAILED };

/* Writes `pieces` to the profile's temporary file and renames it over the
 * file, which keeps its owner, group and mode. IN_PLACE_ONLY when that
 * would not keep them or the folder takes no new file. */
Replaced ReplaceWhole(const Held &held, const std::string_view (&pieces)[3], struct stat &written)
{
    if (held.info.st_nlink > 1 || (geteuid() != 0 && held.info.st_uid != geteuid()))
        return IN_PLACE_ONLY;
    std::string target = held.path;
    char resolved[4096];
    if (realpath(held.path.c_str(), resolved))
        target = resolved; /* through a link, to the file it names */
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string temporary = TemporaryName(folder, target);
    /* One a killed writer left goes first. */
    unlink(temporary.c_str());
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return errno == EACCES || errno == EPERM || errno == EROFS ? IN_PLACE_ONLY : FAILED;
    if (fchown(fd, held.info.st_uid, held.info.st_gid) != 0) {
        close(fd);
        unlink(temporary.c_str());
        return IN_PLACE_ONLY;
    }
    off_t at = 0;
    bool ok = true;
    for (std::string_view piece : pieces) {
        ok = ok && WriteFully(fd, piece, at);
        at += (off_t)piece.size();
    }
    ok = ok && fchmod(fd, held.info.st_mode & 07777) == 0 && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return FAILED;
    }
    /* The rename itself reaches the disk with its folder. */
    int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    if (stat(target.c_str(), &written) != 0)
        written = {};
    return REPLACED;
}

/* Writes the file in place: the room for the new text taken first, so
 * that a full disk leaves the old text; then the text from the first byte
 * that changes. */
bool WriteInPlace(const Held &held, const std::string_view (&pieces)[3], struct stat &written)
{
    off_t size = (off_t)(pieces[0].size() + pieces[1].size() + pieces[2].size());
    off_t old = held.info.st_size;
    if (size > old) {
        int error = posix_fallocate(held.fd, old, size - old);
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
            if (ftruncate(held.fd, old) != 0) {
                /* the old text is all there, only longer */
            }
            return false;
        }
    }
    off_t at = (off_t)pieces[0].size();
    bool ok = WriteFully(held.fd, pieces[1], at) && WriteFully(held.fd, pieces[2], at + (off_t)pieces[1].size()) &&
              ftruncate(held.fd, size) == 0 && fsync(held.fd) == 0;
    if (fstat(held.fd, &written) != 0)
        written = {};
    return ok;
}

/* Writes the change to the held file, read as `ini`; in the file's own
 * encoding. */
bool WriteEdit(Held &held, const IniFile &ini, const Edit &edit, struct stat &written)
{
    std::string raw, with;
    std::string_view pieces[3];
    if (ini.utf16) {
        /* The units around the change as they are in the file. */
        if (!ReadAll(held.fd, (size_t)held.info.st_size, raw))
            return false;
        size_t from = UTF16_BOM.size() + 2 * edit.from, to = UTF16_BOM.size() + 2 * edit.to;
        with = Widened(edit.with);
        std::string_view all = raw;
        pieces[0] = all.substr(0, from);
        pieces[1] = with;
        pieces[2] = all.substr(std::min(to, all.size()));
    } else {
        std::string_view all = ini.text;
        pieces[0] = all.substr(0, edit.from);
        pieces[1] = edit.with;
        pieces[2] = all.substr(edit.to);
    }
    if ((uint64_t)(pieces[0].size() + pieces[1].size() + pieces[2].size()) > MAX_TEXT)
        return false;
    switch (ReplaceWhole(held, pieces, written)) {
    case REPLACED:
        return true;
    case FAILED:
        return false;
    case IN_PLACE_ONLY:
        break;
    }
    return WriteInPlace(held, pieces, written);
}

/* What a write changes in a file, worked out from the file as read: false
 * when it changes nothing. */
using Planner = bool (*)(const IniFile &ini, const char *section, const char *key, const char *value, Edit &edit);

/* One write of a profile, from the lock to the file replaced (see the top):
 * begun again whenever the file it read is no longer the file there. */
BOOL WriteProfile(const char *file, const char *section, const char *key, const char *value, Planner plan)
{
    Held held;
    struct stat looked;
    switch (PlatformNameOf(file)) {
    case PLATFORM_NAMES_FILE:
        break;
    case PLATFORM_NAMES_NULL_DEVICE:
        return TRUE; /* takes every write */
    case PLATFORM_NAMES_NO_FILE:
        /* As on Windows, a removal from a name that reaches nothing at all
         * ("NEW.INI\") has nothing to remove; one whose name reaches a
         * file or folder ("OLD.INI\", "DIR\") cannot open it. */
        return !value && HostPathOf(file, held.path, looked) && stat(held.path.c_str(), &looked) != 0 &&
                       errno == ENOENT
                   ? TRUE
                   : FALSE;
    default:
        return FALSE;
    }
    if (!HostPathOf(file, held.path, looked) || (looked.st_mode != 0 && !S_ISREG(looked.st_mode)))
        return FALSE;
    for (int attempt = 0; attempt < WRITE_ATTEMPTS; attempt++) {
        if (held.fd >= 0) {
            close(held.fd);
            held.fd = -1;
        }
        switch (Take(held)) {
        case TAKEN:
            break;
        case REFUSED:
            held.Unmake();
            cache.erase(held.path);
            return FALSE;
        case MOVED:
            continue;
        }
        int64_t readTime = Now();
        IniPtr ini = Kept(held.path, held.info, true);
        if (!ini)
            cache.erase(held.path); /* let go before the new text is read */
        if (!ini && !(ini = ReadOpen(held.fd, held.info, readTime))) {
            held.Unmake();
            cache.erase(held.path);
            return FALSE;
        }
        Edit edit;
        if (!plan(*ini, section, key, value, edit)) {
            held.Unmake();
            return TRUE;
        }
        if (!Unchanged(held, ini->stamp)) {
            cache.erase(held.path);
            continue;
        }
        struct stat written;
        if (!WriteEdit(held, *ini, edit, written)) {
            held.Unmake();
            cache.erase(held.path);
            return FALSE;
        }
        held.created = false;
        /* What was written is kept parsed: the next read reads nothing. */
        cache.erase(held.path);
        if (written.st_nlink != 0) {
            ini->Splice(edit.from, edit.to, edit.with);
            ini->stamp = StampOf(written);
            ini->trusted = true;
            ini->settled = false;
            Keep(held.path, ini);
        }
        return TRUE;
    }
    return FALSE;
}

DWORD CopyValue(std::string_view value, char *buffer, DWORD size)
{
    size_t count = value.size() < size - 1 ? value.size() : size - 1;
    value.copy(buffer, count);
    buffer[count] = '\0';
    return (DWORD)count;
}

DWORD CopyNameList(const std::vector<std::string_view> &names, char *buffer, DWORD size)
{
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    size_t used = 0;
    for (std::string_view name : names) {
        if (used + name.size() + 2 > size) {
            /* The last name is cut; the list still ends in two NULs. A
             * name that fills the buffer to its last byte leaves no room. */
            size_t room = used < size - 2 ? size - 2 - used : 0;
            name.copy(buffer + used, room);
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
        name.copy(buffer + used, name.size());
        used += name.size();
        buffer[used++] = '\0';
    }
    buffer[used] = '\0';
    return (DWORD)used;
}

/* Where a new line can start after line `at`: after its line end, which a
 * last line without one first gets (returned in `prefix`). */
size_t AfterLine(const IniFile &ini, size_t at, std::string &prefix)
{
    IniLine line = ini.Line(at);
    if (line.Next() == line.end)
        prefix = ini.lineEnd;
    return line.Next();
}

/* Removing a whole section (null key). */
bool PlanSectionRemoval(const IniFile &ini, const char *section, const char *, const char *, Edit &edit)
{
    const IniSection *found = ini.FindSection(section);
    if (!found)
        return false;
    edit.from = found->header == NO_LINE ? ini.StartOf(0) : ini.StartOf(found->header);
    edit.to = ini.StartOf(found->end);
    return edit.from != edit.to;
}

/* Removing a key (null value): the first section of the name that has the
 * key loses it. */
bool PlanKeyRemoval(const IniFile &ini, const char *section, const char *key, const char *, Edit &edit)
{
    std::string folded = Folded(section);
    for (const IniSection &s : ini.sections) {
        if (Folded(ini.SectionName(s)) != folded)
            continue;
        size_t at = ini.FindKey(s, key);
        if (at != NO_LINE) {
            IniLine line = ini.Line(at);
            edit.from = line.start;
            edit.to = line.Next();
            return true;
        }
    }
    return false;
}

/* Setting a value. */
bool PlanValue(const IniFile &ini, const char *section, const char *key, const char *value, Edit &edit)
{
    std::string_view sectionName = Written(section), keyName = Written(key), valueText = Written(value);
    const IniSection *found = ini.FindSection(Trim(sectionName));
    size_t at = found ? ini.FindKey(*found, Trim(keyName)) : NO_LINE;
    if (at != NO_LINE) {
        /* The key keeps the spelling it has in the file. */
        IniLine line = ini.Line(at);
        edit.from = line.start;
        edit.to = line.end;
        edit.with = std::string(line.name) + "=" + std::string(valueText);
        return true;
    }
    std::string added = std::string(keyName) + "=" + std::string(valueText) + std::string(ini.lineEnd);
    std::string prefix;
    if (found) {
        size_t after = found->header;
        for (size_t i = found->first; i < found->end; i++)
            if (ini.Line(i).kind == IniLine::ENTRY)
                after = i;
        /* A section of the empty name without entries starts the file. */
        edit.from = edit.to = after == NO_LINE ? ini.bodyStart : AfterLine(ini, after, prefix);
        edit.with = prefix + added;
        return true;
    }
    /* A new section follows a blank line. */
    if (ini.LineCount() != 0) {
        AfterLine(ini, ini.LineCount() - 1, prefix);
        if (ini.Line(ini.LineCount() - 1).kind != IniLine::BLANK)
            prefix += ini.lineEnd;
    }
    edit.from = edit.to = ini.text.size();
    edit.with = prefix + "[" + std::string(sectionName) + "]" + std::string(ini.lineEnd) + added;
    return true;
}

} // namespace

void STANDINAPI StandIn_SetProfileCache(int on)
{
    cacheOn = on != 0;
    cache.clear();
}

void STANDINAPI StandIn_SetProfileLinksSeam(int on)
{
    lookupShowsNoLinks = on != 0;
}

DWORD FMCDECL VantrelGetPrivateProfileString(const char *section, const char *key, const char *def,
                                             char *buffer, DWORD size, const char *file)
{
    if (!buffer || size == 0)
        return 0;
    IniPtr ini = Load(file);

    std::vector<std::string_view> names;
    if (!section) {
        for (const IniSection &s : ini->sections)
            if (!ini->SectionName(s).empty())
                names.push_back(ini->SectionName(s));
        return CopyNameList(names, buffer, size);
    }
    if (!key) {
        if (const IniSection *s = ini->FindSection(section))
            for (size_t i = s->first; i < s->end; i++) {
                IniLine line = ini->Line(i);
                if (line.Listed())
                    names.push_back(line.name);
            }
        /* A list that would read as empty gives way to the default, whole. */
        if (!names.empty() && !names[0].empty())
            return CopyNameList(names, buffer, size);
        return CopyValue(def ? def : "", buffer, size);
    }
    if (const IniSection *s = ini->FindSection(Trim(section))) {
        size_t at = ini->FindKey(*s, Trim(key));
        if (at != NO_LINE) {
            IniLine line = ini->Line(at);
            if (line.hasValue)
                return CopyValue(Unquoted(line.value), buffer, size);
        }
    }
    std::string_view fallback = def ? def : "";
    return CopyValue(fallback.substr(0, fallback.find_last_not_of(' ') + 1), buffer, size);
}

UINT FMCDECL VantrelGetPrivateProfileInt(const char *section, const char *key, int def, const char *file)
{
    char text[64];
    if (!section || !key || VantrelGetPrivateProfileString(section, key, "", text, sizeof text, file) == 0)
        return (UINT)def;
    /* Blanks, a sign, then decimal digits or 0x and hex digits, up to the
     * first other character; the number wraps at 32 bits. */
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        p++;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        p++;
    uint32_t base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    uint32_t value = 0;
    for (;; p++) {
        uint32_t digit;
        if (*p >= '0' && *p <= '9')
            digit = (uint32_t)(*p - '0');
        else if (base == 16 && *p >= 'a' && *p <= 'f')
            digit = (uint32_t)(*p - 'a' + 10);
        else if (base == 16 && *p >= 'A' && *p <= 'F')
            digit = (uint32_t)(*p - 'A' + 10);
        else
            break;
        value = value * base + digit;
    }
    return negative ? 0u - value : value;
}

BOOL FMCDECL VantrelWritePrivateProfileString(const char *section, const char *key, const char *value,
                                              const char *file)
{
    if (!section)
        return !key && !value && file ? TRUE : FALSE; /* a flush request */
    Planner plan = !key ? PlanSectionRemoval : !value ? PlanKeyRemoval : PlanValue;
    return WriteProfile(file, section, key, value, plan);
}

void FMCDECL VantrelFlushPrivateProfile(const char *file)
{
    (void)file; /* every write has reached the file already */
}

#endif /* !_WIN32 */
