/*
 * Checks that a Handle drops its object once, with its own context, and that call turns a MuPDF
 * error into a PdfError. count_drop records into two globals instead of freeing, so each Handle
 * test zeroes drops first and can point at ints on the stack.
 */
#include <gtest/gtest.h>

#include "engine/pdf/context.h"

namespace kakiro::pdf {
namespace {

int drops = 0;
fz_context* dropped_with = nullptr;

void count_drop(fz_context* ctx, int*) {
    ++drops;
    dropped_with = ctx;
}

using CountedHandle = Handle<int, count_drop>;

TEST(PdfHandle, DropsOnceWithItsOwnContextAcrossMoves) {
    drops = 0;
    int object = 0;
    ContextPtr ctx = thread_context();
    {
        CountedHandle first(ctx, &object);
        CountedHandle second(std::move(first));
        // A moved-from handle is empty, so three handles add up to one drop.
        EXPECT_FALSE(first);
        CountedHandle third;
        third = std::move(second);
        EXPECT_EQ(third.get(), &object);
        EXPECT_EQ(drops, 0);
    }
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(dropped_with, ctx.get());
}

TEST(PdfHandle, MoveAssignmentDropsWhatItHeld) {
    drops = 0;
    int a = 0;
    int b = 0;
    CountedHandle first(thread_context(), &a);
    // The drop counted here is for a; the emptied temporary adds none.
    first = CountedHandle(thread_context(), &b);
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(first.get(), &b);
    first.reset();
    // A second reset finds nothing to drop, so b brings the count to 2, not 3.
    first.reset();
    EXPECT_EQ(drops, 2);
}

TEST(PdfCall, TurnsMuPdfErrorIntoExceptionWithItsMessage) {
    fz_context* ctx = thread_context().get();
    try {
        call(ctx, fz_new_buffer, static_cast<size_t>(1) << 62);  // far beyond memory
        FAIL() << "no exception";
    } catch (const PdfError& e) {
        EXPECT_NE(std::string(e.what()).find("malloc"), std::string::npos) << e.what();
    }
    // The context stays usable after a caught error.
    fz_buffer* small = call(ctx, fz_new_buffer, static_cast<size_t>(16));
    EXPECT_NE(small, nullptr);
    fz_drop_buffer(ctx, small);
}

}  // namespace
}  // namespace kakiro::pdf
