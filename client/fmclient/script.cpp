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

namespace {

struct Word {
    std::string text;   /* the word with quotes and escapes resolved */
    bool quoted = false; /* the word is or ends with a quoted text */
    std::string prefix;  /* for prefix:"TEXT" words, the part before the quote */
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

bool SplitWords(const std::string &line, std::vector<Word> &words, std::string &error)
{
    size_t i = 0, n = line.size();
    while (i < n) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            i++;
            continue;
        }
        if (c == '#')
            break;
        Word w;
        size_t start = i;
        while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"')
            i++;
        w.text.assign(line, start, i - start);
        if (i < n && line[i] == '"') {
            w.prefix = w.text;
            w.text.clear();
            w.quoted = true;
            i++;
            bool closed = false;
            /* The bytes up to the next quote or backslash go over in one
             * piece: a text can be a long one (an append of 32 KB). */
            const char *base = line.data();
            const char *quote = static_cast<const char *>(memchr(base + i, '"', n - i));
            const char *slash = static_cast<const char *>(memchr(base + i, '\\', n - i));
            w.text.reserve(n - i);
            while (i < n) {
                if (quote && quote < base + i) /* an escaped quote */
                    quote = static_cast<const char *>(memchr(base + i, '"', n - i));
                if (slash && slash < base + i)
                    slash = static_cast<const char *>(memchr(base + i, '\\', n - i));
                const char *stop = !slash ? quote : !quote ? slash : std::min(quote, slash);
                size_t run = stop ? (size_t)(stop - base) - i : n - i;
                w.text.append(base + i, run);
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
                case 'r': w.text += '\r'; break;
                case 'n': w.text += '\n'; break;
                case 't': w.text += '\t'; break;
                case 'e': w.text += '\x1b'; break;
                case '\\': w.text += '\\'; break;
                case '"': w.text += '"'; break;
                case 'x': {
                    int hi = i < n ? HexDigit(line[i]) : -1;
                    int lo = i + 1 < n ? HexDigit(line[i + 1]) : -1;
                    if (hi < 0 || lo < 0) {
                        error = "\\x needs two hex digits";
                        return false;
                    }
                    w.text += (char)(hi * 16 + lo);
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
            if (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
                error = "text must be followed by a space";
                return false;
            }
        }
        words.push_back(std::move(w));
    }
    return true;
}

/* Decimal or 0x; negative numbers as 32 bits. */
bool ParseNumber(const std::string &s, int64_t &value, bool allowNegative = true)
{
    if (s.empty())
        return false;
    const char *p = s.c_str();
    bool negative = false;
    if (*p == '-') {
        if (!allowNegative)
            return false;
        negative = true;
        p++;
    }
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    if (!*p)
        return false;
    errno = 0;
    char *end = nullptr;
    unsigned long long v = strtoull(p, &end, base);
    if (*end || errno || v > 0xFFFFFFFFull)
        return false;
    value = negative ? -(int64_t)v : (int64_t)v;
    return true;
}

bool ParseNumber32(const std::string &s, uint32_t &value)
{
    int64_t v;
    if (!ParseNumber(s, v))
        return false;
    value = (uint32_t)v;
    return true;
}

bool ParseHex(const std::string &s, std::string &bytes)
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
        bytes = std::move(w.text);
        return true;
    }
    if (w.text.rfind("n:", 0) == 0) {
        uint32_t v;
        if (!ParseNumber32(w.text.substr(2), v)) {
            error = "bad number operand: " + w.text;
            return false;
        }
        bytes = BigEndian(v);
        return true;
    }
    if (w.text.rfind("x:", 0) == 0) {
        if (!ParseHex(w.text.substr(2), bytes)) {
            error = "bad hex operand: " + w.text;
            return false;
        }
        return true;
    }
    error = "bad operand: " + w.text;
    return false;
}

bool ParseArg(const Word &w, ScriptArg &arg, std::string &error)
{
    if (w.quoted) {
        if (w.prefix.empty()) {
            arg.kind = ArgKind::Text;
        } else if (w.prefix == "buf:") {
            arg.kind = ArgKind::Buffer;
            if (w.text.size() > 259) {
                error = "buf text longer than 259 bytes";
                return false;
            }
        } else {
            error = "bad argument: " + w.prefix + "\"...\"";
            return false;
        }
        arg.bytes = w.text;
        return true;
    }
    if (w.text == "buf") {
        arg.kind = ArgKind::Buffer;
        return true;
    }
    if (w.text.rfind("x:", 0) == 0) {
        arg.kind = ArgKind::Bytes;
        if (!ParseHex(w.text.substr(2), arg.bytes)) {
            error = "bad hex argument: " + w.text;
            return false;
        }
        return true;
    }
    arg.kind = ArgKind::Number;
    if (!ParseNumber32(w.text, arg.number)) {
        error = "bad argument: " + w.text;
        return false;
    }
    return true;
}

/* Takes a trailing "-> text" off the words. */
bool TakeShowText(std::vector<Word> &words, bool &showText, std::string &error)
{
    for (size_t i = 0; i < words.size(); i++) {
        if (words[i].quoted || words[i].text != "->")
            continue;
        if (i + 2 != words.size() || words[i + 1].text != "text" || words[i + 1].quoted) {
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
        error = "answer needs what and how";
        return false;
    }
    out.answerWhat = w[1].text;
    const std::string &how = w[2].text;
    auto number = [&](size_t i, int64_t &v) {
        if (i >= w.size() || !ParseNumber(w[i].text, v)) {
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
                if (w[3].text.rfind("copies=", 0) != 0 || !ParseNumber(w[3].text.substr(7), copies)) {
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
    std::vector<Word> words;
    words.reserve(8);
    out = ScriptLine{};
    if (!SplitWords(line, words, error))
        return false;
    if (words.empty())
        return true;
    if (words[0].quoted) {
        error = "a line starts with a command";
        return false;
    }
    const std::string &cmd = words[0].text;
    if (cmd == "atom" || cmd == "msg") {
        if (!TakeShowText(words, out.showText, error))
            return false;
    }
    if (cmd == "atom") {
        /* default=V, after the operand if there is one. */
        if (words.size() > 3 && !words.back().quoted && words.back().text.rfind("default=", 0) == 0) {
            if (!ParseNumber32(words.back().text.substr(8), out.defaultResult)) {
                error = "bad default: " + words.back().text;
                return false;
            }
            words.pop_back();
        }
        if (words.size() < 3 || words.size() > 4) {
            error = "usage: atom S N [OPERAND] [default=V] [-> text]";
            return false;
        }
        out.kind = LineKind::Atom;
        if (!ParseNumber32(words[1].text, out.stream) || !ParseNumber32(words[2].text, out.number)) {
            error = "atom needs a stream and an atom number";
            return false;
        }
        if (words.size() == 4) {
            out.hasOperand = true;
            return ParseOperand(words[3], out.operand, error);
        }
        return true;
    }
    if (cmd == "msg") {
        if (words.size() < 2 || !ParseNumber32(words[1].text, out.number)) {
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
        if (words.size() != 3 || !ParseNumber32(words[1].text, out.number) ||
            !ParseNumber32(words[2].text, out.stream)) {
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
            error = cmd + " takes no arguments";
            return false;
        }
        out.kind = cmd == "press" ? LineKind::Press : LineKind::Pump;
        return true;
    }
    error = "unknown command: " + cmd;
    return false;
}
