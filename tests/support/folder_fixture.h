/*
 * folder_fixture.h: the one-stream fixture with a fresh folder of the
 * test's own: natively a temporary host folder mapped as drive C:, on
 * Windows a new folder on C:. `root` is its Windows path without a
 * trailing backslash; files are put and read through the host's paths.
 */
#ifndef FM_TESTS_FOLDER_FIXTURE_H
#define FM_TESTS_FOLDER_FIXTURE_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/stream_fixture.h"
#ifdef _WIN32
#include <process.h>
#else
#include <stdlib.h>
#endif

class FolderTest : public StreamTest {
protected:
    std::string root;               /* e.g. C:\ or C:\FM_TEST_12_3 */
    std::filesystem::path hostRoot; /* the same folder on the host */

    void SetUp() override
    {
        StreamTest::SetUp();
#ifndef _WIN32
        char name[] = "/tmp/fm_folder_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(name));
        hostRoot = name;
        PlatformSetDrive('C', name);
        root = "C:";
#else
        static int serial;
        root = "C:\\FM_TEST_" + std::to_string(_getpid()) + "_" + std::to_string(++serial);
        CreateDirectoryA(root.c_str(), nullptr);
        hostRoot = root;
#endif
    }

    void TearDown() override
    {
        StreamTest::TearDown();
#ifndef _WIN32
        PlatformSetDrive('C', nullptr);
#endif
        std::error_code error;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(hostRoot, error))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(hostRoot, error);
    }

    /* The Windows path of a name in the folder ("A\B.TXT"). */
    std::string Path(const std::string &name) const { return root + "\\" + name; }

    std::filesystem::path HostOf(std::string name) const
    {
#ifndef _WIN32
        for (char &c : name)
            if (c == '\\')
                c = '/';
#endif
        return hostRoot / name;
    }

    void Put(const std::string &name, const std::string &contents) const
    {
        std::ofstream(HostOf(name), std::ios::binary) << contents;
    }

    std::string Contents(const std::string &name) const
    {
        std::ifstream in(HostOf(name), std::ios::binary);
        if (!in)
            return "<none>";
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void Folder(const std::string &name) const { std::filesystem::create_directories(HostOf(name)); }
};

#endif /* FM_TESTS_FOLDER_FIXTURE_H */
