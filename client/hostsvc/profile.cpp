/*
 * profile.cpp: the client's private-profile functions (INI files of
 * sections and keys) under the Windows private-profile rules.
 *
 * On Windows they are the kernel's GetPrivateProfileStringA and its family;
 * a flush is the kernel's flush request (all three names null).
 *
 * Natively a reader and writer of our own works on the file through the
 * platform's drive mapping. The rules kept, as on Windows:
 *  - sections ("[name]") and keys ("key=value") are found without regard
 *    to case; names and values are trimmed of blanks; a value enclosed in a
 *    matching pair of quotes is read without them; the first of two sections
 *    or keys of one name counts;
 *  - every other line of a section is an entry named by its text up to '='
 *    (the whole text without one). Only an entry with '=' has a value: one
 *    without reads as missing. A comment (';' first) is an entry like any
 *    other, found when its name is asked for, but it is not listed;
 *  - a null key reads the section's key names, a null section the section
 *    names: each ended by NUL and the list by one more NUL; a list that
 *    does not fit is cut, its last name ended by two NULs, and the result is
 *    size - 2;
 *  - a value that does not fit is cut to size - 1 characters; a missing
 *    key gives the default (trailing blanks removed), "" when it is null;
 *  - writing a null value removes the entry, a null key the whole section;
 *    a new key goes after the last entry of its section, a new section at
 *    the end of the file after a blank line; new lines end as the file's
 *    first line does (CR LF in a new file).
 * A name or value written is cut at its first line break, so that no write
 * can add lines of its own to the file.
 *
 * Natively, besides:
 *  - a write changes only its own line: every other byte of the file stays
 *    as it was;
 *  - a write replaces the file whole and at once: the new text goes to a
 *    temporary file in the same folder, reaches the disk, and is renamed
 *    over the old one. A write that fails anywhere (no room, no right, a
 *    read-only file, a folder in the way) answers FALSE and leaves the old
 *    file as it was; nothing is ever pending, so a flush has nothing to do;
 *  - the parsed file is kept by host path, with its size, modification and
 *    change times and identity (device, inode). Every call looks at the file
 *    again and parses it anew when any of these changed, so another writer's
 *    change is always seen. A file changed within the last CACHE_SETTLE_NS
 *    before it was read is not trusted either: a second change within the
 *    same tick of the file system's clock could leave every stamp as it was.
 */
#include "client/hostsvc/internal.h"

#ifdef _WIN32

DWORD HOSTAPI VantrelGetPrivateProfileString(const char *section, const char *key, const char *def,
                                             char *buffer, DWORD size, const char *file)
{
    return GetPrivateProfileStringA(section, key, def, buffer, size, file);
}

UINT HOSTAPI VantrelGetPrivateProfileInt(const char *section, const char *key, int def, const char *file)
{
    return GetPrivateProfileIntA(section, key, def, file);
}

BOOL HOSTAPI VantrelWritePrivateProfileString(const char *section, const char *key, const char *value,
                                              const char *file)
{
    return WritePrivateProfileStringA(section, key, value, file);
}

void HOSTAPI VantrelFlushPrivateProfile(const char *file)
{
    if (file)
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);
}

void HOSTAPI VantrelDeletePrivateProfile(const char *file)
{
    if (!file)
        return;
    VantrelFlushPrivateProfile(file);
    DeleteFileA(file);
}

void STANDINAPI StandIn_SetProfileCache(int)
{
    /* The kernel keeps its own. */
}

#else /* native */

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

namespace {

constexpr std::string_view BLANKS = " \t";
constexpr std::string_view CRLF = "\r\n";
/* How long after its last change a file's stamps are not yet trusted. */
constexpr int64_t CACHE_SETTLE_NS = 100 * 1000 * 1000;
/* Files kept parsed at once; the cache is emptied when it would hold more. */
constexpr size_t CACHE_FILES = 16;

bool cacheOn = true;

std::string_view Trim(std::string_view text)
{
    size_t first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(BLANKS);
    return text.substr(first, last - first + 1);
}

char Fold(char c)
{
    return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
}

/* The key under which a name is indexed: the name in upper case. */
std::string Folded(std::string_view name)
{
    std::string key(name);
    for (char &c : key)
        c = Fold(c);
    return key;
}

/* The text up to its first line break. */
std::string_view OneLine(const char *text)
{
    std::string_view view = text;
    return view.substr(0, view.find_first_of("\r\n"));
}

std::string_view Unquoted(std::string_view value)
{
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

/* One line of the file: where it lies in the text, and what it is. */
struct IniLine {
    enum Kind { BLANK, SECTION, ENTRY } kind;
    size_t start;           /* first byte */
    size_t end;             /* the byte after its text, before its line end */
    size_t next;            /* the first byte of the next line */
    std::string_view name;  /* section or entry name */
    std::string_view value; /* an entry's value, trimmed, quotes kept */
    bool hasValue = false;  /* an entry with '=' */

    /* An entry that a key list shows: one with a value, not a comment. */
    bool Listed() const { return kind == ENTRY && hasValue && name.substr(0, 1) != ";"; }
};

/* A section: its header line and the lines up to the next header. Only the
 * first section of a name is indexed; its entries by name, first one
 * winning. */
struct IniSection {
    size_t header;
    size_t end;
    std::unordered_map<std::string, size_t> keys;
};

/* What identifies one state of a file on the host. */
struct FileStamp {
    dev_t device;
    ino_t inode;
    off_t size;
    struct timespec modified;
    struct timespec changed;

    bool operator==(const FileStamp &o) const
    {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

FileStamp StampOf(const struct stat &info)
{
    return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

int64_t Nanoseconds(const struct timespec &t)
{
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

/* A file parsed. Its views point into `text`, which never changes. */
struct IniFile {
    std::string text;
    std::vector<IniLine> lines;
    std::vector<IniSection> sections;
    std::unordered_map<std::string, size_t> sectionIndex; /* first of each name */
    /* The file is unchanged while its stamp is; `trusted` says whether the
     * stamp was old enough when the file was read to be relied on. */
    FileStamp stamp{};
    bool trusted = false;
    /* The line end that new lines get: the file's first one, else CR LF. */
    std::string_view lineEnd = CRLF;

    explicit IniFile(std::string contents) : text(std::move(contents)) { Parse(); }
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    const IniSection *FindSection(std::string_view name) const
    {
        auto it = sectionIndex.find(Folded(name));
        return it == sectionIndex.end() ? nullptr : &sections[it->second];
    }

    /* The line of the entry in the section, or npos. */
    size_t FindKey(const IniSection &section, std::string_view key) const
    {
        auto it = section.keys.find(Folded(key));
        return it == section.keys.end() ? std::string_view::npos : it->second;
    }

private:
    void Parse()
    {
        std::string_view all = text;
        for (size_t start = 0; start < all.size();) {
            size_t newline = all.find('\n', start);
            size_t next = newline == std::string_view::npos ? all.size() : newline + 1;
            size_t end = newline == std::string_view::npos ? all.size() : newline;
            if (end > start && all[end - 1] == '\r')
                end--;
            if (lines.empty() && newline != std::string_view::npos)
                lineEnd = all.substr(end, next - end);
            lines.push_back(ParseLine(all.substr(start, end - start), start, end, next));
            start = next;
        }
        for (size_t i = 0; i < lines.size(); i++) {
            const IniLine &line = lines[i];
            if (line.kind == IniLine::SECTION) {
                if (!sections.empty())
                    sections.back().end = i;
                sections.push_back(IniSection{i, lines.size(), {}});
                sectionIndex.emplace(Folded(line.name), sections.size() - 1);
            } else if (line.kind == IniLine::ENTRY && !sections.empty()) {
                sections.back().keys.emplace(Folded(line.name), i);
            }
        }
    }

    static IniLine ParseLine(std::string_view line, size_t start, size_t end, size_t next)
    {
        std::string_view text = Trim(line);
        if (text.empty())
            return {IniLine::BLANK, start, end, next, {}, {}};
        if (text[0] == '[') {
            size_t close = text.find(']');
            std::string_view name = text.substr(1, close == std::string_view::npos ? text.npos : close - 1);
            return {IniLine::SECTION, start, end, next, Trim(name), {}};
        }
        size_t equals = text.find('=');
        if (equals == std::string_view::npos)
            return {IniLine::ENTRY, start, end, next, text, {}};
        return {IniLine::ENTRY, start, end, next, Trim(text.substr(0, equals)), Trim(text.substr(equals + 1)), true};
    }
};

using IniPtr = std::shared_ptr<const IniFile>;

std::unordered_map<std::string, IniPtr> cache;

bool HostPathOf(const char *file, std::string &hostPath)
{
    char path[4096];
    if (!file || !PlatformHostPath(file, path, sizeof path))
        return false;
    hostPath = path;
    return true;
}

bool ReadAll(int fd, std::string &text)
{
    char chunk[65536];
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        text.append(chunk, (size_t)got);
    }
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

/* The file as it is now: parsed anew unless the kept one is unchanged. A
 * missing or unreadable file, or one that is not a regular file, reads as an
 * empty file (and `info`, when asked for, has st_nlink 0). */
IniPtr Load(const std::string &hostPath, struct stat *infoOut = nullptr)
{
    struct stat info{};
    bool exists = stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    if (infoOut)
        *infoOut = exists ? info : (struct stat){};
    if (!exists) {
        cache.erase(hostPath);
        return std::make_shared<IniFile>(std::string());
    }
    auto it = cache.find(hostPath);
    if (it != cache.end() && it->second->trusted && it->second->stamp == StampOf(info))
        return it->second;

    int64_t readTime = Now();
    int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    std::string text;
    bool read = fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ReadAll(fd, text);
    if (fd >= 0)
        close(fd);
    if (!read) {
        cache.erase(hostPath);
        return std::make_shared<IniFile>(std::string());
    }
    if (infoOut)
        *infoOut = info;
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

/* Replaces the file at hostPath by text, whole and at once (see the top).
 * `old` describes the file replaced (st_nlink 0 when there is none): its
 * mode carries over, and a read-only one is refused. */
bool Replace(const std::string &hostPath, const std::string &text, const struct stat &old)
{
    bool exists = old.st_nlink != 0;
    if (exists && (old.st_mode & S_IWUSR) == 0)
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
    if (line.next == line.end)
        prefix = ini.lineEnd;
    return line.next;
}

} // namespace

void STANDINAPI StandIn_SetProfileCache(int on)
{
    cacheOn = on != 0;
    cache.clear();
}

DWORD HOSTAPI VantrelGetPrivateProfileString(const char *section, const char *key, const char *def,
                                             char *buffer, DWORD size, const char *file)
{
    if (!buffer || size == 0)
        return 0;
    std::string hostPath;
    IniPtr ini = HostPathOf(file, hostPath) ? Load(hostPath) : std::make_shared<IniFile>(std::string());

    if (!section || !key) {
        std::vector<std::string_view> names;
        if (!section) {
            for (const IniSection &s : ini->sections)
                names.push_back(ini->lines[s.header].name);
        } else if (const IniSection *s = ini->FindSection(section)) {
            for (size_t i = s->header + 1; i < s->end; i++)
                if (ini->lines[i].Listed())
                    names.push_back(ini->lines[i].name);
        }
        return CopyNameList(names, buffer, size);
    }

    if (const IniSection *s = ini->FindSection(section)) {
        size_t at = ini->FindKey(*s, key);
        if (at != std::string_view::npos && ini->lines[at].hasValue)
            return CopyValue(Unquoted(ini->lines[at].value), buffer, size);
    }
    std::string_view fallback = def ? def : "";
    return CopyValue(fallback.substr(0, fallback.find_last_not_of(' ') + 1), buffer, size);
}

UINT HOSTAPI VantrelGetPrivateProfileInt(const char *section, const char *key, int def, const char *file)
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

BOOL HOSTAPI VantrelWritePrivateProfileString(const char *section, const char *key, const char *value,
                                              const char *file)
{
    if (!section)
        return !key && !value && file ? TRUE : FALSE; /* a flush request */
    std::string hostPath;
    if (!HostPathOf(file, hostPath))
        return FALSE;
    struct stat old;
    IniPtr ini = Load(hostPath, &old);
    std::string_view sectionName = Trim(OneLine(section));
    const IniSection *found = ini->FindSection(sectionName);
    const std::string &text = ini->text;

    if (!key) {
        if (!found)
            return TRUE;
        size_t from = ini->lines[found->header].start;
        size_t to = found->end < ini->lines.size() ? ini->lines[found->end].start : text.size();
        return Store(hostPath, Spliced(text, from, to, {}), old);
    }
    std::string_view keyName = Trim(OneLine(key));
    size_t at = found ? ini->FindKey(*found, keyName) : std::string_view::npos;
    if (!value) {
        if (at == std::string_view::npos)
            return TRUE;
        return Store(hostPath, Spliced(text, ini->lines[at].start, ini->lines[at].next, {}), old);
    }

    std::string_view valueText = OneLine(value);
    if (at != std::string_view::npos) {
        /* The key keeps the spelling it has in the file. */
        std::string line = std::string(ini->lines[at].name) + "=" + std::string(valueText);
        return Store(hostPath, Spliced(text, ini->lines[at].start, ini->lines[at].end, line), old);
    }
    std::string line = std::string(keyName) + "=" + std::string(valueText) + std::string(ini->lineEnd);
    std::string prefix;
    if (found) {
        size_t after = found->header;
        for (size_t i = found->header + 1; i < found->end; i++)
            if (ini->lines[i].kind == IniLine::ENTRY)
                after = i;
        size_t where = AfterLine(*ini, after, prefix);
        return Store(hostPath, Spliced(text, where, where, prefix + line), old);
    }
    /* A new section follows a blank line. */
    if (!ini->lines.empty()) {
        const IniLine &last = ini->lines.back();
        AfterLine(*ini, ini->lines.size() - 1, prefix);
        if (!Trim(std::string_view(text).substr(last.start, last.end - last.start)).empty())
            prefix += ini->lineEnd;
    }
    std::string added = prefix + "[" + std::string(sectionName) + "]" + std::string(ini->lineEnd) + line;
    return Store(hostPath, Spliced(text, text.size(), text.size(), added), old);
}

void HOSTAPI VantrelFlushPrivateProfile(const char *file)
{
    (void)file; /* every write has reached the file already */
}

void HOSTAPI VantrelDeletePrivateProfile(const char *file)
{
    std::string hostPath;
    if (HostPathOf(file, hostPath)) {
        cache.erase(hostPath);
        std::remove(hostPath.c_str());
    }
}

#endif /* native */

/* Both builds write the number as unsigned decimal text. */
FMVALUE HOSTAPI VantrelWritePrivateProfileInt(const char *section, const char *key, FMVALUE number,
                                              const char *file)
{
    std::string text = std::to_string(FmU32(number));
    return VantrelWritePrivateProfileString(section, key, text.c_str(), file) ? number : 0;
}
