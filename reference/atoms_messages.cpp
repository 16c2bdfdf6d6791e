/*
 * atoms_messages.cpp: the page's tables of the two doors: the atoms (with
 * each atom's section and example, and the examples as scripts) and the
 * tool messages, from AtomFacts and MsgFacts and the descriptions beside
 * them (dispatch/atom_texts.h, dispatch/message_texts.h). A row without a
 * description, a description without a row, or an argument that the row
 * reads and its description does not name (or the reverse) is a problem.
 */
#include "reference/tables.h"
#include "reference/cells.h"

#include <fstream>
#include <map>

#include "dispatch/atom_texts.h"
#include "dispatch/dispatch.h"
#include "dispatch/message_texts.h"
#include "fileops/fileops.h"

namespace reference {

/* ---- atoms --------------------------------------------------------------- */

static const FileOpFact *FileOpOf(uint16_t code)
{
    // Searches the file-operation table linearly by code; the first row with a matching code wins.
    size_t n;
    const FileOpFact *facts = FileOpFacts(&n);
    for (size_t i = 0; i < n; i++)
        if (facts[i].code == code)
            return &facts[i];
    // With no matching row, OperandWords reports the gap as a problem and prints "?" instead.
    return nullptr;
}

// Gives the operand words of a file-operation atom from its row's argument kind. A value outside
// the listed cases falls through to "?".
static std::string FileArgumentWords(FileArgument a)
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

// Gives the Operand column's words. CheckAtomTexts also compares them with "none" to decide
// whether an atom takes an operand, so the "none" text must stay exact. This is called from the
// check, the table and each atom's section, so a missing file-operation row is reported once for
// each of those calls.
static std::string OperandWords(const AtomFact &f)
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
        // The atom number is the key into the file-operation table, so a file atom and its row
        // must share one number.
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

// Gives the Answers column's words for each answer kind; any other value reads "?".
static std::string AnswerWords(AtomAnswer a)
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

// Scans atomTexts linearly; with two texts for one atom, the first hides the second.
static const AtomText *AtomTextOf(uint16_t atom)
{
    for (const AtomText &t : atomTexts)
        if (t.atom == atom)
            return &t;
    return nullptr;
}

/* The lines an example plays after the common start: its setup, itself
 * and the lines that show its effect. */
static std::vector<std::string> ExampleLines(const AtomText &t)
{
    std::vector<std::string> lines = Split(t.setup, '\n');
    lines.push_back(t.example);
    for (const std::string &line : Split(t.then, '\n'))
        lines.push_back(line);
    return lines;
}

// The checks for one row form an else-if chain, so only the first one that fails is reported. For
// example, an atom with neither a description nor an example is reported only as undescribed. The
// second loop finds texts for atoms that have no row.
static void CheckAtomTexts(const AtomFact *facts, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        const AtomText *t = AtomTextOf(facts[i].atom);
        // A null description and an empty one both count as missing.
        if (!t || !t->does || !*t->does)
            Problem("atom " + std::to_string(facts[i].atom) + " has no description in dispatch/atom_texts.h");
        else if (OperandWords(facts[i]) != "none" && !t->example)
            Problem("atom " + std::to_string(facts[i].atom) + " takes an operand but has no example");
        else if (t->example && (!t->prints || !*t->prints))
            Problem("atom " + std::to_string(facts[i].atom) + ": the example does not say what it prints");
    }
    // Scans every row for each text: quadratic, but both tables are small.
    for (const AtomText &t : atomTexts) {
        bool found = false;
        for (size_t i = 0; i < n; i++)
            found = found || facts[i].atom == t.atom;
        if (!found)
            Problem("dispatch/atom_texts.h describes atom " + std::to_string(t.atom) + ", which has no row");
    }
}

// Checks the texts first, so problems are recorded even when the page is written. It then writes
// the summary table, the prose on atoms without rows, the prose on examples, and one anchored
// section per atom. The table's links target the "atom-N" anchors written in those sections.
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
    // Walks the atom numbers below AtomRowLimit alongside the rows, and relies on the rows being
    // sorted ascending with no duplicates. Example: rows 0, 1, 2, 4 and a limit of 6 give missing
    // 3 and 5, so the sentence reads "Atoms 3, 5 and 6 and above".
    for (uint16_t a = 0, k = 0; a < AtomRowLimit(); a++) {
        if (k < n && facts[k].atom == a)
            k++;
        else
            missing.push_back(std::to_string(a));
    }
    /* The prose around the table: each sentence names what plays it. */
    std::string rows = "Atoms ";
    for (size_t i = 0; i < missing.size(); i++)
        rows += (i ? ", " : "") + missing[i];
    rows += " and " + std::to_string(AtomRowLimit()) +
            " and above have no row: on a stream with a context they answer status 0 and their defaultResult "
            "[[tests/scripts/statements_atoms.fms, tests/scripts/spine.fms]]. An atom number counts by its low 16 "
            "bits only: `atom 1 65540 n:12` is atom 4 and reads item 12, and atom 65549 is atom 13, which has no "
            "row [[tests/scripts/statements_atoms.fms]]. On a stream without a context every atom but atom 0 "
            "without data answers value 0 with status 2, whatever its defaultResult, and logs \"No context for "
            "stream: N\" [[tests/scripts/statements_atoms.fms, tests/scripts/spine.fms]].";
    out << "\n" << Statements(rows, "the atoms' prose") << "\n";

    std::string examples = "Each example plays on stream 1 of a fresh run, with no file of the examples on drive C:, "
                           "after the lines ";
    // atomExampleStart is expected to end with a line end. Splitting then leaves an empty last
    // piece, which pop_back drops.
    std::vector<std::string> start = Split(atomExampleStart, '\n');
    start.pop_back(); /* the last line end */
    // Joins the start lines as "`a`, `b` and `c`". The first line gets no separator, the last gets
    // " and ", and the others get ", ".
    for (size_t k = 0; k < start.size(); k++)
        examples += (k == 0 ? "" : k + 1 == start.size() ? " and " : ", ") + std::string("`") + start[k] + "`";
    examples += " (the context open, its file `C:\\NOTE.TXT`) [[tests/run_script.cmake]]. What is shown as printed "
                "is the end of the transcript from the example's own line on, up to the heap line; the lines of its "
                "setup print theirs before it [[tests/run_script.cmake]]. `reference/examples/` holds each as a "
                "script, which the tests play on every build and compare with what the page shows "
                "[[tests/run_script.cmake, reference/examples/atom_0.fms]].";
    out << "\n" << Statements(examples, "the atoms' prose") << "\n";

    // Rows without a text were already reported by CheckAtomTexts and get no section here.
    for (size_t i = 0; i < n; i++) {
        const AtomFact &f = facts[i];
        const AtomText *t = AtomTextOf(f.atom);
        if (!t)
            continue;
        out << "\n<a id=\"atom-" << f.atom << "\"></a>\n\n### Atom " << f.atom << ": " << f.name << "\n\n"
            << Statements(t->does, "atom " + std::to_string(f.atom)) << "\n\n";
        // The operand and answer words repeat the table's, so the section and the table cannot
        // disagree.
        out << "- Operand: " << OperandWords(f) << "\n";
        out << "- Answers: " << AnswerWords(f.answer) << "\n";
        if (t->codes)
            out << "- Result codes (item 10): " << t->codes << "\n";
        // Each log line of the description is listed quoted on one bullet. Each is also handed to
        // LogLineShown with the atom's label.
        std::vector<std::string> logs = Split(t->logs, '\n');
        if (!logs.empty()) {
            out << "- Log:";
            for (size_t k = 0; k < logs.size(); k++) {
                out << (k ? "," : "") << " \"" << logs[k] << "\"";
                LogLineShown(logs[k], "atom " + std::to_string(f.atom));
            }
            out << "\n";
        }
        // The example and its output are written as fenced blocks indented two spaces, so they
        // stay inside the bullet. The example block holds the setup, the example line and its
        // follow-up lines.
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
    // Runs the same text checks as Atoms, so it can fail on its own without the page having been
    // written.
    size_t n;
    const AtomFact *facts = AtomFacts(&n);
    CheckAtomTexts(facts, n);
    // Walks atomTexts rather than the rows, so a text with an example gets a script even if its
    // atom has no row. That case is still reported by CheckAtomTexts.
    for (const AtomText &t : atomTexts) {
        if (!t.example)
            continue;
        // Binary mode keeps the line ends as single "\n" on every platform, so scripts compare
        // byte for byte.
        std::ofstream f(dir + "/atom_" + std::to_string(t.atom) + ".fms", std::ios::binary);
        f << "# The example of atom " << t.atom << " in docs/reference.md, made by scripts/reference from\n"
          << "# dispatch/atom_texts.h: the \"# prints:\" lines are the end of its transcript.\n"
          << atomExampleStart;
        for (const std::string &line : ExampleLines(t))
            f << line << "\n";
        for (const std::string &line : Split(t.prints, '\n'))
            f << "# prints: " << line << "\n";
        // The stream is checked once, after all of one script's lines. The first failure is
        // reported and ends the loop.
        if (!f) {
            Problem("cannot write the example of atom " + std::to_string(t.atom));
            break;
        }
    }
    // Gives 1 if any problem was recorded, including ones from the checks above or from earlier
    // steps that share the counter.
    return problems ? 1 : 0;
}

/* ---- messages ------------------------------------------------------------ */

static std::string ArgumentWords(MsgArgument a)
{
    // Unused gives an empty text, but MsgArguments never prints an argument the row does not read.
    // Data, Length and TypeIdOrOwn reuse the words of Number and Low16.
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
    case MsgArgument::Data:
        return "number";
    case MsgArgument::Length:
        return "number, low 16 bits";
    case MsgArgument::TypeIdOrOwn:
        return "number, low 16 bits";
    }
    return "?";
}

// A description is keyed by the first message of its row, so a range row has a single description.
static const MsgText *MsgTextOf(uint16_t m)
{
    for (const MsgText &t : msgTexts)
        if (t.message == m)
            return &t;
    return nullptr;
}

/* The arguments of a row: the stream, then what the row reads, each with
 * its meaning from the description (which must name the same numbers). */
static std::string MsgArguments(const MsgFact &f, const MsgText &t)
{
    // Each "|"-separated part of the args text is "N: meaning". The substr skips the colon and the
    // space after it, so "1: the path" gives meaning[1] = "the path". A repeated number keeps its
    // last meaning.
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
    // Argument 0 of a row that needs a stream always counts as read and needs no description. If
    // it is described anyway, the text is ignored and the cell prints "0: stream".
    for (int i = 0; i < MSG_FACT_ARGS; i++) {
        bool read = f.args[i] != MsgArgument::Unused || (i == 0 && f.stream);
        bool described = meaning.count(i) != 0;
        if (read && !described && !(i == 0 && f.stream))
            Problem("message " + std::to_string(f.first) + " reads argument " + std::to_string(i) +
                    ", which its description does not name");
        // The check runs both ways: a described argument that the row ignores is also a problem.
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
    // A row that reads nothing, not even a stream, shows "none".
    return out.empty() ? "none" : out;
}

// Rows without a name are idle ranges. They need no description and are gathered into the closing
// sentence instead of the table.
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

    /* Each column is a claim of its own, played for every row by the test
     * its header names. */
    out << "| Message | Name | "
        << Statements("Needs a stream [[ReferenceClaims.MessageStreamsAndResults]]", "messages' header") << " | "
        << Statements("Arguments [[MessagesTable.EveryMessageWithTooFewExactAndExtraArguments]]", "messages' header")
        << " | " << Statements("Result [[ReferenceClaims.MessageStreamsAndResults]]", "messages' header")
        << " | What it does |\n|---|---|---|---|---|---|\n";
    // Collects the numbers of unnamed rows, each a single number or a range such as "70 to 79",
    // joined by commas.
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
        // A named row without a description was reported above and is left out of the table.
        if (!t)
            continue;
        out << "| " << number << " | " << f.name << " | " << MsgStreamCell(f) << " | "
            << Cell(MsgArguments(f, *t)) << " | " << MsgResultCell(f.answer) << " | " << Cell(Statements(t->does, "message " + std::to_string(f.first))) << " |\n";
    }
    // The idle sentence is built from the collected numbers and MsgRowLimit, so it follows the
    // tables without being edited by hand.
    out << "\n"
        << Statements("Messages " + idle +
                          " do nothing: they answer 0 with status 0 when argument 0 is a stream with a context, "
                          "and 0 with status 2 and the log line \"Invalid SID for message: N\" when it is not or no "
                          "argument is passed [[MessagesTable.StreamsAndNumbersWithoutARow, "
                          "ReferenceClaims.MessageStreamsAndResults]]. Messages " +
                          std::to_string(MsgRowLimit()) +
                          " to 65535 do nothing and answer 0 with status 0, whatever their arguments "
                          "[[MessagesTable.StreamsAndNumbersWithoutARow, ReferenceClaims.MessageStreamsAndResults]]. "
                          "The message's number is taken by its low 16 bits: `msg 65602` is message 66 "
                          "[[ReferenceClaims.MessageStreamsAndResults]].",
                      "messages' idle line")
        << "\n";
}

} // namespace reference
