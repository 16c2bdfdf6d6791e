/*
 * search.h: a stream's directory search (search.cpp). It lists the
 * entries of the context's directory that match a pattern, one per call,
 * through the Windows search calls; a context has at most one search open
 * (findHandle, null when none). Nothing here logs or touches resultCode.
 */
#ifndef FM_SEARCH_SEARCH_H
#define FM_SEARCH_SEARCH_H

#include "host/hostsvc.h"

struct StreamContext;

/* Atom 32: closes the context's open search, then searches `directory` for
 * the pattern (a terminated text; null searches nothing). Answers the
 * address of findData.cFileName for the first match, else 0. A search path
 * longer than a path can be is refused (0), never cut. */
FMVALUE FindFirstMatch(StreamContext *ctx, const char *pattern);

/* Atom 33: the next match's name, as FindFirstMatch gives it; at the end,
 * or with no search open, 0, and the search is closed. */
FMVALUE FindNextMatch(StreamContext *ctx);

#endif /* FM_SEARCH_SEARCH_H */
