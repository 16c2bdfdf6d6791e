/*
 * filetypes_fixture.h: the fixture of the file type tests. It starts each
 * test with an empty registry whose next id is 1, as in a freshly loaded
 * module, and offers short ways to register types and groups and to read a
 * list of type ids while checking its links.
 */
#ifndef FM_TESTS_FILETYPES_FIXTURE_H
#define FM_TESTS_FILETYPES_FIXTURE_H

#include "filetypes/filetypes.h"

#include "context/stream.h"
#include "support/fixture.h"

/* A client flag bit, so that plain types are picked by ApplyTypeMask's
 * initial mask. */
constexpr uint32_t FT_CLIENT_BIT = 0x100;

class FileTypesTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        ResetTypeRegistryForTest();
    }

    static uint16_t Type(const char *extension, const char *description = "", uint32_t flags = FT_CLIENT_BIT)
    {
        return RegisterFileType(flags, extension, description);
    }

    /* A group with these members, added in the order given. */
    static uint16_t Group(const char *description, std::initializer_list<uint16_t> members = {})
    {
        uint16_t id = RegisterFileType(FT_GROUP, nullptr, description);
        for (uint16_t member : members)
            EXPECT_EQ(1, AddTypeToGroup(id, member));
        return id;
    }

    /* The ids of a list from its head; fails the test when a prev link does
     * not mirror the next link before it. */
    static std::vector<uint16_t> Ids(const TypeListNode *head)
    {
        std::vector<uint16_t> ids;
        const TypeListNode *prev = nullptr;
        for (const TypeListNode *node = head; node; node = node->next) {
            EXPECT_EQ(prev, node->prev) << "node " << ids.size();
            ids.push_back(node->typeId);
            prev = node;
        }
        return ids;
    }
};

#endif /* FM_TESTS_FILETYPES_FIXTURE_H */
