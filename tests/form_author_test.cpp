/*
 * form_author_test.cpp: what a form author meets when scripts are written
 * from the reference page alone, played through atoms only, one table for
 * both builds (natively and on the Windows build under Wine):
 *
 *  - an empty operand ("", data present with length 0) reads as no
 *    operand wherever an atom reads a number (0, or the row's default),
 *    never as the data's address; a text keeps reading the empty text;
 *  - the dialog's filter holds no empty description or pattern, and the
 *    index the dialog is given and the one it hands back name the type
 *    the list shows at that place;
 *  - a path refused for its length names no file: not by atom 36, not by a
 *    search, a copy or the full path read back, until a folder that fits
 *    is set again, by any of the ways to set one;
 *  - a failed copy or read all leaves its code in item 10.
 *
 * The real dialog's filter list is in dialogs_windows_test.cpp.
 */
#include <optional>
#include <string>
#include <vector>

#include "context/stream.h"
#include "context/table.h"
#include "filetypes/filetypes.h"
#include "support/fileops_fixture.h"

namespace {

/* The folder of the case, in an operand: "%" stands for it (without the
 * ending backslash). */
constexpr char FOLDER = '%';

struct Step {
    uint16_t atom;
    std::optional<Bytes> data; /* none: the atom has no data */
    uint16_t item = 0;         /* not 0: chosen with atom 2 first */
    std::optional<FMVALUE> value = {};     /* the atom's value */
    std::optional<std::string> text = {};  /* the text at the value's address */
    uint32_t status = ATOM_DONE;
};

Step A(uint16_t atom) { return {atom, std::nullopt}; }
Step A(uint16_t atom, const Bytes &data) { return {atom, data}; }
Bytes BigEndian(uint32_t n)
{
    Bytes out;
    do {
        out.insert(out.begin(), (char)(n & 0xFF));
        n >>= 8;
    } while (n);
    return out;
}
Step N(uint16_t atom, uint32_t number) { return {atom, BigEndian(number)}; }
/* Atom 3 on an item, from an operand. */
Step Set(uint16_t item, const Bytes &data) { return {3, data, item}; }
Step SetN(uint16_t item, uint32_t number) { return {3, BigEndian(number), item}; }
/* Atom 4 of an item: its number, or its text. */
Step Is(uint16_t item, FMVALUE number) { return {4, BigEndian(item), 0, number}; }
Step IsText(uint16_t item, const std::string &text) { return {4, BigEndian(item), 0, {}, text}; }
/* An atom and the value it answers (0 stands for no text). */
Step Answers(Step s, FMVALUE value)
{
    s.value = value;
    return s;
}
Step AnswersText(Step s, const std::string &text)
{
    s.text = text;
    return s;
}
Step Status(Step s, uint32_t status)
{
    s.status = status;
    return s;
}

/* A registered type (flags 4, which atom 9 selects) and a group. */
std::vector<Step> Type(const Bytes &extension, const Bytes &description)
{
    return {SetN(5, 4), Set(3, extension), Set(4, description), A(11)};
}
std::vector<Step> Group(const Bytes &description) { return {SetN(5, 4), Set(4, description), N(11, 1)}; }

const char NONE[] = "<none>";
const Bytes Long300(300, 'x');

struct Case {
    const char *what;
    std::vector<std::vector<Step>> steps;
    std::vector<std::pair<std::string, Bytes>> files = {}; /* made before; a name ending in \ is a folder */
    std::vector<std::pair<std::string, Bytes>> after = {}; /* NONE: absent */
    std::vector<Bytes> sent = {};                           /* read-all messages */
    std::optional<StandInDialogAnswer> save = {};           /* the user's answer to a Save As dialog */
    std::string filter = "";                                /* the dialog's filter and index as it was given */
    bool readOnly = false;                                  /* the last file made is read-only */
};

StandInDialogAnswer Save(const char *name, int index)
{
    StandInDialogAnswer a{};
    a.action = STANDIN_ACCEPT;
    FmCopyText(a.path, name, sizeof a.path);
    a.filterIndex = index;
    a.copies = -1;
    return a;
}

const Case cases[] = {
    /* ---- an empty operand is no operand ------------------------------- */
    {"seek to an empty offset goes to the start, not to an address",
     {{Set(43, "E.TXT"), N(22, 2), A(28, ""), A(27, "X"), A(26), Is(10, 0)}},
     {{"E.TXT", "abc"}}, {{"E.TXT", "Xbc"}}},
    {"open in an empty mode opens for reading, as mode 0",
     {{Set(43, "E.TXT"), A(22, ""), Is(10, 0), Is(32, 0), A(27, "X"), Is(10, FMERR_DISK_FULL), A(26)}},
     {{"E.TXT", "abc"}}, {{"E.TXT", "abc"}}},
    {"number items set from an empty operand read 0",
     {{SetN(12, 72), Set(12, ""), Is(12, 0), SetN(11, 9), Set(11, ""), Is(11, 0), SetN(19, 5), Set(19, ""),
       Is(19, 0)}}},
    {"read all with an empty count sends the whole file",
     {{Set(43, "E.TXT"), N(22, 0), A(37, ""), Is(10, 0), A(26)}},
     {{"E.TXT", "abc"}}, {}, {"abc"}},
    {"texts keep reading the empty text: a description, a folder below the client's",
     {{Set(4, "Text"), Set(4, ""), IsText(4, ""), A(36, ""), IsText(42, "%\\")}}},

    /* ---- the dialog's filter ---------------------------------------------- */
    {"a group without members is left out, and the index given is its type's own",
     {Type("WRI", "Documents"), Group("Empty group"), Type("TXT", "Text"),
      {A(9), Set(43, "LETTER.WRI"), A(18, "Save"), Is(10, 0), IsText(3, "WRI"), IsText(43, "LETTER.WRI")}},
     {}, {}, {}, Save("LETTER.WRI", 0),
     "filter \"All Files (*.*)|*.*|Text|*.TXT|Documents|*.WRI|\" index 3"},
    {"the index picked in the dialog names the type the list shows there",
     {Type("WRI", "Documents"), Group("Empty group"), Type("TXT", "Text"),
      {A(9), Set(43, "LETTER"), A(18, "Save"), Is(10, 0), IsText(3, "WRI"), IsText(43, "NOTE")}},
     {}, {}, {}, Save("NOTE", 3), "filter \"All Files (*.*)|*.*|Text|*.TXT|Documents|*.WRI|\" index 0"},
    {"a type or group without a description shows its pattern",
     {Type("MD", ""), Type("TXT", "Text"), Group(""), {A(14, ""), A(9), A(18, "Save")}},
     {}, {}, {}, Save("A.TXT", 0),
     "filter \"All Files (*.*)|*.*|*.TXT|*.TXT|Text|*.TXT|*.MD|*.MD|\" index 0"},

    /* ---- a refused path names no file ------------------------------------ */
    {"atom 36 with a name that does not fit is refused, not cut",
     {{Set(43, "A.TXT"), A(36, Long300), IsText(42, ""), IsText(43, ""), A(21), Is(10, FMERR_BAD_FILENAME),
       Set(43, "A.TXT"), A(21), Is(10, FMERR_BAD_FILENAME)}},
     {}, {{"A.TXT", NONE}}},
    {"atom 36 with a name that fits lifts the refusal",
     {{Set(42, Long300), A(36, "SUB"), Set(43, "A.TXT"), A(21), Is(10, 0)}},
     {{"SUB\\", ""}}, {{"SUB\\A.TXT", ""}}},
    {"the Save As dialog lifts the refusal",
     {{Set(42, Long300), A(18, "Save"), Is(10, 0), Set(43, "B.TXT"), A(21), Is(10, 0)}},
     {}, {{"B.TXT", ""}}, {}, Save("%\\A.TXT", 0)},
    {"a refused context searches nothing, not the drive's root",
     {{AnswersText(A(32, "A.TXT"), "A.TXT"), Set(42, Long300), Answers(A(32, "*.*"), 0), Answers(A(32, "A.TXT"), 0),
       A(33), Set(42, "%"), AnswersText(A(32, "A.TXT"), "A.TXT")}},
     {{"A.TXT", "a"}}},
    {"a copy in a refused context leaves 3",
     {{Set(44, "%\\A.TXT"), Set(42, Long300), Set(43, "A.TXT"), A(42, "B.TXT"), Is(10, FMERR_BAD_FILENAME)}},
     {{"A.TXT", "a"}}, {{"A.TXT", "a"}, {"B.TXT", NONE}}},
    {"a folder and name that do not fit together read back as the empty path",
     {{Set(42, "%\\" + Bytes(150, 'd')), Set(43, Bytes(150, 'n')), IsText(44, ""), IsText(8, ""), A(21),
       Is(10, FMERR_FAILED)}}},

    /* ---- a failed copy or read all leaves its code ---------------------- */
    {"a copy of a missing file leaves 5, and atom 6 stops on it",
     {{Set(43, "NONE.TXT"), A(42, "B.TXT"), Is(10, FMERR_FILE_NOT_FOUND),
       Status(Answers(N(6, CHECK_STOP), FMERR_FILE_NOT_FOUND), ATOM_FAILED)}},
     {}, {{"B.TXT", NONE}}},
    {"a copy into a missing folder leaves 6",
     {{Set(43, "A.TXT"), A(42, "NODIR\\B.TXT"), Is(10, FMERR_PATH_NOT_FOUND)}},
     {{"A.TXT", "a"}}, {{"A.TXT", "a"}}},
    {"a copy onto a file another stream holds open for writing leaves 2",
     {{Set(43, "B.TXT"), N(22, 1), N(0, 8), Set(42, "%"), Set(43, "A.TXT"), A(42, "B.TXT"),
       Is(10, FMERR_FAILED)}},
     {{"A.TXT", "a"}, {"B.TXT", "b"}}, {{"B.TXT", "b"}}},
    {"a copy onto a read-only file leaves 10",
     {{Set(43, "A.TXT"), A(42, "B.TXT"), Is(10, FMERR_ACCESS_DENIED)}},
     {{"A.TXT", "a"}, {"B.TXT", "b"}}, {{"B.TXT", "b"}}, {}, {}, "", true},
    {"read all without an open file leaves 2",
     {{A(37), Is(10, FMERR_FAILED)}}},
    {"read all of a file opened for writing leaves 8",
     {{Set(43, "A.TXT"), N(22, 1), A(37), Is(10, FMERR_READ_FAILED), A(26)}},
     {{"A.TXT", "a"}}, {{"A.TXT", "a"}}},
    {"read all past the end leaves 2",
     {{Set(43, "A.TXT"), N(22, 0), N(37, 5), Is(10, FMERR_FAILED), A(26)}},
     {{"A.TXT", "a"}}},
};

class FormAuthorTest : public FileOpsTest {
protected:
    static constexpr uint32_t OTHER = 8; /* a stream a case forwards to */

    Bytes Placed(const Bytes &data) const
    {
        Bytes out;
        for (char c : data)
            out += c == FOLDER ? folder.Dir() : Bytes(1, c);
        return out;
    }

    void Play(const Step &s)
    {
        if (s.item != 0)
            AtomNumber(STREAM, 2, s.item);
        Bytes data = s.data ? Placed(*s.data) : "";
        AtomResult r = s.data ? AtomBytes(STREAM, s.atom, data.c_str(), (uint32_t)data.size()) : Atom(STREAM, s.atom);
        EXPECT_EQ(r.status, s.status) << "atom " << s.atom;
        if (s.value) {
            EXPECT_EQ(r.value, *s.value) << "atom " << s.atom;
        }
        if (s.text) {
            ASSERT_NE(r.value, 0u) << "atom " << s.atom;
            EXPECT_EQ(Bytes(FmPtr<const char>(r.value)), Placed(*s.text)) << "atom " << s.atom;
        }
    }

    /* Every stream the case used closed (its file first), every type
     * unregistered. */
    void Forget()
    {
        for (uint32_t stream : {STREAM, OTHER}) {
            int slot = FindContextSlot(stream);
            if (slot < 0)
                continue;
            StreamContext *c = ContextSlotContext(slot);
            if (c->fileHandle != 0)
                _lclose((HFILE)c->fileHandle);
            c->fileHandle = 0;
            CloseContextSilently(stream);
        }
        FreeTypeRegistry(); /* each case registers its types afresh, in its own order */
    }
};

TEST_F(FormAuthorTest, CasesPlayAlikeOnBothBuilds)
{
    StandIn_SetAppDir(folder.Dir().c_str());
    Forget();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.readOnly && !HostFolder::ReadOnlyHolds())
            continue;
        folder.Empty();
        for (const auto &[name, contents] : c.files) {
            if (name.back() == '\\')
                folder.Folder(name);
            else
                folder.Put(name, contents);
        }
        if (c.readOnly)
            folder.MakeReadOnly(c.files.back().first);
        ctx = Open(STREAM);
        ASSERT_NE(ctx, nullptr);
        FmCopyText(ctx->directory, folder.Dir().c_str());
        StandIn_ClearRecords();
        Clear();
        if (c.save) {
            StandInDialogAnswer answer = *c.save;
            FmCopyText(answer.path, Placed(answer.path).c_str(), sizeof answer.path);
            StandIn_QueueDialogAnswer(STANDIN_SAVE, &answer);
        }
        for (const std::vector<Step> &part : c.steps)
            for (const Step &s : part)
                Play(s);
        if (!c.filter.empty()) {
            std::vector<std::string> dialogs = Lines("dialog: ");
            ASSERT_EQ(dialogs.size(), 1u);
            EXPECT_NE(dialogs[0].find(c.filter), std::string::npos) << dialogs[0];
        }
        for (const auto &[name, contents] : c.after)
            EXPECT_EQ(folder.Contents(name), contents) << name;
        EXPECT_EQ(Received(), c.sent);
        Forget();
    }
    StandIn_SetAppDir(nullptr);
    ctx = nullptr;
}

} // namespace
