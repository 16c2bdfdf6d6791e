/*
 * host_folder.h: a fresh folder of a test's own, and the test's reach to
 * its files from the host's side (writing a file as a user would, reading
 * back what the tool wrote).
 *
 * Natively the folder is a temporary host folder mapped as drive C: (its
 * Windows path is "C:\"); on Windows it is a new folder in the temporary
 * folder, reached through the real kernel32. Make() also keeps the current
 * directory and the drive C: mapping, which Remove() puts back before it
 * removes the folder, read-only files and all. Everything that differs
 * between the builds in handling host files is here, so that the tests
 * themselves read the same on both.
 */
#ifndef FM_TESTS_HOST_FOLDER_H
#define FM_TESTS_HOST_FOLDER_H

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#ifdef _WIN32
#include <process.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

class HostFolder {
public:
    /* The Windows path of the folder, ending in a backslash. */
    std::string root;
    /* The same folder on the host. */
    std::string host;

    /* Call through ASSERT_NO_FATAL_FAILURE, or from SetUp. */
    void Make()
    {
        char current[MAX_PATH];
        ASSERT_GT(GetCurrentDirectoryA(sizeof current, current), 0u);
        savedDirectory = current;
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
        PlatformSetCurrentDirectory(savedDirectory.c_str());
#else
        SetCurrentDirectoryA(savedDirectory.c_str());
#endif
        Empty();
        std::error_code error;
        std::filesystem::remove(host, error);
    }

    /* Removes everything in the folder, read-only files and all. */
    void Empty() const
    {
        namespace fs = std::filesystem;
        std::error_code error;
        for (const auto &entry : fs::recursive_directory_iterator(host, error))
            fs::permissions(entry.path(), fs::perms::owner_write,
                            fs::perm_options::add | fs::perm_options::nofollow, error);
        for (const auto &entry : fs::directory_iterator(host, error))
            fs::remove_all(entry.path(), error);
    }

    /* The names of the folder's entries, as the file system lists them
     * (on Windows a device name is never listed, whatever exists() says
     * of it). */
    std::set<std::string> EntryNames() const
    {
        std::set<std::string> names;
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(host, error))
            names.insert(entry.path().filename().string());
        return names;
    }

    /* The Windows path of the folder as a context's directory holds it,
     * without the ending backslash ("C:" natively). */
    std::string Dir() const { return root.substr(0, root.size() - 1); }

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

    /* A folder in the folder, and the folders on its way. */
    void Folder(const std::string &name) const { std::filesystem::create_directories(HostOf(name)); }

    /* A file made read-only from the host's side, as a user would:
     * Windows' attribute, or natively the host's permission bits, from
     * which the native layer reads the attribute. */
    void MakeReadOnly(const std::string &name) const
    {
#ifdef _WIN32
        SetFileAttributesA(Path(name).c_str(), FILE_ATTRIBUTE_READONLY);
#else
        chmod(HostOf(name).c_str(), 0444);
#endif
    }

    /* Whether a read-only file refuses to be written here. Natively always
     * (the native layer checks the attribute itself); on Windows only for
     * an unprivileged user, since Wine running as the superuser writes
     * through the attribute. Cases that need it skip themselves otherwise;
     * the Windows tests run them again as an unprivileged user
     * (fm_tests.unprivileged). */
    static bool ReadOnlyHolds()
    {
#ifdef _WIN32
        static const bool holds = [] {
            char folder[MAX_PATH], probe[MAX_PATH];
            if (GetTempPathA(sizeof folder, folder) == 0 || GetTempFileNameA(folder, "ro", 0, probe) == 0)
                return false;
            SetFileAttributesA(probe, FILE_ATTRIBUTE_READONLY);
            OFSTRUCT of{};
            HFILE file = OpenFile(probe, &of, OF_WRITE);
            if (file != HFILE_ERROR)
                _lclose(file);
            SetFileAttributesA(probe, FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(probe);
            return file == HFILE_ERROR;
        }();
        return holds;
#else
        return true;
#endif
    }

    /* A file hidden: Windows' attribute; natively a name that begins with
     * a dot is hidden already, and nothing else can be. */
    void MakeHidden(const std::string &name) const
    {
#ifdef _WIN32
        SetFileAttributesA(Path(name).c_str(), FILE_ATTRIBUTE_HIDDEN);
#else
        (void)name;
#endif
    }

    /* The time a file was last written, set from the host's side. */
    void SetWriteTime(const std::string &name, FILETIME time) const
    {
#ifdef _WIN32
        HANDLE file = CreateFileA(Path(name).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        SetFileTime(file, nullptr, nullptr, &time);
        CloseHandle(file);
#else
        uint64_t ticks = ((uint64_t)time.dwHighDateTime << 32) | time.dwLowDateTime;
        constexpr uint64_t kTicksFrom1601To1970 = 116444736000000000ull;
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = (time_t)((ticks - kTicksFrom1601To1970) / 10000000);
        times[0].tv_nsec = times[1].tv_nsec = (long)((ticks - kTicksFrom1601To1970) % 10000000 * 100);
        ASSERT_EQ(0, utimensat(AT_FDCWD, HostOf(name).c_str(), times, 0));
#endif
    }

private:
    std::string savedDirectory;
#ifndef _WIN32
    std::string savedDrive;
#endif
};

#endif /* FM_TESTS_HOST_FOLDER_H */
