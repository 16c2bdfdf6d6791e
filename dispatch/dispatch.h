/*
 * dispatch.h: the two doors of the tool: the atom handler (protocol 8) and
 * the tool-message handler (component 8). The client's atom record and
 * DecodeAtomInt live with the other host records in host/hostsvc.h.
 */
#ifndef FM_DISPATCH_DISPATCH_H
#define FM_DISPATCH_DISPATCH_H

#include "context/context.h"

FMVALUE ToolAtomHandler(FMVALUE atom, uint32_t *status, FMVALUE reserved, void *record);
FMVALUE ToolMsgHandler(FMVALUE message, uint32_t *status, FMVALUE count, void *args);

#endif /* FM_DISPATCH_DISPATCH_H */
