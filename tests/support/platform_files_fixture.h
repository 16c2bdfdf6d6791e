/*
 * platform_files_fixture.h: the fixtures of the platform's file calls
 * (platform_files_test.cpp, platform_files_handles_test.cpp, and
 * platform_files_native_test.cpp for what only the native layer has). Each test works in a fresh HostFolder.
 */
#ifndef FM_TESTS_PLATFORM_FILES_FIXTURE_H
#define FM_TESTS_PLATFORM_FILES_FIXTURE_H

#include "support/host_folder.h"

#include <set>
#include <string>
#include <vector>

/* Closes a handle at the end of a test, whatever happened. */
struct FileHandle {
    HFILE file;
    explicit FileHandle(HFILE opened) : file(opened) {}
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    ~FileHandle()
    {
        if (file != HFILE_ERROR && file != 0)
            _lclose(file);
    }
};

class PlatformFiles : public ::testing::Test, protected HostFolder {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Make()); }
    void TearDown() override { Remove(); }

    static std::string ReadRest(HFILE file)
    {
        std::string text;
        char buffer[64];
        for (UINT got; (got = _lread(file, buffer, sizeof buffer)) != 0 && got != (UINT)HFILE_ERROR;)
            text.append(buffer, got);
        return text;
    }
};

/* A folder "Find" with a few files and a folder "Sub". */
class PlatformFilesFind : public PlatformFiles {
protected:
    void SetUp() override
    {
        PlatformFiles::SetUp();
        Folder("Find\\Sub");
        Put("Find\\b.txt", "bee");
        Put("Find\\A.TXT", "a");
        Put("Find\\c.dat", "");
        Put("Find\\abcbc", "");
    }

    /* The names that a search gives, in its order, checking how it ends. */
    std::vector<std::string> Names(const std::string &pattern)
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data;
        HANDLE search = FindFirstFileA(Path(pattern).c_str(), &data);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do
            names.push_back(data.cFileName);
        while (FindNextFileA(search, &data));
        EXPECT_EQ((DWORD)ERROR_NO_MORE_FILES, GetLastError());
        EXPECT_FALSE(FindNextFileA(search, &data));
        EXPECT_TRUE(FindClose(search));
        return names;
    }

    std::set<std::string> NameSet(const std::string &pattern)
    {
        std::vector<std::string> names = Names(pattern);
        return {names.begin(), names.end()};
    }
};

#endif /* FM_TESTS_PLATFORM_FILES_FIXTURE_H */
