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
#include <string>
#include <vector>

#include "support/build.h"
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
};

TEST_F(ProfileRules, WritesChangeOnlyTheirLine)
{
    for (const WriteCase &c : writeCases) {
        SCOPED_TRACE(c.what);
        if (c.nativeOnly && WINDOWS_BUILD)
            continue;
        fs::remove(hostIni);
        if (!c.before.empty())
            PutFile(c.before);
        EXPECT_TRUE(VantrelWritePrivateProfileString(c.section, c.key, c.value, ini.c_str()));
        VantrelFlushPrivateProfile(ini.c_str());
        EXPECT_EQ(c.after, FileText());
    }
}

} // namespace
