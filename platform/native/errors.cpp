/*
 * errors.cpp: the thread's last error (GetLastError, SetLastError) and the
 * error numbers of the native layer: the Windows number of each POSIX
 * error, and back, the C runtime's errno of a Windows error as its rename
 * reports it.
 *
 * A POSIX error without a Windows number of its own is ERROR_GEN_FAILURE;
 * a Windows error without an errno of its own is EINVAL.
 */
#include "platform/native/file_internal.h"

#include <array>
#include <cerrno>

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

} // namespace

DWORD NativeErrorFromErrno(int error)
{
    for (const ErrorPair &pair : kErrnoToWindows)
        if (pair.posix == error)
            return pair.windows;
    return ERROR_GEN_FAILURE;
}

int NativeErrnoFromError(DWORD error)
{
    for (const ErrorPair &pair : kWindowsToErrno)
        if (pair.windows == error)
            return pair.posix;
    return EINVAL;
}

DWORD WINAPI GetLastError(void)
{
    return lastError;
}

void WINAPI SetLastError(DWORD error)
{
    lastError = error;
}
