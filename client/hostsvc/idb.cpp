/*
 * idb.cpp: the stand-in's IDB, the client's small record database, kept in
 * memory: records of at most 65535 bytes under a 32-bit key, one store per
 * database number. StandIn_Reset empties it.
 */
#include "client/hostsvc/internal.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

std::map<std::pair<int, uint32_t>, std::vector<uint8_t>> records;

} // namespace

/* 1 when the record is stored; 0 when there are bytes to store but no data. */
FMVALUE FMCDECL IDB_Put(int database, FMVALUE key, const void *data, uint16_t length, int reserved1,
                        int reserved2)
{
    (void)reserved1;
    (void)reserved2;
    if (!data && length != 0)
        return 0;
    const auto *bytes = (const uint8_t *)data;
    records[{database, FmU32(key)}] = std::vector<uint8_t>(bytes, bytes + length);
    return 1;
}

/* The caller's buffer must hold the whole record: the client's interface
 * gives no size for it. */
void *FMCDECL IDB_Get(int database, FMVALUE key, void *buffer, uint16_t *length, int reserved)
{
    (void)reserved;
    auto found = records.find({database, FmU32(key)});
    if (found == records.end() || !buffer)
        return nullptr;
    const std::vector<uint8_t> &record = found->second;
    if (!record.empty())
        std::copy(record.begin(), record.end(), (uint8_t *)buffer);
    if (length)
        *length = (uint16_t)record.size();
    return buffer;
}

void ResetIdb(void)
{
    records.clear();
}
