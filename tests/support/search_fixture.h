/*
 * search_fixture.h: the fixtures of directory search (search_test.cpp,
 * search_native_test.cpp): a folder F with files of every kind the search
 * tells apart, and atoms 32 and 33 driven on it.
 */
#ifndef FM_TESTS_SEARCH_FIXTURE_H
#define FM_TESTS_SEARCH_FIXTURE_H

#include <set>
#include <string>
#include <vector>

#include "context/stream.h"
#include "search/search.h"
#include "support/folder_fixture.h"

using Names = std::set<std::string>;

class SearchTest : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        Folder("F\\Sub");
        Put("F\\a.txt", "abc");
        Put("F\\B.TXT", "");
        Put("F\\c.dat", "");
        Put("F\\noext", "");
        Put("F\\x.txt.bak", "");
        Put("F\\ro.txt", "");
        Put("F\\.hidden", "");
        MakeReadOnly("F\\ro.txt");
        MakeHidden("F\\.hidden");
    }

    /* Every record a search gives, checking how it ends. */
    std::vector<WIN32_FIND_DATAA> Records(const std::string &pattern)
    {
        std::vector<WIN32_FIND_DATAA> records;
        WIN32_FIND_DATAA data;
        HANDLE search = FindFirstFileA(Path(pattern).c_str(), &data);
        if (search == INVALID_HANDLE_VALUE)
            return records;
        do
            records.push_back(data);
        while (FindNextFileA(search, &data));
        EXPECT_EQ((DWORD)ERROR_NO_MORE_FILES, GetLastError());
        EXPECT_TRUE(FindClose(search));
        return records;
    }

    Names Found(const std::string &pattern)
    {
        Names names;
        for (const WIN32_FIND_DATAA &record : Records(pattern))
            names.insert(record.cFileName);
        return names;
    }
};

class SearchAtoms : public SearchTest {
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        FmCopyText(ctx->directory, Path("F").c_str());
    }

    AtomResult First(const char *pattern) { return AtomText(STREAM, 32, pattern); }

    /* The name an answer points at; "" for 0. */
    std::string Name(AtomResult r)
    {
        EXPECT_EQ(1u, r.status);
        if (r.value == 0)
            return "";
        EXPECT_EQ(FmAddr(ctx->findData.cFileName), r.value);
        return FmPtr<const char>(r.value);
    }

    /* The first match and every further one until atom 33 answers 0. */
    Names All(const char *pattern)
    {
        Names names;
        for (std::string name = Name(First(pattern)); !name.empty(); name = Name(Atom(STREAM, 33)))
            names.insert(name);
        return names;
    }
};

#endif /* FM_TESTS_SEARCH_FIXTURE_H */
