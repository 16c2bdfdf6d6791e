/*
 * file_internal.h: what the files of the native file calls share
 * (errors.cpp, devices.cpp, handles.cpp, file.cpp): what each DOS device
 * answers, the sharing test over the open handles, the test faults, and
 * the checks before a file is made, replaced or deleted.
 *
 * Private to platform/native/: the tool and the other pieces of the layer
 * include native.h only.
 */
#ifndef FM_PLATFORM_NATIVE_FILE_INTERNAL_H
#define FM_PLATFORM_NATIVE_FILE_INTERNAL_H

#include "platform/native/native.h"

#include <cstdint>

/* What a device answers, by kind, as Windows under Wine answers an
 * unprivileged user on a host whose first serial port only its superuser
 * may open:
 *  - open: creating or opening it (OpenFile with OF_CREATE, _lopen,
 *    _lcreat), and copying onto it; ERROR_SUCCESS opens it;
 *  - source: deleting it, copying or moving it away;
 *  - moveTo: moving a file onto its name. (devices.cpp) */
struct NativeDeviceAnswer {
    DWORD open;
    DWORD source;
    DWORD moveTo;
};
const NativeDeviceAnswer &NativeAnswerOf(NativeDeviceKind kind);
/* The device a resolved path names. A device is there only in a folder
 * that is: on a drive without a folder, in a missing folder or below a
 * file its name is an ordinary path that is not found. */
NativeDeviceKind NativeDeviceOf(const HostPath &path);

/* The errno that the C runtime's rename sets for a Windows error
 * (errors.cpp). */
int NativeErrnoFromError(DWORD error);

/* What a handle may do and what it denies others, as bits (handles.cpp). */
enum : uint8_t { NATIVE_SHARE_READ = 1, NATIVE_SHARE_WRITE = 2 };
/* Whether a handle is open on the file. */
bool NativeHandleOpenOn(const struct stat &info);
/* Whether the handles open on a file allow a new one, and it them. */
bool NativeSharingAllows(const struct stat &info, uint8_t access, uint8_t denies);
/* Whether the test fault of this kind strikes now (PlatformInjectFault). */
bool NativeFaultNow(PlatformFault fault);

/* Whether an entry that exists is something other than a file or a
 * folder: a FIFO, a socket, a character or block device. Such an entry is
 * never opened for its contents (an open of a FIFO waits for a writer, a
 * device's contents may never end): OpenFile's search does not find it,
 * and every other open, a create over it and a copy onto it answer
 * ERROR_ACCESS_DENIED, a copy from it ERROR_INVALID_PARAMETER. A search
 * still lists it. */
inline bool NativeIsSpecial(const struct stat &info)
{
    return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}
/* Opens a host file for its contents: never waits (the open does not
 * block on a FIFO) and refuses with ERROR_ACCESS_DENIED whatever turns out
 * to be no regular file once open, so that an entry replaced by a FIFO or
 * device after it was looked at is refused too. `fd` is the descriptor,
 * blocking as usual, or -1 (handles.cpp). */
DWORD NativeOpenRegular(const std::string &host, int flags, mode_t mode, int &fd);

/* Whether a file may be made at `path`, or the file there replaced
 * (file.cpp). */
DWORD NativeCheckNewFile(const HostPath &path);
/* Deletes a file as Windows does: the handles open on it refuse first,
 * then its read-only attribute. */
DWORD NativeDeleteExisting(const HostPath &path);

#endif /* FM_PLATFORM_NATIVE_FILE_INTERNAL_H */
