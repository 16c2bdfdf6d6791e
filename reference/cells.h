/*
 * cells.h: the words of the page's generated columns (the context items'
 * Kind, Width, Starts at, Set, Read and Written by `\e`; the messages'
 * Needs a stream and Result; the result codes' box columns), made from the
 * tool's rows. fm_reference prints them, and tests/reference_claims_test.cpp
 * plays every row through the tool's doors against the same words, so a
 * cell the tool does not keep fails a test on both builds.
 */
#ifndef FM_REFERENCE_CELLS_H
#define FM_REFERENCE_CELLS_H

#include <string>

#include "context/items.h"
#include "dispatch/dispatch.h"
#include "fileops/fileops.h"

namespace reference {

/* Context items. */
bool IsNumberItem(const ItemFact &f);
std::string ItemKindCell(const ItemFact &f);   /* "number" or "text" */
std::string ItemWidthCell(const ItemFact &f);  /* "16 bits", "32 bits", "up to N characters", "text" */
std::string ItemStartCell(const ItemFact &f);  /* "0", "4294967295 (-1)", "empty", "`\`", "today's", "—" */
std::string ItemSetCell(ItemSetRule r);
std::string ItemReadCell(ItemGetRule r);
std::string ItemWrittenCell(const ItemFact &f); /* what the writer puts for `\e` and the item */

/* Messages. */
std::string MsgStreamCell(const MsgFact &f); /* "yes" or "no" */
std::string MsgResultCell(MsgAnswer a);      /* "0" or "see text" */

/* Result codes: the box's text in quotes or "none", its caption, its icon
 * and what atom 6 does with the code. */
std::string ResultBoxTextCell(const ResultBox &box);
std::string ResultCaptionCell(const ResultBox &box);
std::string ResultIconCell(const ResultBox &box);
std::string ResultAtomSixCell(const ResultBox &box);

} // namespace reference

#endif /* FM_REFERENCE_CELLS_H */
