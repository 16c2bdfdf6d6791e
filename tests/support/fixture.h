/*
 * fixture.h: the shared test fixture. It resets the stand-in client,
 * captures every transcript line, starts the tool with the client's records
 * and the user-interface recorder, and drives it as the client does. At the
 * end it shuts the tool down, closes the streams the test opened, puts the
 * real user interface back and checks that no heap block was leaked.
 */
#ifndef FM_TESTS_FIXTURE_H
#define FM_TESTS_FIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "client/standin.h"
#include "context/table.h"
#include "dispatch/dispatch.h"
#include "module/module.h"
#include "base/base.h"

struct AtomResult {
    FMVALUE value;
    uint32_t status;
};

class ToolTest : public ::testing::Test {
protected:
    std::vector<std::string> lines; /* the transcript since the last Clear */
    uint32_t liveAtStart = 0;
    bool checkLeaks = true;

    void SetUp() override;
    void TearDown() override;

    /* The transcript lines that start with prefix ("log: ", "send: ", ...). */
    std::vector<std::string> Lines(const std::string &prefix) const;
    std::vector<std::string> Logs() const { return Lines("log: "); }
    void Clear() { lines.clear(); }

    AtomResult Atom(uint32_t stream, FMVALUE atom) { return AtomBytes(stream, atom, nullptr, 0); }
    AtomResult AtomNumber(uint32_t stream, FMVALUE atom, uint32_t number); /* fewest big-endian bytes */
    AtomResult AtomBytes(uint32_t stream, FMVALUE atom, const void *data, uint32_t length);
    AtomResult AtomBytes(uint32_t stream, FMVALUE atom, std::initializer_list<uint8_t> bytes);
    AtomResult AtomText(uint32_t stream, FMVALUE atom, const char *text);
    FMVALUE Msg(FMVALUE message, std::initializer_list<FMVALUE> args, uint32_t *status = nullptr);

    /* Opens a stream's context through atom 0; the fixture closes it. */
    StreamContext *Open(uint32_t stream);
};

#endif /* FM_TESTS_FIXTURE_H */
