/*
 * drives.cpp: fmclient's --drive L=DIR on both builds.
 *
 * Natively a drive letter is an entry of the platform's drive table.
 *
 * On Windows a letter is a DOS device (DefineDosDeviceA), which lives as
 * long as the session. Wine accepts such a definition and even counts the
 * letter in GetLogicalDrives, but never resolves a file path through it: its
 * drive letters are the links in the prefix's dosdevices folder. Under Wine
 * (ntdll exports wine_get_version) the letter is therefore made the way
 * winecfg makes one, by asking Wine's mount manager to define a Unix drive,
 * which makes the link dosdevices/m: to the folder. A drive made that way
 * lives as long as the prefix. Either way every mapping made here is removed
 * at exit (atexit) and after a crash (crash.cpp), and a letter counts as
 * mapped only once a path through it reaches the folder.
 *
 * A run that is killed removes nothing. Each mapping is therefore marked in
 * a file of the user's temporary folder ("fmclient-drives.txt": a line
 * "L PID FOLDER" per mapping, PID the process that made it, FOLDER the
 * Windows path of the folder); at start, RemoveStaleDrives removes each
 * marked letter whose process has ended and that still reaches its folder,
 * and forgets its mark. A letter without a mark is never removed: it is
 * not fmclient's. The file is locked (opened unshared) while it is read
 * and written, since runs can start side by side.
 *
 * A letter that already names a drive keeps it: redefining the system drive
 * would take Windows' own files away from the process, and any other drive
 * in use is someone else's. The one exception is a letter that already
 * names the folder asked for, which is taken as it is. Under Wine a folder
 * given as a host path (/...) is turned into its Windows path first.
 */
#include "drives.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/platform.h"

#ifdef _WIN32

#include <winioctl.h>

namespace {

/* Wine's mount manager: the device winecfg opens and its request to define
 * (mount point given) or remove (none given) a drive letter as a Unix
 * folder. The record is Wine's, as Wine 8 lays it out; the strings follow
 * it, at the offsets it names, in the host's encoding. */
const wchar_t mountManager[] = L"\\\\.\\MountPointManager";
constexpr DWORD IOCTL_DEFINE_UNIX_DRIVE =
    CTL_CODE('m', 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);

struct WineUnixDrive {
    ULONG size;       /* the whole request, strings included */
    ULONG type;       /* DRIVE_FIXED; DRIVE_NO_ROOT_DIR to remove */
    ULONG fsType;     /* answers of the query request, 0 here */
    DWORD serial;
    ULONGLONG unixDev;
    WCHAR letter;     /* 'a' to 'z' */
    USHORT mountPointOffset; /* the Unix folder; 0 removes the letter */
    USHORT deviceOffset;
    USHORT labelOffset;
};
static_assert(sizeof(WineUnixDrive) == 32, "Wine's mount manager reads 32 bytes");

bool RunningOnWine()
{
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

/* Defines (unixFolder set) or removes the Wine drive letter device ("M:").
 * Returns 0 or the Windows error. */
DWORD WineDefineDrive(const std::string &device, const char *unixFolder)
{
    size_t length = unixFolder ? strlen(unixFolder) + 1 : 0;
    if (sizeof(WineUnixDrive) + length > 0xFFFF)
        return ERROR_FILENAME_EXCED_RANGE;
    std::vector<char> request(sizeof(WineUnixDrive) + length);
    WineUnixDrive head = {};
    head.size = (ULONG)request.size();
    head.type = unixFolder ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
    head.letter = (WCHAR)tolower((unsigned char)device[0]);
    if (unixFolder) {
        head.mountPointOffset = sizeof head;
        memcpy(request.data() + sizeof head, unixFolder, length);
    }
    memcpy(request.data(), &head, sizeof head);

    /* The mount manager is a service that a Wine server just started
     * brings up after the first program of the prefix: until it is up, its
     * device is not there, or does not yet take a definition (error 2).
     * Wait for it a while (20 s, for a slow emulated machine) before taking
     * that for a refusal; a removal waits only for the device, as removing
     * a letter that is gone answers 2 too. */
    DWORD status = ERROR_FILE_NOT_FOUND;
    bool opened = false;
    for (int tries = 0; tries < 200 && status == ERROR_FILE_NOT_FOUND && (unixFolder || !opened); tries++) {
        if (tries)
            Sleep(100);
        HANDLE manager = CreateFileW(mountManager, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
        if (manager == INVALID_HANDLE_VALUE) {
            status = GetLastError();
            continue;
        }
        opened = true;
        DWORD returned = 0;
        BOOL ok = DeviceIoControl(manager, IOCTL_DEFINE_UNIX_DRIVE, request.data(), (DWORD)request.size(), nullptr,
                                  0, &returned, nullptr);
        status = ok ? 0 : GetLastError();
        CloseHandle(manager);
    }
    return status;
}

/* Wine's host path for a Windows path, "" when it has none. */
std::string UnixPath(const std::string &path)
{
    typedef char *(CDECL * ToUnixProc)(const WCHAR *);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    auto toUnix = kernel ? reinterpret_cast<ToUnixProc>(
                               reinterpret_cast<void *>(GetProcAddress(kernel, "wine_get_unix_file_name")))
                         : nullptr;
    WCHAR wide[MAX_PATH];
    if (!toUnix || !MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH))
        return "";
    char *host = toUnix(wide);
    if (!host)
        return "";
    std::string result = host;
    HeapFree(GetProcessHeap(), 0, host);
    return result;
}

/* The letters mapped here ("M:"), removed again at exit. */
std::vector<std::string> mapped;

/* Removes one mapping made here. Each letter was free before: its newest
 * definition is ours. */
void Unmap(const std::string &device)
{
    if (RunningOnWine())
        WineDefineDrive(device, nullptr);
    else
        DefineDosDeviceA(DDD_REMOVE_DEFINITION, device.c_str(), nullptr);
}

/* The marks of the mappings fmclient made: one per line. */
struct Mark {
    char letter;
    DWORD process;
    std::string folder;
};

std::string MarksPath()
{
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n >= sizeof temp)
        return "";
    return std::string(temp) + "fmclient-drives.txt";
}

/* The marks file opened unshared, waiting up to ten seconds for another run
 * to let go of it; INVALID_HANDLE_VALUE when it cannot be had. */
HANDLE LockMarks(const std::string &path, bool create)
{
    for (int attempt = 0; attempt < 1000; attempt++) {
        HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION)
            return h;
        Sleep(10);
    }
    return INVALID_HANDLE_VALUE;
}

std::vector<Mark> ReadMarks(HANDLE h)
{
    std::vector<Mark> marks;
    std::string text;
    char chunk[4096];
    DWORD got;
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    while (ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got > 0)
        text.append(chunk, got);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        char *rest = nullptr;
        if (line.size() < 5 || !isalpha((unsigned char)line[0]) || line[1] != ' ')
            continue;
        unsigned long process = strtoul(line.c_str() + 2, &rest, 10);
        if (!rest || *rest != ' ')
            continue;
        marks.push_back({(char)toupper((unsigned char)line[0]), (DWORD)process, rest + 1});
    }
    return marks;
}

/* Writes the marks back; a file of no marks is removed. */
void WriteMarks(HANDLE h, const std::string &path, const std::vector<Mark> &marks)
{
    std::string text;
    for (const Mark &m : marks)
        text += std::string(1, m.letter) + " " + std::to_string(m.process) + " " + m.folder + "\n";
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    DWORD written;
    WriteFile(h, text.data(), (DWORD)text.size(), &written, nullptr);
    SetEndOfFile(h);
    CloseHandle(h);
    if (marks.empty())
        DeleteFileA(path.c_str());
}

bool ProcessRuns(DWORD id)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, id);
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return runs;
}

/* Adds (folder given) or drops this process's mark of a letter. */
void ChangeMark(const std::string &device, const std::string *folder)
{
    std::string path = MarksPath();
    if (path.empty())
        return;
    HANDLE h = LockMarks(path, folder != nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    std::vector<Mark> marks = ReadMarks(h), kept;
    for (const Mark &m : marks)
        if (m.letter != device[0] || m.process != GetCurrentProcessId())
            kept.push_back(m);
    if (folder)
        kept.push_back({device[0], GetCurrentProcessId(), *folder});
    WriteMarks(h, path, kept);
}

bool SameFolder(const std::string &a, const std::string &b);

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

/* Whether two paths name the same folder: the same file on the same volume.
 * Names cannot tell, since under Wine a path through a drive letter stays
 * a path through its link. */
bool SameFolder(const std::string &a, const std::string &b)
{
    BY_HANDLE_FILE_INFORMATION info[2] = {};
    const std::string *paths[2] = {&a, &b};
    for (int i = 0; i < 2; i++) {
        HANDLE h = CreateFileA(paths[i]->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        BOOL ok = GetFileInformationByHandle(h, &info[i]);
        CloseHandle(h);
        if (!ok)
            return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

/* Makes the free letter device ("M:") name folder. Returns 0 or the
 * Windows error, with what refused it in who. */
DWORD Define(const std::string &device, const std::string &folder, std::string &who)
{
    if (!RunningOnWine()) {
        who = "Windows";
        return DefineDosDeviceA(0, device.c_str(), folder.c_str()) ? 0 : GetLastError();
    }
    who = "Wine's mount manager";
    std::string unixFolder = UnixPath(folder);
    if (unixFolder.empty())
        return ERROR_PATH_NOT_FOUND;
    return WineDefineDrive(device, unixFolder.c_str());
}

} // namespace

void UnmapDrives(void)
{
    for (const std::string &device : mapped) {
        Unmap(device);
        ChangeMark(device, nullptr);
    }
    mapped.clear();
}

void RemoveStaleDrives(void)
{
    std::string path = MarksPath();
    if (path.empty() || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    HANDLE h = LockMarks(path, false);
    if (h == INVALID_HANDLE_VALUE)
        return;
    std::vector<Mark> marks = ReadMarks(h), kept;
    for (const Mark &m : marks) {
        if (ProcessRuns(m.process)) {
            kept.push_back(m);
            continue;
        }
        /* The run that made it is gone: the letter is removed only while it
         * is still the drive that run made. */
        std::string device = std::string(1, m.letter) + ":";
        if ((GetLogicalDrives() & (1u << (m.letter - 'A'))) && SameFolder(device + "\\", m.folder))
            Unmap(device);
    }
    WriteMarks(h, path, kept);
}

bool MapDrive(char letter, const char *dir, std::string &error)
{
    std::string device = std::string(1, (char)toupper((unsigned char)letter)) + ":";
    std::string root = device + "\\";
    std::string folder = WindowsFolder(dir);
    std::string head = "cannot map drive " + device + " to " + dir + ": ";
    DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = head + "no such folder (" + folder + ")";
        return false;
    }
    if (GetLogicalDrives() & (1u << (device[0] - 'A'))) {
        if (SameFolder(root, folder))
            return true;
        error = head + "the letter is in use; letters in use: " + LettersInUse();
        return false;
    }
    std::string who;
    if (DWORD status = Define(device, folder, who)) {
        error = head + who + " refused it (error " + std::to_string(status) +
                "); letters in use: " + LettersInUse();
        return false;
    }
    /* A definition that paths do not go through is no mapping. Wine's mount
     * manager may take a moment to make the link of a letter that a run
     * removed just before: it is given a second. */
    bool reached = SameFolder(root, folder);
    for (int wait = 0; !reached && wait < 10; wait++) {
        Sleep(100);
        reached = SameFolder(root, folder);
    }
    if (!reached) {
        DWORD status = GetLastError();
        Unmap(device);
        error = head + who + " defined the letter but " + root + " does not reach the folder (error " +
                std::to_string(status) + ")";
        return false;
    }
    if (mapped.empty())
        atexit(UnmapDrives);
    mapped.push_back(device);
    ChangeMark(device, &folder);
    return true;
}

#else

void UnmapDrives(void) {}

void RemoveStaleDrives(void) {}

bool MapDrive(char letter, const char *dir, std::string &)
{
    PlatformSetDrive(letter, dir);
    return true;
}

#endif
