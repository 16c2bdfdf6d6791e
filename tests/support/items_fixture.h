/*
 * items_fixture.h: the fixture of the context items (items_test.cpp,
 * items_native_test.cpp): one open stream, items set and read directly.
 */
#ifndef FM_TESTS_ITEMS_FIXTURE_H
#define FM_TESTS_ITEMS_FIXTURE_H

#include <string>

#include "context/items.h"
#include "context/stream.h"
#include "support/stream_fixture.h"

class ItemsTest : public StreamTest {
protected:
    FMVALUE Set(FMVALUE item, FMVALUE data, FMVALUE length = 0)
    {
        return SetContextItem(ctx, item, data, length);
    }

    FMVALUE SetText(FMVALUE item, const std::string &text)
    {
        return SetContextItem(ctx, item, FmAddr(text.c_str()), 0);
    }

    /* A text item's answer; "<refused>" when the result is not output. */
    std::string GetText(FMVALUE item)
    {
        FMVALUE r = GetContextItem(ctx, item, ctx->itemBuffer);
        if (r != FmAddr(ctx->itemBuffer))
            return "<refused>";
        return ctx->itemBuffer;
    }
};

#endif /* FM_TESTS_ITEMS_FIXTURE_H */
