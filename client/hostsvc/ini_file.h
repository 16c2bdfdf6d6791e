/*
 * ini_file.h: a private-profile file parsed, for the native engine of
 * ini.cpp: its lines, its sections with their entries indexed by name, and
 * the text rules that names and values follow (ini_file.cpp). Private to
 * client/hostsvc/; the Windows build has none of it.
 */
#ifndef FM_CLIENT_HOSTSVC_INI_FILE_H
#define FM_CLIENT_HOSTSVC_INI_FILE_H

#ifndef _WIN32

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace ini {

/* The text trimmed of what Windows trims: white space and the old
 * end-of-file mark Ctrl-Z. */
std::string_view Trim(std::string_view text);
/* The key under which a name is indexed: the name in upper case. */
std::string Folded(std::string_view name);
/* What a write puts in the file of a name or value it is given: the text
 * without its leading blanks, up to its first line break. */
std::string_view Written(const char *text);
/* A value without the matching pair of quotes that encloses it. */
std::string_view Unquoted(std::string_view value);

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
    std::string_view lineEnd = "\r\n";

    explicit IniFile(std::string contents) : text(std::move(contents)) { Parse(); }
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    const IniSection *FindSection(std::string_view name) const;

    std::string_view SectionName(const IniSection &section) const
    {
        return section.header == NO_LINE ? std::string_view() : lines[section.header].name;
    }

    /* The first byte of line `at`, or the end of the text past the last. */
    size_t StartOf(size_t at) const { return at < lines.size() ? lines[at].start : text.size(); }

    /* The line of the entry in the section, or npos. */
    size_t FindKey(const IniSection &section, std::string_view key) const;

private:
    size_t FindSlot(const std::vector<uint64_t> &table, std::string_view name) const;
    void IndexKeys(IniSection &section);
    void Parse();
    static IniLine ParseLine(std::string_view line, size_t start, size_t end, size_t next);
};

} // namespace ini

#endif /* !_WIN32 */

#endif /* FM_CLIENT_HOSTSVC_INI_FILE_H */
