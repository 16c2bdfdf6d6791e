/*
 * events.h: stream events, by which the tool tells a stream's form what
 * happened to the stream's file (context/events.cpp).
 */
#ifndef FM_CONTEXT_EVENTS_H
#define FM_CONTEXT_EVENTS_H

#include "host/hostsvc.h"

struct StreamContext;

/* Sends event (low 16 bits) + 1 to the stream's form with the stream id,
 * the type id and the joined path; the answer goes to eventResult. */
void SendStreamEvent(FMVALUE event, StreamContext *ctx);

#endif /* FM_CONTEXT_EVENTS_H */
