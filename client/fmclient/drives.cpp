/*
 * drives.cpp: fmclient's --drive L=DIR on both builds.
 *
 * Natively a drive letter is an entry of the platform's drive table.
 *
 * On Windows a letter is a DOS device (DefineDosDeviceA), which lives as
 * long as the session (under Wine: as long as the wineserver), not as long
 * as fmclient: every mapping made here is removed at exit (atexit). A letter that
 * already names a drive keeps it: redefining the system drive would take
 * Windows' own files away from the process, and any other drive in use is
 * someone else's. The one exception is a letter that already names the
 * folder asked for, which is taken as it is. Under Wine a folder given as
 * a host path (/...) is turned into its Windows path first.
 */
#include "drives.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"

#ifdef _WIN32

namespace {

/* The letters mapped here ("M:"), removed again at exit. */
std::vector<std::string> mapped;

void UnmapDrives()
{
    /* Each letter was free before: its newest definition is ours. */
    for (const std::string &device : mapped)
        DefineDosDeviceA(DDD_REMOVE_DEFINITION, device.c_str(), nullptr);
    mapped.clear();
}

/* Wine's kernel32 turns a host path into a Windows one; real Windows lacks
 * the export, and there a path starting with '/' is relative to the current
 * drive's root as usual. */
std::string WindowsFolder(const char *dir)
{
    typedef WCHAR *(CDECL * ToDosProc)(const char *);
    if (dir[0] == '/') {
        HMODULE kernel = GetModuleHandleA("kernel32.dll");
        auto toDos = kernel ? reinterpret_cast<ToDosProc>(
                                  reinterpret_cast<void *>(GetProcAddress(kernel, "wine_get_dos_file_name")))
                            : nullptr;
        WCHAR *wide = toDos ? toDos(dir) : nullptr;
        if (wide) {
            char text[MAX_PATH];
            int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
            HeapFree(GetProcessHeap(), 0, wide);
            if (n > 0)
                return text;
        }
    }
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(dir, sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full)
        return dir;
    return full;
}

/* What a drive letter names now, "" when nothing. */
std::string DeviceTarget(const std::string &device)
{
    char target[1024];
    if (!QueryDosDeviceA(device.c_str(), target, sizeof target))
        return "";
    return target;
}

/* "C: (Windows' own drive), Z: (\??\Z:\)": the letters in use, what each
 * names, and which one holds Windows. */
std::string LettersInUse()
{
    char windows[MAX_PATH] = "";
    GetSystemWindowsDirectoryA(windows, sizeof windows);
    DWORD drives = GetLogicalDrives();
    std::string list;
    for (int i = 0; i < 26; i++) {
        if (!(drives & (1u << i)))
            continue;
        std::string device = std::string(1, (char)('A' + i)) + ":";
        if (!list.empty())
            list += ", ";
        list += device;
        if (toupper((unsigned char)windows[0]) == 'A' + i)
            list += " (Windows' own drive)";
        else if (std::string target = DeviceTarget(device); !target.empty())
            list += " (" + target + ")";
    }
    return list.empty() ? "none" : list;
}

bool SameFolder(const std::string &deviceTarget, const std::string &folder)
{
    /* DefineDosDeviceA stores the folder as an NT path: \??\M:\DIR. */
    std::string a = deviceTarget, b = folder;
    if (a.rfind("\\??\\", 0) == 0)
        a.erase(0, 4);
    while (a.size() > 3 && a.back() == '\\')
        a.pop_back();
    while (b.size() > 3 && b.back() == '\\')
        b.pop_back();
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

} // namespace

bool MapDrive(char letter, const char *dir, std::string &error)
{
    std::string device = std::string(1, (char)toupper((unsigned char)letter)) + ":";
    std::string folder = WindowsFolder(dir);
    std::string head = "cannot map drive " + device + " to " + dir + ": ";
    DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = head + "no such folder (" + folder + ")";
        return false;
    }
    if (GetLogicalDrives() & (1u << (device[0] - 'A'))) {
        if (SameFolder(DeviceTarget(device), folder))
            return true;
        error = head + "the letter is in use; letters in use: " + LettersInUse();
        return false;
    }
    if (!DefineDosDeviceA(0, device.c_str(), folder.c_str())) {
        error = head + "Windows refused it (error " + std::to_string(GetLastError()) +
                "); letters in use: " + LettersInUse();
        return false;
    }
    if (mapped.empty())
        atexit(UnmapDrives);
    mapped.push_back(device);
    return true;
}

#else

bool MapDrive(char letter, const char *dir, std::string &)
{
    PlatformSetDrive(letter, dir);
    return true;
}

#endif
