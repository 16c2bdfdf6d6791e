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

namespace {

constexpr std::string_view CRLF = "\r\n";
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
/* How long after its last change a file's stamps are not yet trusted. */
constexpr int64_t CACHE_SETTLE_NS = 100 * 1000 * 1000;
/* Files kept parsed at once; the cache is emptied when it would hold more. */
constexpr size_t CACHE_FILES = 16;

bool cacheOn = true;

/* What Windows trims: white space and the old end-of-file mark Ctrl-Z. */
bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1a';
}

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view text)
{
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        first++;
    while (last > first && IsBlank(text[last - 1]))
        last--;
    return text.substr(first, last - first);
}

std::string_view TrimLeading(std::string_view text)
{
    size_t first = 0;
    while (first < text.size() && IsBlank(text[first]))
        first++;
    return text.substr(first);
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

/* What a write puts in the file of a name or value it is given: the text
 * without its leading blanks, up to its first line break. */
std::string_view Written(const char *text)
{
    std::string_view view = TrimLeading(text);
    size_t end = 0;
    while (end < view.size() && !IsLineBreak(view[end]))
        end++;
    return view.substr(0, end);
}

std::string_view Unquoted(std::string_view value)
{
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

/* One line of the file: where it lies in the text, and what it is. A file
 * has a record per line: the small fields go last, so that they share the
 * padding. */
struct IniLine {
    enum Kind : uint8_t { BLANK, SECTION, ENTRY };
    size_t start;           /* first byte */
    size_t end;             /* the byte after its text, before its line end */
    std::string_view name;  /* section or entry name */
    std::string_view value; /* an entry's value, trimmed, quotes kept */
    Kind kind;
    uint8_t breakLength;    /* of its line end: 2 for CR LF, 0 for a last line without one */
    bool hasValue = false;  /* an entry with '=' */

    /* The first byte of the next line. */
    size_t Next() const { return end + breakLength; }
    /* An entry that a key list shows: one with a value, not a comment. */
    bool Listed() const { return kind == ENTRY && hasValue && name.substr(0, 1) != ";"; }
};

constexpr size_t NO_LINE = std::string_view::npos;

/* A section: its header line and the lines up to the next header; the
 * section of the empty name that the lines before the first header make
 * has no header line (NO_LINE). Only the first section of a name is
 * indexed; its entries by name, first one winning. */
struct IniSection {
    size_t header;
    size_t first; /* its first line after the header */
    size_t end;   /* the next section's header, or the number of lines */
    /* Its entries by name, open addressing: each slot holds the name's
     * folded hash (high half) and its line + 1 (low half), 0 when free. A
     * table of a power of two slots, at most half full; a name's probe ends
     * at its first entry, so the first of two entries of one name wins. */
    std::vector<uint64_t> keys;
};

uint32_t FoldedHash(std::string_view name)
{
    uint32_t hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ (unsigned char)Fold(c)) * 16777619u;
    return hash;
}

bool SameFolded(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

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
    size_t bodyStart = 0; /* the first byte after a byte-order mark */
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

    std::string_view SectionName(const IniSection &section) const
    {
        return section.header == NO_LINE ? std::string_view() : lines[section.header].name;
    }

    /* The first byte of line `at`, or the end of the text past the last. */
    size_t StartOf(size_t at) const { return at < lines.size() ? lines[at].start : text.size(); }

    /* The line of the entry in the section, or npos. */
    size_t FindKey(const IniSection &section, std::string_view key) const
    {
        size_t slot = FindSlot(section.keys, key);
        return slot == NO_LINE || section.keys[slot] == 0 ? NO_LINE : (size_t)(section.keys[slot] & 0xFFFFFFFFu) - 1;
    }

private:
    /* The slot of `name` in a key table, or the free slot where it would go;
     * NO_LINE for an empty table. */
    size_t FindSlot(const std::vector<uint64_t> &table, std::string_view name) const
    {
        if (table.empty())
            return NO_LINE;
        uint64_t hash = FoldedHash(name);
        size_t mask = table.size() - 1;
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            uint64_t entry = table[slot];
            if (entry == 0 || ((entry >> 32) == hash && SameFolded(lines[(entry & 0xFFFFFFFFu) - 1].name, name)))
                return slot;
        }
    }

    void IndexKeys(IniSection &section)
    {
        size_t count = 0;
        for (size_t i = section.first; i < section.end; i++)
            count += lines[i].kind == IniLine::ENTRY;
        if (count == 0)
            return;
        size_t size = 4;
        while (size < 2 * count)
            size *= 2;
        section.keys.assign(size, 0);
        for (size_t i = section.first; i < section.end; i++) {
            if (lines[i].kind != IniLine::ENTRY)
                continue;
            size_t slot = FindSlot(section.keys, lines[i].name);
            if (section.keys[slot] == 0)
                section.keys[slot] = (uint64_t)FoldedHash(lines[i].name) << 32 | (uint64_t)(i + 1);
        }
    }

    void Parse()
    {
        std::string_view all = text;
        if (all.substr(0, UTF8_BOM.size()) == UTF8_BOM)
            bodyStart = UTF8_BOM.size();
        bool ended = false; /* lineEnd taken from the first line end */
        /* At most a line per line-end byte, and one more: room made at
         * once, so that the lines are never moved (room never used costs
         * nothing until it is touched). */
        lines.reserve((size_t)std::count(text.begin(), text.end(), '\n') +
                      (size_t)std::count(text.begin(), text.end(), '\r') + 1);
        for (size_t start = bodyStart; start < all.size();) {
            size_t end = start;
            while (end < all.size() && !IsLineBreak(all[end]))
                end++;
            size_t next = end;
            if (next < all.size())
                next += all.substr(next, 2) == CRLF ? 2 : 1;
            if (!ended && next > end) {
                lineEnd = all.substr(end, next - end);
                ended = true;
            }
            lines.push_back(ParseLine(all.substr(start, end - start), start, end, next));
            start = next;
        }
        sections.push_back(IniSection{NO_LINE, 0, lines.size(), {}});
        sectionIndex.emplace(std::string(), 0);
        for (size_t i = 0; i < lines.size(); i++) {
            const IniLine &line = lines[i];
            if (line.kind == IniLine::SECTION) {
                sections.back().end = i;
                sections.push_back(IniSection{i, i + 1, lines.size(), {}});
                sectionIndex.emplace(Folded(line.name), sections.size() - 1);
            }
        }
        for (IniSection &section : sections)
            IndexKeys(section);
    }

    static IniLine ParseLine(std::string_view line, size_t start, size_t end, size_t next)
    {
        uint8_t breakLength = (uint8_t)(next - end);
        std::string_view text = Trim(line);
        if (text.empty())
            return {start, end, {}, {}, IniLine::BLANK, breakLength};
        size_t close = text.rfind(']');
        if (text[0] == '[' && close != std::string_view::npos)
            return {start, end, Trim(text.substr(1, close - 1)), {}, IniLine::SECTION, breakLength};
        size_t equals = text.find('=');
        if (equals == std::string_view::npos)
            return {start, end, text, {}, IniLine::ENTRY, breakLength};
        return {start, end, Trim(text.substr(0, equals)), Trim(text.substr(equals + 1)), IniLine::ENTRY, breakLength,
                true};
    }
};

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
