/*
 * fileops_fixture.h: the fixture of the file operations
 * (fileops_test.cpp, fileops_native_test.cpp, writer_test.cpp,
 * writer_pieces_test.cpp): one open stream whose
 * directory is a fresh HostFolder, the clock fixed, and the operations
 * driven through their atoms.
 */
#ifndef FM_TESTS_FILEOPS_FIXTURE_H
#define FM_TESTS_FILEOPS_FIXTURE_H

#include <string>
#include <vector>

#include "context/items.h"
#include "context/stream.h"
#include "fileops/fileops.h"
#include "support/host_folder.h"
#include "support/stream_fixture.h"

using Bytes = std::string;

inline Bytes Repeat(const Bytes &piece, int n)
{
    Bytes out;
    for (int i = 0; i < n; i++)
        out += piece;
    return out;
}


class FileOpsTest : public StreamTest {
protected:
    HostFolder folder;

    void SetUp() override
    {
        StreamTest::SetUp();
        folder.Make();
        FmCopyText(ctx->directory, folder.root.c_str());
        StandIn_SetClock("12/24/99", "23:59:58");
    }

    void TearDown() override
    {
        /* A bound of the writer that did not hold shows the assertion
         * report (FM_ASSERT) and goes on: the test fails here. */
        for (const std::string &line : lines)
            if (line.find("Assertion failed in") != std::string::npos)
                ADD_FAILURE() << line;
        if (ctx && ctx->fileHandle != 0)
            _lclose((HFILE)ctx->fileHandle);
        folder.Remove();
        StreamTest::TearDown();
    }

    void Use(const std::string &name) { FmCopyText(ctx->fileName, name.c_str()); }
    void Set(FMVALUE item, FMVALUE value) { SetContextItem(ctx, item, value, 0); }

    /* An operation through its atom; answers the resultCode it left. */
    uint16_t Op(FMVALUE code)
    {
        EXPECT_EQ(Atom(STREAM, code).status, ATOM_DONE);
        return ctx->resultCode;
    }
    uint16_t Op(FMVALUE code, uint32_t number)
    {
        EXPECT_EQ(AtomNumber(STREAM, code, number).status, ATOM_DONE);
        return ctx->resultCode;
    }
    uint16_t OpName(uint16_t code, const std::string &name)
    {
        EXPECT_EQ(AtomText(STREAM, code, name.c_str()).status, ATOM_DONE);
        return ctx->resultCode;
    }
    uint16_t Append(const Bytes &bytes)
    {
        EXPECT_EQ(AtomBytes(STREAM, FILEOP_APPEND, bytes.data(), (uint32_t)bytes.size()).status, ATOM_DONE);
        return ctx->resultCode;
    }

    /* Makes a file with these contents and opens it in a mode. */
    void OpenWith(const std::string &name, const Bytes &contents, uint32_t mode)
    {
        folder.Put(name, contents);
        Use(name);
        ASSERT_EQ(Op(FILEOP_OPEN, mode), FMERR_OK);
    }

    /* The data of every read-all message received, in order. */
    std::vector<Bytes> Received() const
    {
        std::vector<Bytes> out;
        for (int i = 0; i < StandIn_RecordCount(); i++) {
            const StandInRecord *r = StandIn_Record(i);
            if (r->kind == HOST_KIND_TOOLMSG && r->target == 4 && r->message == 1) {
                EXPECT_EQ(r->argc, 5);
                EXPECT_EQ(r->args[0], STREAM);
                EXPECT_EQ(r->args[3], 14u);
                out.push_back(Bytes(r->text, r->args[2]));
            }
        }
        return out;
    }
};

#endif /* FM_TESTS_FILEOPS_FIXTURE_H */

