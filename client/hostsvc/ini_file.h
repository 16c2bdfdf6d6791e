/*
 * ini_file.h: a private-profile file parsed, for the native engine of
 * ini.cpp: where its lines start, its sections with their entries indexed
 * by name, and the text rules that names and values follow (ini_file.cpp).
 * Private to client/hostsvc/; the Windows build has none of it.
 *
 * What a parsed file costs beyond its text: 4 bytes per line (where it
 * starts) and a key table of 4-byte slots, at most three quarters full,
 * per section: about 10 to 16 bytes per line in all. A line's name and
 * value are found again from its text each time they are asked for.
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

/* One line of the file as it reads: where it lies in the text, and what
 * it is. Made from the text when asked for (IniFile::Line), never kept. */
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

/* The largest text a parsed file may have: its offsets are 32 bits. */
constexpr size_t MAX_TEXT = 0xFFFFFFFEu;

/* Files of fewer lines than this tag their key slots (IniSection). */
constexpr uint32_t TAGGED_LINES = 1u << 24;

/* A section: its header line and the lines up to the next header; the
 * section of the empty name that the lines before the first header make
 * has no header line (NO_LINE). Only the first section of a name is
 * indexed; its entries by name, first one winning. */
struct IniSection {
    size_t header;
    size_t first; /* its first line after the header */
    size_t end;   /* the next section's header, or the number of lines */
    /* Its entries by name, open addressing: each slot holds an entry's
     * line + 1, 0 when free; in a file of fewer than TAGGED_LINES lines
     * its top byte holds the top byte of the name's hash, so that a probe
     * looks at the text of few lines but the one it finds. A table of a power of two slots, at most
     * three quarters full; a name's probe ends at its first entry, so the
     * first of two entries of one name wins. */
    std::vector<uint32_t> keys;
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
    bool operator!=(const FileStamp &o) const { return !(*this == o); }
};

/* A file parsed. Its text is the file's, in the code page; a file in
 * UTF-16LE (with its byte-order mark) is held as one byte per code unit,
 * so that byte i of the text is unit i of the file after the mark. */
struct IniFile {
    std::string text;
    std::vector<uint32_t> starts; /* each line's first byte, and text.size() after the last */
    std::vector<IniSection> sections;
    std::unordered_map<std::string, size_t> sectionIndex; /* first of each name */
    size_t bodyStart = 0; /* the first byte after a UTF-8 byte-order mark */
    bool utf16 = false;   /* the file is UTF-16LE with a byte-order mark */
    uint32_t lineMask = 0; /* the bits of a key slot that hold the line */
    /* The file is unchanged while its stamp is; `trusted` says whether the
     * stamp can be relied on to show the next change to a reader, and
     * `settled` whether it was old enough when read to show every change
     * (a write relies only on that). */
    FileStamp stamp{};
    bool trusted = false;
    bool settled = false;
    /* The line end that new lines get: the file's first one, else CR LF. */
    std::string_view lineEnd = "\r\n";

    IniFile() { Parse(); }
    explicit IniFile(std::string contents, bool wide = false) : text(std::move(contents)), utf16(wide) { Parse(); }
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    /* Replaces the bytes [from, to) of the text by `with` and parses it
     * again, the old index let go first. */
    void Splice(size_t from, size_t to, std::string_view with);

    size_t LineCount() const { return starts.size() - 1; }
    IniLine Line(size_t at) const;

    const IniSection *FindSection(std::string_view name) const;

    std::string_view SectionName(const IniSection &section) const
    {
        return section.header == NO_LINE ? std::string_view() : Line(section.header).name;
    }

    /* The first byte of line `at`, or the end of the text past the last. */
    size_t StartOf(size_t at) const { return starts[at < LineCount() ? at : LineCount()]; }

    /* The line of the entry in the section, or npos. */
    size_t FindKey(const IniSection &section, std::string_view key) const;

private:
    size_t FindSlot(const std::vector<uint32_t> &table, std::string_view name, uint32_t hash) const;
    bool NameIs(size_t at, std::string_view name) const;
    void IndexKeys(IniSection &section);
    void Parse();
};

} // namespace ini

#endif /* !_WIN32 */

#endif /* FM_CLIENT_HOSTSVC_INI_FILE_H */
