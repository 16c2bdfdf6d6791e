/*
 * profile.cpp: a stream's private-profile file: one value read or written,
 * the key names of a section listed one by one, the file deleted.
 *
 * Everything goes through the client's private-profile functions, which
 * name the file on every call: nothing stays open between atoms. Texts
 * coming in (atom data, key names from the file) are cut to the fields
 * they land in.
 *
 * The key list: sectionBuffer holds the names of one section, each ended by
 * NUL and the list by one more, as the client writes a list for a null key.
 * The block is one byte longer than the size the client is given; that byte
 * stays 0 (blocks come zero-filled), so a walk of the list ends inside the
 * block whatever the client left in it. sectionLimit is the size the client
 * was given (the guard is at that offset); sectionCursor is the offset of
 * the next name and never passes sectionLimit, even when the client filled
 * the whole block without a terminator.
 */
#include "profiles/profiles.h"

#include "context/stream.h"

#include <cstring>

#include "base/base.h"

namespace {

/* The key name handed out by NextSectionKey, shared by all contexts. */
char keyName[256];

/* The kind an atom names by its data, else the context's. */
uint32_t KindOf(const StreamContext *ctx, const void *data, FMVALUE length)
{
    return FmLow16(length) != 0 ? DecodeAtomInt(data, 0, length) : ctx->profileKind;
}

const char *NullIfEmpty(const char *text)
{
    return text[0] != '\0' ? text : nullptr;
}

/* The string to write: the text cut to profileMaxLen (when not 0) and to
 * profileValue. */
void TakeStringValue(StreamContext *ctx, const char *text)
{
    size_t limit = sizeof ctx->profileValue;
    if (ctx->profileMaxLen != 0 && ctx->profileMaxLen < limit)
        limit = (size_t)ctx->profileMaxLen + 1;
    FmCopyText(ctx->profileValue, text, limit);
}

/* The profile file's size as the key list's buffer can use it: 1 to 65535
 * bytes, else 0 (no file, an empty one, or one too large). */
uint32_t UsableFileSize(const char *path)
{
    HFILE file = Vantrel_lopen(path, 0);
    if (file == HFILE_ERROR)
        return 0;
    LONG size = _llseek(file, 0, FILE_END);
    _lclose(file);
    return size >= 1 && size <= 0xFFFF ? (uint32_t)size : 0;
}

} // namespace

FMVALUE ReadProfileValue(StreamContext *ctx, const void *data, FMVALUE length)
{
    switch (KindOf(ctx, data, length)) {
    case PROFILE_STRING:
        VantrelGetPrivateProfileString(ctx->profileSection, ctx->profileKey, "", ctx->profileValue,
                                       sizeof ctx->profileValue, ctx->profilePath);
        return FmAddr(ctx->profileValue);
    case PROFILE_INT:
    case PROFILE_BOOL:
        return VantrelGetPrivateProfileInt(ctx->profileSection, ctx->profileKey, 0, ctx->profilePath);
    default:
        return 0;
    }
}

FMVALUE WriteProfileValue(StreamContext *ctx, const void *data, FMVALUE length)
{
    VantrelFlushPrivateProfile(ctx->profilePath);
    FMVALUE result;
    switch (ctx->profileKind) {
    case PROFILE_INT: {
        uint32_t number = DecodeAtomInt(data, 0, length);
        FmFormat(ctx->profileValue, sizeof ctx->profileValue, "%lu", number);
        result = VantrelWritePrivateProfileInt(ctx->profileSection, ctx->profileKey, number, ctx->profilePath);
        break;
    }
    case PROFILE_BOOL:
        result = VantrelWritePrivateProfileInt(ctx->profileSection, ctx->profileKey,
                                               DecodeAtomInt(data, 0, length) != 0 ? 1 : 0, ctx->profilePath);
        break;
    case PROFILE_STRING:
        /* The data is a terminated text whatever its length says. */
        TakeStringValue(ctx, data ? static_cast<const char *>(data) : "");
        result = VantrelWritePrivateProfileString(ctx->profileSection, NullIfEmpty(ctx->profileKey),
                                                  NullIfEmpty(ctx->profileValue), ctx->profilePath);
        break;
    default:
        return 0;
    }
    VantrelFlushPrivateProfile(ctx->profilePath);
    return result;
}

FMVALUE LoadSectionKeys(StreamContext *ctx)
{
    uint32_t size = UsableFileSize(ctx->profilePath);
    if (size != 0)
        ctx->sectionSize = (uint16_t)size;
    else
        size = ctx->sectionSize != 0 ? ctx->sectionSize : (uint32_t)SECTION_DEFAULT_SIZE;

    if (ctx->sectionBuffer)
        Mem_Free("fil008", ctx->sectionBuffer);
    ctx->sectionCursor = 0;
    ctx->sectionLimit = size;
    /* One byte more than the client is told of: the list's guard (see top). */
    ctx->sectionBuffer = static_cast<char *>(Mem_Alloc("fil008", size + 1, 1));
    if (ctx->sectionBuffer)
        VantrelGetPrivateProfileString(ctx->profileSection, nullptr, "", ctx->sectionBuffer, size,
                                       ctx->profilePath);
    return 1;
}

FMVALUE NextSectionKey(StreamContext *ctx)
{
    if (!ctx->sectionBuffer)
        return 0;
    if (ctx->sectionCursor >= ctx->sectionLimit)
        return 0;
    const char *name = ctx->sectionBuffer + ctx->sectionCursor;
    if (*name == '\0')
        return 0;
    /* The guard at sectionLimit ends a name the client left unterminated. */
    uint32_t n = (uint32_t)strnlen(name, ctx->sectionLimit - ctx->sectionCursor);
    FmCopyText(keyName, name);
    ctx->sectionCursor += n < ctx->sectionLimit - ctx->sectionCursor ? n + 1 : n;
    return FmAddr(keyName);
}

void DeleteProfileFile(StreamContext *ctx)
{
    VantrelDeletePrivateProfile(ctx->profilePath);
}
