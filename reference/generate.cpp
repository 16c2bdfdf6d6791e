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
 * them (*_texts.h), "@FMCLIENT_HELP@" fmclient's --help; "@PLAY path@"
 * becomes the script at that path of the source tree and the transcript
 * beside it (path.out, which the script's transcript test compares on every
 * build), both fenced; "@NAME@" within a line becomes the value of the
 * tool's constant NAME (constants below). So the numbers, names, operands,
 * widths, box texts and transcripts on the page are the code's.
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
#include "context/stream.h"
#include "context/table.h"
#include "context/items.h"
#include "context/item_texts.h"
#include "dialogs/dialogs.h"
#include "dispatch/atom_texts.h"
#include "dispatch/dispatch.h"
#include "dispatch/message_texts.h"
#include "fileops/fileops.h"
#include "fileops/result_texts.h"
#include "filetypes/filetypes.h"
#include "host/hostsvc.h"
#include "host/numbers.h"
#include "profiles/profiles.h"

namespace {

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

/* ---- atoms --------------------------------------------------------------- */

const FileOpFact *FileOpOf(uint16_t code)
{
    size_t n;
    const FileOpFact *facts = FileOpFacts(&n);
    for (size_t i = 0; i < n; i++)
        if (facts[i].code == code)
            return &facts[i];
    return nullptr;
}

std::string FileArgumentWords(FileArgument a)
{
    switch (a) {
    case FileArgument::None:
        return "none";
    case FileArgument::Number:
        return "number (`n:N`)";
    case FileArgument::OptionalCount:
        return "number (`n:N`): a byte count; none for the whole file";
    case FileArgument::Name:
        return "text (`\"NAME\"`): a file name, put in the context's folder";
    case FileArgument::Text:
        return "text or bytes (`\"TEXT\"`, `x:HEX`): what to write";
    }
    return "?";
}

std::string OperandWords(const AtomFact &f)
{
    switch (f.operand) {
    case AtomOperand::None:
        return "none";
    case AtomOperand::Number:
        return "number (`n:N`); 0 without data";
    case AtomOperand::NumberOrNone:
        return "number (`n:N`), or none";
    case AtomOperand::NumberOrStream:
        return "number (`n:N`); without data, the atom's own stream";
    case AtomOperand::NumberOrItem:
        return "number (`n:N`); without data, the item chosen by atom 2";
    case AtomOperand::NumberOrTypeId:
        return "number (`n:N`), low 16 bits; without data, typeId (item 1)";
    case AtomOperand::Text:
        return "text (`\"TEXT\"`); without data, none";
    case AtomOperand::TextAlways:
        return "text (`\"TEXT\"`)";
    case AtomOperand::KindAndTitle:
        return "bytes: a kind byte (`x:00` to `x:03`), then a text";
    case AtomOperand::RawData:
        return "a number's bytes (`n:N`) or a text (`\"TEXT\"`), as the text says";
    case AtomOperand::FileData: {
        const FileOpFact *op = FileOpOf(f.atom);
        if (!op) {
            Problem("atom " + std::to_string(f.atom) + " is a file operation without a row");
            return "?";
        }
        return FileArgumentWords(op->argument);
    }
    }
    return "?";
}

std::string AnswerWords(AtomAnswer a)
{
    switch (a) {
    case AtomAnswer::Default:
        return "defaultResult";
    case AtomAnswer::Result:
        return "its result (see text)";
    case AtomAnswer::ResultCodeOnStop:
        return "the result code with status 2 when the stream stops, else defaultResult";
    }
    return "?";
}

const AtomText *AtomTextOf(uint16_t atom)
{
    for (const AtomText &t : atomTexts)
        if (t.atom == atom)
            return &t;
    return nullptr;
}

/* The lines an example plays after the common start: its setup, itself
 * and the lines that show its effect. */
std::vector<std::string> ExampleLines(const AtomText &t)
{
    std::vector<std::string> lines = Split(t.setup, '\n');
    lines.push_back(t.example);
    for (const std::string &line : Split(t.then, '\n'))
        lines.push_back(line);
    return lines;
}

void CheckAtomTexts(const AtomFact *facts, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        const AtomText *t = AtomTextOf(facts[i].atom);
        if (!t || !t->does || !*t->does)
            Problem("atom " + std::to_string(facts[i].atom) + " has no description in dispatch/atom_texts.h");
        else if (OperandWords(facts[i]) != "none" && !t->example)
            Problem("atom " + std::to_string(facts[i].atom) + " takes an operand but has no example");
        else if (t->example && (!t->prints || !*t->prints))
            Problem("atom " + std::to_string(facts[i].atom) + ": the example does not say what it prints");
    }
    for (const AtomText &t : atomTexts) {
        bool found = false;
        for (size_t i = 0; i < n; i++)
            found = found || facts[i].atom == t.atom;
        if (!found)
            Problem("dispatch/atom_texts.h describes atom " + std::to_string(t.atom) + ", which has no row");
    }
}

void Atoms(std::ostream &out)
{
    size_t n;
    const AtomFact *facts = AtomFacts(&n);
    CheckAtomTexts(facts, n);

    out << "| Atom | Name | Operand | Answers |\n|---|---|---|---|\n";
    for (size_t i = 0; i < n; i++)
        out << "| [" << facts[i].atom << "](#atom-" << facts[i].atom << ") | " << facts[i].name << " | "
            << Cell(OperandWords(facts[i])) << " | " << Cell(AnswerWords(facts[i].answer)) << " |\n";

    std::vector<std::string> missing;
    for (uint16_t a = 0, k = 0; a < 45; a++) {
        if (k < n && facts[k].atom == a)
            k++;
        else
            missing.push_back(std::to_string(a));
    }
    out << "\nAtoms ";
    for (size_t i = 0; i < missing.size(); i++)
        out << (i ? ", " : "") << missing[i];
    out << " and 45 and above have no row: they answer status 0 and their defaultResult (status 2, as every "
           "atom, on a stream without a context).\n";

    out << "\nEach example plays on stream 1 of a fresh run, with drive C: an empty folder, after the lines ";
    std::vector<std::string> start = Split(atomExampleStart, '\n');
    start.pop_back(); /* the last line end */
    for (size_t k = 0; k < start.size(); k++)
        out << (k == 0 ? "" : k + 1 == start.size() ? " and " : ", ") << "`" << start[k] << "`";
    out << " (the context open, its file `C:\\NOTE.TXT`). What is shown as printed is the transcript from the "
           "example's own line on (the lines of its setup print theirs before it, and the heap line ends it). "
           "`reference/examples/` holds each as a script, which the tests play on every build.\n";

    for (size_t i = 0; i < n; i++) {
        const AtomFact &f = facts[i];
        const AtomText *t = AtomTextOf(f.atom);
        if (!t)
            continue;
        out << "\n<a id=\"atom-" << f.atom << "\"></a>\n\n### Atom " << f.atom << ": " << f.name << "\n\n"
            << t->does << "\n\n";
        out << "- Operand: " << OperandWords(f) << "\n";
        out << "- Answers: " << AnswerWords(f.answer) << "\n";
        if (t->codes)
            out << "- Result codes (item 10): " << t->codes << "\n";
        std::vector<std::string> logs = Split(t->logs, '\n');
        if (!logs.empty()) {
            out << "- Log:";
            for (size_t k = 0; k < logs.size(); k++)
                out << (k ? "," : "") << " \"" << logs[k] << "\"";
            out << "\n";
        }
        if (t->example) {
            out << "- Example:\n\n  ```\n";
            for (const std::string &line : ExampleLines(*t))
                out << "  " << line << "\n";
            out << "  ```\n\n  prints\n\n  ```\n";
            for (const std::string &line : Split(t->prints, '\n'))
                out << "  " << line << "\n";
            out << "  ```\n";
        }
    }
}

/* Each example as a script that plays it after the common start, with
 * what it prints as "# prints: " lines (the last lines of its transcript
 * before the heap line), for the tests reference.example.*. */
int WriteExamples(const std::string &dir)
{
    size_t n;
    const AtomFact *facts = AtomFacts(&n);
    CheckAtomTexts(facts, n);
    for (const AtomText &t : atomTexts) {
        if (!t.example)
            continue;
        std::ofstream f(dir + "/atom_" + std::to_string(t.atom) + ".fms", std::ios::binary);
        f << "# The example of atom " << t.atom << " in docs/reference.md, made by scripts/reference from\n"
          << "# dispatch/atom_texts.h: the \"# prints:\" lines are the end of its transcript.\n"
          << atomExampleStart;
        for (const std::string &line : ExampleLines(t))
            f << line << "\n";
        for (const std::string &line : Split(t.prints, '\n'))
            f << "# prints: " << line << "\n";
        if (!f) {
            Problem("cannot write the example of atom " + std::to_string(t.atom));
            break;
        }
    }
    return problems ? 1 : 0;
}

/* ---- messages ------------------------------------------------------------ */

std::string ArgumentWords(MsgArgument a)
{
    switch (a) {
    case MsgArgument::Unused:
        return "";
    case MsgArgument::Number:
        return "number";
    case MsgArgument::Low16:
        return "number, low 16 bits";
    case MsgArgument::Text:
        return "text address";
    case MsgArgument::TextIfGiven:
        return "text address, read only when passed";
    case MsgArgument::Buffer:
        return "address of a 260-byte buffer";
    case MsgArgument::Length:
        return "number, low 16 bits";
    case MsgArgument::TypeIdOrOwn:
        return "number, low 16 bits";
    }
    return "?";
}

std::string MsgAnswerWords(MsgAnswer a)
{
    switch (a) {
    case MsgAnswer::Zero:
        return "0";
    case MsgAnswer::Result:
    case MsgAnswer::Custom:
        return "see text";
    }
    return "?";
}

const MsgText *MsgTextOf(uint16_t m)
{
    for (const MsgText &t : msgTexts)
        if (t.message == m)
            return &t;
    return nullptr;
}

/* The arguments of a row: the stream, then what the row reads, each with
 * its meaning from the description (which must name the same numbers). */
std::string MsgArguments(const MsgFact &f, const MsgText &t)
{
    std::map<int, std::string> meaning;
    for (const std::string &part : Split(t.args, '|')) {
        size_t colon = part.find(':');
        if (colon == std::string::npos) {
            Problem("message " + std::to_string(f.first) + ": argument without a number: " + part);
            continue;
        }
        meaning[std::stoi(part.substr(0, colon))] = part.substr(colon + 2);
    }
    std::string out;
    for (int i = 0; i < MSG_FACT_ARGS; i++) {
        bool read = f.args[i] != MsgArgument::Unused || (i == 0 && f.stream);
        bool described = meaning.count(i) != 0;
        if (read && !described && !(i == 0 && f.stream))
            Problem("message " + std::to_string(f.first) + " reads argument " + std::to_string(i) +
                    ", which its description does not name");
        if (described && !read)
            Problem("message " + std::to_string(f.first) + ": the description names argument " + std::to_string(i) +
                    ", which the row does not read");
        if (!read)
            continue;
        if (!out.empty())
            out += "; ";
        if (i == 0 && f.stream)
            out += "0: stream";
        else
            out += std::to_string(i) + ": " + meaning[i] + " (" + ArgumentWords(f.args[i]) + ")";
    }
    return out.empty() ? "none" : out;
}

void Messages(std::ostream &out)
{
    size_t n;
    const MsgFact *facts = MsgFacts(&n);
    for (size_t i = 0; i < n; i++)
        if (facts[i].name && !MsgTextOf(facts[i].first))
            Problem("message " + std::to_string(facts[i].first) + " has no description in dispatch/message_texts.h");
    for (const MsgText &t : msgTexts) {
        bool found = false;
        for (size_t i = 0; i < n; i++)
            found = found || (facts[i].name && facts[i].first == t.message);
        if (!found)
            Problem("dispatch/message_texts.h describes message " + std::to_string(t.message) + ", which has no row");
    }

    out << "| Message | Name | Needs a stream | Arguments | Result | What it does |\n|---|---|---|---|---|---|\n";
    std::string idle;
    for (size_t i = 0; i < n; i++) {
        const MsgFact &f = facts[i];
        std::string number = std::to_string(f.first);
        if (f.last != f.first)
            number += " to " + std::to_string(f.last);
        if (!f.name) {
            idle += (idle.empty() ? "" : ", ") + number;
            continue;
        }
        const MsgText *t = MsgTextOf(f.first);
        if (!t)
            continue;
        out << "| " << number << " | " << f.name << " | " << (f.stream ? "yes" : "no") << " | "
            << Cell(MsgArguments(f, *t)) << " | " << MsgAnswerWords(f.answer) << " | " << Cell(t->does) << " |\n";
    }
    out << "\nMessages " << idle
        << " do nothing and answer 0 (with status 2 when argument 0 names no stream with a context); "
           "messages above 71 answer 0.\n";
}

/* ---- items --------------------------------------------------------------- */

std::string SetWords(ItemSetRule r)
{
    switch (r) {
    case ItemSetRule::Refused:
        return "refused";
    case ItemSetRule::Number:
        return "the number, narrowed to the width";
    case ItemSetRule::Text:
        return "the text, cut to fit";
    case ItemSetRule::Name:
        return "the text; one that does not fit empties items 6 and 7";
    case ItemSetRule::Path:
        return "a path, split at its last backslash; one that does not fit empties items 6 and 7";
    case ItemSetRule::Profile:
        return "a file name or path, cut to fit";
    }
    return "?";
}

std::string GetWords(ItemGetRule r)
{
    switch (r) {
    case ItemGetRule::Refused:
        return "refused";
    case ItemGetRule::Number:
        return "the number";
    case ItemGetRule::Low16:
        return "the low 16 bits";
    case ItemGetRule::Text:
        return "the text";
    case ItemGetRule::ShortName:
        return "the name's short form";
    case ItemGetRule::ShortDir:
        return "the folder's short form";
    case ItemGetRule::ShortPath:
        return "folder\\name, short form";
    case ItemGetRule::LongPath:
        return "folder\\name";
    case ItemGetRule::Date:
        return "the date";
    case ItemGetRule::Time:
        return "the time";
    }
    return "?";
}

bool IsNumberItem(const ItemFact &f)
{
    return f.set == ItemSetRule::Number || f.get == ItemGetRule::Number || f.get == ItemGetRule::Low16;
}

std::string WidthWords(const ItemFact &f)
{
    if (IsNumberItem(f))
        return f.size == 2 ? "16 bits" : "32 bits";
    if (f.size != 0)
        return "up to " + std::to_string(f.size - 1) + " characters";
    if (f.set == ItemSetRule::Path)
        return "up to " + std::to_string(MAX_PATH - 1) + " characters";
    if (f.set == ItemSetRule::Profile)
        return "up to " + std::to_string(sizeof(StreamContext::profilePath) - 1) + " characters";
    return "text";
}

std::string KindWords(int kind)
{
    switch (kind) {
    case (int)ItemKind::Low16:
        return "low 16 bits, decimal";
    case (int)ItemKind::Long:
        return "32 bits, decimal";
    case (int)ItemKind::Text:
        return "its text";
    default:
        return "nothing";
    }
}

/* What an item holds when the context opens: read from a context as
 * NewContext makes it. */
std::string StartWords(const ItemFact &f, const StreamContext *fresh)
{
    if (f.get == ItemGetRule::Date || f.get == ItemGetRule::Time)
        return "today's";
    if (!IsNumberItem(f))
        return "empty";
    const char *field = reinterpret_cast<const char *>(fresh) + f.offset;
    uint32_t value;
    if (f.size == sizeof(uint16_t)) {
        uint16_t v;
        memcpy(&v, field, sizeof v);
        value = v;
    } else if (f.size == sizeof(uint32_t)) {
        memcpy(&value, field, sizeof value);
    } else {
        FMVALUE v;
        memcpy(&v, field, sizeof v);
        value = (uint32_t)v;
    }
    return value == 0xFFFFFFFFu ? "4294967295 (-1)" : std::to_string(value);
}

void Items(std::ostream &out)
{
    std::map<int, const ItemText *> texts;
    for (const ItemText &t : itemTexts)
        texts[t.item] = &t;
    StreamContext *fresh = NewContext();
    if (!fresh) {
        Problem("no memory for a context");
        return;
    }
    out << "| Item | Name | Kind | Width | Starts at | Set (atom 3) | Read (atom 4) | Written by `\\e` | What it is for "
           "|\n|---|---|---|---|---|---|---|---|---|\n";
    std::string refused;
    for (uint16_t item = 0; item <= ITEM_LAST; item++) {
        ItemFact f;
        if (!ItemFactOf(item, &f)) {
            refused += (refused.empty() ? "" : ", ") + std::to_string(item);
            if (texts.count(item))
                Problem("context/item_texts.h describes item " + std::to_string(item) + ", which is refused");
            continue;
        }
        if (!texts.count(item)) {
            Problem("item " + std::to_string(item) + " has no description in context/item_texts.h");
            continue;
        }
        out << "| " << item << " | " << (f.name ? f.name : "") << " | " << (IsNumberItem(f) ? "number" : "text")
            << " | " << WidthWords(f) << " | " << StartWords(f, fresh) << " | " << Cell(SetWords(f.set)) << " | "
            << Cell(GetWords(f.get)) << " | "
            << KindWords(f.get == ItemGetRule::Refused ? -1 : f.kind) << " | " << Cell(texts[item]->text) << " |\n";
    }
    Mem_Free("fil001", fresh); /* not FreeContext: it would tell the client */
    for (const ItemText &t : itemTexts)
        if (t.item > ITEM_LAST)
            Problem("context/item_texts.h describes item " + std::to_string(t.item) + ", which has no row");
    out << "\nItems " << refused << " and " << ITEM_LAST + 1
        << " and above are refused both ways (log \"SetContextItem:Invalid item type: %u\" or "
           "\"GetContextItem:Invalid item type: %u\"; atom 4 answers 0). So is setting an item that is only read "
           "(30, 31) or reading one that is only set (34 to 37), with the same log lines.\n";
}

/* ---- result codes and open modes ----------------------------------------- */

std::string IconWords(UINT style)
{
    switch (style & 0xF0) { /* the icon bits */
    case MB_ICONEXCLAMATION:
        return "exclamation";
    case MB_ICONHAND:
        return "error (stop)";
    case 0:
        return "none";
    }
    return "?";
}

void Results(std::ostream &out)
{
    std::map<int, const ResultText *> texts;
    for (const ResultText &t : resultTexts)
        texts[t.code] = &t;
    out << "| Code | Name | Meaning | Box text | Caption | Icon | Atom 6 |\n|---|---|---|---|---|---|---|\n";
    FMVALUE code = 0;
    for (; const ResultBox *box = ResultBoxOf(code); code++) {
        if (!texts.count((int)code)) {
            Problem("result code " + std::to_string(code) + " has no description in fileops/result_texts.h");
            continue;
        }
        std::string check = code == FMERR_OK ? "nothing, whatever the flags"
                            : box->text     ? "flag 1 shows the box; 2 stops the stream; 4 sends event 7"
                                            : "flag 1 shows nothing; 2 stops the stream; 4 sends event 7";
        out << "| " << code << " | " << box->name << " | " << Cell(texts[(int)code]->text) << " | "
            << (box->text ? "\"" + Cell(box->text) + "\"" : "none") << " | "
            << (box->text ? (box->caption ? "\"" + std::string(box->caption) + "\"" : "the system's") : "") << " | "
            << (box->text ? IconWords(box->style) : "") << " | " << check << " |\n";
    }
    for (const ResultText &t : resultTexts)
        if (t.code >= code)
            Problem("fileops/result_texts.h describes code " + std::to_string(t.code) + ", which has no row");
}

std::string AccessWords(UINT style)
{
    switch (style & 3) {
    case OF_READ:
        return "read";
    case OF_WRITE:
        return "write, from the start, keeping what follows";
    case OF_READWRITE:
        return "read and write, from the start";
    }
    return "?";
}

std::string SharingWords(UINT style)
{
    switch (style & 0x70) {
    case OF_SHARE_DENY_NONE:
        return "others may read and write";
    case OF_SHARE_DENY_WRITE:
        return "others may read";
    }
    return "?";
}

void OpenModes(std::ostream &out)
{
    out << "| Mode | Access | Sharing | Text mode (the writer) |\n|---|---|---|---|\n";
    for (uint16_t mode = 0; mode < OPEN_MODE_COUNT; mode++) {
        const OpenMode &m = OpenModeOf(mode);
        out << "| " << mode << (mode + 1 == OPEN_MODE_COUNT ? " and above" : "") << " | " << AccessWords(m.style)
            << " | " << SharingWords(m.style) << " | " << (m.textMode ? "yes" : "no") << " |\n";
    }
}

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

/* ---- claims and what shows them ------------------------------------------ */

/* Each bullet of the sections below names what demonstrates it, as
 * "(tested by `X`)" (one or more): X is a file of the source tree (a
 * transcript test, an example) or a test Suite.Name of tests/. */
const char *const claimSections[] = {"## What surprises", "## Differences"};

bool TestExists(const std::string &sourceDir, const std::string &suite, const std::string &name)
{
    static std::string tests;
    if (tests.empty()) {
        /* Every test source of tests/, once. */
        for (const auto &entry : std::filesystem::directory_iterator(sourceDir + "/tests")) {
            if (entry.path().extension() != ".cpp")
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            tests += std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    }
    for (const char *macro : {"TEST(", "TEST_F(", "TEST_P("})
        if (tests.find(std::string(macro) + suite + ", " + name + ")") != std::string::npos)
            return true;
    return false;
}

void CheckClaim(const std::string &bullet, const std::string &sourceDir, int lineNo)
{
    const std::string mark = "(tested by `";
    size_t at = bullet.find(mark);
    if (at == std::string::npos) {
        Problem("page.md:" + std::to_string(lineNo) + ": a claim that names no test: " + bullet.substr(0, 60));
        return;
    }
    for (; at != std::string::npos; at = bullet.find(mark, at + 1)) {
        /* "(tested by `A`, `B`)": every name up to the closing parenthesis. */
        size_t end = bullet.find(')', at);
        for (size_t open = bullet.find('`', at); open != std::string::npos && open < end;
             open = bullet.find('`', bullet.find('`', open + 1) + 1)) {
            size_t close = bullet.find('`', open + 1);
            std::string name = bullet.substr(open + 1, close - open - 1);
            size_t dot = name.find('.');
            bool found;
            if (name.find('/') != std::string::npos)
                found = std::ifstream(sourceDir + "/" + name).good();
            else
                found = dot != std::string::npos && TestExists(sourceDir, name.substr(0, dot), name.substr(dot + 1));
            if (!found)
                Problem("page.md:" + std::to_string(lineNo) + ": no test or file " + name);
        }
    }
}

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

int WritePage(const std::string &templatePath, const std::string &sourceDir)
{
    std::ifstream in(templatePath, std::ios::binary);
    if (!in) {
        Problem("cannot read " + templatePath);
        return 1;
    }
    std::ostringstream out;
    std::string line;
    int lineNo = 0;
    bool claims = false;
    std::string bullet;
    int bulletLine = 0;
    while (std::getline(in, line)) {
        lineNo++;
        if (claims && (line.empty() || line.rfind("- ", 0) == 0 || line.rfind("#", 0) == 0)) {
            if (!bullet.empty())
                CheckClaim(bullet, sourceDir, bulletLine);
            bullet.clear();
        }
        if (line.rfind("## ", 0) == 0) {
            claims = false;
            for (const char *section : claimSections)
                claims = claims || line == section;
        }
        if (claims && line.rfind("- ", 0) == 0) {
            bullet = line;
            bulletLine = lineNo;
        } else if (claims && !bullet.empty()) {
            bullet += " " + line.substr(line.find_first_not_of(' ') == std::string::npos ? line.size()
                                                                                          : line.find_first_not_of(' '));
        }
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
        } else
            out << FillConstants(line, lineNo) << "\n";
    }
    if (claims && !bullet.empty())
        CheckClaim(bullet, sourceDir, bulletLine);
    if (problems)
        return 1;
    std::cout << out.str();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--examples")
        return WriteExamples(argv[2]);
    if (argc == 3)
        return WritePage(argv[1], argv[2]);
    std::cerr << "usage: fm_reference PAGE_MD SOURCE_DIR | --examples DIR\n";
    return 2;
}
