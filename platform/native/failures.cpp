/*
 * failures.cpp: the failing returns of the native layer, noted for checks
 * from outside the tool. A file operation whose call fails must leave a
 * result code; fmclient --failed-calls prints the calls that failed during
 * each atom, so that a checker can hold the tool to that.
 *
 * Every failing return goes through NativeFail (native.h), which notes it
 * here. The note keeps the first FAILURES_KEPT failures since the last take
 * and counts the rest; one atom fails a handful of calls at most.
 */
#include "platform/native/native.h"

namespace {

constexpr size_t FAILURES_KEPT = 32;
PlatformFailedCall noted[FAILURES_KEPT];
size_t notedCount = 0; /* all noted since the last take, kept or not */

} // namespace

void NativeNoteFailure(const char *call, DWORD error)
{
    if (notedCount < FAILURES_KEPT)
        noted[notedCount] = {call, error};
    notedCount++;
}

size_t PlatformTakeFailedCalls(PlatformFailedCall *out, size_t size)
{
    size_t count = notedCount;
    for (size_t i = 0; i < count && i < size && i < FAILURES_KEPT; i++)
        out[i] = noted[i];
    notedCount = 0;
    return count;
}
