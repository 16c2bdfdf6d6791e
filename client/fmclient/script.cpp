/*
 * script.cpp: the parser of fmclient's form-script lines (grammar in
 * script.h). A line is split into words; a quoted text is one word whatever
 * it holds, and '#' outside quotes ends the line.
 */
#include "script.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

/* One word of a line. An unquoted word, and a quoted text without escapes,
 * are views into the line (which outlives the parse); a quoted text with
 * escapes is resolved into `decoded`. */
struct Word {
    std::string_view raw;    /* the word, or the quoted text between its quotes */
    std::string_view prefix; /* for prefix:"TEXT" words, the part before the quote */
    bool quoted = false;     /* the word is or ends with a quoted text */
    bool escaped = false;    /* the text had escapes: it is in `decoded` */
    std::string decoded;

    /* The word with quotes and escapes resolved. */
    std::string_view Text() const { return escaped ? std::string_view(decoded) : raw; }
    /* The same, taken out of the word. */
    std::string TakeText() { return escaped ? std::move(decoded) : std::string(raw); }
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/* Resolves the quoted text that starts at line[i] (after its opening
 * quote) into w.decoded, up to and past its closing quote; `quote` is the
 * first quote from line[i] on, null when there is none. */
bool Unescape(const std::string &line, size_t &i, const char *quote, Word &w, std::string &error)
{
    size_t n = line.size();
    w.escaped = true;
    bool closed = false;
    /* The bytes up to the next quote or backslash go over in one piece: a
     * text can be a long one (an append of 32 KB). */
    const char *base = line.data();
    const char *slash = static_cast<const char *>(memchr(base + i, '\\', n - i));
    w.decoded.reserve(n - i);
    while (i < n) {
        if (quote && quote < base + i) /* an escaped quote */
            quote = static_cast<const char *>(memchr(base + i, '"', n - i));
        if (slash && slash < base + i)
            slash = static_cast<const char *>(memchr(base + i, '\\', n - i));
        const char *stop = !slash ? quote : !quote ? slash : std::min(quote, slash);
        size_t run = stop ? (size_t)(stop - base) - i : n - i;
        w.decoded.append(base + i, run);
        i += run;
        if (i >= n)
            break;
        char q = line[i++];
        if (q == '"') {
            closed = true;
            break;
        }
        if (i >= n) {
            error = "backslash at end of line";
            return false;
        }
        char e = line[i++];
        switch (e) {
        case 'r': w.decoded += '\r'; break;
        case 'n': w.decoded += '\n'; break;
        case 't': w.decoded += '\t'; break;
        case 'e': w.decoded += '\x1b'; break;
        case '\\': w.decoded += '\\'; break;
        case '"': w.decoded += '"'; break;
        case 'x': {
            int hi = i < n ? HexDigit(line[i]) : -1;
            int lo = i + 1 < n ? HexDigit(line[i + 1]) : -1;
            if (hi < 0 || lo < 0) {
                error = "\\x needs two hex digits";
                return false;
            }
            w.decoded += (char)(hi * 16 + lo);
            i += 2;
            break;
        }
        default:
            error = std::string("unknown escape \\") + e;
            return false;
        }
    }
    if (!closed) {
        error = "unterminated text";
        return false;
    }
    return true;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

bool SplitWords(const std::string &line, std::vector<Word> &words, std::string &error)
{
    size_t i = 0, n = line.size();
    const char *base = line.data();
    while (i < n) {
        char c = line[i];
        if (IsSpace(c)) {
            i++;
            continue;
        }
        if (c == '#')
            break;
        Word &w = words.emplace_back();
        size_t start = i;
        while (i < n && !IsSpace(line[i]) && line[i] != '"')
            i++;
        w.raw = std::string_view(base + start, i - start);
        if (i < n && line[i] == '"') {
            w.prefix = w.raw;
            w.quoted = true;
            i++;
            /* Most texts hold no escape: they are the bytes between the
             * quotes. */
            const char *quote = static_cast<const char *>(memchr(base + i, '"', n - i));
            size_t end = quote ? (size_t)(quote - base) : n;
            if (quote && !memchr(base + i, '\\', end - i)) {
                w.raw = std::string_view(base + i, end - i);
                i = end + 1;
            } else {
                w.raw = {};
                if (!Unescape(line, i, quote, w, error))
                    return false;
            }
            if (i < n && !IsSpace(line[i]) && line[i] != '#') {
                error = "text must be followed by a space";
                return false;
            }
        }
    }
    return true;
}

/* Decimal or 0x; negative numbers as 32 bits. The word is read as a C
 * text: up to a NUL it may hold. */
bool ParseNumber(std::string_view word, int64_t &value, bool allowNegative = true)
{
    std::string_view p = word.substr(0, word.find('\0'));
    bool negative = false;
    if (!p.empty() && p[0] == '-') {
        if (!allowNegative)
            return false;
        negative = true;
        p.remove_prefix(1);
    }
    int base = 10;
    if (p.size() >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p.remove_prefix(2);
    }
    if (p.empty())
        return false;
    /* Digits alone, the common case, are read here; anything else as
     * strtoull reads it. */
    uint64_t v = 0;
    size_t at = 0;
    for (int d; at < p.size() && (d = HexDigit(p[at])) >= 0 && d < base && v <= 0xFFFFFFFFull; at++)
        v = v * (uint64_t)base + (uint64_t)d;
    if (at < p.size()) {
        std::string rest(p);
        errno = 0;
        char *end = nullptr;
        v = strtoull(rest.c_str(), &end, base);
        if (*end || errno)
            return false;
    }
    if (v > 0xFFFFFFFFull)
        return false;
    value = negative ? -(int64_t)v : (int64_t)v;
    return true;
}

bool ParseNumber32(std::string_view s, uint32_t &value)
{
    int64_t v;
    if (!ParseNumber(s, v))
        return false;
    value = (uint32_t)v;
    return true;
}

bool ParseHex(std::string_view s, std::string &bytes)
{
    if (s.empty() || s.size() % 2)
        return false;
    for (size_t i = 0; i < s.size(); i += 2) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes += (char)(hi * 16 + lo);
    }
    return true;
}

/* n:NUMBER as the fewest big-endian bytes that hold it, at least one. */
std::string BigEndian(uint32_t v)
{
    std::string bytes;
    do {
        bytes.insert(bytes.begin(), (char)(v & 0xFF));
        v >>= 8;
    } while (v);
    return bytes;
}

bool ParseOperand(Word &w, std::string &bytes, std::string &error)
{
    if (w.quoted && w.prefix.empty()) {
        bytes = w.TakeText();
        return true;
    }
    std::string_view text = w.Text();
    if (text.substr(0, 2) == "n:") {
        uint32_t v;
        if (!ParseNumber32(text.substr(2), v)) {
            error = "bad number operand: " + std::string(text);
            return false;
        }
        bytes = BigEndian(v);
        return true;
    }
    if (text.substr(0, 2) == "x:") {
        /* x: alone is data of no bytes, as "" is. */
        if (text.size() > 2 && !ParseHex(text.substr(2), bytes)) {
            error = "bad hex operand: " + std::string(text);
            return false;
        }
        return true;
    }
    error = "bad operand: " + std::string(text);
    return false;
}

bool ParseArg(Word &w, ScriptArg &arg, std::string &error)
{
    std::string_view text = w.Text();
    if (w.quoted) {
        if (w.prefix.empty()) {
            arg.kind = ArgKind::Text;
        } else if (w.prefix == "buf:") {
            arg.kind = ArgKind::Buffer;
            if (text.size() > 259) {
                error = "buf text longer than 259 bytes";
                return false;
            }
        } else {
            error = "bad argument: " + std::string(w.prefix) + "\"...\"";
            return false;
        }
        arg.bytes = w.TakeText();
        return true;
    }
    if (text == "buf") {
        arg.kind = ArgKind::Buffer;
        return true;
    }
    if (text.substr(0, 2) == "x:") {
        arg.kind = ArgKind::Bytes;
        if (!ParseHex(text.substr(2), arg.bytes)) {
            error = "bad hex argument: " + std::string(text);
            return false;
        }
        return true;
    }
    arg.kind = ArgKind::Number;
    if (!ParseNumber32(text, arg.number)) {
        error = "bad argument: " + std::string(text);
        return false;
    }
    return true;
}

/* Takes a trailing "-> text" off the words. */
bool TakeShowText(std::vector<Word> &words, bool &showText, std::string &error)
{
    for (size_t i = 0; i < words.size(); i++) {
        if (words[i].quoted || words[i].Text() != "->")
            continue;
        if (i + 2 != words.size() || words[i + 1].Text() != "text" || words[i + 1].quoted) {
            error = "'->' must be followed by 'text' at the end of the line";
            return false;
        }
        showText = true;
        words.resize(i);
    }
    return true;
}

bool ParseAnswer(const std::vector<Word> &w, ScriptLine &out, std::string &error)
{
    if (w.size() < 3) {
        /* "answer cancel" and the like name no dialog: show the forms that do. */
        static constexpr std::pair<std::string_view, const char *> forms[] = {
            {"cancel", "answer cancel names no dialog: answer open cancel, answer save cancel, "
                       "answer print cancel or answer box cancel"},
            {"error", "answer error names no dialog: answer open error CODE, answer save error CODE "
                      "or answer print error CODE"},
            {"ok", "answer ok names no dialog: answer print ok or answer box ok"},
        };
        error = "answer needs what and how: answer box|open|save|print|event ...";
        for (const auto &[word, form] : forms)
            if (w.size() == 2 && !w[1].quoted && w[1].Text() == word)
                error = form;
        return false;
    }
    out.answerWhat = w[1].Text();
    std::string_view how = w[2].Text();
    auto number = [&](size_t i, int64_t &v) {
        if (i >= w.size() || !ParseNumber(w[i].Text(), v)) {
            error = "answer needs a number";
            return false;
        }
        return true;
    };
    if (out.answerWhat == "box") {
        if (w.size() != 3)
            goto extra;
        if (how == "ok" || how == "cancel" || how == "yes" || how == "no") {
            out.answerAction = how;
            return true;
        }
        out.answerAction = "number";
        return number(2, out.answerNumber);
    }
    if (out.answerWhat == "event") {
        if (w.size() != 3)
            goto extra;
        out.answerAction = "number";
        return number(2, out.answerNumber);
    }
    if (out.answerWhat == "open" || out.answerWhat == "save") {
        if (!w[2].quoted && how == "cancel") {
            out.answerAction = "cancel";
            return w.size() == 3 || (error = "extra words after answer", false);
        }
        if (!w[2].quoted && how == "error") {
            out.answerAction = "error";
            if (w.size() != 4)
                goto extra;
            return number(3, out.answerNumber);
        }
        out.answerAction = "path";
        out.answerPath = how;
        if (w.size() == 4) {
            int64_t index;
            if (!number(3, index))
                return false;
            out.answerIndex = (int)index;
        } else if (w.size() > 4) {
            goto extra;
        }
        return true;
    }
    if (out.answerWhat == "print") {
        if (how == "cancel" && w.size() == 3) {
            out.answerAction = "cancel";
            return true;
        }
        if (how == "error") {
            out.answerAction = "error";
            if (w.size() != 4)
                goto extra;
            return number(3, out.answerNumber);
        }
        if (how == "ok") {
            out.answerAction = "ok";
            if (w.size() == 4) {
                int64_t copies;
                if (w[3].Text().substr(0, 7) != "copies=" || !ParseNumber(w[3].Text().substr(7), copies, false) ||
                    copies > INT32_MAX) {
                    error = "expected copies=N";
                    return false;
                }
                out.answerCopies = (int)copies;
            } else if (w.size() > 4) {
                goto extra;
            }
            return true;
        }
        error = "answer print ok|cancel|error CODE";
        return false;
    }
    error = "answer box|open|save|print|event";
    return false;
extra:
    error = "wrong number of words in answer";
    return false;
}

} // namespace

bool ParseScriptLine(const std::string &line, ScriptLine &out, std::string &error)
{
    /* Kept from line to line, so that a line costs no allocation of it. */
    static thread_local std::vector<Word> words;
    words.clear();
    out = ScriptLine{};
    if (!SplitWords(line, words, error))
        return false;
    if (words.empty())
        return true;
    if (words[0].quoted) {
        error = "a line starts with a command";
        return false;
    }
    /* A view into the line: it stays as the words are taken off. */
    std::string_view cmd = words[0].Text();
    if (cmd == "atom" || cmd == "msg") {
        if (!TakeShowText(words, out.showText, error))
            return false;
    }
    if (cmd == "atom") {
        /* default=V, after the operand if there is one. */
        if (words.size() > 3 && !words.back().quoted && words.back().Text().substr(0, 8) == "default=") {
            if (!ParseNumber32(words.back().Text().substr(8), out.defaultResult)) {
                error = "bad default: " + std::string(words.back().Text());
                return false;
            }
            words.pop_back();
        }
        if (words.size() < 3 || words.size() > 4) {
            error = "usage: atom S N [OPERAND] [default=V] [-> text]";
            return false;
        }
        out.kind = LineKind::Atom;
        if (!ParseNumber32(words[1].Text(), out.stream) || !ParseNumber32(words[2].Text(), out.number)) {
            error = "atom needs a stream and an atom number";
            return false;
        }
        if (words.size() == 4) {
            out.hasOperand = true;
            if (!ParseOperand(words[3], out.operand, error))
                return false;
            /* The atom record counts its data in 16 bits. */
            if (out.operand.size() > ATOM_OPERAND_LIMIT) {
                error = "an atom's operand holds at most " + std::to_string(ATOM_OPERAND_LIMIT) + " bytes, this one " +
                        std::to_string(out.operand.size());
                return false;
            }
        }
        return true;
    }
    if (cmd == "msg") {
        if (words.size() < 2 || !ParseNumber32(words[1].Text(), out.number)) {
            error = "usage: msg N [ARG]... [-> text]";
            return false;
        }
        out.kind = LineKind::Msg;
        for (size_t i = 2; i < words.size(); i++) {
            ScriptArg arg;
            if (!ParseArg(words[i], arg, error))
                return false;
            out.args.push_back(std::move(arg));
        }
        return true;
    }
    if (cmd == "notify") {
        if (words.size() != 3 || !ParseNumber32(words[1].Text(), out.number) ||
            !ParseNumber32(words[2].Text(), out.stream)) {
            error = "usage: notify CODE S";
            return false;
        }
        out.kind = LineKind::Notify;
        return true;
    }
    if (cmd == "answer") {
        out.kind = LineKind::Answer;
        return ParseAnswer(words, out, error);
    }
    if (cmd == "press" || cmd == "pump") {
        if (words.size() != 1) {
            error = std::string(cmd) + " takes no arguments";
            return false;
        }
        out.kind = cmd == "press" ? LineKind::Press : LineKind::Pump;
        return true;
    }
    error = "unknown command: " + std::string(cmd);
    return false;
}
