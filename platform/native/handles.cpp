/*
 * handles.cpp: OpenFile and the _l handle calls over POSIX descriptors, the
 * table of open handles with their sharing modes, and the test faults.
 *
 * Results and error numbers are those of Windows:
 *  - a missing file is ERROR_FILE_NOT_FOUND, a missing folder on the way
 *    ERROR_PATH_NOT_FOUND; OpenFile without OF_CREATE first searches for
 *    the file, so any file it cannot find there is ERROR_FILE_NOT_FOUND;
 *  - a folder opened as a file, and a read-only file opened for writing or
 *    replaced, is ERROR_ACCESS_DENIED (checked here, since the host lets its
 *    superuser write anything);
 *  - a FIFO, socket or device on the host is never opened: OpenFile's
 *    search does not find it, _lopen and a create over it are
 *    ERROR_ACCESS_DENIED (Wine opens it; see NativeIsSpecial);
 *  - a handle reads only if it was opened for reading, even nothing;
 *  - other failures carry the Windows number of the POSIX error.
 *
 * OpenFile keeps the full path in its record, OFS_MAXPATHNAME bytes: a full
 * path of OFS_MAXPATHNAME characters or more is ERROR_INVALID_DATA in every
 * style, before the path is looked at, and leaves the record's path empty.
 * The other calls take paths up to MAX_PATH - 1 characters.
 *
 * Handles are (descriptor + 1) * 4: never 0, which the tool reads as "no
 * file", and never HFILE_ERROR. Only descriptors opened here are handles;
 * any other number is ERROR_INVALID_HANDLE.
 *
 * Sharing. Each handle keeps its access and the OF_SHARE_ mode it was
 * opened with (compatibility mode counts as deny-none, as on Win32). An open
 * that the handles already open on the same file deny, or whose own mode
 * denies what they do, fails with ERROR_SHARING_VIOLATION. The whole-file
 * calls (file.cpp) ask the same table before they delete, rename or
 * replace a file. Not enforced: handles of other processes and of
 * descriptors opened elsewhere, and byte-range locks.
 *
 * Test faults (PlatformInjectFault) make the nth following _lwrite or
 * _lread come up short, _llseek or _lclose fail, an open be refused, or the
 * file system refuse RENAME_NOREPLACE (file.cpp's MoveFileA). A failed
 * _lclose closes the handle all the same, as Windows does.
 */
#include "platform/native/file_internal.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct HandleEntry {
    bool open;
    uint8_t access; /* NATIVE_SHARE_READ, NATIVE_SHARE_WRITE */
    uint8_t denies; /* NATIVE_SHARE_READ, NATIVE_SHARE_WRITE */
    dev_t device;
    ino_t inode;
};

/* Descriptors that are open handles. A descriptor past the table is closed
 * again and the open fails with ERROR_TOO_MANY_OPEN_FILES. */
constexpr int kMaxHandles = 4096;
std::array<HandleEntry, kMaxHandles> handles;

/* Test faults: the countdown of each kind; 0 is off. */
std::array<unsigned, PLATFORM_FAULT_KINDS> faultCountdown;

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
        return NATIVE_SHARE_READ | NATIVE_SHARE_WRITE;
    case OF_SHARE_DENY_WRITE:
        return NATIVE_SHARE_WRITE;
    case OF_SHARE_DENY_READ:
        return NATIVE_SHARE_READ;
    default: /* OF_SHARE_DENY_NONE, OF_SHARE_COMPAT */
        return 0;
    }
}

uint8_t AccessOf(int flags)
{
    int how = flags & O_ACCMODE;
    return how == O_RDONLY ? NATIVE_SHARE_READ : how == O_WRONLY ? NATIVE_SHARE_WRITE : NATIVE_SHARE_READ | NATIVE_SHARE_WRITE;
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
    if (path.missing == ERROR_SUCCESS && !NativeSharingAllows(path.info, AccessOf(flags), denies))
        return ERROR_SHARING_VIOLATION;
    int fd;
    DWORD error = NativeOpenRegular(path.host, flags, mode, fd);
    if (error != ERROR_SUCCESS)
        return error;
    return AdoptHandle(fd, flags, denies, file);
}

/* Opens a device: the null device is /dev/null, shared with everyone;
 * the others answer as their kind does. */
DWORD OpenDevice(NativeDeviceKind kind, int flags, HFILE &file)
{
    if (NativeAnswerOf(kind).open != ERROR_SUCCESS)
        return NativeAnswerOf(kind).open;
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
    if (path.isDirectory || NativeIsSpecial(path.info) || (flags != O_RDONLY && NativeReadOnly(path.info)))
        return ERROR_ACCESS_DENIED;
    return OpenHandle(path, flags, 0, mode, file);
}

/* Makes an empty file, or empties the one there, open for reading and
 * writing. A new file made with mode 0444 is read-only but its handle still
 * writes, as with _lcreat's read-only attribute. */
DWORD CreateOrTruncate(const HostPath &path, mode_t mode, int shareMode, HFILE &file)
{
    DWORD error = NativeCheckNewFile(path);
    if (error != ERROR_SUCCESS)
        return error;
    /* The sharing test comes before O_TRUNC can empty an open file. */
    return OpenHandle(path, O_RDWR | O_CREAT | O_TRUNC, mode, shareMode, file);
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

} // namespace

DWORD NativeOpenRegular(const std::string &host, int flags, mode_t mode, int &fd)
{
    fd = open(host.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0)
        return errno == ENXIO ? ERROR_ACCESS_DENIED : NativeErrorFromErrno(errno); /* a FIFO without a reader */
    struct stat info;
    DWORD error = ERROR_SUCCESS;
    if (fstat(fd, &info) != 0)
        error = NativeErrorFromErrno(errno);
    else if (!S_ISREG(info.st_mode))
        error = ERROR_ACCESS_DENIED;
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = NativeErrorFromErrno(errno);
    if (error != ERROR_SUCCESS) {
        close(fd);
        fd = -1;
    }
    return error;
}

bool NativeFaultNow(PlatformFault fault)
{
    unsigned &n = faultCountdown[fault];
    return n != 0 && --n == 0;
}

bool NativeHandleOpenOn(const struct stat &info)
{
    for (const HandleEntry &h : handles)
        if (h.open && h.device == info.st_dev && h.inode == info.st_ino)
            return true;
    return false;
}

bool NativeSharingAllows(const struct stat &info, uint8_t access, uint8_t denies)
{
    for (const HandleEntry &h : handles) {
        if (!h.open || h.device != info.st_dev || h.inode != info.st_ino)
            continue;
        if ((h.denies & access) != 0 || (denies & h.access) != 0)
            return false;
    }
    return true;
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
    NativeDeviceKind kind = error == ERROR_SUCCESS ? NativeDeviceOf(target) : NATIVE_NOT_A_DEVICE;

    HFILE file = HFILE_ERROR;
    if (error == ERROR_SUCCESS && (style & OF_PARSE))
        return 0;
    if (error == ERROR_SUCCESS && NativeFaultNow(PLATFORM_FAULT_OPEN))
        error = ERROR_ACCESS_DENIED;
    else if (kind != NATIVE_NOT_A_DEVICE) /* the search for a file finds no device */
        error = (style & OF_CREATE) ? OpenDevice(kind, O_RDWR, file) : ERROR_FILE_NOT_FOUND;
    else if (style & OF_CREATE) {
        if (error == ERROR_SUCCESS)
            error = CreateOrTruncate(target, 0666, (int)style, file);
    } else if (error != ERROR_SUCCESS || target.missing != ERROR_SUCCESS || NativeIsSpecial(target.info)) {
        error = ERROR_FILE_NOT_FOUND; /* the search for a file finds nothing, nor a FIFO or device */
    } else if (style & OF_DELETE) {
        error = NativeDeleteExisting(target);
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
    if (error == ERROR_SUCCESS && NativeFaultNow(PLATFORM_FAULT_OPEN))
        error = ERROR_ACCESS_DENIED;
    else if (NativeDeviceKind kind = NativeDeviceOf(target))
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
    if ((handles[fd].access & NATIVE_SHARE_READ) == 0)
        return NativeFail(ERROR_ACCESS_DENIED, (UINT)HFILE_ERROR);
    if (buffer == nullptr && count != 0)
        return NativeFail(ERROR_INVALID_PARAMETER, (UINT)HFILE_ERROR);
    /* A short read takes half of the bytes, as a file cut meanwhile would. */
    if (NativeFaultNow(PLATFORM_FAULT_SHORT_READ))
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
    bool shortWrite = NativeFaultNow(PLATFORM_FAULT_SHORT_WRITE);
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
    if (NativeFaultNow(PLATFORM_FAULT_SEEK))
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
    /* A failed close closes the handle all the same, as Windows does: the
     * handle is no longer the caller's whatever the call answers. */
    bool fails = NativeFaultNow(PLATFORM_FAULT_CLOSE);
    handles[fd].open = false;
    close(fd);
    if (fails)
        return NativeFail(ERROR_GEN_FAILURE, HFILE_ERROR);
    return 0;
}

void PlatformInjectFault(PlatformFault fault, unsigned nth)
{
    if (fault < PLATFORM_FAULT_KINDS)
        faultCountdown[fault] = nth;
}

size_t PlatformOpenFileHandles(void)
{
    size_t open = 0;
    for (const HandleEntry &h : handles)
        open += h.open ? 1 : 0;
    return open;
}
