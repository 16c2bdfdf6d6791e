/*
 * profiles.h: a stream's private-profile file.
 *
 * Profile access (profile.cpp) reads and writes one value, lists the key
 * names of a section and deletes the file, all through the client's
 * private-profile functions: the tool never parses a profile file itself.
 * The file, section, key, kind and limits are context items (34, 35, 36,
 * 37, 33 and 41). Nothing here logs or touches resultCode.
 */
#ifndef FM_PROFILES_PROFILES_H
#define FM_PROFILES_PROFILES_H

#include "host/hostsvc.h"

struct StreamContext;

/* Kinds of profile value (item 37). */
enum : uint16_t { PROFILE_STRING = 0, PROFILE_INT = 1, PROFILE_BOOL = 2 };

/* Atom 34. The kind is the data's number when there is data, else
 * profileKind. A string answers the address of profileValue (empty for a
 * missing key); an integer or boolean the number as stored (0 when
 * missing); another kind 0. */
FMVALUE ReadProfileValue(StreamContext *ctx, const void *data, FMVALUE length);

/* Atom 35, by profileKind: a string (the data, a terminated text, cut to
 * profileMaxLen and to profileValue), an integer (the data's number) or a
 * boolean (1 for a non-zero number, else 0). An empty text removes the key,
 * an empty profileKey the whole section. The file is flushed before and
 * after the write. Answers the client's result; another kind answers 0 after
 * the first flush only. */
FMVALUE WriteProfileValue(StreamContext *ctx, const void *data, FMVALUE length);

/* Atom 40: loads the key names of profileSection into sectionBuffer (tag
 * "fil008"), sized from the file when it is 1 to 65535 bytes long, else by
 * sectionSize (SECTION_DEFAULT_SIZE when that is 0), and starts the cursor
 * at the first name. Answers 1. */
enum { SECTION_DEFAULT_SIZE = 1024 };
FMVALUE LoadSectionKeys(StreamContext *ctx);

/* Atom 41: the next key name of the loaded list, copied into a key-name
 * buffer shared by all contexts (valid until the next call in any context);
 * 0 when the list is used up or none was loaded. */
FMVALUE NextSectionKey(StreamContext *ctx);

/* Atom 44: removes the profile file. */
void DeleteProfileFile(StreamContext *ctx);

#endif /* FM_PROFILES_PROFILES_H */
