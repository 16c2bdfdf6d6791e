/*
 * generate.cpp: fm_reference, the generator of docs/reference.md, the page
 * for form-script authors.
 *
 *   fm_reference PAGE_MD SOURCE_DIR   the page on standard output
 *   fm_reference --examples DIR       each atom's example as DIR/atom_N.fms,
 *                                     with what it prints as "# prints:" lines
 *
 * The page is page.md with its markers filled in: a line "@ATOMS@",
 * "@MESSAGES@", "@ITEMS@", "@RESULTS@" or "@OPEN_MODES@" becomes the table
 * made from the tool's own rows (AtomFacts, MsgFacts, ItemFactOf,
 * ResultBoxOf, OpenModeOf, FileOpFacts) and the descriptions kept beside
 * them (*_texts.h), "@FMCLIENT_HELP@" fmclient's --help, "@WINE_DEPARTURES@"
 * the tests' table of Wine's departures (tests/support/wine_departures.h)
 * with the tests of each row; "@PLAY path@"
 * becomes the script at that path of the source tree and the transcript
 * beside it (path.out, which the script's transcript test compares on every
 * build), both fenced; "@NAME@" within a line becomes the value of the
 * tool's constant NAME (constants below). So the numbers, names, operands,
 * widths, box texts and transcripts on the page are the code's. The tables
 * are made in atoms_messages.cpp and items_results.cpp (tables.h); this
 * file fills the page, checks its claims and holds main.
 *
 * Exit 1, with one line per problem on standard error, when a row has no
 * description, a description no row, or a marker is unknown.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "client/fmclient/usage.h"
#include "context/table.h"
#include "context/items.h"
#include "dialogs/dialogs.h"
#include "fileops/fileops.h"
#include "filetypes/filetypes.h"
#include "host/hostsvc.h"
#include "host/numbers.h"
#include "profiles/profiles.h"
#include "reference/tables.h"
#include "support/wine_departures.h"

namespace reference {

int problems;

void Problem(const std::string &what)
{
    std::cerr << "fm_reference: " << what << "\n";
    problems++;
}

/* Pieces of a '|'- or newline-separated text. */
std::vector<std::string> Split(const char *text, char separator)
{
    std::vector<std::string> parts;
    if (!text || !*text)
        return parts;
    std::string part;
    for (const char *p = text; *p; p++) {
        if (*p == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += *p;
        }
    }
    parts.push_back(part);
    return parts;
}

/* A text in a table cell: '|' escaped. */
std::string Cell(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += "\\|";
        else
            out += c;
    }
    return out;
}

} // namespace reference

namespace {

using namespace reference;

/* ---- the page ------------------------------------------------------------ */

/* The constants a line of page.md can name as @NAME@. */
const std::map<std::string, long> constants = {
    {"TEXT_CRLF", TEXT_CRLF},
    {"TEXT_DEL_CR", TEXT_DEL_CR},
    {"TEXT_ITEMS", TEXT_ITEMS},
    {"TEXT_WORD_MAX", TEXT_WORD_MAX},
    {"TEXT_LINE_MAX", TEXT_LINE_MAX},
    {"TEXT_BLOCK_SIZE", TEXT_BLOCK_SIZE},
    {"TEXT_WIDTH_MAX", TEXT_WIDTH_MAX},
    {"TEXT_INDENT_MAX", TEXT_INDENT_MAX},
    {"TEXT_ITEM_MAX", TEXT_ITEM_MAX},
    {"ITEM_KIND_COUNT", ITEM_KIND_COUNT},
    {"FT_UNREGISTERED", FT_UNREGISTERED},
    {"FT_GROUP", FT_GROUP},
    {"CHECK_SHOW", CHECK_SHOW},
    {"CHECK_STOP", CHECK_STOP},
    {"CHECK_EVENT", CHECK_EVENT},
    {"PRINT_DIALOG", PRINT_DIALOG},
    {"PRINT_SETUP", PRINT_SETUP},
    {"PRINT_BOX_OPEN", PRINT_BOX_OPEN},
    {"PRINT_BOX_CLOSE", PRINT_BOX_CLOSE},
    {"PROFILE_STRING", PROFILE_STRING},
    {"PROFILE_INT", PROFILE_INT},
    {"PROFILE_BOOL", PROFILE_BOOL},
    {"SECTION_DEFAULT_SIZE", SECTION_DEFAULT_SIZE},
    {"CONTEXT_SLOTS", CONTEXT_SLOTS},
    {"MAX_PATH", MAX_PATH},
    {"HOST_STREAM_COMPONENT", HOST_STREAM_COMPONENT},
    {"HOST_STREAM_NEW", HOST_STREAM_NEW},
    {"HOST_RELEASE_COMPONENT", HOST_RELEASE_COMPONENT},
    {"HOST_RELEASE_MESSAGE", HOST_RELEASE_MESSAGE},
    {"HOST_RELEASE_VALUE", HOST_RELEASE_VALUE},
    {"HOST_DIALOG_COMPONENT", HOST_DIALOG_COMPONENT},
    {"HOST_DIALOG_NOTICE", HOST_DIALOG_NOTICE},
    {"HOST_DIALOG_NOTICE_VALUE", HOST_DIALOG_NOTICE_VALUE},
    {"HOST_BOX_COMPONENT", HOST_BOX_COMPONENT},
    {"HOST_BOX_NOTICE", HOST_BOX_NOTICE},
    {"HOST_CLIENT_COMPONENT", HOST_CLIENT_COMPONENT},
    {"HOST_CLIENT_NOTICE", HOST_CLIENT_NOTICE},
    {"HOST_MODAL_COMPONENT", HOST_MODAL_COMPONENT},
    {"HOST_MODAL_NOTICE", HOST_MODAL_NOTICE},
    {"HOST_FILE_COMPONENT", HOST_FILE_COMPONENT},
    {"HOST_FILE_CONTENTS", HOST_FILE_CONTENTS},
    {"HOST_FILE_CONTENTS_FORMAT", HOST_FILE_CONTENTS_FORMAT},
    {"HOST_FORM_PRINT_BOX", HOST_FORM_PRINT_BOX},
    {"FNERR_INVALIDFILENAME", FNERR_INVALIDFILENAME},
    {"PDERR_NODEFAULTPRN", PDERR_NODEFAULTPRN},
    {"PDERR_NODEVICES", PDERR_NODEVICES},
};

/* A fenced block of the source tree's file at path. */
bool Fence(std::ostream &out, const std::string &sourceDir, const std::string &path)
{
    std::ifstream in(sourceDir + "/" + path, std::ios::binary);
    if (!in)
        return false;
    out << "```\n" << in.rdbuf() << "```\n";
    return true;
}

std::string FillConstants(const std::string &line, int lineNo)
{
    std::string out;
    size_t at = 0;
    while (true) {
        size_t open = line.find('@', at);
        size_t close = open == std::string::npos ? open : line.find('@', open + 1);
        if (close == std::string::npos) {
            out += line.substr(at);
            return out;
        }
        std::string name = line.substr(open + 1, close - open - 1);
        auto c = constants.find(name);
        if (c == constants.end()) {
            Problem("page.md:" + std::to_string(lineNo) + ": unknown constant @" + name + "@");
            out += line.substr(at, close + 1 - at);
        } else {
            out += line.substr(at, open - at) + std::to_string(c->second);
        }
        at = close + 1;
    }
}

/* A line of page.md that is prose: not a heading, fence, marker, anchor
 * or comment, nor a table's header or rule. */
bool IsProse(const std::vector<std::string> &lines, size_t i)
{
    const std::string &line = lines[i];
    if (line.empty() || line[0] == '#' || line[0] == '<' || line[0] == '@' || line.rfind("Contents:", 0) == 0)
        return false;
    if (line[0] == '|')
        return line.rfind("|---", 0) != 0 && !(i + 1 < lines.size() && lines[i + 1].rfind("|---", 0) == 0);
    return true;
}

/* The tests that show each Wine departure on both builds, in the rows'
 * order: the page's table of departures is the tests' own rows, so a new
 * row fails the build here until it names its tests. */
constexpr struct {
    Departure departure;
    const char *tests;
} departureTests[] = {
    {Departure::RenameCase, "FileOpsAnswers.CaseRenameAndReadOnlyCopyAsWindows, PlatformFiles.RenameCanChangeTheCaseOfAName"},
    {Departure::CopyReadOnly, "FileOpsAnswers.CaseRenameAndReadOnlyCopyAsWindows, PlatformFiles.CopyKeepsTheReadOnlyAttribute"},
    {Departure::ProfileRewrite, "ProfileRules.WritesChangeOnlyTheirLine"},
    {Departure::StarQuestion, "SearchTest.PatternsFollowTheWindowsRules, tests/differential/masks_test.py"},
    {Departure::ShortName, "tests/differential/masks_test.py, ItemsTest.ShortFormOfAnExistingFolderIsItsLongForm, "
                           "ItemsShortForms.ShortFormsDifferFromTheLongFormsOfALongPath"},
    {Departure::ShortAsGiven, "PlatformFiles.ShortPathKeepsThePathAsGiven, tests/differential/masks_test.py"},
};

static_assert(DeparturesInOrder(departureTests), "departureTests names the tests of each Wine departure, in the rows' order");

/* "@WINE_DEPARTURES@": the table of tests/support/wine_departures.h, each
 * row with its tests' mark. */
void WineDepartures(std::ostream &out, int lineNo)
{
    out << "| Case | Windows, and the native build | Wine |\n|---|---|---|\n";
    for (const WineDeparture &row : kWineDepartures) {
        std::string line = std::string("| ") + row.what + " | " + row.windows + " | " + row.wine + " [[" +
                           departureTests[static_cast<int>(row.departure)].tests + "]] |";
        out << Statements(line, "page.md:" + std::to_string(lineNo) + " (departure " + row.key + ")") << "\n";
    }
}

/* Write the page whatever its problems (they still go to standard error). */
bool lax;

int WritePage(const std::string &templatePath)
{
    std::ifstream in(templatePath, std::ios::binary);
    if (!in) {
        Problem("cannot read " + templatePath);
        return 1;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);

    std::ostringstream out;
    bool fence = false, checked = false;
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string &line = lines[i];
        int lineNo = (int)i + 1;
        size_t indent = line.find_first_not_of(' ');
        bool fenceLine = indent != std::string::npos && line.compare(indent, 3, "```") == 0;
        if (fenceLine)
            fence = !fence;
        if (line.rfind("## ", 0) == 0)
            checked = true; /* the page's title and contents state nothing */
        if (line == "@ATOMS@")
            Atoms(out);
        else if (line == "@MESSAGES@")
            Messages(out);
        else if (line == "@ITEMS@")
            Items(out);
        else if (line == "@RESULTS@")
            Results(out);
        else if (line == "@OPEN_MODES@")
            OpenModes(out);
        else if (line == "@WINE_DEPARTURES@")
            WineDepartures(out, lineNo);
        else if (line == "@FMCLIENT_HELP@")
            out << FMCLIENT_USAGE << "\n" << FMCLIENT_HELP;
        else if (line.rfind("@PLAY ", 0) == 0 && line.back() == '@' && line.size() > 10) {
            std::string path = line.substr(6, line.size() - 7);
            std::string transcript = path.substr(0, path.size() - 4) + ".out";
            if (!Fence(out, sourceDir, path))
                Problem("page.md:" + std::to_string(lineNo) + ": no script " + path);
            out << "\nprints\n\n";
            if (!Fence(out, sourceDir, transcript))
                Problem("page.md:" + std::to_string(lineNo) + ": no transcript " + transcript);
        } else if (fence || fenceLine || !checked || !IsProse(lines, i)) {
            out << FillConstants(line, lineNo) << "\n";
        } else {
            /* A statement's unit: a table row; a bullet with its indented
             * lines; a paragraph up to a blank line, a bullet, a table or a
             * fence. */
            std::string unit = FillConstants(line, lineNo);
            bool row = line[0] == '|', bullet = line.rfind("- ", 0) == 0;
            while (!row && i + 1 < lines.size()) {
                const std::string &next = lines[i + 1];
                size_t nextIndent = next.find_first_not_of(' ');
                if (next.empty() || !IsProse(lines, i + 1) || next[0] == '|' || next.rfind("- ", 0) == 0 ||
                    (nextIndent != std::string::npos && next.compare(nextIndent, 3, "```") == 0) ||
                    (bullet && nextIndent == 0))
                    break;
                i++;
                unit += "\n" + FillConstants(next, (int)i + 1);
            }
            out << Statements(unit, "page.md:" + std::to_string(lineNo)) << "\n";
        }
    }
    std::cout << out.str();
    if (problems && !lax)
        return 1;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--examples")
        return WriteExamples(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "--lax") {
        /* While statements are being marked: the page and its problems. */
        lax = true;
        argv++;
        argc--;
    }
    if (argc == 3) {
        sourceDir = argv[2];
        return WritePage(argv[1]);
    }
    std::cerr << "usage: fm_reference PAGE_MD SOURCE_DIR | --examples DIR\n";
    return 2;
}
