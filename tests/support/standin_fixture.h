/*
 * standin_fixture.h: the fixtures of the stand-in client (standin_test.cpp,
 * standin_routing_test.cpp, standin_native_test.cpp): the stand-in reset
 * with its transcript captured, and its files and private profiles in a
 * fresh folder.
 */
#ifndef FM_TESTS_STANDIN_FIXTURE_H
#define FM_TESTS_STANDIN_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/standin.h"
#include "support/host_folder.h"

using Strings = std::vector<std::string>;

inline void Capture(void *context, const char *line)
{
    static_cast<Strings *>(context)->push_back(line);
}

/* Resets the stand-in and captures its transcript; puts the real user
 * interface back afterwards. */
class StandIn : public ::testing::Test {
protected:
    Strings lines;
    UiTable ui = FmUiDefaults;

    void SetUp() override
    {
        StandIn_Reset();
        StandIn_SetSink(Capture, &lines);
        StandIn_InstallRecorder(&ui);
    }
    void TearDown() override
    {
        StandIn_SetSink(nullptr, nullptr);
        StandIn_Reset();
    }
};


/* Private profiles and files in a fresh HostFolder: the folder
 * STANDIN_TEST in it, and TEST.INI there. */
class StandInFiles : public StandIn {
protected:
    HostFolder folder;
    std::string dir;     /* the Windows path of STANDIN_TEST */
    std::string iniPath; /* and of its TEST.INI */
    const char *ini = nullptr;

    void SetUp() override
    {
        StandIn::SetUp();
        ASSERT_NO_FATAL_FAILURE(folder.Make());
        dir = folder.Path("STANDIN_TEST");
        iniPath = dir + "\\TEST.INI";
        ini = iniPath.c_str();
        CreateDirectoryA(dir.c_str(), nullptr);
        VantrelDeletePrivateProfile(ini);
    }
    void TearDown() override
    {
        VantrelDeletePrivateProfile(ini);
        folder.Remove();
        StandIn::TearDown();
    }

    std::string Get(const char *section, const char *key, const char *def = "", DWORD size = 256)
    {
        std::vector<char> buffer(size + 1, 'z');
        DWORD n = VantrelGetPrivateProfileString(section, key, def, buffer.data(), size, ini);
        return std::string(buffer.data(), n);
    }
    bool Put(const char *section, const char *key, const char *value)
    {
        return VantrelWritePrivateProfileString(section, key, value, ini) != 0;
    }
};

#endif /* FM_TESTS_STANDIN_FIXTURE_H */
