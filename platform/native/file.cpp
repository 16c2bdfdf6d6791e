/*
 * file.cpp: kernel32's files over POSIX: OpenFile and the _l handle calls,
 * creating, deleting, copying and moving files and folders, attributes, and
 * the thread's last error.
 *
 * Results and error numbers are those of Windows:
 *  - a missing file is ERROR_FILE_NOT_FOUND, a missing folder on the way
 *    ERROR_PATH_NOT_FOUND; OpenFile without OF_CREATE first searches for
 *    the file, so any file it cannot find there is ERROR_FILE_NOT_FOUND;
 *  - a folder opened as a file, and a read-only file opened for writing,
 *    replaced or deleted, is ERROR_ACCESS_DENIED (checked here, since the
 *    host lets its superuser write anything); deleting a file that a handle
 *    holds open is ERROR_SHARING_VIOLATION even when it is read-only, since
 *    Windows asks the handles first;
 *  - a handle reads only if it was opened for reading, even nothing;
 *  - other failures carry the Windows number of the POSIX error.
 *
 * OpenFile keeps the full path in its record, OFS_MAXPATHNAME bytes: a full
 * path of OFS_MAXPATHNAME characters or more is ERROR_INVALID_DATA in every
 * style, before the path is looked at, and leaves the record's path empty.
 * The other calls take paths up to MAX_PATH - 1 characters.
 *
 * Devices (NativeDevice): the answers of each kind are in kDeviceAnswers.
 * The null device opens as /dev/null and shares with everyone; OpenFile
 * without OF_CREATE searches for a file and never finds a device; a device
 * name's attributes are FILE_ATTRIBUTE_ARCHIVE. A device name in a folder
 * that is not there is a path that is not found, as any other. AUX and COM1 answer as a
 * serial port that is there but refuses the user; the other ports and the
 * printer are not there.
 *
 * The source of a copy or move is looked at before its target: a source
 * that is missing, or a device, answers first.
 *
 * Where Wine departs from Windows, this layer follows Windows:
 *  - MoveFileA that changes only the case of a name changes it on disk
 *    (Wine keeps the old case);
 *  - CopyFileA gives its target the source's read-only attribute, also
 *    when it replaces an existing file (Wine leaves a replaced file
 *    writable).
 *
 * Handles are (descriptor + 1) * 4: never 0, which the tool reads as "no
 * file", and never HFILE_ERROR. Only descriptors opened here are handles;
 * any other number is ERROR_INVALID_HANDLE.
 *
 * Sharing. Each handle keeps its access and the OF_SHARE_ mode it was
 * opened with (compatibility mode counts as deny-none, as on Win32). An open
 * that the handles already open on the same file deny, or whose own mode
 * denies what they do, fails with ERROR_SHARING_VIOLATION; so does deleting
 * or renaming a file that has a handle open (no OpenFile mode lets another
 * delete it), and so does copying onto a file that a handle denies writing.
 * Not enforced: handles of other processes and of descriptors opened
 * elsewhere, the source of CopyFileA (Windows reads it whatever mode it is
 * open in), and byte-range locks.
 *
 * Copies go through the kernel (copy_file_range, else sendfile), never
 * through a buffer of ours. A rename never replaces a file: it asks the
 * kernel for RENAME_NOREPLACE and, where the file system refuses the flag,
 * first claims the new name with an exclusive create and renames onto its
 * own claim.
 *
 * Test faults (PlatformInjectFault) make the nth following _lwrite or
 * _lread come up short, _llseek or _lclose fail, an open be refused, or the
 * file system refuse RENAME_NOREPLACE.
 */
#include "platform/native/native.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

struct ErrorPair {
    int posix;
    DWORD windows;
};

constexpr std::array<ErrorPair, 22> kErrnoToWindows{{
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {ELOOP, ERROR_PATH_NOT_FOUND},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EBADF, ERROR_INVALID_HANDLE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EXDEV, ERROR_NOT_SAME_DEVICE},
    {EROFS, ERROR_WRITE_PROTECT},
    {EBUSY, ERROR_SHARING_VIOLATION},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {EEXIST, ERROR_FILE_EXISTS},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {EFAULT, ERROR_INVALID_PARAMETER},
    {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},
    {EFBIG, ERROR_DISK_FULL},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
}};

/* The C runtime's errno for a Windows error, as its rename reports it;
 * any other error (ERROR_INVALID_NAME for a character that a name may not
 * hold, ERROR_BAD_DEV_TYPE, ...) is EINVAL. */
constexpr std::array<ErrorPair, 16> kWindowsToErrno{{
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOENT, ERROR_PATH_NOT_FOUND},
    {ENOENT, ERROR_FILENAME_EXCED_RANGE},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EACCES, ERROR_ACCESS_DENIED},
    {EACCES, ERROR_SHARING_VIOLATION},
    {EACCES, ERROR_WRITE_PROTECT},
    {EBADF, ERROR_INVALID_HANDLE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EXDEV, ERROR_NOT_SAME_DEVICE},
    {EEXIST, ERROR_FILE_EXISTS},
    {EEXIST, ERROR_ALREADY_EXISTS},
    {ENOSPC, ERROR_DISK_FULL},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
    {ENOTDIR, ERROR_DIRECTORY},
    {EINVAL, ERROR_INVALID_PARAMETER},
}};

/* The DOS device names, each with its kind. */
struct DeviceRow {
    const char *name;
    NativeDeviceKind kind;
};

constexpr std::array<DeviceRow, 22> kDevices{{
    {"CON", NATIVE_CONSOLE},  {"NUL", NATIVE_NULL_DEVICE}, {"AUX", NATIVE_PORT},     {"COM1", NATIVE_PORT},
    {"PRN", NATIVE_NO_PORT},  {"COM2", NATIVE_NO_PORT},    {"COM3", NATIVE_NO_PORT}, {"COM4", NATIVE_NO_PORT},
    {"COM5", NATIVE_NO_PORT}, {"COM6", NATIVE_NO_PORT},    {"COM7", NATIVE_NO_PORT}, {"COM8", NATIVE_NO_PORT},
    {"COM9", NATIVE_NO_PORT}, {"LPT1", NATIVE_NO_PORT},    {"LPT2", NATIVE_NO_PORT}, {"LPT3", NATIVE_NO_PORT},
    {"LPT4", NATIVE_NO_PORT}, {"LPT5", NATIVE_NO_PORT},    {"LPT6", NATIVE_NO_PORT}, {"LPT7", NATIVE_NO_PORT},
    {"LPT8", NATIVE_NO_PORT}, {"LPT9", NATIVE_NO_PORT},
}};

/* What a device answers, by kind, as Windows under Wine answers an
 * unprivileged user on a host whose first serial port only its superuser
 * may open:
 *  - open: creating or opening it (OpenFile with OF_CREATE, _lopen,
 *    _lcreat), and copying onto it; ERROR_SUCCESS opens it;
 *  - source: deleting it, copying or moving it away;
 *  - moveTo: moving a file onto its name. */
struct DeviceAnswer {
    DWORD open;
    DWORD source;
    DWORD moveTo;
};

constexpr std::array<DeviceAnswer, 5> kDeviceAnswers{{
    {ERROR_SUCCESS, ERROR_SUCCESS, ERROR_SUCCESS},                          /* not a device */
    {ERROR_INVALID_HANDLE, ERROR_INVALID_HANDLE, ERROR_BAD_DEV_TYPE},       /* CON */
    {ERROR_SUCCESS, ERROR_INVALID_PARAMETER, ERROR_BAD_DEV_TYPE},           /* NUL */
    {ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED, ERROR_ALREADY_EXISTS},       /* AUX, COM1 */
    {ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND, ERROR_BAD_DEV_TYPE},       /* PRN, COM2-9, LPT1-9 */
}};

const DeviceAnswer &AnswerOf(NativeDeviceKind kind)
{
    return kDeviceAnswers[kind];
}

/* The device a resolved path names. A device is there only in a folder
 * that is: on a drive without a folder, in a missing folder or below a
 * file its name is an ordinary path that is not found. */
NativeDeviceKind DeviceOf(const HostPath &path)
{
    if (path.host.empty() || path.missing == ERROR_PATH_NOT_FOUND)
        return NATIVE_NOT_A_DEVICE;
    return NativeDevice(path.win);
}

/* What a handle may do and what it denies others, as bits. */
enum : uint8_t { SHARE_READ = 1, SHARE_WRITE = 2 };

struct HandleEntry {
    bool open;
    uint8_t access; /* SHARE_READ, SHARE_WRITE */
    uint8_t denies; /* SHARE_READ, SHARE_WRITE */
    dev_t device;
    ino_t inode;
};

/* Descriptors that are open handles. A descriptor past the table is closed
 * again and the open fails with ERROR_TOO_MANY_OPEN_FILES. */
constexpr int kMaxHandles = 4096;
std::array<HandleEntry, kMaxHandles> handles;

/* Test faults: the countdown of each kind; 0 is off. */
std::array<unsigned, PLATFORM_FAULT_KINDS> faultCountdown;

bool FaultNow(PlatformFault fault)
{
    unsigned &n = faultCountdown[fault];
    return n != 0 && --n == 0;
}

int DescriptorOf(HFILE file)
{
    if (file <= 0 || file % 4 != 0 || file / 4 - 1 >= kMaxHandles || !handles[file / 4 - 1].open)
        return -1;
    return file / 4 - 1;
}

/* What an OF_SHARE_ mode denies others. */
uint8_t DeniesOf(int mode)
{
    switch (mode & 0x70) {
    case OF_SHARE_EXCLUSIVE:
        return SHARE_READ | SHARE_WRITE;
    case OF_SHARE_DENY_WRITE:
        return SHARE_WRITE;
    case OF_SHARE_DENY_READ:
        return SHARE_READ;
    default: /* OF_SHARE_DENY_NONE, OF_SHARE_COMPAT */
        return 0;
    }
}

bool IsOpen(const struct stat &info)
{
    for (const HandleEntry &h : handles)
        if (h.open && h.device == info.st_dev && h.inode == info.st_ino)
            return true;
    return false;
}

/* Whether the handles open on a file allow a new one, and it them. */
bool SharingAllows(const struct stat &info, uint8_t access, uint8_t denies)
{
    for (const HandleEntry &h : handles) {
        if (!h.open || h.device != info.st_dev || h.inode != info.st_ino)
            continue;
        if ((h.denies & access) != 0 || (denies & h.access) != 0)
            return false;
    }
    return true;
}

uint8_t AccessOf(int flags)
{
    int how = flags & O_ACCMODE;
    return how == O_RDONLY ? SHARE_READ : how == O_WRONLY ? SHARE_WRITE : SHARE_READ | SHARE_WRITE;
}

/* Makes a handle of a descriptor just opened with `flags`; on a failure
 * the descriptor is closed. */
DWORD AdoptHandle(int fd, int flags, uint8_t denies, HFILE &file)
{
    if (fd < 0)
        return NativeErrorFromErrno(errno);
    struct stat info;
    if (fd >= kMaxHandles || fstat(fd, &info) != 0) {
        close(fd);
        return ERROR_TOO_MANY_OPEN_FILES;
    }
    handles[fd] = {true, AccessOf(flags), denies, info.st_dev, info.st_ino};
    file = (fd + 1) * 4;
    return ERROR_SUCCESS;
}

/* Opens a host file as a handle with a sharing mode. */
DWORD OpenHandle(const HostPath &path, int flags, mode_t mode, int shareMode, HFILE &file)
{
    uint8_t denies = DeniesOf(shareMode);
    if (path.missing == ERROR_SUCCESS && !SharingAllows(path.info, AccessOf(flags), denies))
        return ERROR_SHARING_VIOLATION;
    return AdoptHandle(open(path.host.c_str(), flags | O_CLOEXEC, mode), flags, denies, file);
}

/* Opens a device: the null device is /dev/null, shared with everyone;
 * the others answer as their kind does. */
DWORD OpenDevice(NativeDeviceKind kind, int flags, HFILE &file)
{
    if (AnswerOf(kind).open != ERROR_SUCCESS)
        return AnswerOf(kind).open;
    return AdoptHandle(open("/dev/null", flags | O_CLOEXEC), flags, 0, file);
}

/* The POSIX open flags of an OpenFile / _lopen access mode. */
int AccessFlags(int mode)
{
    switch (mode & 3) {
    case OF_WRITE:
        return O_WRONLY;
    case OF_READWRITE:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

/* Opens a file that must exist. */
DWORD OpenExisting(const HostPath &path, int mode, HFILE &file)
{
    if (path.missing != ERROR_SUCCESS)
        return path.missing;
    int flags = AccessFlags(mode);
    if (path.isDirectory || (flags != O_RDONLY && NativeReadOnly(path.info)))
        return ERROR_ACCESS_DENIED;
    return OpenHandle(path, flags, 0, mode, file);
}

/* Whether a file may be made at `path`, or the file there replaced. */
DWORD CheckNewFile(const HostPath &path)
{
    if (path.missing == ERROR_PATH_NOT_FOUND || path.missing == ERROR_INVALID_NAME)
        return path.missing;
    if (path.isDirectory || (path.missing == ERROR_SUCCESS && NativeReadOnly(path.info)))
        return ERROR_ACCESS_DENIED;
    if (path.win.trailingSeparator)
        return ERROR_INVALID_NAME;
    return ERROR_SUCCESS;
}

/* Makes an empty file, or empties the one there, open for reading and
 * writing. A new file made with mode 0444 is read-only but its handle still
 * writes, as with _lcreat's read-only attribute. */
DWORD CreateOrTruncate(const HostPath &path, mode_t mode, int shareMode, HFILE &file)
{
    DWORD error = CheckNewFile(path);
    if (error != ERROR_SUCCESS)
        return error;
    /* The sharing test comes before O_TRUNC can empty an open file. */
    return OpenHandle(path, O_RDWR | O_CREAT | O_TRUNC, mode, shareMode, file);
}

/* Windows opens a file to delete it: the handles open on it refuse first,
 * then its read-only attribute. */
DWORD DeleteExisting(const HostPath &path)
{
    if (path.missing != ERROR_SUCCESS)
        return path.missing;
    if (path.isDirectory)
        return ERROR_ACCESS_DENIED;
    if (IsOpen(path.info))
        return ERROR_SHARING_VIOLATION;
    if (NativeReadOnly(path.info))
        return ERROR_ACCESS_DENIED;
    return unlink(path.host.c_str()) == 0 ? ERROR_SUCCESS : NativeErrorFromErrno(errno);
}

bool SameFile(const HostPath &a, const HostPath &b)
{
    return a.missing == ERROR_SUCCESS && b.missing == ERROR_SUCCESS && a.info.st_dev == b.info.st_dev &&
           a.info.st_ino == b.info.st_ino;
}

/* Writes all of `count` bytes; false with errno set on a failure. */
bool WriteAll(int fd, const char *data, size_t count, size_t &written)
{
    written = 0;
    while (written < count) {
        ssize_t done = write(fd, data + written, count - written);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = ENOSPC;
            return false;
        }
        written += (size_t)done;
    }
    return true;
}

/* Copies everything from `in` to `out` inside the kernel: copy_file_range,
 * or sendfile where the file systems do not support it. False with errno
 * set on a failure. */
bool KernelCopy(int in, int out, off_t size)
{
    constexpr size_t STEP = 1 << 30;
    bool ranges = true;
    off_t copied = 0;
    for (;;) {
        ssize_t n = ranges ? copy_file_range(in, nullptr, out, nullptr, STEP, 0) : sendfile(out, in, nullptr, STEP);
        if (n < 0 && errno == EINTR)
            continue;
        /* Where copy_file_range cannot help (other file systems, an old
         * kernel, or a file whose size it does not see), sendfile takes
         * over from the same position. */
        if (ranges && copied == 0 &&
            ((n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) ||
             (n == 0 && size > 0))) {
            ranges = false;
            continue;
        }
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        copied += n;
    }
}

/* Copies the contents, read-only attribute and last write time of a file.
 * A target that cannot be completed is removed. A replaced file takes the
 * source's attribute as a new one does, as on Windows (not as under Wine). */
DWORD CopyHost(const HostPath &from, const HostPath &to, bool failIfExists)
{
    if (from.missing != ERROR_SUCCESS)
        return from.missing;
    if (from.isDirectory)
        return ERROR_ACCESS_DENIED;
    if (to.missing == ERROR_SUCCESS && failIfExists)
        return ERROR_FILE_EXISTS;
    if (SameFile(from, to))
        return ERROR_SHARING_VIOLATION; /* the source is in use by the copy itself */
    /* The target is opened for writing: a handle that denies writing keeps
     * its file from being replaced under it. */
    if (to.missing == ERROR_SUCCESS && !SharingAllows(to.info, SHARE_WRITE, 0))
        return ERROR_SHARING_VIOLATION;
    DWORD error = CheckNewFile(to);
    if (error != ERROR_SUCCESS)
        return error;

    int in = open(from.host.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return NativeErrorFromErrno(errno);
    int out = open(to.host.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC), 0666);
    if (out < 0) {
        error = NativeErrorFromErrno(errno);
        close(in);
        return error;
    }
    if (!KernelCopy(in, out, from.info.st_size))
        error = NativeErrorFromErrno(errno);
    if (error == ERROR_SUCCESS) {
        const struct timespec times[2] = {from.info.st_atim, from.info.st_mtim};
        futimens(out, times);
        fchmod(out, from.info.st_mode & 07777);
    }
    if (close(out) != 0 && error == ERROR_SUCCESS)
        error = NativeErrorFromErrno(errno);
    close(in);
    if (error != ERROR_SUCCESS)
        unlink(to.host.c_str());
    return error;
}

/* A rename where the file system refuses RENAME_NOREPLACE: the new name is
 * claimed first by an exclusive create (an empty file, or an empty folder
 * for a folder), which fails with EEXIST when the name is taken; the rename
 * then replaces only that claim. A failed rename gives the claim back. */
int RenameOntoClaim(const HostPath &from, const std::string &target)
{
    if (from.isDirectory) {
        if (mkdir(target.c_str(), 0700) != 0)
            return -1;
    } else {
        int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
        close(fd);
    }
    if (rename(from.host.c_str(), target.c_str()) == 0)
        return 0;
    int error = errno;
    if (from.isDirectory)
        rmdir(target.c_str());
    else
        unlink(target.c_str());
    errno = error;
    return -1;
}

/* MoveFile: renames a file or folder; a file also moves to another host
 * file system, by copy and delete. Only the case of a name may change onto
 * itself, and it changes on disk as on Windows (not as under Wine, which
 * keeps the old case); any other existing target is ERROR_ALREADY_EXISTS. */
DWORD MoveHost(const HostPath &from, const HostPath &to)
{
    if (from.missing != ERROR_SUCCESS)
        return from.missing;
    if (to.missing == ERROR_PATH_NOT_FOUND || to.win.parts.empty())
        return to.win.parts.empty() ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
    std::string target = to.host;
    unsigned flags = RENAME_NOREPLACE;
    if (to.missing == ERROR_SUCCESS) {
        if (!SameFile(from, to))
            return ERROR_ALREADY_EXISTS;
        /* The same file under another case: take the name as given. */
        target = NativeJoin(NativeFolderOf(target), NativeHostName(to.win.parts.back()));
        flags = 0;
    }
    if (IsOpen(from.info))
        return ERROR_SHARING_VIOLATION;
    int result = flags != 0 && FaultNow(PLATFORM_FAULT_NOREPLACE)
                     ? (errno = EINVAL, -1)
                     : renameat2(AT_FDCWD, from.host.c_str(), AT_FDCWD, target.c_str(), flags);
    if (result != 0 && errno == EINVAL && flags != 0)
        result = RenameOntoClaim(from, target);
    if (result == 0)
        return ERROR_SUCCESS;
    if (errno == EXDEV && !from.isDirectory) {
        DWORD error = CopyHost(from, to, true);
        if (error == ERROR_SUCCESS && unlink(from.host.c_str()) != 0) {
            error = NativeErrorFromErrno(errno);
            unlink(to.host.c_str());
        }
        return error;
    }
    return errno == EEXIST ? ERROR_ALREADY_EXISTS : NativeErrorFromErrno(errno);
}

/* Resolves both paths of a copy or move. The source answers first: a
 * source that cannot be parsed, is a device or is missing is the failure,
 * whatever the target. `toDevice` is the kind of device the target names. */
DWORD ResolvePair(LPCSTR from, LPCSTR to, HostPath &fromPath, HostPath &toPath, NativeDeviceKind &toDevice)
{
    DWORD error = NativeResolve(from, fromPath);
    if (error != ERROR_SUCCESS)
        return error;
    if (NativeDeviceKind kind = DeviceOf(fromPath))
        return AnswerOf(kind).source;
    if (fromPath.missing != ERROR_SUCCESS)
        return fromPath.missing;
    error = NativeResolve(to, toPath);
    toDevice = error == ERROR_SUCCESS ? DeviceOf(toPath) : NATIVE_NOT_A_DEVICE;
    return error;
}


} // namespace

NativeDeviceKind NativeDevice(const WinPath &path, std::string *name)
{
    if (path.parts.empty() || path.trailingSeparator)
        return NATIVE_NOT_A_DEVICE;
    const std::string &last = path.parts.back();
    std::string base = last.substr(0, last.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    for (const DeviceRow &row : kDevices)
        if (NativeSameFolded(base, row.name)) {
            if (name != nullptr)
                *name = base;
            return row.kind;
        }
    return NATIVE_NOT_A_DEVICE;
}

DWORD NativeErrorFromErrno(int error)
{
    for (const ErrorPair &pair : kErrnoToWindows)
        if (pair.posix == error)
            return pair.windows;
    return ERROR_GEN_FAILURE;
}

DWORD NativeAttributes(const struct stat &info)
{
    if (S_ISDIR(info.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    return NativeReadOnly(info) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
}

DWORD WINAPI GetLastError(void)
{
    return lastError;
}

void WINAPI SetLastError(DWORD error)
{
    lastError = error;
}

HFILE WINAPI OpenFile(LPCSTR path, OFSTRUCT *of, UINT style)
{
    if (of == nullptr)
        return NativeFail(ERROR_INVALID_PARAMETER, HFILE_ERROR);
    std::string name;
    if (style & OF_REOPEN)
        name.assign(of->szPathName, strnlen(of->szPathName, sizeof of->szPathName));
    else if (path != nullptr)
        name = path;
    of->cBytes = sizeof(OFSTRUCT);
    of->fFixedDisk = 1;
    of->nErrCode = 0;

    /* The record's path: the full path, or "\\.\NAME" for a device. */
    HostPath target;
    DWORD error = NativeResolve(name.c_str(), target);
    WinPath full;
    std::string device;
    DWORD parsed = NativeParse(name.c_str(), full);
    bool named = parsed == ERROR_SUCCESS && NativeDevice(full, &device) != NATIVE_NOT_A_DEVICE;
    std::string text = named ? "\\\\.\\" + device : parsed == ERROR_SUCCESS ? NativeWinText(full) : name;
    if (parsed == ERROR_FILENAME_EXCED_RANGE || text.size() >= sizeof of->szPathName) {
        of->szPathName[0] = 0;
        of->nErrCode = ERROR_INVALID_DATA;
        return NativeFail(ERROR_INVALID_DATA, HFILE_ERROR);
    }
    FmCopyText(of->szPathName, text.c_str());
    NativeDeviceKind kind = error == ERROR_SUCCESS ? DeviceOf(target) : NATIVE_NOT_A_DEVICE;

    HFILE file = HFILE_ERROR;
    if (error == ERROR_SUCCESS && (style & OF_PARSE))
        return 0;
    if (error == ERROR_SUCCESS && FaultNow(PLATFORM_FAULT_OPEN))
        error = ERROR_ACCESS_DENIED;
    else if (kind != NATIVE_NOT_A_DEVICE) /* the search for a file finds no device */
        error = (style & OF_CREATE) ? OpenDevice(kind, O_RDWR, file) : ERROR_FILE_NOT_FOUND;
    else if (style & OF_CREATE) {
        if (error == ERROR_SUCCESS)
            error = CreateOrTruncate(target, 0666, (int)style, file);
    } else if (error != ERROR_SUCCESS || target.missing != ERROR_SUCCESS) {
        error = ERROR_FILE_NOT_FOUND; /* the search for the file finds nothing */
    } else if (style & OF_DELETE) {
        error = DeleteExisting(target);
        if (error == ERROR_SUCCESS)
            return 1;
    } else {
        error = OpenExisting(target, (int)style, file);
    }
    if (error != ERROR_SUCCESS) {
        of->nErrCode = (WORD)error;
        return NativeFail(error, HFILE_ERROR);
    }
    if (style & OF_EXIST) {
        _lclose(file);
        return 1;
    }
    return file;
}

/* _lopen and _lcreat: the path resolved, an injected refusal, a device by
 * its access, else the file opened by `open` (target, file) -> error. */
template <class Open>
HFILE OpenByPath(LPCSTR path, int deviceAccess, Open open)
{
    HostPath target;
    HFILE file = HFILE_ERROR;
    DWORD error = NativeResolve(path, target);
    if (error == ERROR_SUCCESS && FaultNow(PLATFORM_FAULT_OPEN))
        error = ERROR_ACCESS_DENIED;
    else if (NativeDeviceKind kind = DeviceOf(target))
        error = OpenDevice(kind, deviceAccess, file);
    else if (error == ERROR_SUCCESS)
        error = open(target, file);
    return error == ERROR_SUCCESS ? file : NativeFail(error, HFILE_ERROR);
}

HFILE WINAPI _lopen(LPCSTR path, int mode)
{
    return OpenByPath(path, AccessFlags(mode),
                      [mode](const HostPath &target, HFILE &file) { return OpenExisting(target, mode, file); });
}

HFILE WINAPI _lcreat(LPCSTR path, int attributes)
{
    mode_t permissions = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    return OpenByPath(path, O_RDWR, [permissions](const HostPath &target, HFILE &file) {
        return CreateOrTruncate(target, permissions, OF_SHARE_COMPAT, file);
    });
}

UINT WINAPI _lread(HFILE file, LPVOID buffer, UINT count)
{
    int fd = DescriptorOf(file);
    if (fd < 0)
        return NativeFail(ERROR_INVALID_HANDLE, (UINT)HFILE_ERROR);
    if ((handles[fd].access & SHARE_READ) == 0)
        return NativeFail(ERROR_ACCESS_DENIED, (UINT)HFILE_ERROR);
    if (buffer == nullptr && count != 0)
        return NativeFail(ERROR_INVALID_PARAMETER, (UINT)HFILE_ERROR);
    /* A short read takes half of the bytes, as a file cut meanwhile would. */
    if (FaultNow(PLATFORM_FAULT_SHORT_READ))
        count /= 2;
    UINT total = 0;
    while (total < count) {
        ssize_t got = read(fd, (char *)buffer + total, count - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return total != 0 ? total : NativeFail(NativeErrorFromErrno(errno), (UINT)HFILE_ERROR);
        if (got == 0)
            break;
        total += (UINT)got;
    }
    return total;
}

UINT WINAPI _lwrite(HFILE file, LPCSTR buffer, UINT count)
{
    int fd = DescriptorOf(file);
    if (fd < 0)
        return NativeFail(ERROR_INVALID_HANDLE, (UINT)HFILE_ERROR);
    if (count == 0) {
        /* A write of nothing ends the file at the current position. */
        off_t here = lseek(fd, 0, SEEK_CUR);
        if (here < 0 || ftruncate(fd, here) != 0)
            return NativeFail(errno == EBADF || errno == EINVAL ? ERROR_ACCESS_DENIED : NativeErrorFromErrno(errno),
                              (UINT)HFILE_ERROR);
        return 0;
    }
    if (buffer == nullptr)
        return NativeFail(ERROR_INVALID_PARAMETER, (UINT)HFILE_ERROR);
    /* A short write takes half of the bytes, as a nearly full disk would. */
    bool shortWrite = FaultNow(PLATFORM_FAULT_SHORT_WRITE);
    UINT wanted = shortWrite ? count / 2 : count;
    size_t written;
    if (!WriteAll(fd, buffer, wanted, written)) {
        /* A handle open for reading only cannot write. */
        DWORD error = errno == EBADF ? ERROR_ACCESS_DENIED : NativeErrorFromErrno(errno);
        return written != 0 ? (UINT)written : NativeFail(error, (UINT)HFILE_ERROR);
    }
    if (shortWrite)
        SetLastError(ERROR_DISK_FULL);
    return wanted;
}

/* Files of 2 GB and more, in the 32-bit build too (see CMakeLists.txt). */
static_assert(sizeof(off_t) == 8, "64-bit file offsets");

LONG WINAPI _llseek(HFILE file, LONG offset, int origin)
{
    int fd = DescriptorOf(file);
    if (fd < 0)
        return NativeFail(ERROR_INVALID_HANDLE, (LONG)HFILE_ERROR);
    if (FaultNow(PLATFORM_FAULT_SEEK))
        return NativeFail(ERROR_SEEK, (LONG)HFILE_ERROR);
    off_t base;
    struct stat info;
    switch (origin) {
    case FILE_BEGIN:
        base = 0;
        break;
    case FILE_CURRENT:
        base = lseek(fd, 0, SEEK_CUR);
        break;
    case FILE_END:
        base = fstat(fd, &info) == 0 ? info.st_size : -1;
        break;
    default:
        return NativeFail(ERROR_INVALID_PARAMETER, (LONG)HFILE_ERROR);
    }
    if (base < 0)
        return NativeFail(NativeErrorFromErrno(errno), (LONG)HFILE_ERROR);
    int64_t position = (int64_t)base + offset;
    /* Before the start is an error. The answer is the position's 32 bits,
     * as Windows gives it: from 2 GB on the LONG is negative, and at 4 GB
     * - 1 it reads as HFILE_ERROR with no error set. A position that needs
     * more than 32 bits fails and the position stays, as Windows documents
     * it (Wine moves there and answers the low 32 bits). */
    if (position < 0)
        return NativeFail(ERROR_NEGATIVE_SEEK, (LONG)HFILE_ERROR);
    if (position > (int64_t)UINT32_MAX)
        return NativeFail(ERROR_INVALID_PARAMETER, (LONG)HFILE_ERROR);
    if (lseek(fd, (off_t)position, SEEK_SET) < 0)
        return NativeFail(NativeErrorFromErrno(errno), (LONG)HFILE_ERROR);
    if (position == (int64_t)UINT32_MAX)
        SetLastError(ERROR_SUCCESS);
    return (LONG)(uint32_t)position;
}

HFILE WINAPI _lclose(HFILE file)
{
    int fd = DescriptorOf(file);
    if (fd < 0)
        return NativeFail(ERROR_INVALID_HANDLE, HFILE_ERROR);
    /* A failed close leaves the handle open. */
    if (FaultNow(PLATFORM_FAULT_CLOSE))
        return NativeFail(ERROR_GEN_FAILURE, HFILE_ERROR);
    handles[fd].open = false;
    close(fd);
    return 0;
}

void PlatformInjectFault(PlatformFault fault, unsigned nth)
{
    if (fault < PLATFORM_FAULT_KINDS)
        faultCountdown[fault] = nth;
}

BOOL WINAPI CreateDirectoryA(LPCSTR path, LPVOID)
{
    HostPath target;
    DWORD error = NativeResolve(path, target);
    if (error == ERROR_SUCCESS && target.missing == ERROR_PATH_NOT_FOUND)
        error = ERROR_PATH_NOT_FOUND;
    else if (error == ERROR_SUCCESS && target.missing == ERROR_SUCCESS)
        error = ERROR_ALREADY_EXISTS;
    else if (error == ERROR_SUCCESS && mkdir(target.host.c_str(), 0777) != 0)
        error = errno == EEXIST ? ERROR_ALREADY_EXISTS : NativeErrorFromErrno(errno);
    return error == ERROR_SUCCESS ? TRUE : NativeFail(error, FALSE);
}

BOOL WINAPI DeleteFileA(LPCSTR path)
{
    HostPath target;
    DWORD error = NativeResolve(path, target);
    if (NativeDeviceKind kind = DeviceOf(target))
        error = AnswerOf(kind).source;
    else if (error == ERROR_SUCCESS)
        error = DeleteExisting(target);
    return error == ERROR_SUCCESS ? TRUE : NativeFail(error, FALSE);
}

BOOL WINAPI CopyFileA(LPCSTR existing, LPCSTR target, BOOL failIfExists)
{
    HostPath from, to;
    NativeDeviceKind device = NATIVE_NOT_A_DEVICE;
    DWORD error = ResolvePair(existing, target, from, to, device);
    /* The null device takes a file's copy and keeps nothing. */
    if (error == ERROR_SUCCESS && device != NATIVE_NOT_A_DEVICE)
        error = from.isDirectory ? ERROR_ACCESS_DENIED : AnswerOf(device).open;
    else if (error == ERROR_SUCCESS)
        error = CopyHost(from, to, failIfExists != FALSE);
    return error == ERROR_SUCCESS ? TRUE : NativeFail(error, FALSE);
}

BOOL WINAPI MoveFileA(LPCSTR existing, LPCSTR target)
{
    HostPath from, to;
    NativeDeviceKind device = NATIVE_NOT_A_DEVICE;
    DWORD error = ResolvePair(existing, target, from, to, device);
    if (error == ERROR_SUCCESS && device != NATIVE_NOT_A_DEVICE)
        error = AnswerOf(device).moveTo;
    else if (error == ERROR_SUCCESS)
        error = MoveHost(from, to);
    return error == ERROR_SUCCESS ? TRUE : NativeFail(error, FALSE);
}

int PlatformRename(const char *from, const char *to)
{
    if (MoveFileA(from, to))
        return 0;
    errno = EINVAL;
    for (const ErrorPair &pair : kWindowsToErrno)
        if (pair.windows == GetLastError()) {
            errno = pair.posix;
            break;
        }
    return -1;
}

DWORD WINAPI GetFileAttributesA(LPCSTR path)
{
    HostPath target;
    DWORD error = NativeResolve(path, target);
    if (error == ERROR_SUCCESS && DeviceOf(target) != NATIVE_NOT_A_DEVICE)
        return FILE_ATTRIBUTE_ARCHIVE;
    if (error == ERROR_SUCCESS)
        error = target.missing;
    return error == ERROR_SUCCESS ? NativeAttributes(target.info) : NativeFail(error, INVALID_FILE_ATTRIBUTES);
}

/* Only the read-only attribute is kept, as the owner's write permission; it
 * means nothing for a folder. */
BOOL WINAPI SetFileAttributesA(LPCSTR path, DWORD attributes)
{
    HostPath target;
    DWORD error = NativeResolve(path, target);
    if (error == ERROR_SUCCESS)
        error = target.missing;
    if (error == ERROR_SUCCESS && !target.isDirectory) {
        mode_t mode = target.info.st_mode & 07777;
        mode = (attributes & FILE_ATTRIBUTE_READONLY) ? mode & ~(mode_t)0222 : mode | S_IWUSR;
        if (chmod(target.host.c_str(), mode) != 0)
            error = NativeErrorFromErrno(errno);
    }
    return error == ERROR_SUCCESS ? TRUE : NativeFail(error, FALSE);
}
