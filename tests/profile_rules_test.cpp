/*
 * profile_rules_test.cpp: the client's private-profile functions under the
 * Windows rules, one table of cases run on both builds: natively against
 * the stand-in's own reader and writer, on Windows (under Wine) against the
 * kernel's. Each case starts from a file of its own, makes one call and
 * checks the answer, the buffer (NULs and all) and, for a write, the whole
 * file afterwards.
 *
 * Natively also (profile_rules_native_test.cpp): the parse cache never
 * answers from a file that another writer has changed, and a write that
 * cannot complete leaves the old file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/wine_departures.h"
#include "support/profile_rules_fixture.h"

namespace {

namespace fs = std::filesystem;

using namespace std::string_literals;

/* ---- reads ---------------------------------------------------------- */

struct ReadCase {
    const char *what;
    const std::string file;
    const char *section; /* null: the section list */
    const char *key;     /* null: the key list */
    const char *def;
    DWORD size;
    DWORD answer;
    std::string buffer;
};

const ReadCase readCases[] = {
    {"blanks trimmed", shapes, "Main", "Name", "", 64, 11, "Hello World\0"s},
    {"sections and keys ignore case", shapes, "MAIN", "name", "", 64, 11, "Hello World\0"s},
    {"quotes taken off", shapes, "Main", "Quoted", "", 64, 10, "  padded  \0"s},
    {"single quotes too", shapes, "Main", "Single", "", 64, 1, "x\0"s},
    {"an unmatched quote stays", shapes, "Main", "Half", "", 64, 5, "\"open\0"s},
    {"the section name is trimmed", shapes, "Other", "Key", "", 64, 5, "other\0"s},
    {"a comment is found by its name", shapes, "Main", ";Commented", "dflt", 64, 1, "1\0"s},
    {"a line without '=' has no value", shapes, "Main", "Bare", "dflt", 64, 4, "dflt\0"s},
    {"missing key: default, trailing blanks off", shapes, "Main", "None", "dflt  ", 64, 4, "dflt\0"s},
    {"missing key, null default", shapes, "Main", "None", nullptr, 64, 0, "\0"s},
    {"duplicate sections: the first counts", shapes, "Main", "Dup", "d", 64, 1, "d\0"s},
    {"missing section", shapes, "Nowhere", "Name", "d", 64, 1, "d\0"s},
    {"missing file", "", "Main", "Name", "d", 64, 1, "d\0"s},
    {"an empty value", shapes, "Nums", "Blank", "d", 64, 0, "\0"s},
    {"a value cut to size - 1", shapes, "Main", "Name", "", 6, 5, "Hello\0"s},
    {"a value into one byte", shapes, "Main", "Name", "", 1, 0, "\0"s},
    {"a default cut too", shapes, "Main", "None", "default", 4, 3, "def\0"s},
    {"LF-only lines", "[A]\nK=lf\nL=2\n", "a", "k", "", 64, 2, "lf\0"s},
    {"no final line end", "[A]\r\nK=last", "A", "K", "", 64, 4, "last\0"s},
    {"the key list: no comments, no lines without '='",
     "[A]\r\nOne=1\r\n; c\r\n;d=4\r\nBare\r\nTwo=2\r\n\r\n[B]\r\nX=1\r\n", "A", nullptr, "", 64, 8,
     "One\0Two\0\0"s},
    {"the key list shows both of two keys of one name", "[A]\r\nK=1\r\nk=2\r\n", "A", nullptr, "", 64, 4,
     "K\0k\0\0"s},
    {"the section list shows both of two sections of one name", "[A]\r\n[a]\r\n", nullptr, nullptr, "", 64, 4,
     "A\0a\0\0"s},
    {"the key list cut: size - 2", "[A]\r\nAlpha=1\r\nBeta=2\r\nGamma=3\r\n", "A", nullptr, "", 10, 8,
     "Alpha\0Be\0"s},
    {"a key list that fills the buffer but for its last byte", "[A]\r\nAB=1\r\nCD=2\r\nEF=3\r\n", "A", nullptr,
     "", 7, 5, "AB\0CD\0"s},
    {"the key list of a missing section", shapes, "None", nullptr, "", 64, 0, "\0"s},
    {"the key list of an empty section", shapes, "Empty", nullptr, "", 64, 0, "\0"s},
    {"the key list of a missing file", "", "A", nullptr, "", 64, 0, "\0"s},
    {"the section list", "[A]\r\nK=1\r\n[ B ]\r\n[c]\r\n", nullptr, nullptr, "", 64, 6, "A\0B\0c\0\0"s},
    {"the section list cut", "[Alpha]\r\n[Beta]\r\n", nullptr, nullptr, "", 9, 7, "Alpha\0B\0"s},
    {"the section list leaves out the empty name", "t=1\r\n[A]\r\n[]\r\n[ ]\r\n[B]\r\n", nullptr, nullptr, "", 64,
     4, "A\0B\0\0"s},
    /* The names a read is given are trimmed; a key list's section is not. */
    {"a read trims the names it is given", "[S]\r\nk=1\r\n", " S ", " k ", "", 64, 1, "1\0"s},
    {"tabs are blanks too", "[S]\r\nk=1\r\n", "\tS\t", "\tk", "", 64, 1, "1\0"s},
    {"a key list takes the section name as given", "[S]\r\nk=1\r\n", " S ", nullptr, "", 64, 0, "\0"s},
    {"Ctrl-Z, VT and FF are blanks in the file", "[S]\r\nk=\fv\x1a\r\n\vj\f=1\r\n", "S", "k", "", 64, 1, "v\0"s},
    {"an entry without a name is listed as an empty name", "[S]\r\na=1\r\n=v\r\nk=1\r\n", "S", nullptr, "", 64, 5,
     "a\0\0k\0\0"s},
    {"an entry without a name is found", "[S]\r\n=v\r\n", "S", "", "", 64, 1, "v\0"s},
    /* A key list that shows nothing (its first name empty) is the default. */
    {"the key list of a missing section: the default, blanks kept", shapes, "None", nullptr, "dflt ", 64, 5,
     "dflt \0"s},
    {"a key list that starts with an empty name: the default", "[S]\r\n=v\r\nk=1\r\n", "S", nullptr, "dflt", 64, 4,
     "dflt\0"s},
    {"the section list is never the default", "", nullptr, nullptr, "dflt", 64, 0, "\0"s},
    /* Line ends and the byte-order mark. */
    {"CR alone ends a line", "[S]\rk=1\rj=2\r", "S", "j", "", 64, 1, "2\0"s},
    {"the key list of a file of CR line ends", "[S]\rk=1\rj=2", "S", nullptr, "", 64, 4, "k\0j\0\0"s},
    {"LF CR is two line ends", "[S]\n\rk=1\n\r", "S", "k", "", 64, 1, "1\0"s},
    {"a UTF-8 byte-order mark is skipped", "\xEF\xBB\xBF[S]\r\nk=1\r\n", "S", "k", "", 64, 1, "1\0"s},
    /* Section headers. */
    {"a line with '[' but no ']' is an entry", "[A]\r\nx=1\r\n[S\r\nk=1\r\n", "A", "k", "", 64, 1, "1\0"s},
    {"so it names no section", "[S\r\nk=1\r\n", "S", "k", "d", 64, 1, "d\0"s},
    {"and is found by its name", "[A]\r\n[S=v\r\n", "A", "[S", "", 64, 1, "v\0"s},
    {"a section name runs to the last ']'", "[a]b]\r\nk=1\r\n", "a]b", "k", "", 64, 1, "1\0"s},
    {"text after the last ']' is left out", "[S]x\r\nk=1\r\n", "S", "k", "", 64, 1, "1\0"s},
    /* The lines before the first section: the section of the empty name. */
    {"keys before the first section", "top=1\r\n;c\r\n[S]\r\nk=1\r\n", "", "top", "", 64, 1, "1\0"s},
    {"a blank name is the empty name", "top=1\r\n[S]\r\n", " ", "top", "", 64, 1, "1\0"s},
    {"they are not the first section's", "top=1\r\n[S]\r\n", "S", "top", "d", 64, 1, "d\0"s},
    {"their key list", "top=1\r\n;c\r\n[S]\r\nk=1\r\n", "", nullptr, "", 64, 4, "top\0\0"s},
    {"after a byte-order mark", "\xEF\xBB\xBFk=top\r\n[S]\r\nk=1\r\n", "", "k", "", 64, 3, "top\0"s},
    {"a [] section is a second one of the empty name", "t=0\r\n[]\r\nk=2\r\n", "", "k", "d", 64, 1, "d\0"s},
};

TEST_F(ProfileRules, ReadsFollowTheWindowsRules)
{
    for (const ReadCase &c : readCases) {
        SCOPED_TRACE(c.what);
        fs::remove(hostIni);
        if (!c.file.empty())
            PutFile(c.file);
        DWORD answer = 0;
        std::string buffer = Get(c.section, c.key, c.def, c.size, &answer);
        EXPECT_EQ(c.answer, answer);
        EXPECT_EQ(c.buffer, buffer);
    }
}

struct IntCase {
    const char *key;
    int def;
    UINT value;
};

const IntCase intCases[] = {
    {"Neg", 9, (UINT)-12}, {"Plus", 9, 7}, {"Hex", 9, 0x1F}, {"Lead", 9, 42},
    {"Word", 9, 0},        {"Blank", 9, 9}, {"None", 9, 9},  {"None", -1, (UINT)-1},
};

TEST_F(ProfileRules, IntegersReadSignsBlanksAndHex)
{
    PutFile(shapes);
    for (const IntCase &c : intCases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.value, VantrelGetPrivateProfileInt("Nums", c.key, c.def, ini.c_str()));
    }
}

/* ---- writes --------------------------------------------------------- */

struct WriteCase {
    const char *what;
    const std::string before; /* "" for no file */
    const char *section;
    const char *key;
    const char *value;
    std::string after;
    /* Why the case is left out under Wine, which writes the whole file anew
     * in its own form where Windows, like the native writer, changes only
     * the line written; null for a case run on both builds. */
    const char *nativeOnly = nullptr;
};

const std::string plain = "; top\r\n"
                          "[A]\r\n"
                          "One=1\r\n"
                          "; between\r\n"
                          "Two=2\r\n"
                          "[B]\r\n"
                          "Three=3\r\n";

/* The same with a blank line before [B], which Wine drops. */
const std::string spaced = "; top\r\n"
                           "[A]\r\n"
                           "One=1\r\n"
                           "; between\r\n"
                           "Two=2\r\n"
                           "\r\n"
                           "[B]\r\n"
                           "Three=3\r\n";

const char *const wineDropsBlankLines = "Wine drops blank lines when it writes a file";
const char *const wineAddsNoBlankLine = "Windows puts a blank line before a section it adds, Wine none";

const WriteCase writeCases[] = {
    {"a new file", "", "S", "K", "V", "[S]\r\nK=V\r\n"},
    {"a new section at the end, after a blank line", plain, "C", "Four", "4", plain + "\r\n[C]\r\nFour=4\r\n",
     wineAddsNoBlankLine},
    {"a new section after the file's own blank line", spaced, "C", "Four", "4", spaced + "\r\n[C]\r\nFour=4\r\n",
     wineAddsNoBlankLine},
    {"a new key after the section's last key", plain, "a", "New", "n",
     "; top\r\n[A]\r\nOne=1\r\n; between\r\nTwo=2\r\nNew=n\r\n[B]\r\nThree=3\r\n"},
    {"a new key after a comment that ends the section", "[A]\r\nK=1\r\n; about B\r\n[B]\r\nX=1\r\n", "A", "L",
     "2", "[A]\r\nK=1\r\n; about B\r\nL=2\r\n[B]\r\nX=1\r\n"},
    {"a new key before the blank line that ends the section", spaced, "a", "New", "n",
     "; top\r\n[A]\r\nOne=1\r\n; between\r\nTwo=2\r\nNew=n\r\n\r\n[B]\r\nThree=3\r\n", wineDropsBlankLines},
    {"a key replaced, keeping its spelling", plain, "A", "ONE", "uno",
     "; top\r\n[A]\r\nOne=uno\r\n; between\r\nTwo=2\r\n[B]\r\nThree=3\r\n"},
    {"a key replaced, keeping the blank lines", spaced, "A", "ONE", "uno",
     "; top\r\n[A]\r\nOne=uno\r\n; between\r\nTwo=2\r\n\r\n[B]\r\nThree=3\r\n", wineDropsBlankLines},
    {"a comment replaced by its name", "[A]\r\nK=1\r\n;d=4\r\n", "A", ";d", "5", "[A]\r\nK=1\r\n;d=5\r\n"},
    {"duplicate sections: the first one changes", "[A]\r\nK=1\r\n[a]\r\nK=2\r\n", "a", "K", "3",
     "[A]\r\nK=3\r\n[a]\r\nK=2\r\n"},
    {"a null value removes the key", plain, "A", "One", nullptr,
     "; top\r\n[A]\r\n; between\r\nTwo=2\r\n[B]\r\nThree=3\r\n"},
    {"a null key removes the last section", plain, "B", nullptr, nullptr, "; top\r\n[A]\r\nOne=1\r\n; between\r\nTwo=2\r\n"},
    {"a null key removes a section and its comments", plain, "a", nullptr, nullptr, "; top\r\n[B]\r\nThree=3\r\n"},
    {"removing a missing key changes nothing", spaced, "A", "None", nullptr, spaced},
    {"an LF-only file keeps its line ends", "[A]\nK=1\n", "A", "L", "2", "[A]\nK=1\nL=2\n",
     "Wine ends every line it writes with CR LF"},
    {"every other byte kept", "  ; odd  \r\n[ A ]\r\n  K = 1 \r\n\tx\r\n[B]\r\n", "A", "k", "2",
     "  ; odd  \r\n[ A ]\r\nK=2\r\n\tx\r\n[B]\r\n", "Wine writes every line trimmed of its blanks"},
    {"no final line end", "[A]\r\nK=1", "A", "L", "2", "[A]\r\nK=1\r\nL=2\r\n"},
    /* Names: trimmed to be found, written without their leading blanks;
     * a removal takes them as given, and finds the key in the first
     * section of the name that has it. */
    {"names trimmed to find a key", "[S]\r\nx=1\r\n", " S ", " x ", "2", "[S]\r\nx=2\r\n"},
    {"a new section, key and value lose their leading blanks", "", " T ", " y ", "  v ", "[T ]\r\ny =v \r\n"},
    {"a removal takes the key as given", "[S]\r\nx=1\r\n", "S", "x ", nullptr, "[S]\r\nx=1\r\n"},
    {"and the section", "[S]\r\nx=1\r\n", " S", "x", nullptr, "[S]\r\nx=1\r\n"},
    {"a section removed only by its name as given", "[S]\r\nx=1\r\n", "S ", nullptr, nullptr, "[S]\r\nx=1\r\n"},
    {"a removal finds the key in a later section of the name", "[A]\r\ny=1\r\n[a]\r\nK=2\r\n", "A", "k", nullptr,
     "[A]\r\ny=1\r\n[a]\r\n"},
    {"a section name runs to the last ']'", "[a]b]\r\nx=1\r\n", "A]B", "k", "v", "[a]b]\r\nx=1\r\nk=v\r\n"},
    /* The section of the empty name: the lines before the first section. */
    {"the empty name writes after the keys before the first section", "t=0\r\n;c\r\n[S]\r\nx=1\r\n", "", "k", "v",
     "t=0\r\n;c\r\nk=v\r\n[S]\r\nx=1\r\n"},
    {"the empty name writes at the top when it has no keys", "[S]\r\nx=1\r\n", "", "k", "v", "k=v\r\n[S]\r\nx=1\r\n"},
    {"the empty name starts a new file without a header", "", "", "k", "v", "k=v\r\n"},
    {"a null key removes the keys of the empty name", "t=0\r\n[S]\r\nx=1\r\n", "", nullptr, nullptr,
     "[S]\r\nx=1\r\n"},
    {"the empty name without keys: nothing to remove", "[S]\r\nx=1\r\n", "", nullptr, nullptr, "[S]\r\nx=1\r\n"},
    {"a [] section keeps its header", "t=0\r\n[]\r\nk=1\r\n", "", "k", "v", "t=0\r\nk=v\r\n[]\r\nk=1\r\n",
     "Wine writes no header for a section of the empty name"},
    /* The byte-order mark stays where it is; CR alone ends lines. */
    {"a byte-order mark stays", "\xEF\xBB\xBF[S]\r\nx=1\r\n", "S", "k", "v", "\xEF\xBB\xBF[S]\r\nx=1\r\nk=v\r\n"},
    {"keys of the empty name after a byte-order mark", "\xEF\xBB\xBFx=1\r\n[S]\r\n", "", "k", "v",
     "\xEF\xBB\xBFx=1\r\nk=v\r\n[S]\r\n"},
    {"a file of CR line ends keeps them", "[S]\rx=1\r", "S", "k", "v", "[S]\rx=1\rk=v\r",
     "Wine ends every line it writes with CR LF"},
};

TEST_F(ProfileRules, WritesChangeOnlyTheirLine)
{
    for (const WriteCase &c : writeCases) {
        SCOPED_TRACE(c.what);
        if (c.nativeOnly && WineDeparts(Departure::ProfileRewrite))
            continue;
        fs::remove(hostIni);
        if (!c.before.empty())
            PutFile(c.before);
        EXPECT_TRUE(VantrelWritePrivateProfileString(c.section, c.key, c.value, ini.c_str()));
        VantrelFlushPrivateProfile(ini.c_str());
        EXPECT_EQ(c.after, FileText());
    }
}

/* A read-only profile file refuses every write, also one that would leave
 * its text as it was (Windows opens the file to write before it looks). */
TEST_F(ProfileRules, AReadOnlyFileRefusesEveryWrite)
{
    if (!ReadOnlyHolds())
        GTEST_SKIP() << "read-only files are written through here";
    const std::string before = "[S]\r\nk=1\r\n";
    struct {
        const char *section, *key, *value;
    } cases[] = {
        {"S", "k", "2"},            /* a new value */
        {"S", "k", "1"},            /* the value it has */
        {"S", "new", "1"},          /* a new key */
        {"Missing", nullptr, nullptr}, /* remove a section that is not there */
        {"S", "missing", nullptr},  /* remove a key that is not there */
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + (c.key ? c.key : "(null)"));
        PutFile(before);
        MakeReadOnly("TEST.INI");
        EXPECT_FALSE(VantrelWritePrivateProfileString(c.section, c.key, c.value, ini.c_str()));
        EXPECT_EQ(before, FileText());
        fs::permissions(hostIni, fs::perms::owner_write, fs::perm_options::add);
    }
}

/* Atom 44's call: a read-only profile file stays, as DeleteFileA leaves
 * one; a writable one goes. */
TEST_F(ProfileRules, DeletingLeavesAReadOnlyFile)
{
    PutFile("[S]\r\nk=1\r\n");
    MakeReadOnly("TEST.INI");
    VantrelDeletePrivateProfile(ini.c_str());
    EXPECT_EQ("[S]\r\nk=1\r\n", FileText());
    DWORD answer;
    EXPECT_EQ("1"s + '\0', Get("S", "k", "", 64, &answer));

    fs::permissions(hostIni, fs::perms::owner_write, fs::perm_options::add);
    VantrelDeletePrivateProfile(ini.c_str());
    EXPECT_FALSE(fs::exists(hostIni));
}


/* Names that name no file: a name ending in a separator, a last name of
 * dots, a folder. A read gives the default, a write answers FALSE, and
 * nothing in the folder changes; a removal from a name that reaches no
 * file or folder at all has nothing to remove, and answers TRUE. */
TEST_F(ProfileRules, NamesThatNameNoFileChangeNothing)
{
    const std::string before = "[S]\r\nk=1\r\n";
    PutFile(before);
    Folder("SUB");
    const std::set<std::string> entries = EntryNames();
    const struct {
        std::string name;
        BOOL removes;
    } names[] = {
        {"TEST.INI\\", FALSE}, {"TEST.INI\\...", FALSE}, {"SUB", FALSE},    {"SUB\\", FALSE},
        {"SUB\\..", FALSE},    {"SUB\\..\\", FALSE},    {"...", FALSE},    {"NEW.INI\\", TRUE},
    };
    for (const auto &[name, removes] : names) {
        SCOPED_TRACE(name);
        std::string path = Path(name);
        char buffer[16];
        EXPECT_EQ(4u, VantrelGetPrivateProfileString("S", "k", "dflt", buffer, sizeof buffer, path.c_str()));
        EXPECT_STREQ("dflt", buffer);
        EXPECT_FALSE(VantrelWritePrivateProfileString("S", "k", "2", path.c_str()));
        EXPECT_EQ(removes, VantrelWritePrivateProfileString("S", "k", nullptr, path.c_str()));
        EXPECT_EQ(removes, VantrelWritePrivateProfileString("S", nullptr, nullptr, path.c_str()));
        VantrelFlushPrivateProfile(path.c_str());
        EXPECT_EQ(before, FileText());
        EXPECT_EQ(entries, EntryNames());
        EXPECT_TRUE(fs::is_directory(HostOf("SUB")));
    }
}

/* A UTF-16LE file with its byte-order mark is read through the code page
 * and stays UTF-16LE when written; a unit outside the code page reads as
 * '?' and its line keeps it. */
TEST_F(ProfileRules, AUtf16FileStaysUtf16)
{
    auto wide = [](const std::u16string &text) {
        std::string bytes = "\xFF\xFE";
        for (char16_t unit : text) {
            bytes += (char)(unit & 0xFF);
            bytes += (char)(unit >> 8);
        }
        return bytes;
    };
    PutFile(wide(u"[S]\r\nk=old\r\nname=caf\u00e9\r\n[T]\r\nhan=\u4e2d\r\n"));
    DWORD answer;
    EXPECT_EQ("old"s + '\0', Get("S", "k", "", 64, &answer));
    EXPECT_EQ("caf\xe9"s + '\0', Get("s", "NAME", "", 64, &answer));
    EXPECT_EQ("?"s + '\0', Get("T", "han", "", 64, &answer));
    EXPECT_EQ("k\0name\0\0"s, Get("S", nullptr, "", 64, &answer));

    EXPECT_TRUE(VantrelWritePrivateProfileString("S", "k", "n\xe9w", ini.c_str()));
    EXPECT_TRUE(VantrelWritePrivateProfileString("T", "added", "1", ini.c_str()));
    VantrelFlushPrivateProfile(ini.c_str());
    EXPECT_EQ(wide(u"[S]\r\nk=n\u00e9w\r\nname=caf\u00e9\r\n[T]\r\nhan=\u4e2d\r\nadded=1\r\n"), FileText());
    EXPECT_EQ("n\xe9w"s + '\0', Get("S", "k", "", 64, &answer));
}

} // namespace
