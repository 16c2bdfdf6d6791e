/*
 * native.h: what the pieces of the native Win32 subset share: Windows paths
 * made full and found on the host through the drive table, the thread's
 * last error, Windows error numbers for POSIX errors, and the terminal
 * message box behind MessageBoxA.
 *
 * Not for the tool: the tool includes platform/platform.h only.
 *
 * Like the tool, the native layer runs on one thread at a time: the drive
 * table, the current directory, the open handles and searches are
 * process-wide and unlocked. Only the last error is kept per thread.
 */
#ifndef FM_PLATFORM_NATIVE_H
#define FM_PLATFORM_NATIVE_H

#include "platform/platform.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

/* A Windows path made full, as GetFullPathName does: drive letter (upper
 * case) and components, relative forms resolved against the current
 * directory, "." dropped, ".." taking one component off but never the drive,
 * trailing dots and spaces of each name removed. */
struct WinPath {
    char drive = 'C';
    std::vector<std::string> parts;
    bool trailingSeparator = false; /* the text ended in a separator */
};

/* A Windows path and where it is on the host. Existing components are found
 * ignoring case and appear in `host` as they are on disk; the others appear
 * as given, in UTF-8 (NativeHostName). */
struct HostPath {
    WinPath win;
    std::string host;
    /* ERROR_SUCCESS: the path exists (`info` and `isDirectory` describe it);
     * ERROR_FILE_NOT_FOUND: its folder exists but the last name does not;
     * ERROR_PATH_NOT_FOUND: a folder on the way is missing or is a file;
     * ERROR_INVALID_NAME: a file named with a trailing separator. */
    DWORD missing = ERROR_SUCCESS;
    bool isDirectory = false;
    struct stat info = {};
};

/* NativeParse and NativeResolve flags. */
enum : unsigned {
    /* The last component is a search pattern: '*' and '?' are allowed in it
     * and it is not looked up (its folder is). */
    NATIVE_PATTERN = 1,
};

/* Makes `path` full. Fails with ERROR_PATH_NOT_FOUND (null, empty, network
 * forms), ERROR_FILENAME_EXCED_RANGE (longer than MAX_PATH - 1) or
 * ERROR_INVALID_NAME (a character Windows refuses in a name). */
DWORD NativeParse(const char *path, WinPath &out, unsigned flags = 0);
/* Makes `path` full and finds it on the host. Fails as NativeParse does, and
 * with ERROR_PATH_NOT_FOUND for a drive letter with no folder. A missing
 * file or folder is not a failure here: see HostPath.missing. */
DWORD NativeResolve(const char *path, HostPath &out, unsigned flags = 0);
/* The DOS devices: CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 are
 * devices in every folder, in any case and with any extension ("nul.txt",
 * "C:\DIR\Con .log"): the last name counts up to its first dot, without
 * the spaces before that dot. What each kind answers is kept in devices.cpp. */
enum NativeDeviceKind {
    NATIVE_NOT_A_DEVICE,
    NATIVE_CONSOLE,     /* CON */
    NATIVE_NULL_DEVICE, /* NUL */
    NATIVE_PORT,        /* AUX and COM1: the first serial port */
    NATIVE_NO_PORT,     /* PRN, COM2 to COM9, LPT1 to LPT9 */
};
/* The device a full path names; `name`, when given, receives the device's
 * name as the path writes it ("nul" for "C:\DIR\nul.txt"). */
NativeDeviceKind NativeDevice(const WinPath &path, std::string *name = nullptr);

/* The Windows text of a full path: "C:\DIR\NAME", "C:\" for a root, with the
 * trailing separator kept. */
std::string NativeWinText(const WinPath &path);
/* A name in the ANSI code page as the host stores it (UTF-8), and a host
 * name as the tool sees it (names.cpp). */
std::string NativeHostName(std::string_view ansi);
std::string NativeAnsiName(std::string_view host);

/* The entry of host folder `folder`, whose status `folderInfo` has just
 * been taken, whose name in the code page equals `name` ignoring case; of
 * several, the first in byte order. `found` is the entry's name on disk;
 * `exists` tells whether its status, `info`, could be had (not for a
 * dangling link). Answers from the folder's index while the folder is
 * unchanged, checking a hit on the host (lookup.cpp). */
bool NativeFindFolded(const std::string &folder, const struct stat &folderInfo, const std::string &name,
                      std::string &found, bool &exists, struct stat &info);

/* The host path of `folder` joined with `name`, and back. */
std::string NativeJoin(const std::string &folder, const std::string &name);
std::string NativeFolderOf(const std::string &host);

/* Case folding over the ANSI code page's letters (CharLowerA, measured on
 * Windows), as the file system sees names: "\xc9" folds to "\xe9". Inline:
 * a search folds every byte of every name it reads. */
extern const unsigned char *const NativeFoldTable; /* 256 bytes */
inline char NativeFold(char c)
{
    return (char)NativeFoldTable[(unsigned char)c];
}
bool NativeSameFolded(const std::string &a, const std::string &b);

/* A file is read-only when its owner may not write it. */
inline bool NativeReadOnly(const struct stat &info)
{
    return !S_ISDIR(info.st_mode) && (info.st_mode & S_IWUSR) == 0;
}

/* FILE_ATTRIBUTE_DIRECTORY for a folder; for a file READONLY or NORMAL. */
DWORD NativeAttributes(const struct stat &info);

/* The Windows error number for a POSIX errno value. */
DWORD NativeErrorFromErrno(int error);
/* Notes a failing return of the call named (see PlatformTakeFailedCalls). */
void NativeNoteFailure(const char *call, DWORD error);
/* Sets the thread's last error and returns `result`, for failing returns;
 * the failure is noted under the name of the function that fails. */
template <class T>
inline T NativeFail(DWORD error, T result, const char *call = __builtin_FUNCTION())
{
    NativeNoteFailure(call, error);
    SetLastError(error);
    return result;
}

/* The terminal message box: writes the box to `out`, reads the answer from
 * `in` (a button's word or a number), asks again after an answer that is
 * neither; at the end of input answers IDOK for an MB_OK box, else
 * IDCANCEL. MessageBoxA runs it on stdin and stderr. */
int NativeAskBox(FILE *in, FILE *out, const char *text, const char *caption, UINT style);

#endif /* FM_PLATFORM_NATIVE_H */
