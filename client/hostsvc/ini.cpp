/*
 * ini.cpp: the native build's private-profile engine behind the client's
 * profile functions (profile.cpp): a reader and writer of our own that works
 * on the file through the platform's drive mapping. The rules kept, as
 * Windows (under Wine) keeps them:
 *  - a line ends at CR LF, LF or CR alone; a UTF-8 byte-order mark that
 *    starts the file is not part of its first line;
 *  - a section starts at a line "[name]", the name running to the line's
 *    last ']'; a line with '[' but no ']' is an entry like any other. The
 *    lines before the first section form the section of the empty name;
 *  - sections and keys are found without regard to case; names and values
 *    are trimmed of blanks (space, tab, VT, FF, and Ctrl-Z); a value enclosed
 *    in a matching pair of quotes is read without them; the first of two
 *    sections or keys of one name counts;
 *  - every other line of a section is an entry named by its text up to '='
 *    (the whole text without one). Only an entry with '=' has a value: one
 *    without reads as missing. A comment (';' first) is an entry like any
 *    other, found when its name is asked for, but it is not listed;
 *  - a read trims the section and key names it is given; a key list (null
 *    key) takes the section name as given, as does every removal, which
 *    finds the key in the first section of the name that has it;
 *  - a null key reads the section's key names, a null section the section
 *    names (the empty name not among them): each ended by NUL and the list
 *    by one more NUL; a list that does not fit is cut, its last name ended
 *    by two NULs, and the result is size - 2. A key list that would read
 *    as empty (no names, or an empty first one) gives the default instead,
 *    trailing blanks and all;
 *  - a value that does not fit is cut to size - 1 characters; a missing
 *    key gives the default (trailing blanks removed), "" when it is null;
 *  - writing a null value removes the entry, a null key the whole section;
 *    a written value and the names of a new section or key lose their
 *    leading blanks; a new key goes after the last entry of its section
 *    (for the empty name at the top of the file), a new section at the end
 *    of the file after a blank line; new lines end as the file's first line
 *    does (CR LF in a new file).
 * A name or value written is cut at its first line break, so that no write
 * can add lines of its own to the file.
 *
 * Beyond those rules:
 *  - a write changes only its own line: every other byte of the file stays
 *    as it was;
 *  - a write replaces the file whole and at once: the new text goes to a
 *    temporary file in the same folder, reaches the disk, and is renamed
 *    over the old one. A write that fails anywhere (no room, no right, a
 *    read-only file, a folder in the way) answers FALSE and leaves the old
 *    file as it was; nothing is ever pending, so a flush has nothing to do;
 *  - the parsed file is kept by host path, with its size, modification and
 *    change times and identity (device, inode). Every call looks at the file
 *    again (the stat that found its path answers) and parses it anew when
 *    any of these changed, so another writer's change is always seen. A file changed within the last CACHE_SETTLE_NS
 *    before it was read is not trusted either: a second change within the
 *    same tick of the file system's clock could leave every stamp as it was.
 */
#ifndef _WIN32

#include "client/hostsvc/ini_file.h"
#include "client/hostsvc/internal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

/* The parsed file and the text rules (ini_file.h). */
using namespace ini;

namespace {

/* How long after its last change a file's stamps are not yet trusted. */
constexpr int64_t CACHE_SETTLE_NS = 100 * 1000 * 1000;
/* Files kept parsed at once; the cache is emptied when it would hold more. */
constexpr size_t CACHE_FILES = 16;

bool cacheOn = true;

FileStamp StampOf(const struct stat &info)
{
    return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

int64_t Nanoseconds(const struct timespec &t)
{
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

using IniPtr = std::shared_ptr<const IniFile>;

std::unordered_map<std::string, IniPtr> cache;

/* The host path of a profile file and the stat of the lookup that found
 * it (st_nlink 0 when there is no such file). */
bool HostPathOf(const char *file, std::string &hostPath, struct stat &info)
{
    char path[4096];
    if (!file || !PlatformHostPathInfo(file, path, sizeof path, &info))
        return false;
    hostPath = path;
    return true;
}

/* Reads the file to its end into text, `expected` bytes long by its stat:
 * read in place, so that the text's pages are touched once (a page first
 * touched costs far more than the bytes copied into it). */
bool ReadAll(int fd, size_t expected, std::string &text)
{
    text.resize(expected + 1); /* the byte more shows that the file grew */
    size_t used = 0;
    for (;;) {
        if (used == text.size())
            text.resize(2 * text.size());
        ssize_t got = read(fd, text.data() + used, text.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        used += (size_t)got;
    }
    text.resize(used);
    return true;
}

int64_t Now()
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

/* Keeps a parsed file, stamped as it was when read at readTime. */
IniPtr Remember(const std::string &hostPath, std::string text, const struct stat &info, int64_t readTime)
{
    auto file = std::make_shared<IniFile>(std::move(text));
    file->stamp = StampOf(info);
    file->trusted = readTime - Nanoseconds(info.st_mtim) > CACHE_SETTLE_NS &&
                    readTime - Nanoseconds(info.st_ctim) > CACHE_SETTLE_NS;
    if (cacheOn) {
        if (cache.size() >= CACHE_FILES && cache.find(hostPath) == cache.end())
            cache.clear();
        cache[hostPath] = file;
    }
    return file;
}

/* The file as it is now, `info` being what the lookup of its path found
 * there: parsed anew unless the kept one is unchanged. A missing or
 * unreadable file, or one that is not a regular file, reads as an empty
 * file (and `info` becomes all zeros, st_nlink 0). */
IniPtr Load(const std::string &hostPath, struct stat &info)
{
    if (info.st_nlink == 0 || !S_ISREG(info.st_mode)) {
        info = {};
        cache.erase(hostPath);
        return std::make_shared<IniFile>(std::string());
    }
    auto it = cache.find(hostPath);
    if (it != cache.end() && it->second->trusted && it->second->stamp == StampOf(info))
        return it->second;

    int64_t readTime = Now();
    int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    std::string text;
    bool read = fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ReadAll(fd, (size_t)info.st_size, text);
    if (fd >= 0)
        close(fd);
    if (!read) {
        info = {};
        cache.erase(hostPath);
        return std::make_shared<IniFile>(std::string());
    }
    return Remember(hostPath, std::move(text), info, readTime);
}

bool WriteFully(int fd, std::string_view text)
{
    while (!text.empty()) {
        ssize_t put = write(fd, text.data(), text.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        text.remove_prefix((size_t)put);
    }
    return true;
}

/* Whether a write may change the file: a read-only file refuses every
 * write, also one that would leave its text as it is (as on Windows, whose
 * write opens the file for writing first). */
bool Writable(const struct stat &old)
{
    return old.st_nlink == 0 || (old.st_mode & S_IWUSR) != 0;
}

/* Replaces the file at hostPath by text, whole and at once (see the top).
 * `old` describes the file replaced (st_nlink 0 when there is none): its
 * mode carries over, and a read-only one is refused. */
bool Replace(const std::string &hostPath, const std::string &text, const struct stat &old)
{
    bool exists = old.st_nlink != 0;
    if (!Writable(old))
        return false;
    std::string target = hostPath;
    char resolved[4096];
    if (exists && realpath(hostPath.c_str(), resolved))
        target = resolved; /* through a link, to the file it names */
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string temporary = folder + ".fmprofile.XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    mode_t mode = exists ? (old.st_mode & 07777) : 0;
    if (!exists) {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = fchmod(fd, mode) == 0 && WriteFully(fd, text) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    /* The rename itself reaches the disk with its folder. */
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

/* Writes the new text of a file and keeps it parsed. */
BOOL Store(const std::string &hostPath, std::string text, const struct stat &old)
{
    int64_t writeTime = Now();
    if (!Replace(hostPath, text, old)) {
        cache.erase(hostPath);
        return FALSE;
    }
    struct stat info;
    if (stat(hostPath.c_str(), &info) == 0)
        Remember(hostPath, std::move(text), info, writeTime);
    else
        cache.erase(hostPath);
    return TRUE;
}

DWORD CopyValue(std::string_view value, char *buffer, DWORD size)
{
    size_t count = value.size() < size - 1 ? value.size() : size - 1;
    value.copy(buffer, count);
    buffer[count] = '\0';
    return (DWORD)count;
}

DWORD CopyNameList(const std::vector<std::string_view> &names, char *buffer, DWORD size)
{
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    size_t used = 0;
    for (std::string_view name : names) {
        if (used + name.size() + 2 > size) {
            /* The last name is cut; the list still ends in two NULs. A
             * name that fills the buffer to its last byte leaves no room. */
            size_t room = used < size - 2 ? size - 2 - used : 0;
            name.copy(buffer + used, room);
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
        name.copy(buffer + used, name.size());
        used += name.size();
        buffer[used++] = '\0';
    }
    buffer[used] = '\0';
    return (DWORD)used;
}

/* The text with the bytes [from, to) replaced by `with`. */
std::string Spliced(const std::string &text, size_t from, size_t to, std::string_view with)
{
    std::string out;
    out.reserve(text.size() - (to - from) + with.size());
    out.append(text, 0, from);
    out.append(with);
    out.append(text, to, std::string::npos);
    return out;
}

/* Where a new line can start after line `at`: after its line end, which a
 * last line without one first gets (returned in `prefix`). */
size_t AfterLine(const IniFile &ini, size_t at, std::string &prefix)
{
    const IniLine &line = ini.lines[at];
    if (line.Next() == line.end)
        prefix = ini.lineEnd;
    return line.Next();
}

} // namespace

void STANDINAPI StandIn_SetProfileCache(int on)
{
    cacheOn = on != 0;
    cache.clear();
}

DWORD FMCDECL VantrelGetPrivateProfileString(const char *section, const char *key, const char *def,
                                             char *buffer, DWORD size, const char *file)
{
    if (!buffer || size == 0)
        return 0;
    std::string hostPath;
    struct stat info;
    IniPtr ini = HostPathOf(file, hostPath, info) ? Load(hostPath, info) : std::make_shared<IniFile>(std::string());

    std::vector<std::string_view> names;
    if (!section) {
        for (const IniSection &s : ini->sections)
            if (!ini->SectionName(s).empty())
                names.push_back(ini->SectionName(s));
        return CopyNameList(names, buffer, size);
    }
    if (!key) {
        if (const IniSection *s = ini->FindSection(section))
            for (size_t i = s->first; i < s->end; i++)
                if (ini->lines[i].Listed())
                    names.push_back(ini->lines[i].name);
        /* A list that would read as empty gives way to the default, whole. */
        if (!names.empty() && !names[0].empty())
            return CopyNameList(names, buffer, size);
        return CopyValue(def ? def : "", buffer, size);
    }
    if (const IniSection *s = ini->FindSection(Trim(section))) {
        size_t at = ini->FindKey(*s, Trim(key));
        if (at != NO_LINE && ini->lines[at].hasValue)
            return CopyValue(Unquoted(ini->lines[at].value), buffer, size);
    }
    std::string_view fallback = def ? def : "";
    return CopyValue(fallback.substr(0, fallback.find_last_not_of(' ') + 1), buffer, size);
}

UINT FMCDECL VantrelGetPrivateProfileInt(const char *section, const char *key, int def, const char *file)
{
    char text[64];
    if (!section || !key || VantrelGetPrivateProfileString(section, key, "", text, sizeof text, file) == 0)
        return (UINT)def;
    /* Blanks, a sign, then decimal digits or 0x and hex digits, up to the
     * first other character; the number wraps at 32 bits. */
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        p++;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        p++;
    uint32_t base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    uint32_t value = 0;
    for (;; p++) {
        uint32_t digit;
        if (*p >= '0' && *p <= '9')
            digit = (uint32_t)(*p - '0');
        else if (base == 16 && *p >= 'a' && *p <= 'f')
            digit = (uint32_t)(*p - 'a' + 10);
        else if (base == 16 && *p >= 'A' && *p <= 'F')
            digit = (uint32_t)(*p - 'A' + 10);
        else
            break;
        value = value * base + digit;
    }
    return negative ? 0u - value : value;
}

BOOL FMCDECL VantrelWritePrivateProfileString(const char *section, const char *key, const char *value,
                                              const char *file)
{
    if (!section)
        return !key && !value && file ? TRUE : FALSE; /* a flush request */
    std::string hostPath;
    struct stat old;
    if (!HostPathOf(file, hostPath, old) || !Writable(old))
        return FALSE;
    IniPtr ini = Load(hostPath, old);
    const std::string &text = ini->text;

    if (!key) {
        const IniSection *found = ini->FindSection(section);
        if (!found)
            return TRUE;
        size_t from = found->header == NO_LINE ? ini->StartOf(0) : ini->lines[found->header].start;
        size_t to = ini->StartOf(found->end);
        return from == to ? TRUE : Store(hostPath, Spliced(text, from, to, {}), old);
    }
    if (!value) {
        /* The first section of the name that has the key loses it. */
        std::string folded = Folded(section);
        for (const IniSection &s : ini->sections) {
            if (Folded(ini->SectionName(s)) != folded)
                continue;
            size_t at = ini->FindKey(s, key);
            if (at != NO_LINE)
                return Store(hostPath, Spliced(text, ini->lines[at].start, ini->lines[at].Next(), {}), old);
        }
        return TRUE;
    }

    std::string_view sectionName = Written(section), keyName = Written(key), valueText = Written(value);
    const IniSection *found = ini->FindSection(Trim(sectionName));
    size_t at = found ? ini->FindKey(*found, Trim(keyName)) : NO_LINE;
    if (at != NO_LINE) {
        /* The key keeps the spelling it has in the file. */
        std::string line = std::string(ini->lines[at].name) + "=" + std::string(valueText);
        return Store(hostPath, Spliced(text, ini->lines[at].start, ini->lines[at].end, line), old);
    }
    std::string line = std::string(keyName) + "=" + std::string(valueText) + std::string(ini->lineEnd);
    std::string prefix;
    if (found) {
        size_t after = found->header;
        for (size_t i = found->first; i < found->end; i++)
            if (ini->lines[i].kind == IniLine::ENTRY)
                after = i;
        /* A section of the empty name without entries starts the file. */
        size_t where = after == NO_LINE ? ini->bodyStart : AfterLine(*ini, after, prefix);
        return Store(hostPath, Spliced(text, where, where, prefix + line), old);
    }
    /* A new section follows a blank line. */
    if (!ini->lines.empty()) {
        const IniLine &last = ini->lines.back();
        AfterLine(*ini, ini->lines.size() - 1, prefix);
        if (last.kind != IniLine::BLANK)
            prefix += ini->lineEnd;
    }
    std::string added = prefix + "[" + std::string(sectionName) + "]" + std::string(ini->lineEnd) + line;
    return Store(hostPath, Spliced(text, text.size(), text.size(), added), old);
}

void FMCDECL VantrelFlushPrivateProfile(const char *file)
{
    (void)file; /* every write has reached the file already */
}

#endif /* !_WIN32 */
