/*
 * file.cpp: kernel32's whole-file calls over POSIX: creating folders,
 * deleting, copying and moving files and folders, attributes, and the C
 * runtime's rename.
 *
 * Results and error numbers are those of Windows (see handles.cpp); a
 * read-only file replaced or deleted is ERROR_ACCESS_DENIED (checked here,
 * since the host lets its superuser write anything); deleting a file that a
 * handle holds open is ERROR_SHARING_VIOLATION even when it is read-only,
 * since Windows asks the handles first.
 *
 * The source of a copy or move is looked at before its target: a source
 * that is missing, or a device, answers first. A FIFO, socket or device
 * node of the host is never copied: from one is ERROR_INVALID_PARAMETER (as
 * Wine answers), onto one ERROR_ACCESS_DENIED (Wine writes into it).
 *
 * Where Wine departs from Windows, this layer follows Windows: the rows
 * RenameCase and CopyReadOnly of tests/support/wine_departures.h (MoveFileA
 * that changes only the case of a name; CopyFileA's read-only attribute on
 * a target it replaces).
 *
 * Sharing (the handle table of handles.cpp): deleting or renaming a file
 * that has a handle open fails with ERROR_SHARING_VIOLATION (no OpenFile
 * mode lets another delete it), and so does copying onto a file that a
 * handle denies writing. The source of CopyFileA is not asked: Windows
 * reads it whatever mode it is open in.
 *
 * Copies go through the kernel (copy_file_range, else sendfile), never
 * through a buffer of ours. A rename never replaces a file: it asks the
 * kernel for RENAME_NOREPLACE and, where the file system refuses the flag,
 * first claims the new name with an exclusive create and renames onto its
 * own claim.
 */
#include "platform/native/file_internal.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

namespace {

bool SameFile(const HostPath &a, const HostPath &b)
{
    return a.missing == ERROR_SUCCESS && b.missing == ERROR_SUCCESS && a.info.st_dev == b.info.st_dev &&
           a.info.st_ino == b.info.st_ino;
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
    if (NativeIsSpecial(from.info))
        return ERROR_INVALID_PARAMETER; /* a FIFO or device: no end to copy up to */
    if (to.missing == ERROR_SUCCESS && failIfExists)
        return ERROR_FILE_EXISTS;
    if (SameFile(from, to))
        return ERROR_SHARING_VIOLATION; /* the source is in use by the copy itself */
    /* The target is opened for writing: a handle that denies writing keeps
     * its file from being replaced under it. */
    if (to.missing == ERROR_SUCCESS && !NativeSharingAllows(to.info, NATIVE_SHARE_WRITE, 0))
        return ERROR_SHARING_VIOLATION;
    DWORD error = NativeCheckNewFile(to);
    if (error != ERROR_SUCCESS)
        return error;

    /* Both ends are opened without waiting and must be regular files
     * once open: either may have been replaced since it was looked at. */
    int in, out;
    error = NativeOpenRegular(from.host, O_RDONLY, 0, in);
    if (error != ERROR_SUCCESS)
        return error == ERROR_ACCESS_DENIED ? ERROR_INVALID_PARAMETER : error;
    error = NativeOpenRegular(to.host, O_WRONLY | O_CREAT | (failIfExists ? O_EXCL : O_TRUNC), 0666, out);
    if (error != ERROR_SUCCESS) {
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
    if (NativeHandleOpenOn(from.info))
        return ERROR_SHARING_VIOLATION;
    int result = flags != 0 && NativeFaultNow(PLATFORM_FAULT_NOREPLACE)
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
    if (NativeDeviceKind kind = NativeDeviceOf(fromPath))
        return NativeAnswerOf(kind).source;
    if (fromPath.missing != ERROR_SUCCESS)
        return fromPath.missing;
    error = NativeResolve(to, toPath);
    toDevice = error == ERROR_SUCCESS ? NativeDeviceOf(toPath) : NATIVE_NOT_A_DEVICE;
    return error;
}

} // namespace

DWORD NativeCheckNewFile(const HostPath &path)
{
    if (path.missing == ERROR_PATH_NOT_FOUND || path.missing == ERROR_INVALID_NAME)
        return path.missing;
    if (path.isDirectory || (path.missing == ERROR_SUCCESS && (NativeReadOnly(path.info) || NativeIsSpecial(path.info))))
        return ERROR_ACCESS_DENIED;
    if (path.win.trailingSeparator)
        return ERROR_INVALID_NAME;
    return ERROR_SUCCESS;
}

DWORD NativeDeleteExisting(const HostPath &path)
{
    if (path.missing != ERROR_SUCCESS)
        return path.missing;
    if (path.isDirectory)
        return ERROR_ACCESS_DENIED;
    if (NativeHandleOpenOn(path.info))
        return ERROR_SHARING_VIOLATION;
    if (NativeReadOnly(path.info))
        return ERROR_ACCESS_DENIED;
    return unlink(path.host.c_str()) == 0 ? ERROR_SUCCESS : NativeErrorFromErrno(errno);
}

DWORD NativeAttributes(const struct stat &info)
{
    if (S_ISDIR(info.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    return NativeReadOnly(info) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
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
    if (NativeDeviceKind kind = NativeDeviceOf(target))
        error = NativeAnswerOf(kind).source;
    else if (error == ERROR_SUCCESS)
        error = NativeDeleteExisting(target);
    return error == ERROR_SUCCESS ? TRUE : NativeFail(error, FALSE);
}

BOOL WINAPI CopyFileA(LPCSTR existing, LPCSTR target, BOOL failIfExists)
{
    HostPath from, to;
    NativeDeviceKind device = NATIVE_NOT_A_DEVICE;
    DWORD error = ResolvePair(existing, target, from, to, device);
    /* The null device takes a file's copy and keeps nothing. */
    if (error == ERROR_SUCCESS && device != NATIVE_NOT_A_DEVICE)
        error = from.isDirectory ? ERROR_ACCESS_DENIED : NativeAnswerOf(device).open;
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
        error = NativeAnswerOf(device).moveTo;
    else if (error == ERROR_SUCCESS)
        error = MoveHost(from, to);
    return error == ERROR_SUCCESS ? TRUE : NativeFail(error, FALSE);
}

int PlatformRename(const char *from, const char *to)
{
    if (MoveFileA(from, to))
        return 0;
    errno = NativeErrnoFromError(GetLastError());
    return -1;
}

DWORD WINAPI GetFileAttributesA(LPCSTR path)
{
    HostPath target;
    DWORD error = NativeResolve(path, target);
    if (error == ERROR_SUCCESS && NativeDeviceOf(target) != NATIVE_NOT_A_DEVICE)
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
