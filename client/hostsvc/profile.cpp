/*
 * profile.cpp: the client's private-profile functions (INI files of
 * sections and keys) under the Windows private-profile rules.
 *
 * On Windows they are the kernel's GetPrivateProfileStringA and its family;
 * a flush is the kernel's flush request (all three names null).
 *
 * Natively a small reader and writer of our own works on the file through
 * the platform's drive mapping. It keeps nothing between calls: every
 * read loads the file, every write loads, changes and saves it at once, so
 * there is never anything pending and a flush has nothing to do.
 *
 * The rules kept natively, as on Windows:
 *  - sections ("[name]") and keys ("key=value") are found without regard
 *    to case; names and values are trimmed of blanks; a value enclosed in a
 *    matching pair of quotes is read without them; lines starting with ';'
 *    are comments; the first of two sections or keys of one name counts;
 *  - a null key reads the section's key names, a null section the section
 *    names: each ended by NUL and the list by one more NUL; a list that
 *    does not fit is cut, its last name ended by two NULs, and the result is
 *    size - 2;
 *  - a value that does not fit is cut to size - 1 characters; a missing
 *    key gives the default (trailing blanks removed), "" when it is null;
 *  - writing a null value removes the key, a null key the whole section; a
 *    new key goes after the last key of its section, a new section at the end
 *    of the file; lines are written with CR LF.
 * A name or value written is cut at its first line break, so that no write
 * can add lines of its own to the file.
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

#else /* native */

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

constexpr std::string_view BLANKS = " \t";

std::string_view Trim(std::string_view text)
{
    size_t first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(BLANKS);
    return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++) {
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 'a' && x <= 'z')
            x = (unsigned char)(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = (unsigned char)(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

/* The text up to its first line break. */
std::string_view OneLine(const char *text)
{
    std::string_view view = text;
    return view.substr(0, view.find_first_of("\r\n"));
}

/* One line of the file, taken apart. */
struct IniLine {
    enum Kind { OTHER, SECTION, KEY } kind;
    std::string_view name;  /* section or key name */
    std::string_view value; /* a key's value */
};

IniLine ParseLine(std::string_view line)
{
    std::string_view text = Trim(line);
    if (text.empty() || text[0] == ';')
        return {IniLine::OTHER, {}, {}};
    if (text[0] == '[') {
        size_t close = text.find(']');
        return {IniLine::SECTION, Trim(text.substr(1, close == std::string_view::npos ? text.npos : close - 1)),
                {}};
    }
    size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return {IniLine::KEY, text, {}};
    return {IniLine::KEY, Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

bool HostPathOf(const char *file, std::string &hostPath)
{
    char path[4096];
    if (!file || !PlatformHostPath(file, path, sizeof path))
        return false;
    hostPath = path;
    return true;
}

/* The file's lines without their line ends; false when it cannot be read. */
bool LoadLines(const char *file, Lines &lines)
{
    lines.clear();
    std::string hostPath;
    if (!HostPathOf(file, hostPath))
        return false;
    std::FILE *stream = std::fopen(hostPath.c_str(), "rb");
    if (!stream)
        return false;
    std::string text;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
        text.append(chunk, got);
    std::fclose(stream);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

bool SaveLines(const char *file, const Lines &lines)
{
    std::string hostPath;
    if (!HostPathOf(file, hostPath))
        return false;
    std::FILE *stream = std::fopen(hostPath.c_str(), "wb");
    if (!stream)
        return false;
    bool ok = true;
    for (const std::string &line : lines) {
        ok = ok && std::fwrite(line.data(), 1, line.size(), stream) == line.size();
        ok = ok && std::fwrite("\r\n", 1, 2, stream) == 2;
    }
    return std::fclose(stream) == 0 && ok;
}

/* The lines [begin, end) of the first section of this name: begin is the
 * header's line; false when there is no such section. */
bool FindSection(const Lines &lines, std::string_view section, size_t &begin, size_t &end)
{
    for (size_t i = 0; i < lines.size(); i++) {
        IniLine line = ParseLine(lines[i]);
        if (line.kind != IniLine::SECTION || !SameName(line.name, section))
            continue;
        begin = i;
        for (end = i + 1; end < lines.size(); end++)
            if (ParseLine(lines[end]).kind == IniLine::SECTION)
                break;
        return true;
    }
    return false;
}

/* The line of the first key of this name in the section, or end. */
size_t FindKey(const Lines &lines, size_t begin, size_t end, std::string_view key)
{
    for (size_t i = begin + 1; i < end; i++) {
        IniLine line = ParseLine(lines[i]);
        if (line.kind == IniLine::KEY && SameName(line.name, key))
            return i;
    }
    return end;
}

std::string_view Unquoted(std::string_view value)
{
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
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
            /* The last name is cut; the list still ends in two NULs. */
            size_t room = size - 2 - used;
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

} // namespace

DWORD HOSTAPI VantrelGetPrivateProfileString(const char *section, const char *key, const char *def,
                                             char *buffer, DWORD size, const char *file)
{
    if (!buffer || size == 0)
        return 0;
    Lines lines;
    LoadLines(file, lines);

    if (!section || !key) {
        std::vector<std::string_view> names;
        size_t begin = 0, end = 0;
        if (!section) {
            for (const std::string &text : lines) {
                IniLine line = ParseLine(text);
                if (line.kind == IniLine::SECTION)
                    names.push_back(line.name);
            }
        } else if (FindSection(lines, section, begin, end)) {
            for (size_t i = begin + 1; i < end; i++) {
                IniLine line = ParseLine(lines[i]);
                if (line.kind == IniLine::KEY)
                    names.push_back(line.name);
            }
        }
        return CopyNameList(names, buffer, size);
    }

    size_t begin = 0, end = 0;
    if (FindSection(lines, section, begin, end)) {
        size_t at = FindKey(lines, begin, end, key);
        if (at != end)
            return CopyValue(Unquoted(ParseLine(lines[at]).value), buffer, size);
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
    Lines lines;
    LoadLines(file, lines);
    std::string_view sectionName = Trim(OneLine(section));
    size_t begin = 0, end = 0;
    bool found = FindSection(lines, sectionName, begin, end);

    if (!key || !value) {
        if (!found)
            return file ? TRUE : FALSE;
        if (!key) {
            lines.erase(lines.begin() + (ptrdiff_t)begin, lines.begin() + (ptrdiff_t)end);
        } else {
            size_t at = FindKey(lines, begin, end, Trim(OneLine(key)));
            if (at == end)
                return TRUE;
            lines.erase(lines.begin() + (ptrdiff_t)at);
        }
        return SaveLines(file, lines);
    }

    std::string_view keyName = Trim(OneLine(key));
    std::string_view valueText = OneLine(value);
    if (!found) {
        if (!lines.empty() && !Trim(lines.back()).empty())
            lines.emplace_back();
        lines.push_back("[" + std::string(sectionName) + "]");
        lines.push_back(std::string(keyName) + "=" + std::string(valueText));
        return SaveLines(file, lines);
    }
    size_t at = FindKey(lines, begin, end, keyName);
    if (at != end) {
        /* The key keeps the spelling it has in the file. */
        lines[at] = std::string(ParseLine(lines[at]).name) + "=" + std::string(valueText);
    } else {
        size_t after = begin + 1;
        for (size_t i = begin + 1; i < end; i++)
            if (ParseLine(lines[i]).kind == IniLine::KEY)
                after = i + 1;
        lines.insert(lines.begin() + (ptrdiff_t)after, std::string(keyName) + "=" + std::string(valueText));
    }
    return SaveLines(file, lines);
}

void HOSTAPI VantrelFlushPrivateProfile(const char *file)
{
    (void)file; /* every write has reached the file already */
}

void HOSTAPI VantrelDeletePrivateProfile(const char *file)
{
    std::string hostPath;
    if (HostPathOf(file, hostPath))
        std::remove(hostPath.c_str());
}

#endif /* native */

/* Both builds write the number as unsigned decimal text. */
FMVALUE HOSTAPI VantrelWritePrivateProfileInt(const char *section, const char *key, FMVALUE number,
                                              const char *file)
{
    std::string text = std::to_string(FmU32(number));
    return VantrelWritePrivateProfileString(section, key, text.c_str(), file) ? number : 0;
}
