/*
 * ini_file.cpp: a private-profile file parsed (ini_file.h), under the rules
 * listed at the top of ini.cpp: the text cut into lines at CR LF, LF or CR,
 * a byte-order mark skipped, each line a section header, an entry (with a
 * value or without) or blank, and the first section and entry of each name
 * indexed, found without regard to case.
 */
#ifndef _WIN32

#include "client/hostsvc/ini_file.h"

#include <algorithm>

namespace ini {

namespace {

constexpr std::string_view CRLF = "\r\n";
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

/* What Windows trims: white space and the old end-of-file mark Ctrl-Z. */
bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1a';
}

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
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

} // namespace

std::string_view Trim(std::string_view text)
{
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        first++;
    while (last > first && IsBlank(text[last - 1]))
        last--;
    return text.substr(first, last - first);
}

std::string Folded(std::string_view name)
{
    std::string key(name);
    for (char &c : key)
        c = Fold(c);
    return key;
}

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

const IniSection *IniFile::FindSection(std::string_view name) const
{
    auto it = sectionIndex.find(Folded(name));
    return it == sectionIndex.end() ? nullptr : &sections[it->second];
}

size_t IniFile::FindKey(const IniSection &section, std::string_view key) const
{
    size_t slot = FindSlot(section.keys, key);
    return slot == NO_LINE || section.keys[slot] == 0 ? NO_LINE : (size_t)(section.keys[slot] & 0xFFFFFFFFu) - 1;
}

/* The slot of `name` in a key table, or the free slot where it would go;
 * NO_LINE for an empty table. */
size_t IniFile::FindSlot(const std::vector<uint64_t> &table, std::string_view name) const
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

void IniFile::IndexKeys(IniSection &section)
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

void IniFile::Parse()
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

IniLine IniFile::ParseLine(std::string_view line, size_t start, size_t end, size_t next)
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

} // namespace ini

#endif /* !_WIN32 */
