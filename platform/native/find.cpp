/*
 * find.cpp: FindFirstFileA, FindNextFileA and FindClose over the host's
 * folders.
 *
 * FindFirstFileA reads the whole folder at once and keeps the matching
 * entries in a search record; the handle is the record's address, and only
 * records still open are accepted as handles. Entries come in a stable
 * order: "." and ".." first (listed for any folder but a drive's root, as
 * Windows file systems do), then the names sorted ignoring case, byte order
 * breaking ties. Names match the pattern ignoring case; '*' stands for any
 * run of characters, '?' for one, and "*.*" for every name; dots and stars
 * at the end of the pattern may also stand for nothing, so that "NAME.*"
 * finds a NAME without an extension. The pattern has lost its trailing dots
 * and spaces with the path ("*.TXT." is "*.TXT"), and one of nothing else
 * ("...") names no entry.
 *
 * The record is filled as Wine fills it from a Unix folder: a folder is
 * DIRECTORY, a file ARCHIVE, READONLY added when its owner may not write it
 * and HIDDEN for a name starting with a dot (but "." and ".."); times are
 * FILETIME counts of 100 ns from 1601, creation taken from the last write.
 */
#include "platform/native/native.h"

#include <algorithm>
#include <dirent.h>
#include <memory>

namespace {

/* One entry found, with what WIN32_FIND_DATAA reports of it. */
struct FoundEntry {
    std::string name;
    struct stat info;
};

struct FindSearch {
    std::vector<FoundEntry> entries;
    size_t next = 0;
};

/* The open searches; a handle is the address of one of them. */
std::vector<std::unique_ptr<FindSearch>> openSearches;

FindSearch *SearchOf(HANDLE handle)
{
    for (const auto &search : openSearches)
        if (search.get() == handle)
            return search.get();
    return nullptr;
}

/* Whether `name` matches `pattern` ignoring case. Iterative, with one
 * backtracking point at the last '*', so it stays linear in practice. */
bool MatchesPattern(const char *name, const char *pattern)
{
    const char *star = nullptr;
    const char *resume = nullptr;
    while (*name != 0) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern != 0 && (*pattern == '?' || NativeFold(*pattern) == NativeFold(*name))) {
            pattern++;
            name++;
        } else if (star != nullptr) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    /* Once the name is used up, dots and stars left in the pattern match
     * nothing: "README.*" finds README. */
    while (*pattern == '*' || *pattern == '.')
        pattern++;
    return *pattern == 0;
}

bool FoldedLess(const FoundEntry &a, const FoundEntry &b)
{
    auto folded = [](char x, char y) { return NativeFold(x) < NativeFold(y); };
    if (std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), folded))
        return true;
    if (std::lexicographical_compare(b.name.begin(), b.name.end(), a.name.begin(), a.name.end(), folded))
        return false;
    return a.name < b.name;
}

/* Windows file times count 100 ns from 1601-01-01. */
FILETIME FileTimeOf(const struct timespec &time)
{
    constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
    uint64_t ticks = (uint64_t)((int64_t)time.tv_sec + kSecondsFrom1601To1970) * 10000000u + (uint64_t)time.tv_nsec / 100;
    return FILETIME{(DWORD)ticks, (DWORD)(ticks >> 32)};
}

DWORD FindAttributes(const FoundEntry &entry)
{
    DWORD attributes = S_ISDIR(entry.info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (NativeReadOnly(entry.info))
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (entry.name[0] == '.' && entry.name != "." && entry.name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes;
}

void FillFindData(const FoundEntry &entry, WIN32_FIND_DATAA *data)
{
    *data = WIN32_FIND_DATAA{};
    data->dwFileAttributes = FindAttributes(entry);
    data->ftCreationTime = FileTimeOf(entry.info.st_mtim);
    data->ftLastAccessTime = FileTimeOf(entry.info.st_atim);
    data->ftLastWriteTime = FileTimeOf(entry.info.st_mtim);
    if (!S_ISDIR(entry.info.st_mode)) {
        uint64_t size = (uint64_t)entry.info.st_size;
        data->nFileSizeHigh = (DWORD)(size >> 32);
        data->nFileSizeLow = (DWORD)size;
    }
    FmCopyText(data->cFileName, entry.name.c_str());
}

/* Reads the matching entries of a folder. */
DWORD ReadFolder(const HostPath &folder, const std::string &pattern, std::vector<FoundEntry> &entries)
{
    DIR *dir = opendir(folder.host.c_str());
    if (dir == nullptr)
        return NativeErrorFromErrno(errno);
    std::string match = pattern == "*.*" ? "*" : pattern;
    while (const dirent *item = readdir(dir)) {
        FoundEntry entry{NativeAnsiName(item->d_name), {}};
        if (entry.name == "." || entry.name == ".." || entry.name.size() >= MAX_PATH ||
            !MatchesPattern(entry.name.c_str(), match.c_str()))
            continue;
        if (fstatat(dirfd(dir), item->d_name, &entry.info, 0) != 0)
            continue; /* gone meanwhile, or a dangling link */
        entries.push_back(std::move(entry));
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), FoldedLess);

    /* The folder itself and its parent, where the folder is not a root. */
    std::vector<FoundEntry> dots;
    if (!folder.win.parts.empty()) {
        std::string parent = NativeFolderOf(folder.host);
        FoundEntry self{".", folder.info};
        FoundEntry up{"..", {}};
        if (stat(parent.c_str(), &up.info) != 0)
            up.info = folder.info;
        for (FoundEntry *dot : {&self, &up})
            if (MatchesPattern(dot->name.c_str(), match.c_str()))
                dots.push_back(*dot);
    }
    entries.insert(entries.begin(), dots.begin(), dots.end());
    return ERROR_SUCCESS;
}

} // namespace

HANDLE WINAPI FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA *data)
{
    if (data == nullptr)
        return NativeFail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    HostPath folder;
    DWORD error = NativeResolve(pattern, folder, NATIVE_PATTERN);
    if (error != ERROR_SUCCESS)
        return NativeFail(error, INVALID_HANDLE_VALUE);
    /* "C:\" and "C:\DIR\" name a folder but no entry in it. */
    if (folder.win.parts.empty() || folder.win.trailingSeparator)
        return NativeFail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    if (folder.missing != ERROR_SUCCESS)
        return NativeFail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);

    /* From here on `folder` describes the folder searched, not the pattern. */
    std::string name = folder.win.parts.back();
    folder.win.parts.pop_back();
    folder.host = NativeFolderOf(folder.host);
    auto search = std::make_unique<FindSearch>();
    error = ReadFolder(folder, name, search->entries);
    if (error == ERROR_SUCCESS && search->entries.empty())
        error = ERROR_FILE_NOT_FOUND;
    if (error != ERROR_SUCCESS)
        return NativeFail(error, INVALID_HANDLE_VALUE);

    FillFindData(search->entries[0], data);
    search->next = 1;
    openSearches.push_back(std::move(search));
    return openSearches.back().get();
}

BOOL WINAPI FindNextFileA(HANDLE handle, WIN32_FIND_DATAA *data)
{
    FindSearch *search = SearchOf(handle);
    if (search == nullptr)
        return NativeFail(ERROR_INVALID_HANDLE, FALSE);
    if (data == nullptr)
        return NativeFail(ERROR_INVALID_PARAMETER, FALSE);
    if (search->next >= search->entries.size())
        return NativeFail(ERROR_NO_MORE_FILES, FALSE);
    FillFindData(search->entries[search->next++], data);
    return TRUE;
}

BOOL WINAPI FindClose(HANDLE handle)
{
    auto it = std::find_if(openSearches.begin(), openSearches.end(),
                           [handle](const auto &search) { return search.get() == handle; });
    if (it == openSearches.end())
        return NativeFail(ERROR_INVALID_HANDLE, FALSE);
    openSearches.erase(it);
    return TRUE;
}
