/*
 * events.cpp: stream events, by which the tool tells the form that runs a
 * stream what happened to the stream's file. The form gets event + 1 as a
 * message of kind 11 to protocol 8, with the stream id, the current type id
 * and the full path; its answer is kept in the context's eventResult.
 *
 * A folder and name that do not fit one path together are sent as the
 * empty path: cut, the path would name another file.
 */
#include "context/stream.h"
#include "context/events.h"
#include "base/base.h"

void SendStreamEvent(FMVALUE event, StreamContext *ctx)
{
    if (!ctx)
        return;
    char path[MAX_PATH];
    JoinWhole(path, ctx->directory, ctx->fileName);
    int message = (int)FmLow16(event) + 1; /* 1 to 65536 */
    FMVALUE answer = HostSend(HOST_KIND_EVENT, HOST_ATOM_PROTOCOL, message, &hostStatusSlot,
                              (FMVALUE)ctx->streamId, (FMVALUE)ctx->typeId, FmAddr(path));
    ctx->eventResult = FmU32(answer);
}
