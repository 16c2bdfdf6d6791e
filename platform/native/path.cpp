/*
 * path.cpp: Windows paths on the host. Drive letters map to host folders
 * like a table of DOS devices; a Windows path is made full against the
 * current directory and then found on the host one component at a time,
 * ignoring case as Windows file systems do (a name not spelled as on disk
 * through the folder's index, lookup.cpp).
 *
 * Also the calls that are about path texts only: GetCurrentDirectoryA,
 * SetCurrentDirectoryA, GetShortPathNameA, and the drive-table controls.
 *
 * The drive table and the current directory are process-wide and are set up
 * by the program before the tool runs; like the tool itself they are used
 * from one thread.
 *
 * PlatformHostPathInfo, asked for the same few files over and over (a
 * profile read per call), remembers how a path text resolved when its
 * spelling as given names an existing entry. Invariant: an entry's host
 * path is the drive's folder joined with the path's components as given,
 * for the drive table and current directory of the moment (every change to
 * either forgets all entries). A full lookup begins with a stat of exactly
 * that host path and ends there when it succeeds, so a remembered path
 * whose stat succeeds now resolves as a full lookup would: only the parsing
 * and joining are saved, never the look at the file system. When the stat
 * fails the entry is dropped and the path is looked up in full.
 */
#include "platform/native/native.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace {

/* Host folder of each drive letter, "" when the drive does not exist. */
std::array<std::string, 26> driveFolders;
/* False until C: is set or first used: then it becomes ./drive_c. */
bool driveCReady = false;

/* The current directory: full, never with a trailing separator. */
WinPath currentDirectory;

/* Path texts whose spelling as given was found on the host (see the top). */
struct Remembered {
    std::string win;  /* the path text as given */
    std::string host; /* where it is */
    bool trailingSeparator = false;
};
constexpr size_t REMEMBERED_PATHS = 8;
std::array<Remembered, REMEMBERED_PATHS> remembered;
size_t rememberedCount, rememberedNext;

void ForgetPaths()
{
    rememberedCount = 0;
    rememberedNext = 0;
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool IsDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char UpperLetter(char c)
{
    return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
}

/* Characters that Windows refuses in a name; the wildcards are allowed in a
 * search pattern. */
bool ValidName(const std::string &name, bool pattern)
{
    for (char c : name) {
        if ((unsigned char)c < 0x20 || std::strchr("<>:\"|", c) != nullptr)
            return false;
        if (!pattern && (c == '*' || c == '?'))
            return false;
    }
    return true;
}

/* The host folder of a drive, or null when the letter names no drive. */
const std::string *DriveFolder(char letter)
{
    int index = UpperLetter(letter) - 'A';
    if (index < 0 || index >= 26)
        return nullptr;
    if (index == 'C' - 'A' && !driveCReady) {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) != nullptr) {
            driveFolders[index] = NativeJoin(cwd, "drive_c");
            mkdir(driveFolders[index].c_str(), 0777);
        }
        driveCReady = true;
        ForgetPaths();
    }
    return driveFolders[index].empty() ? nullptr : &driveFolders[index];
}

/* Applies one name of a path to the components made so far. Trailing
 * dots and spaces are dropped from every name, a pattern's too ("*.TXT."
 * is "*.TXT"); a name of nothing else ("...") adds nothing and sets
 * `vanished`. */
DWORD ApplyName(std::vector<std::string> &parts, std::string name, bool pattern, bool &vanished)
{
    vanished = false;
    if (name.empty() || name == ".")
        return ERROR_SUCCESS;
    if (name == "..") {
        if (!parts.empty())
            parts.pop_back();
        return ERROR_SUCCESS;
    }
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
    if (name.empty()) {
        vanished = true;
        return ERROR_SUCCESS;
    }
    if (!ValidName(name, pattern))
        return ERROR_INVALID_NAME;
    parts.push_back(std::move(name));
    return ERROR_SUCCESS;
}

/* The host path of the drive's folder joined with the first `count`
 * components of `parts`, as given (in UTF-8). */
std::string Joined(const std::string &folder, const std::vector<std::string> &parts, size_t count)
{
    std::string host = folder;
    for (size_t i = 0; i < count; i++)
        host = NativeJoin(host, NativeHostName(parts[i]));
    return host;
}

/* Finds out.win.parts on the host from component `from` on, the first
 * `lookups` of them looked up ignoring case. out.host holds the components
 * before `from`: an existing folder when `found`, and then out.info is its
 * status. Component `spelledMissing`, if any, is known not to exist as
 * spelled (its exact host path was just looked at). Sets out.host,
 * out.info and out.missing; true when every component looked up was
 * found. */
bool Walk(size_t from, size_t lookups, bool found, HostPath &out, size_t spelledMissing)
{
    if (!found)
        out.missing = ERROR_PATH_NOT_FOUND;
    size_t count = out.win.parts.size();
    for (size_t i = from; i < count; i++) {
        const std::string &name = out.win.parts[i];
        std::string child = NativeJoin(out.host, NativeHostName(name));
        if (found && i < lookups) {
            const struct stat folderInfo = out.info;
            bool exists = i != spelledMissing && stat(child.c_str(), &out.info) == 0;
            std::string actual;
            if (!exists && NativeFindFolded(out.host, folderInfo, name, actual, exists, out.info))
                child = NativeJoin(out.host, actual);
            bool last = i + 1 == count;
            if (!exists) {
                found = false;
                out.missing = last ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
            } else if (!last && !S_ISDIR(out.info.st_mode)) {
                found = false;
                out.missing = ERROR_PATH_NOT_FOUND;
            }
        }
        out.host = std::move(child);
    }
    return found;
}

} // namespace

bool NativeSameFolded(const std::string &a, const std::string &b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return NativeFold(x) == NativeFold(y); });
}

std::string NativeJoin(const std::string &folder, const std::string &name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string NativeFolderOf(const std::string &host)
{
    size_t slash = host.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : host.substr(0, slash);
}

std::string NativeWinText(const WinPath &path)
{
    std::string text{path.drive, ':'};
    for (const std::string &part : path.parts)
        text += "\\" + part;
    if (path.parts.empty() || path.trailingSeparator)
        text += "\\";
    return text;
}

DWORD NativeParse(const char *path, WinPath &out, unsigned flags)
{
    if (path == nullptr || *path == 0)
        return ERROR_PATH_NOT_FOUND;
    size_t length = strnlen(path, MAX_PATH);
    if (length >= MAX_PATH)
        return ERROR_FILENAME_EXCED_RANGE;
    if (IsSeparator(path[0]) && IsSeparator(path[1]))
        return ERROR_PATH_NOT_FOUND; /* network and device forms */

    WinPath full;
    const char *rest = path;
    if (IsDriveLetter(path[0]) && path[1] == ':') {
        full.drive = UpperLetter(path[0]);
        rest = path + 2;
        /* "C:NAME" is relative to the current directory if that is on C:,
         * else to the root of C:. */
        if (!IsSeparator(*rest) && currentDirectory.drive == full.drive)
            full.parts = currentDirectory.parts;
    } else {
        full.drive = currentDirectory.drive;
        if (!IsSeparator(*rest))
            full.parts = currentDirectory.parts;
    }

    bool vanished = false;
    for (const char *p = rest;; p++) {
        const char *end = p;
        while (*end != 0 && !IsSeparator(*end))
            end++;
        DWORD error = ApplyName(full.parts, std::string(p, end), *end == 0 && (flags & NATIVE_PATTERN) != 0, vanished);
        if (error != ERROR_SUCCESS)
            return error;
        if (*end == 0)
            break;
        p = end;
    }
    /* A last name that vanished ("C:\DIR\...") leaves the separator before
     * it at the end: the path names the folder, no entry in it. */
    full.trailingSeparator = *rest != 0 && (IsSeparator(path[length - 1]) || vanished);
    if (NativeWinText(full).size() >= MAX_PATH)
        return ERROR_FILENAME_EXCED_RANGE; /* a relative path made too long */
    out = std::move(full);
    return ERROR_SUCCESS;
}

DWORD NativeResolve(const char *path, HostPath &out, unsigned flags)
{
    out = HostPath();
    DWORD error = NativeParse(path, out.win, flags);
    if (error != ERROR_SUCCESS)
        return error;
    const std::string *folder = DriveFolder(out.win.drive);
    if (folder == nullptr)
        return ERROR_PATH_NOT_FOUND;

    /* Most paths are given as they are spelled on disk: then one stat of
     * the whole path finds every component, the kernel having checked that
     * each one on the way is a folder. Else, most often, the path names a
     * file not made yet: one stat of its folder shows that the walk can
     * start there, with the last name. Only when both fail is the path
     * walked down from the drive's folder. Every component but the last
     * must be a folder; in a pattern the last is not looked up at all.
     * Below the first missing component the names are taken as given. */
    const std::vector<std::string> &parts = out.win.parts;
    size_t count = parts.size();
    size_t lookups = (flags & NATIVE_PATTERN) != 0 && count > 0 ? count - 1 : count;
    out.host = Joined(*folder, parts, lookups);
    bool spelledExists = stat(out.host.c_str(), &out.info) == 0;
    bool found = spelledExists && (S_ISDIR(out.info.st_mode) || (lookups == count && count > 0));
    if (found) {
        if (lookups < count)
            out.host = NativeJoin(out.host, NativeHostName(parts.back()));
    } else {
        size_t from = lookups > 0 ? lookups - 1 : 0;
        out.host = Joined(*folder, parts, from);
        bool folderFound = stat(out.host.c_str(), &out.info) == 0 && S_ISDIR(out.info.st_mode);
        /* The walk starts at the last name looked up, whose spelling as
         * given was just looked at. */
        size_t spelledMissing = !spelledExists && lookups > 0 ? from : SIZE_MAX;
        if (!folderFound && from > 0) {
            from = 0;
            spelledMissing = SIZE_MAX;
            out.host = *folder;
            folderFound = stat(out.host.c_str(), &out.info) == 0 && S_ISDIR(out.info.st_mode);
        }
        found = Walk(from, lookups, folderFound, out, spelledMissing);
    }
    if (found) {
        out.isDirectory = S_ISDIR(out.info.st_mode);
        /* "NAME\" names a folder; a file cannot be reached that way. */
        if (out.win.trailingSeparator && !out.isDirectory && (flags & NATIVE_PATTERN) == 0) {
            out.missing = ERROR_INVALID_NAME;
            out.isDirectory = false;
            found = false;
        }
    }
    if (!found)
        out.info = {};
    return ERROR_SUCCESS;
}

void PlatformSetDrive(char letter, const char *hostFolder)
{
    int index = UpperLetter(letter) - 'A';
    if (index < 0 || index >= 26)
        return;
    std::string folder = hostFolder != nullptr ? hostFolder : "";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    driveFolders[index] = folder;
    if (index == 'C' - 'A')
        driveCReady = hostFolder != nullptr;
    ForgetPaths();
}

bool PlatformHostPathInfo(const char *winPath, char *hostPath, size_t size, struct stat *info)
{
    if (winPath != nullptr) {
        for (size_t i = 0; i < rememberedCount; i++) {
            const Remembered &entry = remembered[i];
            if (std::strcmp(entry.win.c_str(), winPath) != 0)
                continue;
            struct stat found;
            if (stat(entry.host.c_str(), &found) != 0) {
                if (i + 1 != rememberedCount)
                    remembered[i] = std::move(remembered[rememberedCount - 1]);
                rememberedNext = --rememberedCount;
                break;
            }
            if (hostPath == nullptr || entry.host.size() >= size)
                return false;
            /* As NativeResolve: "NAME\" names a folder, not a file. */
            if (entry.trailingSeparator && !S_ISDIR(found.st_mode))
                found = {};
            memcpy(hostPath, entry.host.c_str(), entry.host.size() + 1);
            if (info != nullptr)
                *info = found;
            return true;
        }
    }
    HostPath path;
    if (NativeResolve(winPath, path) != ERROR_SUCCESS || hostPath == nullptr || path.host.size() >= size)
        return false;
    FmCopyText(hostPath, path.host.c_str(), size);
    if (info != nullptr)
        *info = path.info;
    /* Remembered when found as spelled: the host path is then the drive's
     * folder joined with the components as given. */
    const std::string *folder = DriveFolder(path.win.drive);
    if (path.info.st_nlink != 0 && !path.win.parts.empty() && folder != nullptr &&
        path.host == Joined(*folder, path.win.parts, path.win.parts.size())) {
        Remembered &entry = remembered[rememberedNext];
        entry.win = winPath;
        entry.host = path.host;
        entry.trailingSeparator = path.win.trailingSeparator;
        rememberedCount = std::max(rememberedCount, rememberedNext + 1);
        rememberedNext = (rememberedNext + 1) % REMEMBERED_PATHS;
    }
    return true;
}

bool PlatformHostPath(const char *winPath, char *hostPath, size_t size)
{
    return PlatformHostPathInfo(winPath, hostPath, size, nullptr);
}

void PlatformSetCurrentDirectory(const char *winPath)
{
    WinPath path;
    if (NativeParse(winPath, path) != ERROR_SUCCESS)
        return;
    path.trailingSeparator = false;
    currentDirectory = std::move(path);
    ForgetPaths();
}

/* Puts `text` in a caller's buffer the Windows way: the length written
 * without the terminator, or, when it does not fit, the size needed with
 * the terminator and nothing written. */
static DWORD AnswerText(const std::string &text, LPSTR buffer, DWORD size)
{
    if (buffer == nullptr || text.size() >= size)
        return (DWORD)text.size() + 1;
    FmCopyText(buffer, text.c_str(), size);
    return (DWORD)text.size();
}

DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    return AnswerText(NativeWinText(currentDirectory), buffer, size);
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR path)
{
    HostPath target;
    DWORD error = NativeResolve(path, target);
    if (error == ERROR_SUCCESS)
        error = target.missing;
    if (error == ERROR_SUCCESS && !target.isDirectory)
        error = ERROR_DIRECTORY;
    if (error != ERROR_SUCCESS)
        return NativeFail(error, FALSE);
    target.win.trailingSeparator = false;
    currentDirectory = std::move(target.win);
    ForgetPaths();
    return TRUE;
}

/* Whether a name is already in short (8.3) form: "." and "..", or a base
 * of 1 to 8 characters and at most one dot with an extension of 1 to 3,
 * of printable ASCII characters a short name allows (no blank, none of
 * "*+,/:;<=>?[\]|). A character of 128 and above takes a short form of
 * its own, as the volumes Wine keeps make one. */
static bool IsShortName(const std::string &name)
{
    if (name == "." || name == "..")
        return true;
    size_t dot = name.find('.');
    size_t base = dot == std::string::npos ? name.size() : dot;
    if (base == 0 || base > 8)
        return false;
    if (dot != std::string::npos) {
        size_t extension = name.size() - dot - 1;
        if (extension == 0 || extension > 3 || name.find('.', dot + 1) != std::string::npos)
            return false;
    }
    for (char c : name)
        if ((unsigned char)c <= ' ' || (unsigned char)c >= 0x7F || std::strchr("\"*+,/:;<=>?[\\]|", c) != nullptr)
            return false;
    return true;
}

/* The entry the path `prefix` names, as a search for it finds it: its
 * name as written on disk, or a DOS device's name as the path writes it.
 * The error when there is none. */
static DWORD FindEntry(const std::string &prefix, std::string &name)
{
    HostPath path;
    DWORD error = NativeResolve(prefix.c_str(), path);
    if (error != ERROR_SUCCESS)
        return error;
    /* A name of dots and blanks only names no entry. */
    if (path.win.trailingSeparator || path.win.parts.empty())
        return ERROR_FILE_NOT_FOUND;
    if (path.missing != ERROR_PATH_NOT_FOUND && NativeDevice(path.win, &name) != NATIVE_NOT_A_DEVICE)
        return ERROR_SUCCESS;
    if (path.missing != ERROR_SUCCESS)
        return path.missing;
    name = NativeAnsiName(path.host.substr(path.host.rfind('/') + 1));
    return ERROR_SUCCESS;
}

/* The short form of a path, as Windows documents it: the path need not be
 * full or long, and the text is kept as given (a relative path stays
 * relative, "." and ".." stay, separators and the drive letter are copied),
 * each name being looked up in turn. A name already in short form is
 * copied as given; another is replaced by the entry found, as written on
 * disk: host volumes keep no 8.3 names, so that is the long name. Every
 * name must exist. */
DWORD WINAPI GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD size)
{
    if (longPath == nullptr)
        return NativeFail(ERROR_INVALID_PARAMETER, 0u);
    if (*longPath == 0)
        return NativeFail(ERROR_BAD_PATHNAME, 0u);
    if (std::strpbrk(longPath, "*?") != nullptr)
        return NativeFail(ERROR_INVALID_NAME, 0u);
    const char *p = longPath;
    size_t drive = p[0] != 0 && !IsSeparator(p[0]) && p[1] == ':' ? 2 : 0;
    std::string answer(p, drive);
    std::string written(p, drive); /* the path up to here, as given */
    p += drive;
    while (*p != 0) {
        if (IsSeparator(*p)) {
            answer += *p;
            written += *p++;
            continue;
        }
        const char *end = p;
        while (*end != 0 && !IsSeparator(*end))
            end++;
        std::string name(p, end);
        written += name;
        p = end;
        if (name == "." || name == "..") {
            answer += name;
            continue;
        }
        std::string found;
        DWORD error = FindEntry(written, found);
        if (error != ERROR_SUCCESS)
            return NativeFail(error, 0u);
        answer += IsShortName(name) ? name : found;
    }
    return AnswerText(answer, shortPath, size);
}
