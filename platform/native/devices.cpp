/*
 * devices.cpp: the DOS device names (NativeDevice) and what each kind of
 * device answers the file calls (kDeviceAnswers).
 *
 * The null device opens as /dev/null and shares with everyone; OpenFile
 * without OF_CREATE searches for a file and never finds a device; a device
 * name's attributes are FILE_ATTRIBUTE_ARCHIVE. A device name in a folder
 * that is not there is a path that is not found, as any other. AUX and COM1 answer as a
 * serial port that is there but refuses the user; the other ports and the
 * printer are not there.
 */
#include "platform/native/file_internal.h"

#include <array>

namespace {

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

/* What each kind answers, in the order of NativeDeviceKind. */
constexpr std::array<NativeDeviceAnswer, 5> kDeviceAnswers{{
    {ERROR_SUCCESS, ERROR_SUCCESS, ERROR_SUCCESS},                          /* not a device */
    {ERROR_INVALID_HANDLE, ERROR_INVALID_HANDLE, ERROR_BAD_DEV_TYPE},       /* CON */
    {ERROR_SUCCESS, ERROR_INVALID_PARAMETER, ERROR_BAD_DEV_TYPE},           /* NUL */
    {ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED, ERROR_ALREADY_EXISTS},       /* AUX, COM1 */
    {ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND, ERROR_BAD_DEV_TYPE},       /* PRN, COM2-9, LPT1-9 */
}};

} // namespace

const NativeDeviceAnswer &NativeAnswerOf(NativeDeviceKind kind)
{
    return kDeviceAnswers[kind];
}

NativeDeviceKind NativeDeviceOf(const HostPath &path)
{
    if (path.host.empty() || path.missing == ERROR_PATH_NOT_FOUND)
        return NATIVE_NOT_A_DEVICE;
    return NativeDevice(path.win);
}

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

PlatformNamed PlatformNameOf(const char *winPath)
{
    WinPath parsed;
    if (NativeParse(winPath, parsed) != ERROR_SUCCESS || parsed.parts.empty() || parsed.trailingSeparator)
        return PLATFORM_NAMES_NO_FILE;
    if (NativeDevice(parsed) == NATIVE_NOT_A_DEVICE)
        return PLATFORM_NAMES_FILE;
    /* A device name counts only where the file calls take it as one. */
    HostPath found;
    if (NativeResolve(winPath, found) != ERROR_SUCCESS)
        return PLATFORM_NAMES_NO_FILE;
    switch (NativeDeviceOf(found)) {
    case NATIVE_NOT_A_DEVICE:
        return PLATFORM_NAMES_FILE;
    case NATIVE_NULL_DEVICE:
        return PLATFORM_NAMES_NULL_DEVICE;
    default:
        return PLATFORM_NAMES_DEVICE;
    }
}
