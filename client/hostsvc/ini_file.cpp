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
    /* Mixed, so that names that differ in their last bytes spread over
     * the low bits that pick a slot. */
    hash ^= hash >> 15;
    hash *= 0x2c1b3c6du;
    hash ^= hash >> 12;
    return hash;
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

IniLine IniFile::Line(size_t at) const
{
    size_t start = starts[at], next = starts[at + 1], end = next;
    while (end > start && IsLineBreak(text[end - 1]))
        end--;
    uint8_t breakLength = (uint8_t)(next - end);
    std::string_view line = Trim(std::string_view(text).substr(start, end - start));
    if (line.empty())
        return {start, end, {}, {}, IniLine::BLANK, breakLength};
    size_t close = line.rfind(']');
    if (line[0] == '[' && close != std::string_view::npos)
        return {start, end, Trim(line.substr(1, close - 1)), {}, IniLine::SECTION, breakLength};
    size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return {start, end, line, {}, IniLine::ENTRY, breakLength};
    return {start, end, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), IniLine::ENTRY, breakLength,
            true};
}

size_t IniFile::FindKey(const IniSection &section, std::string_view key) const
{
    size_t slot = FindSlot(section.keys, key, FoldedHash(key));
    return slot == NO_LINE || section.keys[slot] == 0 ? NO_LINE : (size_t)(section.keys[slot] & lineMask) - 1;
}

/* The slot of `name` (of folded hash `hash`) in a key table, or the free
 * slot where it would go; NO_LINE for an empty table. */
size_t IniFile::FindSlot(const std::vector<uint32_t> &table, std::string_view name, uint32_t hash) const
{
    if (table.empty())
        return NO_LINE;
    size_t mask = table.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        uint32_t entry = table[slot];
        if (entry == 0 || ((entry & ~lineMask) == (hash & ~lineMask) && NameIs((entry & lineMask) - 1, name)))
            return slot;
    }
}

/* Whether entry line `at` has the name `name`, without making the line:
 * its text, past leading blanks, starts with the name (case aside) and
 * then has only blanks before its '=' or its end. No entry's name holds
 * '=', nor begins or ends with a blank. */
bool IniFile::NameIs(size_t at, std::string_view name) const
{
    if (!name.empty() && (IsBlank(name.front()) || IsBlank(name.back())))
        return false; /* names in the file are trimmed */
    const char *p = text.data() + starts[at], *end = text.data() + starts[at + 1];
    while (p < end && IsBlank(*p) && !IsLineBreak(*p))
        p++;
    if ((size_t)(end - p) < name.size())
        return false;
    for (char c : name)
        if (c == '=' || Fold(*p++) != Fold(c))
            return false;
    while (p < end && IsBlank(*p))
        p++;
    return p == end || *p == '=';
}

void IniFile::IndexKeys(IniSection &section)
{
    size_t count = 0;
    for (size_t i = section.first; i < section.end; i++)
        count += Line(i).kind == IniLine::ENTRY;
    if (count == 0)
        return;
    size_t size = 4;
    while (3 * size < 4 * count)
        size *= 2;
    section.keys.assign(size, 0);
    for (size_t i = section.first; i < section.end; i++) {
        IniLine line = Line(i);
        if (line.kind != IniLine::ENTRY)
            continue;
        uint32_t hash = FoldedHash(line.name);
        size_t slot = FindSlot(section.keys, line.name, hash);
        if (section.keys[slot] == 0)
            section.keys[slot] = (hash & ~lineMask) | (uint32_t)(i + 1);
    }
}

/* Where the line that starts at `start` ends (`end`) and the next one
 * starts (the result). */
static size_t LineAfter(std::string_view all, size_t start, size_t &end)
{
    end = start;
    while (end < all.size() && !IsLineBreak(all[end]))
        end++;
    if (end == all.size())
        return end;
    return end + (all.substr(end, 2) == CRLF ? 2 : 1);
}

void IniFile::Parse()
{
    std::string_view all = text;
    bodyStart = !utf16 && all.substr(0, UTF8_BOM.size()) == UTF8_BOM ? UTF8_BOM.size() : 0;
    lineEnd = "\r\n";
    /* The lines counted first, so that their starts take exactly their
     * room. */
    size_t count = 0, end = 0;
    for (size_t start = bodyStart; start < all.size(); start = LineAfter(all, start, end))
        count++;
    starts.reserve(count + 1);
    for (size_t start = bodyStart; start < all.size();) {
        size_t next = LineAfter(all, start, end);
        if (starts.empty() && next > end)
            lineEnd = all.substr(end, next - end);
        starts.push_back((uint32_t)start);
        start = next;
    }
    starts.push_back((uint32_t)all.size());
    lineMask = LineCount() < TAGGED_LINES ? TAGGED_LINES - 1 : 0xFFFFFFFFu;
    sections.push_back(IniSection{NO_LINE, 0, LineCount(), {}});
    sectionIndex.emplace(std::string(), 0);
    for (size_t i = 0; i < LineCount(); i++) {
        IniLine line = Line(i);
        if (line.kind == IniLine::SECTION) {
            sections.back().end = i;
            sections.push_back(IniSection{i, i + 1, LineCount(), {}});
            sectionIndex.emplace(Folded(line.name), sections.size() - 1);
        }
    }
    for (IniSection &section : sections)
        IndexKeys(section);
}

void IniFile::Splice(size_t from, size_t to, std::string_view with)
{
    std::vector<uint32_t>().swap(starts);
    std::vector<IniSection>().swap(sections);
    std::unordered_map<std::string, size_t>().swap(sectionIndex);
    size_t size = text.size() - (to - from) + with.size();
    if (size <= text.capacity()) {
        text.replace(from, to - from, with);
    } else {
        /* Grown to its size exactly, not to twice its room. */
        std::string grown;
        grown.reserve(size);
        grown.append(text, 0, from).append(with).append(text, to, std::string::npos);
        text = std::move(grown);
    }
    Parse();
}

} // namespace ini

#endif /* !_WIN32 */
