/*
 * temp_folder.h: a fresh folder for a test that works on real files.
 * Natively it is a temporary host folder mapped as drive C: (its Windows
 * path is "C:\"); on Windows it is a temporary folder on C: reached
 * through the real kernel32. Removed at the end, read-only files and all.
 */
#ifndef FM_TESTS_TEMP_FOLDER_H
#define FM_TESTS_TEMP_FOLDER_H

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

class TempFolder {
public:
    /* The Windows path of the folder, ending in a backslash. */
    std::string root;
    /* The same folder on the host. */
    std::string host;

    void Make()
    {
#ifndef _WIN32
        char drive[4096];
        ASSERT_TRUE(PlatformHostPath("C:\\", drive, sizeof drive));
        savedDrive = drive;
        char folder[] = "/tmp/fm_files_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        host = folder;
        PlatformSetDrive('C', host.c_str());
        root = "C:\\";
#else
        static int serial;
        std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("fm_files_" + std::to_string(_getpid()) + "_" + std::to_string(++serial));
        std::filesystem::create_directory(folder);
        host = folder.string();
        root = host + "\\";
#endif
    }

    void Remove()
    {
#ifndef _WIN32
        PlatformSetDrive('C', savedDrive.c_str());
#endif
        namespace fs = std::filesystem;
        std::error_code error;
        for (const auto &entry : fs::recursive_directory_iterator(host, error))
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, error);
        fs::remove_all(host, error);
    }

    /* The Windows path of a name in the folder ("A.TXT", "SUB\\A.TXT"). */
    std::string Path(const std::string &name) const { return root + name; }

    std::filesystem::path HostOf(std::string name) const
    {
#ifndef _WIN32
        for (char &c : name)
            if (c == '\\')
                c = '/';
#endif
        return std::filesystem::path(host) / name;
    }

    void Put(const std::string &name, const std::string &contents) const
    {
        std::ofstream(HostOf(name), std::ios::binary) << contents;
    }

    /* The file's bytes; "<none>" when there is no such file. */
    std::string Contents(const std::string &name) const
    {
        std::ifstream in(HostOf(name), std::ios::binary);
        if (!in)
            return "<none>";
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    bool Exists(const std::string &name) const { return std::filesystem::exists(HostOf(name)); }

private:
#ifndef _WIN32
    std::string savedDrive;
#endif
};

#endif /* FM_TESTS_TEMP_FOLDER_H */
