// drag_test.cpp: string handles, the drag information and its holds, and what a window that
// takes no drops answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pm/inspect.h"
#include "pm/os2.h"
#include "testing/testing.h"

namespace {

// String handles and drag information are the process's: each case starts from a fresh layer,
// with none of either.
using StringHandles = pm::testing::LayerTest;
using DragInformation = pm::testing::LayerTest;

// The handle outlives every query made here and dies with the first delete. The table checks how
// text is cut to fit, and the lines after it check no room at all, a dead handle and null text.
TEST_F(StringHandles, KeepTheirTextAndQueriesNeverWritePastTheBuffer) {
    HSTR h = DrgAddStrHandle("C:\\DESKTOP\\");
    ASSERT_NE(h, NULLHANDLE);
    EXPECT_EQ(DrgQueryStrNameLen(h), 11u);

    // The room counts the terminating zero, so the copied length is the smaller of 11 and room -
    // 1. A room of 12 is the exact fit, 11 loses the last backslash and 1 holds the terminator
    // alone.
    const struct {
        ULONG room;
        ULONG copied;
        const char* text;
    } cases[] = {{64, 11, "C:\\DESKTOP\\"}, {12, 11, "C:\\DESKTOP\\"}, {11, 10, "C:\\DESKTOP"}, {4, 3, "C:\\"}, {1, 0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        char buffer[80];
        // The filler makes an overrun visible at index c.room. The buffer has 80 bytes against a
        // largest room of 64, so that index stays inside it.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(DrgQueryStrName(h, c.room, buffer), c.copied);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(buffer[c.room], '#') << "written past the buffer";
    }
    // With no room even the terminator must stay unwritten.
    char untouched[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(DrgQueryStrName(h, 0, untouched), 0u);
    EXPECT_EQ(untouched[0], '#');

    EXPECT_TRUE(DrgDeleteStrHandle(h));
    EXPECT_FALSE(DrgDeleteStrHandle(h));
    // The old text proves that the failed query writes an empty string and does not just leave the
    // buffer alone.
    char gone[8] = "stale";
    EXPECT_EQ(DrgQueryStrName(h, sizeof gone, gone), 0u);
    EXPECT_STREQ(gone, "") << "an unknown handle reads as an empty text";
    EXPECT_EQ(DrgAddStrHandle(nullptr), NULLHANDLE);
}

TEST_F(DragInformation, LivesUntilTheSourceAndEveryAccessHaveFreedIt) {
    EXPECT_EQ(DrgAllocDraginfo(0), nullptr);
    const size_t handlesBefore = pm::inspect::stringHandleCount();
    PDRAGINFO info = DrgAllocDraginfo(2);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->cditem, 2);
    EXPECT_EQ(info->cbDragitem, sizeof(DRAGITEM));
    // The header and its items are counted as one size, here for two items.
    EXPECT_EQ(info->cbDraginfo, sizeof(DRAGINFO) + 2 * sizeof(DRAGITEM));
    EXPECT_EQ(info->usOperation, DO_DEFAULT);
    EXPECT_EQ(DrgQueryDragitemCount(info), 2u);

    DRAGITEM item{};
    item.hstrSourceName = DrgAddStrHandle("Games");
    item.hstrContainerName = DrgAddStrHandle("C:\\DESKTOP\\");
    item.ulItemID = 7;
    // Items count from 0, so 1 is the last slot of two and 2 is refused.
    EXPECT_TRUE(DrgSetDragitem(info, &item, sizeof item, 1));
    EXPECT_FALSE(DrgSetDragitem(info, &item, sizeof item, 2)) << "past the count";
    EXPECT_EQ(pm::inspect::stringHandleCount(), handlesBefore + 2);

    // A target takes its own hold, reads, and lets go; the block stays the source's.
    EXPECT_EQ(pm::inspect::draginfoHolds(info), 1);
    ASSERT_TRUE(DrgAccessDraginfo(info));
    EXPECT_EQ(pm::inspect::draginfoHolds(info), 2);
    DRAGITEM read{};
    EXPECT_TRUE(DrgQueryDragitem(info, sizeof read, &read, 1));
    EXPECT_EQ(read.ulItemID, 7u);
    char name[16];
    DrgQueryStrName(read.hstrSourceName, sizeof name, name);
    EXPECT_STREQ(name, "Games");
    EXPECT_EQ(DrgQueryDragitemPtr(info, 1)->ulItemID, 7u);
    EXPECT_EQ(DrgQueryDragitemPtr(info, 2), nullptr);
    // Only the first four bytes are copied. ulItemID lies beyond them and keeps the zero it was
    // initialised with, although the stored item has 7.
    DRAGITEM part{};
    EXPECT_TRUE(DrgQueryDragitem(info, 4, &part, 1)) << "a short buffer gets what fits";
    EXPECT_EQ(part.ulItemID, 0u);
    EXPECT_FALSE(DrgQueryDragitem(info, sizeof read, &read, 2));
    // Index 0 is valid here; the zero size alone makes the query fail.
    EXPECT_FALSE(DrgQueryDragitem(info, 0, &read, 0));
    // This gives back the target's access and takes the holds from 2 to 1, so the source can still
    // use the block below.
    EXPECT_TRUE(DrgFreeDraginfo(info));
    EXPECT_EQ(pm::inspect::draginfoHolds(info), 1);

    // The string handles are reached through the items, so they go while the block still has a
    // hold.
    EXPECT_TRUE(DrgDeleteDraginfoStrHandles(info));
    EXPECT_EQ(pm::inspect::stringHandleCount(), handlesBefore);
    EXPECT_TRUE(DrgFreeDraginfo(info));
    // From here the pointer serves only as a value to look up: an unknown block has 0 holds and
    // can be neither freed nor accessed.
    EXPECT_EQ(pm::inspect::draginfoHolds(info), 0);
    EXPECT_FALSE(DrgFreeDraginfo(info)) << "freed once too often";
    EXPECT_FALSE(DrgAccessDraginfo(info));
}

TEST_F(DragInformation, AResetLeavesNoBlockAndNoStringHandle) {
    const HSTR first = DrgAddStrHandle("C:\\DESKTOP\\");
    PDRAGINFO info = DrgAllocDraginfo(1);
    ASSERT_NE(info, nullptr);
    // Two holds are now open, which shows that the reset drops a block whatever its count.
    ASSERT_TRUE(DrgAccessDraginfo(info));
    pm::testing::resetLayer();
    EXPECT_EQ(pm::inspect::stringHandleCount(), 0u);
    EXPECT_EQ(pm::inspect::draginfoHolds(info), 0);
    EXPECT_FALSE(DrgFreeDraginfo(info)) << "the block went with the reset";
    EXPECT_EQ(DrgAddStrHandle("Games"), first) << "handles are numbered as in a fresh process";
}

TEST_F(DragInformation, AWindowThatTakesNoDropsSaysNeverAndTheDialogDefaultAgrees) {
    pm::testing::Session session;
    HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "plain", 0, 0, 0, 100, 100, NULLHANDLE, HWND_TOP, 1, nullptr,
                                 nullptr);
    ASSERT_NE(frame, NULLHANDLE);
    PDRAGINFO info = DrgAllocDraginfo(1);
    // The answer to a drag-over is in the low half of the result, so the dialog default's result
    // below is masked with 0xFFFF before comparing.
    MRESULT r = WinSendMsg(frame, DM_DRAGOVER, MPFROMP(info), MPFROM2SHORT(50, 50));
    EXPECT_EQ(SHORT1FROMMR(r), DOR_NEVERDROP);
    EXPECT_EQ(LONGFROMMR(WinDefDlgProc(frame, DM_DRAGOVER, MPFROMP(info), MPVOID)) & 0xFFFF, (ULONG)DOR_NEVERDROP);
    // The single hold is the one from the allocation: neither answer left an access behind.
    EXPECT_EQ(pm::inspect::draginfoHolds(info), 1);
    DrgFreeDraginfo(info);
    WinDestroyWindow(frame);
}

}  // namespace
