/*
 * operands.h: the operands that both doors read alike (private to
 * dispatch/).
 *
 * A row of atoms.cpp or messages.cpp names a subsystem function and, for
 * each of its parameters, an operand: a struct whose Get reads that
 * parameter from the door's call record (AtomCall, MsgCall). The operands
 * here read only what both records hold alike, the resolved context `ctx`,
 * or a constant; each door adds the operands that read its own record (an
 * atom's data, a message's arguments).
 */
#ifndef FM_DISPATCH_OPERANDS_H
#define FM_DISPATCH_OPERANDS_H

#include "context/stream.h"
#include "context/table.h"

/* The context in which a stream's atoms and messages are carried out: its
 * own, or the one at the end of its forwarding chain; null (logged by the
 * lookups) when there is none. Inline: every atom and message asks, and
 * nearly every stream forwards nowhere. */
inline StreamContext *GetForwardedContext(uint32_t id)
{
    StreamContext *ctx = GetContext(id);
    return ctx && ctx->forwardStream != 0 ? FollowForwardChain(ctx) : ctx;
}

namespace door {

struct Context {
    template <class Call>
    static StreamContext *Get(const Call &c) { return c.ctx; }
};
struct GroupId {
    template <class Call>
    static uint16_t Get(const Call &c) { return c.ctx->groupId; }
};
/* Where atom 4 and message 4 put an item's text. */
struct ItemBuffer {
    template <class Call>
    static char *Get(const Call &c) { return c.ctx->itemBuffer; }
};
template <auto V>
struct Value {
    template <class Call>
    static auto Get(const Call &) { return V; }
};

} // namespace door

#endif /* FM_DISPATCH_OPERANDS_H */
