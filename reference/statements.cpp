/*
 * statements.cpp: what keeps the page's statements honest. Every sentence
 * the page says of the tool (an atom's, message's, item's or result code's
 * description, and the prose, bullets and table rows of page.md) names what
 * plays it, with a mark "[[A, B]]" in the sentence: A and B are files of the
 * source tree (a transcript test, an example, a Python test) or tests
 * Suite.Name of tests/. The page shows a mark as "(tested by `A`, `B`)".
 *
 * A sentence ends at a full stop outside `code` and "quoted text" that ends
 * the text or is followed by a space or line end (a number such as "1." at
 * the start of a line does not end one). A sentence with no mark, and a mark
 * naming no test or file, is a problem, and a problem fails the page. So is
 * a log line an atom's section lists that no transcript or test shows.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "reference/tables.h"

namespace reference {

std::string sourceDir = ".";

namespace {

const char markOpen[] = "[[";
const char markClose[] = "]]";

/* The test sources (*.cpp) and the transcripts the tests compare (*.out)
 * of tests/ and its folders, each kind read into one text, in one walk. */
struct TestFiles {
    std::string sources;
    std::string transcripts;
};

const TestFiles &Tests()
{
    static TestFiles files;
    static bool read;
    if (!read) {
        read = true;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(sourceDir + "/tests")) {
            std::string *into = entry.path().extension() == ".cpp"   ? &files.sources
                                : entry.path().extension() == ".out" ? &files.transcripts
                                                                     : nullptr;
            if (!into)
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            *into += std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    }
    return files;
}

bool TestExists(const std::string &name)
{
    if (name.find('/') != std::string::npos)
        return std::filesystem::is_regular_file(sourceDir + "/" + name);
    size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return false;
    std::string suite = name.substr(0, dot), test = name.substr(dot + 1);
    for (const char *macro : {"TEST(", "TEST_F(", "TEST_P("})
        if (Tests().sources.find(std::string(macro) + suite + ", " + test + ")") != std::string::npos)
            return true;
    return false;
}

} // namespace

std::string Statements(const std::string &text, const std::string &where)
{
    std::string out;
    bool code = false, quote = false, marked = false;
    size_t sentenceStart = 0;
    auto endSentence = [&](size_t at) {
        std::string sentence = text.substr(sentenceStart, at - sentenceStart);
        if (!marked && sentence.find_first_not_of(" \t\n") != std::string::npos) {
            size_t b = sentence.find_first_not_of(" \t\n");
            std::string shown = sentence.substr(b, 70);
            for (char &ch : shown)
                ch = ch == '\n' ? ' ' : ch;
            Problem(where + ": a statement that names no test: \"" + shown + "\"");
        }
        marked = false;
        sentenceStart = at + 1;
    };
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (!code && !quote && text.compare(i, 2, markOpen) == 0) {
            size_t close = text.find(markClose, i + 2);
            if (close == std::string::npos) {
                Problem(where + ": a mark without its end: " + text.substr(i, 40));
                out += text.substr(i);
                break;
            }
            /* Each name in backticks, the spacing between them kept. */
            std::string inside = text.substr(i + 2, close - i - 2);
            out += "(tested by ";
            size_t k = 0;
            for (bool first = true; k <= inside.size(); first = false) {
                size_t comma = inside.find(',', k);
                std::string piece = inside.substr(k, comma == std::string::npos ? std::string::npos : comma - k);
                size_t b = piece.find_first_not_of(" \t\n`"), e = piece.find_last_not_of(" \t\n`");
                std::string name = b == std::string::npos ? "" : piece.substr(b, e - b + 1);
                if (name.empty())
                    Problem(where + ": an empty name in a mark");
                else if (!TestExists(name))
                    Problem(where + ": no test or file " + name);
                size_t lead = piece.find_first_not_of(" \t\n");
                out += (first ? "" : ",") + piece.substr(0, lead == std::string::npos ? piece.size() : lead) + "`" +
                       name + "`";
                if (comma == std::string::npos)
                    break;
                k = comma + 1;
            }
            out += ")";
            marked = true;
            i = close + 1;
            continue;
        }
        out += c;
        if (c == '`')
            code = !code;
        else if (c == '"' && !code)
            quote = !quote;
        else if (c == '.' && !code && !quote &&
                 (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\n')) {
            /* "1." opening a line numbers a step; it ends no sentence. */
            size_t lineStart = text.rfind('\n', i);
            lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
            std::string before = text.substr(lineStart, i - lineStart);
            size_t b = before.find_first_not_of(' ');
            bool number = b != std::string::npos && before.find_first_not_of("0123456789", b) == std::string::npos;
            if (!number)
                endSentence(i);
        }
    }
    if (text.find_first_not_of(" \t\n", sentenceStart) != std::string::npos)
        endSentence(text.size());
    return out;
}

void LogLineShown(const std::string &line, const std::string &where)
{
    /* The text up to its first number or text put in: the rest is the
     * run's own. */
    std::string fixed = line.substr(0, line.find('%'));
    if (fixed.empty() || (Tests().transcripts.find("log: " + fixed) == std::string::npos &&
                          Tests().sources.find("\"" + fixed) == std::string::npos))
        Problem(where + ": no transcript or test shows the log line \"" + line + "\"");
}

} // namespace reference
