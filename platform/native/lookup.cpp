/*
 * lookup.cpp: finding a name in a host folder without regard to case, as
 * Windows file systems do, without reading the whole folder each time.
 *
 * Each folder looked in keeps an index of its names folded by the code
 * page's rules (NativeFold over the name in the code page), each folded
 * name giving the first of its spellings on disk in byte order, with the
 * stamp the folder had when it was read: its device and inode, the times
 * of its last change and last status change to the nanosecond, its size
 * and its count of links.
 *
 * Other programs change folders at any moment, so the index is trusted
 * only this far (the invariants of NativeFindFolded):
 *  - only while the folder's stamp is what it was and the index is
 *    settled: the stamp was older than the clock, by more than a step of
 *    the file system's times, when the reading began. Any change made
 *    after that moment takes a later time and so changes the stamp, even
 *    where times come in coarse steps; a change made in the same step as
 *    the reading may keep the stamp, so an index read then is not settled
 *    and every lookup in it reads the folder again, until a reading
 *    settles;
 *  - and a hit only once the entry found still answers under that name
 *    (its status, which the caller needs anyway, against a clock set
 *    back); else the folder is read again.
 * A folder being changed all the time is thus read at every lookup, as
 * it was before it had an index.
 *
 * A few folders are kept, the one used least recently dropped first, and
 * never more than a bounded number of names in all. Like the rest of the
 * layer it is used from one thread.
 */
#include "platform/native/native.h"

#include <algorithm>
#include <ctime>
#include <dirent.h>
#include <list>
#include <unordered_map>

namespace {

struct Stamp {
    dev_t device;
    ino_t inode;
    struct timespec modified;
    struct timespec changed;
    off_t size;    /* grows with the entries on some file systems */
    nlink_t links; /* one more for each folder in it */
};

bool SameTime(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameStamp(const Stamp &a, const Stamp &b)
{
    return a.device == b.device && a.inode == b.inode && SameTime(a.modified, b.modified) &&
           SameTime(a.changed, b.changed) && a.size == b.size && a.links == b.links;
}

Stamp StampOf(const struct stat &info)
{
    return Stamp{info.st_dev, info.st_ino, info.st_mtim, info.st_ctim, info.st_size, info.st_nlink};
}

int64_t Nanoseconds(const struct timespec &time)
{
    return (int64_t)time.tv_sec * 1000000000 + time.tv_nsec;
}

/* Whether a folder's stamp is older than `now` by more than a step of its
 * file system's times. Linux keeps times in steps of the kernel's tick
 * (a few milliseconds); a file system that keeps whole seconds (FAT keeps
 * two) shows no nanoseconds. */
bool Settled(const Stamp &stamp, const struct timespec &now)
{
    bool wholeSeconds = stamp.modified.tv_nsec == 0 && stamp.changed.tv_nsec == 0;
    int64_t step = wholeSeconds ? 2000000000 : 20000000;
    int64_t latest = std::max(Nanoseconds(stamp.modified), Nanoseconds(stamp.changed));
    return latest + step < Nanoseconds(now);
}

struct FolderIndex {
    std::string folder; /* the host path */
    Stamp stamp{};
    bool settled = false;
    /* Folded name in the code page -> the name on disk. */
    std::unordered_map<std::string, std::string> names;
};

constexpr size_t KEPT_FOLDERS = 8;
constexpr size_t KEPT_NAMES = 1000000;
std::list<FolderIndex> kept; /* the one used last first */
size_t keptNames;

std::string Folded(std::string_view ansi)
{
    std::string key(ansi);
    for (char &c : key)
        c = NativeFold(c);
    return key;
}

/* Reads the folder into `index`; `info` is the folder's status, taken
 * before (so that a change made meanwhile shows as a later stamp). False
 * when the folder cannot be read. */
bool ReadIndex(FolderIndex &index, const struct stat &info)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    keptNames -= index.names.size();
    index.names.clear();
    DIR *dir = opendir(index.folder.c_str());
    if (dir == nullptr) {
        index.settled = false;
        return false;
    }
    while (const dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        auto [it, added] = index.names.try_emplace(Folded(NativeAnsiName(name)), name);
        if (!added && name < it->second)
            it->second = std::move(name);
    }
    closedir(dir);
    keptNames += index.names.size();
    index.stamp = StampOf(info);
    index.settled = Settled(index.stamp, now);
    return true;
}

/* The index of `folder`, made the most recent; a new, empty one (stamp of
 * nothing) when the folder has none. Drops the least recent ones past the
 * bounds. */
FolderIndex &IndexOf(const std::string &folder)
{
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->folder == folder) {
            kept.splice(kept.begin(), kept, it);
            return kept.front();
        }
    kept.emplace_front();
    kept.front().folder = folder;
    while (kept.size() > 1 && (kept.size() > KEPT_FOLDERS || keptNames > KEPT_NAMES)) {
        keptNames -= kept.back().names.size();
        kept.pop_back();
    }
    return kept.front();
}

} // namespace

bool NativeFindFolded(const std::string &folder, const struct stat &folderInfo, const std::string &name,
                      std::string &found, bool &exists, struct stat &info)
{
    if (!S_ISDIR(folderInfo.st_mode))
        return false;
    FolderIndex &index = IndexOf(folder);
    const std::string key = Folded(name);
    if (index.settled && SameStamp(index.stamp, StampOf(folderInfo))) {
        auto it = index.names.find(key);
        if (it == index.names.end())
            return false;
        /* The hit checked: gone (or a dangling link) reads the folder. */
        if (stat(NativeJoin(folder, it->second).c_str(), &info) == 0) {
            found = it->second;
            exists = true;
            return true;
        }
    }
    if (!ReadIndex(index, folderInfo))
        return false;
    auto it = index.names.find(key);
    if (it == index.names.end())
        return false;
    found = it->second;
    exists = stat(NativeJoin(folder, found).c_str(), &info) == 0;
    return true;
}
