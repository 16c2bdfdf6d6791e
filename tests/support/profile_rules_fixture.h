/*
 * profile_rules_fixture.h: the fixture of the private-profile rules
 * (profile_rules_test.cpp, profile_rules_native_test.cpp): one profile
 * file in a fresh folder, written and read from the host's side, and the
 * client's reads with the bytes around the buffer checked.
 */
#ifndef FM_TESTS_PROFILE_RULES_FIXTURE_H
#define FM_TESTS_PROFILE_RULES_FIXTURE_H

#include <algorithm>
#include <string>
#include <vector>

#include "client/standin.h"
#include "support/host_folder.h"

/* A profile file in a fresh HostFolder. */
class ProfileRules : public ::testing::Test, protected HostFolder {
protected:
    std::string ini;                /* the file's Windows path */
    std::filesystem::path hostIni;  /* the same file on the host */

    void SetUp() override
    {
        StandIn_Reset();
        ASSERT_NO_FATAL_FAILURE(Make());
        ini = Path("TEST.INI");
        hostIni = HostOf("TEST.INI");
    }

    void TearDown() override
    {
        Remove();
        StandIn_Reset();
    }

    void PutFile(const std::string &contents) const { Put("TEST.INI", contents); }
    std::string FileText() const { return Contents("TEST.INI"); }

    /* The answer and the buffer up to the answer and the NUL after it (for
     * a list, the NUL that ends the list; the last byte of a cut list is NUL
     * on Windows but not under Wine, so it is not looked at). The bytes
     * after the buffer must be untouched. */
    std::string Get(const char *section, const char *key, const char *def, DWORD size, DWORD *answer)
    {
        std::vector<char> buffer(size + 8, 'z');
        *answer = VantrelGetPrivateProfileString(section, key, def, buffer.data(), size, ini.c_str());
        size_t shown = std::min<size_t>(*answer + 1, size);
        for (size_t i = size; i < buffer.size(); i++)
            EXPECT_EQ('z', buffer[i]) << "written past the buffer at " << i;
        return std::string(buffer.data(), shown);
    }
};

/* A file with most shapes a profile line can have. */
inline const std::string shapes = "; leading comment\r\n"
                                  "[Main]\r\n"
                                  "  Name = Hello World  \r\n"
                                  "Quoted=\"  padded  \"\r\n"
                                  "Single='x'\r\n"
                                  "Half=\"open\r\n"
                                  "NAME=second\r\n"
                                  ";Commented=1\r\n"
                                  "Bare\r\n"
                                  "\r\n"
                                  "[ Other ]\r\n"
                                  "Key=other\r\n"
                                  "[main]\r\n"
                                  "Dup=in the second Main\r\n"
                                  "[Empty]\r\n"
                                  "[Nums]\r\n"
                                  "Neg=-12\r\n"
                                  "Plus= +7\r\n"
                                  "Hex=0x1F\r\n"
                                  "Lead=  42abc\r\n"
                                  "Word=abc\r\n"
                                  "Blank=\r\n";

#endif /* FM_TESTS_PROFILE_RULES_FIXTURE_H */
