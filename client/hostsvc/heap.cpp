/*
 * heap.cpp: the stand-in's tagged heap (Mem_Alloc, Mem_Realloc, Mem_Free)
 * with live-block counts by allocation tag and failure injection.
 *
 * Every block is one malloc'd piece: a BlockHeader, then the caller's bytes.
 * The header names the block's allocation tag (an index into tagCounts) and
 * its size. Invariants:
 *  - liveBlocks holds exactly the caller's addresses of the blocks not yet
 *    freed, so a pointer is checked there before its header is read;
 *  - tagCounts[i].live is the number of live blocks whose header holds i;
 *    the sum over all tags is liveBlocks.size().
 * A block keeps the tag it was first allocated with when it is reallocated;
 * the tag given to Mem_Free only names the releasing code.
 *
 * Freeing or reallocating a pointer that is not a live block is a bug in the
 * tool: the stand-in says so on stderr and aborts.
 */
#include "client/hostsvc/internal.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

struct BlockHeader {
    uint32_t magic;
    uint32_t size;
    uint32_t tagIndex;
    uint32_t reserved; /* keeps the caller's bytes 16 bytes past the start */
};
static_assert(sizeof(BlockHeader) == 16, "BlockHeader keeps the blocks aligned");

enum : uint32_t { BLOCK_MAGIC = 0x4B4C4246 };
/* The client is a 32-bit process: 2 GiB of address space shared with its
 * code, its DLLs and its other blocks. Its heap never gives one block of
 * 1 GiB or more, so neither does the stand-in's (natively it could, and a
 * size the client chose would then cost seconds to clear). */
constexpr uint32_t BLOCK_LIMIT = 0x40000000u;
enum : unsigned char { FREED_FILL = 0xDD };
/* How much of a freed block is overwritten: records and texts whole, only
 * the start of a large buffer (a file read whole), whose bytes would
 * otherwise be written once more just before they are returned. */
constexpr size_t FREED_FILL_MAX = 64 * 1024;

struct TagCount {
    std::string tag;
    uint32_t live;
};

std::vector<TagCount> tagCounts;
std::set<const void *> liveBlocks; /* ordered: a block is found by any address in it */
uint32_t allocationCount;
uint32_t failCountdown;    /* 0: off; else the allocation that fails, counted down */
bool failTagSet;
std::string failTag;
std::string failedTag;     /* of the last allocation failed on purpose */

const char *TagText(const char *tag)
{
    return tag ? tag : "(null)";
}

uint32_t TagIndex(const char *tag)
{
    tag = TagText(tag);
    for (size_t i = 0; i < tagCounts.size(); i++)
        if (tagCounts[i].tag == tag)
            return (uint32_t)i;
    tagCounts.push_back({tag, 0});
    return (uint32_t)(tagCounts.size() - 1);
}

BlockHeader *HeaderOf(void *block)
{
    return (BlockHeader *)((unsigned char *)block - sizeof(BlockHeader));
}

void *BlockOf(BlockHeader *header)
{
    return (unsigned char *)header + sizeof(BlockHeader);
}

/* Counts one allocation and tells whether it is to fail. */
bool AllocationFails(const char *tag, uint32_t size)
{
    allocationCount++;
    if ((failCountdown != 0 && --failCountdown == 0) || (failTagSet && failTag == TagText(tag))) {
        failedTag = TagText(tag);
        return true;
    }
    return size >= BLOCK_LIMIT;
}

[[noreturn]] void BadBlock(const char *operation, const char *tag, const void *block)
{
    std::fflush(stdout); /* the transcript so far, before the process ends */
    std::fprintf(stderr, "%s(\"%s\"): %p is not a live block\n", operation, TagText(tag), block);
    std::fflush(stderr);
    std::abort();
}

BlockHeader *LiveHeader(const char *operation, const char *tag, void *block)
{
    if (liveBlocks.find(block) == liveBlocks.end())
        BadBlock(operation, tag, block);
    BlockHeader *header = HeaderOf(block);
    if (header->magic != BLOCK_MAGIC)
        BadBlock(operation, tag, block);
    return header;
}

} // namespace

void *FMCDECL Mem_Alloc(const char *tag, uint32_t size, int flag)
{
    (void)flag;
    if (AllocationFails(tag, size))
        return nullptr;
    auto *header = (BlockHeader *)std::calloc(1, sizeof(BlockHeader) + size);
    if (!header)
        return nullptr;
    header->magic = BLOCK_MAGIC;
    header->size = size;
    header->tagIndex = TagIndex(tag);
    tagCounts[header->tagIndex].live++;
    void *block = BlockOf(header);
    liveBlocks.insert(block);
    return block;
}

void *FMCDECL Mem_Realloc(const char *tag, void *block, uint32_t size, int flag)
{
    if (!block)
        return Mem_Alloc(tag, size, flag);
    BlockHeader *header = LiveHeader("Mem_Realloc", tag, block);
    if (AllocationFails(tag, size))
        return nullptr;
    uint32_t oldSize = header->size;
    auto *moved = (BlockHeader *)std::realloc(header, sizeof(BlockHeader) + size);
    if (!moved)
        return nullptr;
    void *newBlock = BlockOf(moved);
    if (size > oldSize)
        std::memset((unsigned char *)newBlock + oldSize, 0, size - oldSize);
    moved->size = size;
    liveBlocks.erase(block);
    liveBlocks.insert(newBlock);
    return newBlock;
}

/* The bytes of a freed block (its first FREED_FILL_MAX) are overwritten
 * first, so that a use after free reads rubbish rather than the old
 * contents. */
void FMCDECL Mem_Free(const char *tag, void *block)
{
    if (!block)
        return;
    BlockHeader *header = LiveHeader("Mem_Free", tag, block);
    tagCounts[header->tagIndex].live--;
    liveBlocks.erase(block);
    std::memset(block, FREED_FILL, std::min<size_t>(header->size, FREED_FILL_MAX));
    header->magic = 0;
    std::free(header);
}

uint32_t STANDINAPI StandIn_LiveBlocks(void)
{
    return (uint32_t)liveBlocks.size();
}

size_t STANDINAPI StandIn_HeapBytesFrom(const void *address)
{
    /* The block that starts at or before the address, if it reaches it. */
    auto after = liveBlocks.upper_bound(address);
    if (after == liveBlocks.begin())
        return 0;
    const void *block = *std::prev(after);
    size_t size = ((const BlockHeader *)block - 1)->size;
    uintptr_t start = (uintptr_t)block, at = (uintptr_t)address;
    return at - start < size ? start + size - at : 0;
}

uint32_t STANDINAPI StandIn_LiveBlocksByTag(const char *tag)
{
    tag = TagText(tag);
    for (const TagCount &count : tagCounts)
        if (count.tag == tag)
            return count.live;
    return 0;
}

void STANDINAPI StandIn_LiveTags(char *out, size_t size)
{
    std::vector<const TagCount *> live;
    for (const TagCount &count : tagCounts)
        if (count.live != 0)
            live.push_back(&count);
    std::sort(live.begin(), live.end(), [](const TagCount *a, const TagCount *b) { return a->tag < b->tag; });
    std::string text;
    for (const TagCount *count : live) {
        if (!text.empty())
            text += ", ";
        text += count->tag + " x" + std::to_string(count->live);
    }
    if (out && size > 0)
        FmCopyText(out, text.c_str(), size);
}

uint32_t STANDINAPI StandIn_AllocationCount(void)
{
    return allocationCount;
}

void STANDINAPI StandIn_FailNthAllocation(uint32_t nth)
{
    failCountdown = nth;
}

void STANDINAPI StandIn_FailTag(const char *tag)
{
    failTagSet = tag != nullptr;
    failTag = tag ? tag : "";
}

const char *STANDINAPI StandIn_FailedTag(void)
{
    return failedTag.c_str();
}

void ResetHeapSettings(void)
{
    failedTag.clear();
    failCountdown = 0;
    failTagSet = false;
    failTag.clear();
    allocationCount = 0;
}
