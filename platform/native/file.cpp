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
 *    host lets its superuser write anything);
 *  - other failures carry the Windows number of the POSIX error.
 *
 * Handles are (descriptor + 1) * 4: never 0, which the tool reads as "no
 * file", and never HFILE_ERROR. Only descriptors opened here are handles;
 * any other number is ERROR_INVALID_HANDLE.
 */
#include "platform/native/native.h"

#include <array>
#include <bitset>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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

/* The C runtime's errno for a Windows error, as its rename reports it. */
constexpr std::array<ErrorPair, 17> kWindowsToErrno{{
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOENT, ERROR_PATH_NOT_FOUND},
    {ENOENT, ERROR_INVALID_NAME},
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

/* Descriptors that are open handles. A descriptor past the table is closed
 * again and the open fails with ERROR_TOO_MANY_OPEN_FILES. */
constexpr int kMaxHandles = 4096;
std::bitset<kMaxHandles> handleOpen;

int DescriptorOf(HFILE file)
{
    if (file <= 0 || file % 4 != 0 || file / 4 - 1 >= kMaxHandles || !handleOpen[file / 4 - 1])
        return -1;
    return file / 4 - 1;
}

/* Opens a host file as a handle. */
DWORD OpenHandle(const std::string &host, int flags, mode_t mode, HFILE &file)
{
    int fd = open(host.c_str(), flags | O_CLOEXEC, mode);
    if (fd < 0)
        return NativeErrorFromErrno(errno);
    if (fd >= kMaxHandles) {
        close(fd);
        return ERROR_TOO_MANY_OPEN_FILES;
    }
    handleOpen[fd] = true;
    file = (fd + 1) * 4;
    return ERROR_SUCCESS;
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
    return OpenHandle(path.host, flags, 0, file);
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
DWORD CreateOrTruncate(const HostPath &path, mode_t mode, HFILE &file)
{
    DWORD error = CheckNewFile(path);
    if (error != ERROR_SUCCESS)
        return error;
    return OpenHandle(path.host, O_RDWR | O_CREAT | O_TRUNC, mode, file);
}

DWORD DeleteExisting(const HostPath &path)
{
    if (path.missing != ERROR_SUCCESS)
        return path.missing;
    if (path.isDirectory || NativeReadOnly(path.info))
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

/* Copies the contents, read-only attribute and last write time of a file.
 * A target that cannot be completed is removed. */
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
    std::array<char, 65536> buffer;
    for (;;) {
        ssize_t got = read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        size_t written;
        if (got < 0 || !WriteAll(out, buffer.data(), (size_t)got, written)) {
            error = NativeErrorFromErrno(errno);
            break;
        }
        if (got == 0)
            break;
    }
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

/* MoveFile: renames a file or folder; a file also moves to another host
 * file system, by copy and delete. Only the case of a name may change onto
 * itself; any other existing target is ERROR_ALREADY_EXISTS. */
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
        target = NativeJoin(NativeFolderOf(target), to.win.parts.back());
        flags = 0;
    }
    int result = renameat2(AT_FDCWD, from.host.c_str(), AT_FDCWD, target.c_str(), flags);
    if (result != 0 && errno == EINVAL && flags != 0) {
        /* A host file system without RENAME_NOREPLACE: look, then rename. */
        struct stat info;
        if (lstat(target.c_str(), &info) == 0)
            errno = EEXIST;
        else
            result = rename(from.host.c_str(), target.c_str());
    }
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

/* Resolves both paths of a copy or move. */
DWORD ResolvePair(LPCSTR from, LPCSTR to, HostPath &fromPath, HostPath &toPath)
{
    DWORD error = NativeResolve(from, fromPath);
    if (error == ERROR_SUCCESS)
        error = NativeResolve(to, toPath);
    return error;
}

} // namespace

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

    HostPath target;
    DWORD error = NativeResolve(name.c_str(), target);
    WinPath full;
    if (NativeParse(name.c_str(), full) == ERROR_SUCCESS)
        FmCopyText(of->szPathName, NativeWinText(full).c_str());
    else
        FmCopyText(of->szPathName, name.c_str());

    HFILE file = HFILE_ERROR;
    if (error == ERROR_SUCCESS && (style & OF_PARSE))
        return 0;
    if (style & OF_CREATE) {
        if (error == ERROR_SUCCESS)
            error = CreateOrTruncate(target, 0666, file);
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

HFILE WINAPI _lopen(LPCSTR path, int mode)
{
    HostPath target;
    HFILE file = HFILE_ERROR;
    DWORD error = NativeResolve(path, target);
    if (error == ERROR_SUCCESS)
        error = OpenExisting(target, mode, file);
    return error == ERROR_SUCCESS ? file : NativeFail(error, HFILE_ERROR);
}

HFILE WINAPI _lcreat(LPCSTR path, int attributes)
{
    HostPath target;
    HFILE file = HFILE_ERROR;
    DWORD error = NativeResolve(path, target);
    if (error == ERROR_SUCCESS)
        error = CreateOrTruncate(target, (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666, file);
    return error == ERROR_SUCCESS ? file : NativeFail(error, HFILE_ERROR);
}

UINT WINAPI _lread(HFILE file, LPVOID buffer, UINT count)
{
    int fd = DescriptorOf(file);
    if (fd < 0)
        return NativeFail(ERROR_INVALID_HANDLE, (UINT)HFILE_ERROR);
    if (buffer == nullptr && count != 0)
        return NativeFail(ERROR_INVALID_PARAMETER, (UINT)HFILE_ERROR);
    UINT total = 0;
    while (total < count) {
        ssize_t got = read(fd, (char *)buffer + total, count - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            /* A handle open for writing only cannot read. */
            DWORD error = errno == EBADF ? ERROR_ACCESS_DENIED : NativeErrorFromErrno(errno);
            return total != 0 ? total : NativeFail(error, (UINT)HFILE_ERROR);
        }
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
    size_t written;
    if (!WriteAll(fd, buffer, count, written)) {
        /* A handle open for reading only cannot write. */
        DWORD error = errno == EBADF ? ERROR_ACCESS_DENIED : NativeErrorFromErrno(errno);
        return written != 0 ? (UINT)written : NativeFail(error, (UINT)HFILE_ERROR);
    }
    return count;
}

LONG WINAPI _llseek(HFILE file, LONG offset, int origin)
{
    int fd = DescriptorOf(file);
    if (fd < 0)
        return NativeFail(ERROR_INVALID_HANDLE, (LONG)HFILE_ERROR);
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
    /* Before the start is an error; past 2 GB the answer would not fit the
     * LONG result and could read as HFILE_ERROR. The position stays. */
    if (position < 0)
        return NativeFail(ERROR_NEGATIVE_SEEK, (LONG)HFILE_ERROR);
    if (position > INT32_MAX)
        return NativeFail(ERROR_INVALID_PARAMETER, (LONG)HFILE_ERROR);
    if (lseek(fd, (off_t)position, SEEK_SET) < 0)
        return NativeFail(NativeErrorFromErrno(errno), (LONG)HFILE_ERROR);
    return (LONG)position;
}

HFILE WINAPI _lclose(HFILE file)
{
    int fd = DescriptorOf(file);
    if (fd < 0)
        return NativeFail(ERROR_INVALID_HANDLE, HFILE_ERROR);
    handleOpen[fd] = false;
    close(fd);
    return 0;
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
    if (error == ERROR_SUCCESS)
        error = DeleteExisting(target);
    return error == ERROR_SUCCESS ? TRUE : NativeFail(error, FALSE);
}

BOOL WINAPI CopyFileA(LPCSTR existing, LPCSTR target, BOOL failIfExists)
{
    HostPath from, to;
    DWORD error = ResolvePair(existing, target, from, to);
    if (error == ERROR_SUCCESS)
        error = CopyHost(from, to, failIfExists != FALSE);
    return error == ERROR_SUCCESS ? TRUE : NativeFail(error, FALSE);
}

BOOL WINAPI MoveFileA(LPCSTR existing, LPCSTR target)
{
    HostPath from, to;
    DWORD error = ResolvePair(existing, target, from, to);
    if (error == ERROR_SUCCESS)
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
