/*
 * reference_claims_test.cpp: the columns of docs/reference.md's tables of
 * context items, messages and result codes, each played for every row
 * through the tool's doors (atoms, messages, the writer's file) and held to
 * the very words the page prints (reference/cells.h). A cell the tool does
 * not keep fails here, on both builds.
 */
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "context/items.h"
#include "dispatch/dispatch.h"
#include "fileops/fileops.h"
#include "reference/cells.h"
#include "support/folder_fixture.h"

namespace {

using Strings = std::vector<std::string>;

/* The items a row describes: every number that is not refused both ways. */
std::vector<std::pair<uint16_t, ItemFact>> Items()
{
    std::vector<std::pair<uint16_t, ItemFact>> items;
    for (uint16_t item = 0; item <= ITEM_LAST; item++) {
        ItemFact f;
        if (ItemFactOf(item, &f))
            items.push_back({item, f});
    }
    return items;
}

/* "up to N characters" -> N; -1 for another width. */
int Characters(const std::string &width)
{
    std::smatch m;
    static const std::regex upTo("up to ([0-9]+) characters");
    return std::regex_match(width, m, upTo) ? std::stoi(m[1]) : -1;
}

/* Items whose number a test may not change freely: the open file's handle,
 * the writer's settings, the type list's count, the printer's device
 * context and the handle given back at the close. */
bool Delicate(uint16_t item)
{
    switch (item) {
    case 9: case 12: case 13: case 15: case 22: case 28: case 32: case 38:
        return true;
    }
    return false;
}

} // namespace

class ReferenceClaims : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        StandIn_SetClock("12/31/26", "23:59:58");
    }

    void TearDown() override
    {
        StandIn_SetClock(nullptr, nullptr);
        FolderTest::TearDown();
    }

    AtomResult SetNumber(uint32_t stream, uint16_t item, uint32_t value)
    {
        AtomNumber(stream, 2, item);
        return AtomNumber(stream, 3, value);
    }

    AtomResult SetText(uint32_t stream, uint16_t item, const std::string &text)
    {
        AtomNumber(stream, 2, item);
        return AtomText(stream, 3, text.c_str());
    }

    AtomResult Read(uint32_t stream, uint32_t item) { return AtomNumber(stream, 4, item); }

    std::string ReadText(uint32_t stream, uint32_t item)
    {
        FMVALUE v = Read(stream, item).value;
        return v ? std::string(FmPtr<const char>(v)) : "(null)";
    }
};

/* Kind and Width: a number item keeps the low 16 bits of what it is given
 * when it is 16 bits wide and all 32 otherwise; a text item answers the
 * address of its text, cut to the width (a folder, name or path that does
 * not fit is refused whole instead: it empties items 42 and 43). */
TEST_F(ReferenceClaims, ItemKindsAndWidths)
{
    for (const auto &[item, f] : Items()) {
        SCOPED_TRACE("item " + std::to_string(item));
        const std::string kind = reference::ItemKindCell(f), width = reference::ItemWidthCell(f);
        if (kind == "number") {
            ASSERT_TRUE(width == "16 bits" || width == "32 bits") << width;
            if (f.get == ItemGetRule::Refused) {
                /* Only the profile's kind is a number set and never read: a
                 * kind of 65537 writes a number, as kind 1 does. */
                ASSERT_EQ(37, item);
                EXPECT_EQ("16 bits", width);
                SetText(STREAM, 34, Path("K.INI"));
                SetText(STREAM, 35, "S");
                SetText(STREAM, 36, "K");
                SetNumber(STREAM, 37, 65537);
                AtomNumber(STREAM, 35, 80);
                EXPECT_NE(std::string::npos, Contents("K.INI").find("K=80")) << Contents("K.INI");
                continue;
            }
            if (Delicate(item))
                continue; /* their reads are played below and by the writer's tests */
            uint32_t before = Read(STREAM, item).value;
            SetNumber(STREAM, item, 0x12345678);
            uint32_t kept = width == "16 bits" ? 0x5678 : 0x12345678;
            EXPECT_EQ(kept, Read(STREAM, item).value);
            SetNumber(STREAM, item, before);
            continue;
        }
        ASSERT_EQ("text", kind);
        int n = Characters(width);
        if (f.set == ItemSetRule::Refused) { /* the date and the time */
            EXPECT_EQ("text", width);
            EXPECT_FALSE(ReadText(STREAM, item).empty());
            continue;
        }
        ASSERT_GT(n, 0) << width;
        if (f.get == ItemGetRule::Refused) {
            /* The profile's file, section and key: what is written shows
             * the cut. */
            if (item == 34) {
                std::string dir = Dir() + "\\";
                std::string name(n + 5 - dir.size(), 'p');
                SetText(STREAM, 34, dir + name);
                SetText(STREAM, 35, "S");
                SetText(STREAM, 36, "K");
                SetNumber(STREAM, 37, 0);
                AtomText(STREAM, 35, "v");
                EXPECT_TRUE(Exists(name.substr(0, name.size() - 5))) << "the file's name cut to " << n;
                std::filesystem::remove(HostOf(name.substr(0, name.size() - 5)));
            } else {
                SetText(STREAM, 34, Path("W.INI"));
                SetText(STREAM, 35, item == 35 ? std::string(n + 9, 's') : "S");
                SetText(STREAM, 36, item == 36 ? std::string(n + 9, 'k') : "K");
                SetNumber(STREAM, 37, 0);
                AtomText(STREAM, 35, "v");
                std::string ini = Contents("W.INI");
                std::string line = item == 35 ? "[" + std::string(n, 's') + "]" : "\n" + std::string(n, 'k') + "=v";
                EXPECT_NE(std::string::npos, ini.find(line)) << ini;
                std::filesystem::remove(HostOf("W.INI"));
            }
            continue;
        }
        if (f.set == ItemSetRule::Text) {
            SetText(STREAM, item, std::string(n + 20, 'x'));
            EXPECT_EQ(std::string(n, 'x'), ReadText(STREAM, item));
            SetText(STREAM, item, "");
            continue;
        }
        /* A folder, name or path: n characters fit, one more is refused. */
        std::string fits(n, 'n'), over(n + 1, 'n');
        if (f.set == ItemSetRule::Path) {
            fits = "C:\\" + std::string(n - 3 - 6, 'd') + "\\A.TXT";
            over = "C:\\" + std::string(n - 3 - 5, 'd') + "\\A.TXT";
        }
        ASSERT_EQ((size_t)n, fits.size());
        SetText(STREAM, item, fits);
        EXPECT_EQ(fits, f.set == ItemSetRule::Path ? ReadText(STREAM, 44) : ReadText(STREAM, item == 6 || item == 43 ? 43 : 42));
        SetText(STREAM, item, over);
        EXPECT_EQ("", ReadText(STREAM, 42));
        EXPECT_EQ("", ReadText(STREAM, 43));
        SetText(STREAM, 44, Path("A.TXT"));
    }
}

/* Starts at: what each item reads in a context just opened. */
TEST_F(ReferenceClaims, ItemStartValues)
{
    const uint32_t fresh = 21;
    ASSERT_NE(nullptr, Open(fresh));
    for (const auto &[item, f] : Items()) {
        SCOPED_TRACE("item " + std::to_string(item));
        const std::string start = reference::ItemStartCell(f);
        if (start == "—") {
            EXPECT_EQ(ItemGetRule::Refused, f.get); /* only set: cannot be read back */
            continue;
        }
        if (start == "today's") {
            EXPECT_EQ(item == 30 ? "12/31/26" : "23:59:58", ReadText(fresh, item));
        } else if (start == "empty") {
            EXPECT_EQ("", ReadText(fresh, item));
        } else if (start == "`\\`") {
            EXPECT_EQ("\\", ReadText(fresh, item));
        } else if (start == "4294967295 (-1)") {
            EXPECT_EQ(0xFFFFFFFFu, Read(fresh, item).value);
        } else {
            EXPECT_EQ(std::to_string(Read(fresh, item).value), start);
        }
    }
}

/* Set (atom 3): by the rule of each row; a refused set logs and changes
 * nothing. */
TEST_F(ReferenceClaims, ItemSetRules)
{
    for (const auto &[item, f] : Items()) {
        SCOPED_TRACE("item " + std::to_string(item));
        const std::string rule = reference::ItemSetCell(f.set);
        Clear();
        if (rule == "refused") {
            std::string before = ReadText(STREAM, item);
            Clear();
            SetText(STREAM, item, "X");
            EXPECT_EQ(Strings{"SetContextItem:Invalid item type: " + std::to_string(item)}, Logs());
            EXPECT_EQ(before, ReadText(STREAM, item));
        } else if (rule == "the number, narrowed to the width") {
            if (Delicate(item) || f.get == ItemGetRule::Refused)
                continue; /* played by ItemKindsAndWidths */
            uint32_t before = Read(STREAM, item).value;
            SetNumber(STREAM, item, 0x10007);
            EXPECT_EQ(reference::ItemWidthCell(f) == "16 bits" ? 7u : 0x10007u, Read(STREAM, item).value & 0xFFFFFFFFu);
            SetNumber(STREAM, item, before);
        } else if (rule == "the text, cut to fit") {
            if (f.get == ItemGetRule::Refused)
                continue; /* the profile's section and key: ItemKindsAndWidths */
            SetText(STREAM, item, "Some text");
            EXPECT_EQ("Some text", ReadText(STREAM, item));
            SetText(STREAM, item, "");
        } else if (rule == "the text; one that does not fit empties items 6 and 7") {
            SetText(STREAM, 44, "C:\\D\\A.TXT");
            bool folder = item == 7 || item == 42;
            SetText(STREAM, item, folder ? "C:\\E" : "B.TXT");
            EXPECT_EQ(folder ? "C:\\E\\A.TXT" : "C:\\D\\B.TXT", ReadText(STREAM, 44));
            SetText(STREAM, item, std::string(MAX_PATH, 'n'));
            EXPECT_EQ("", ReadText(STREAM, 6));
            EXPECT_EQ("", ReadText(STREAM, 7));
        } else if (rule == "a path, split at its last backslash; one that does not fit empties items 6 and 7") {
            SetText(STREAM, item, "C:\\D\\E\\A.TXT");
            EXPECT_EQ("C:\\D\\E", ReadText(STREAM, 42));
            EXPECT_EQ("A.TXT", ReadText(STREAM, 43));
            SetText(STREAM, item, "B.TXT");
            EXPECT_EQ("", ReadText(STREAM, 42));
            EXPECT_EQ("B.TXT", ReadText(STREAM, 43));
            SetText(STREAM, item, "C:\\" + std::string(MAX_PATH, 'n'));
            EXPECT_EQ("", ReadText(STREAM, 6));
            EXPECT_EQ("", ReadText(STREAM, 7));
        } else if (rule == "a file name or path, cut to fit") {
            /* A name lies in the client's folder, a path is taken as it is
             * (the cut: ItemKindsAndWidths). */
            SetText(STREAM, 34, Path("P.INI"));
            SetText(STREAM, 35, "S");
            SetText(STREAM, 36, "K");
            SetNumber(STREAM, 37, 0);
            AtomText(STREAM, 35, "v");
            EXPECT_TRUE(Exists("P.INI"));
        } else {
            ADD_FAILURE() << "a rule this test does not know: " << rule;
        }
        if (rule != "refused") {
            EXPECT_EQ(Strings{}, Logs());
        }
    }
    /* Items refused both ways. */
    for (uint32_t item : {0u, 39u, ITEM_LAST + 1u, 65535u}) {
        Clear();
        SetNumber(STREAM, (uint16_t)item, 1);
        EXPECT_EQ(Strings{"SetContextItem:Invalid item type: " + std::to_string(item)}, Logs());
    }
}

/* Read (atom 4): by the rule of each row; a refused read logs and answers
 * 0; the item's number is taken by its low 16 bits. */
TEST_F(ReferenceClaims, ItemReadRules)
{
    Put("Long File Name.text", "x");
    SetText(STREAM, 44, Path("Long File Name.text"));
    const std::string dir = ReadText(STREAM, 42), name = ReadText(STREAM, 43);
    EXPECT_EQ(Dir(), dir);
    EXPECT_EQ("Long File Name.text", name);
    for (const auto &[item, f] : Items()) {
        SCOPED_TRACE("item " + std::to_string(item));
        const std::string rule = reference::ItemReadCell(f.get);
        Clear();
        if (rule == "refused") {
            EXPECT_EQ(0u, Read(STREAM, item).value);
            EXPECT_EQ(Strings{"GetContextItem:Invalid item type: " + std::to_string(item)}, Logs());
            continue;
        }
        if (rule == "the number" || rule == "the low 16 bits") {
            uint32_t before = Read(STREAM, item).value;
            if (item == 9 || item == 28) { /* a handle: none here */
                EXPECT_EQ(0u, before);
                continue;
            }
            if (Delicate(item))
                continue; /* ItemStartValues reads them */
            SetNumber(STREAM, item, 0x1234);
            EXPECT_EQ(0x1234u, Read(STREAM, item).value);
            SetNumber(STREAM, item, before);
        } else if (rule == "the text") {
            if (item == 42 || item == 43) {
                EXPECT_EQ(item == 42 ? dir : name, ReadText(STREAM, item));
                continue;
            }
            SetText(STREAM, item, "Text");
            EXPECT_EQ("Text", ReadText(STREAM, item));
            SetText(STREAM, item, "");
        } else if (rule == "the name's short form" || rule == "the folder's short form" ||
                   rule == "folder\\name, short form") {
            /* Where the system has no short form the long one is read. */
            std::string got = ReadText(STREAM, item);
            std::string shortName = ReadText(STREAM, 6), shortDir = ReadText(STREAM, 7);
            EXPECT_FALSE(got.empty());
            if (item == 8) {
                EXPECT_EQ(shortDir + "\\" + shortName, got);
            }
            EXPECT_TRUE(shortName == name || (shortName.size() <= 12 && shortName.find(' ') == std::string::npos))
                << shortName;
        } else if (rule == "folder\\name") {
            EXPECT_EQ(dir + "\\" + name, ReadText(STREAM, item));
        } else if (rule == "the date") {
            EXPECT_EQ("12/31/26", ReadText(STREAM, item));
        } else if (rule == "the time") {
            EXPECT_EQ("23:59:58", ReadText(STREAM, item));
        } else {
            ADD_FAILURE() << "a rule this test does not know: " << rule;
        }
        EXPECT_EQ(Strings{}, Logs());
    }
    /* Refused both ways, and the low 16 bits of the number. */
    for (uint32_t item : {0u, 39u, ITEM_LAST + 1u, 65535u}) {
        Clear();
        EXPECT_EQ(0u, Read(STREAM, item).value);
        EXPECT_EQ(Strings{"GetContextItem:Invalid item type: " + std::to_string(item)}, Logs());
    }
    SetNumber(STREAM, 12, 33);
    EXPECT_EQ(33u, Read(STREAM, 65536 + 12).value);
    SetNumber(STREAM, 12, 0);
}

/* Written by `\e`: what the writer puts into the file for an ESC and the
 * item's number, with the text flag that turns item references on. */
TEST_F(ReferenceClaims, ItemsWrittenByTheWriter)
{
    /* Numbers above 16 bits where an item takes them, texts where it
     * takes them. */
    for (const auto &[item, f] : Items()) {
        if (Delicate(item) || f.get == ItemGetRule::Refused || item == 10 || item == 19)
            continue;
        if (reference::ItemKindCell(f) == "number")
            SetNumber(STREAM, item, 0x12345);
        else if (f.set == ItemSetRule::Text)
            SetText(STREAM, item, "T" + std::to_string(item));
    }
    SetText(STREAM, 44, Path("W.TXT"));
    ASSERT_EQ(0u, Read(STREAM, 10).value);
    AtomNumber(STREAM, 21, 0); /* create */
    AtomNumber(STREAM, 22, 4); /* open through the writer */
    SetNumber(STREAM, 15, TEXT_ITEMS);
    ASSERT_EQ(0u, Read(STREAM, 10).value);

    std::vector<std::string> expected;
    for (uint16_t item = 0; item <= ITEM_LAST; item++) {
        ItemFact f;
        std::string cell = ItemFactOf(item, &f) ? reference::ItemWrittenCell(f) : "nothing";
        FMVALUE answer = Read(STREAM, item).value;
        uint32_t value = FmU32(answer);
        if (cell == "low 16 bits, decimal")
            expected.push_back(std::to_string(value & 0xFFFF));
        else if (cell == "32 bits, decimal")
            expected.push_back(std::to_string(value));
        else if (cell == "its text")
            expected.push_back(FmPtr<const char>(answer));
        else if (cell == "nothing")
            expected.push_back("");
        else
            ADD_FAILURE() << "a cell this test does not know: " << cell;
        if (item == 0)
            expected.back() = "0"; /* item 0, refused both ways, writes 0 */
        char data[] = {'<', '\x1b', (char)item, '>', '\r'};
        AtomBytes(STREAM, 27, data, sizeof data);
    }
    Atom(STREAM, 26);
    std::string written = Contents("W.TXT");
    std::vector<std::string> got;
    static const std::regex piece("<([^>]*)>");
    for (std::sregex_iterator i(written.begin(), written.end(), piece), end; i != end; ++i)
        got.push_back((*i)[1]);
    ASSERT_EQ(expected.size(), got.size()) << written;
    for (size_t item = 0; item < expected.size(); item++)
        EXPECT_EQ(expected[item], got[item]) << "item " << item;
    Atom(STREAM, 23);
}

/* Needs a stream and Result: a message that needs one answers 0 with
 * status 2 and its log line when argument 0 has no context, one that needs
 * none does not look at it; a row whose result is 0 answers 0. Past the
 * rows nothing happens; the number is taken by its low 16 bits. */
TEST_F(ReferenceClaims, MessageStreamsAndResults)
{
    size_t n;
    const MsgFact *facts = MsgFacts(&n);
    for (size_t i = 0; i < n; i++) {
        const MsgFact &f = facts[i];
        for (uint16_t m = f.first; m <= f.last; m++) {
            SCOPED_TRACE("message " + std::to_string(m));
            uint32_t status = 99;
            Clear();
            const bool stream = reference::MsgStreamCell(f) == "yes";
            if (stream) {
                EXPECT_EQ(0u, Msg(m, {77}, &status));
                EXPECT_EQ(MSG_NO_STREAM, status);
                EXPECT_EQ((Strings{"Failing GetContext -- No context for stream 77",
                                   "Invalid SID for message: " + std::to_string(m)}),
                          Logs());
            } else {
                /* Argument 0, where the message reads one, is 77, which
                 * names no stream: no message here looks for it. */
                ASSERT_EQ("no", reference::MsgStreamCell(f));
                FMVALUE r = 0;
                switch (m) {
                case 0: /* without arguments: a new stream from the client */
                    r = Msg(m, {}, &status);
                    EXPECT_NE(0u, r);
                    Msg(1, {r});
                    break;
                case 64: case 65: case 71: /* no buffer: no dialog */
                    EXPECT_EQ(0u, Msg(m, {}, &status));
                    break;
                case 66:
                    r = Msg(m, {0x100, FmAddr("QQ"), FmAddr("Q")}, &status);
                    EXPECT_NE(0u, r);
                    Msg(67, {r});
                    break;
                case 41: case 68: /* deferring off; the Print dialog of kind 0 */
                    Msg(m, {0}, &status);
                    break;
                case 69:
                    EXPECT_EQ(0u, Msg(m, {FmAddr("NONE")}, &status));
                    break;
                default:
                    Msg(m, {77}, &status);
                }
                EXPECT_EQ(MSG_DONE, status);
                for (const std::string &log : Logs())
                    EXPECT_EQ(std::string::npos, log.find("Invalid SID")) << log;
            }
            if (!f.name || reference::MsgResultCell(f.answer) != "0")
                continue;
            Clear();
            if (stream) {
                if (!GetContext(STREAM))
                    Open(STREAM);
                EXPECT_EQ(0u, Msg(m, {STREAM}, &status));
            } else {
                EXPECT_EQ(0u, Msg(m, {}, &status));
            }
            EXPECT_EQ(MSG_DONE, status);
        }
    }
    if (!GetContext(STREAM))
        Open(STREAM);
    for (uint32_t m : {(uint32_t)MsgRowLimit(), 100u, 1000u, 65535u}) {
        uint32_t status = 99;
        Clear();
        EXPECT_EQ(0u, Msg(m, {STREAM, 1, 2, 3}, &status)) << m;
        EXPECT_EQ(MSG_DONE, status);
        EXPECT_TRUE(lines.empty()) << m;
    }
    /* msg 65602 is message 66: it registers a type. */
    FMVALUE id = Msg(65602, {0x100, FmAddr("ZZZ"), FmAddr("Zed")});
    EXPECT_NE(0u, id);
    EXPECT_EQ(id, Msg(69, {FmAddr("ZZZ")}));
}

/* Box text, Caption, Icon and Atom 6: atom 6 with each flag on a context
 * whose item 10 holds the code. */
TEST_F(ReferenceClaims, ResultBoxesAndAtomSix)
{
    StandIn_SetEventAnswer(0);
    for (FMVALUE code = 0; const ResultBox *box = ResultBoxOf(code); code++) {
        SCOPED_TRACE("code " + std::to_string(code));
        const std::string text = reference::ResultBoxTextCell(*box), caption = reference::ResultCaptionCell(*box),
                          icon = reference::ResultIconCell(*box), six = reference::ResultAtomSixCell(*box);
        if (!GetContext(STREAM))
            Open(STREAM);
        /* flag 1: the box */
        SetNumber(STREAM, 10, (uint32_t)code);
        Clear();
        AtomResult r = AtomNumber(STREAM, 6, 1);
        EXPECT_EQ(ATOM_DONE, r.status);
        Strings boxes = Lines("box: ");
        if (text == "none") {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ("", caption);
            EXPECT_EQ("", icon);
        } else {
            ASSERT_EQ(1u, boxes.size());
            std::string style = icon == "exclamation" ? "48" : icon == "error (stop)" ? "16" : "0";
            EXPECT_EQ(text + " caption " + (caption == "the system's" ? "none" : caption) + " style " +
                          style + " -> ok",
                      boxes[0]);
        }
        /* flag 4: event 7; flag 2: the stream stops */
        Clear();
        r = AtomNumber(STREAM, 6, 4);
        bool event = false;
        for (const std::string &line : Lines("send: "))
            event = event || line.rfind("kind 11 target 8 msg 8 args 7 ", 0) == 0;
        Clear();
        r = AtomNumber(STREAM, 6, 2);
        bool stopped = r.status == ATOM_FAILED && GetContext(STREAM) == nullptr;
        Clear();
        if (six == "nothing, whatever the flags") {
            EXPECT_EQ(FMERR_OK, code);
            EXPECT_FALSE(event);
            EXPECT_FALSE(stopped);
            EXPECT_EQ(ATOM_DONE, AtomNumber(STREAM, 6, 7).status);
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_EQ(six, std::string(text == "none" ? "flag 1 shows nothing" : "flag 1 shows the box") +
                               "; 2 stops the stream; 4 sends event 7");
            EXPECT_TRUE(event);
            EXPECT_TRUE(stopped);
        }
    }
}
