// paint_test.cpp: update regions and WM_PAINT, validation, locked updates, exposure by the host,
// and what a drawing context learns and receives (origin, clip, colours, text, fonts).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "pm/draw.h"
#include "pm/msgseq.h"
#include "pm/os2.h"
#include "pm/world.h"
#include "testing/testing.h"

using namespace pm::msgseq;

namespace {

// What each WM_PAINT asked to paint (WinBeginPaint's rectangle), window by window.
struct Painted {
    // Both members come from one WM_PAINT: the window that got it and the update rectangle in that
    // window's own coordinates. A child at 20,20 painted in full is stored as 0,0,50,40.
    HWND hwnd;
    RECTL rect;
};
// Shared by all tests here. SetUp empties it, but a window created visible is painted too, so
// tests that look only at later paints pump the queue and clear it again.
std::vector<Painted> painted;

// Records WM_PAINT and no other message, so an expected sequence lists paints alone. The update
// rectangle has to be taken from WinBeginPaint, because that call also validates the window and a
// later query would find nothing.
MRESULT paintingProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        msgLog().record(h, msg, mp1, mp2);
        RECTL r{};
        HPS hps = WinBeginPaint(h, NULLHANDLE, &r);
        painted.push_back({h, r});
        WinEndPaint(hps);
        return 0;
    }
    return WinDefWindowProc(h, msg, mp1, mp2);
}

// Handles WM_PAINT without painting or validating anything.
int lazyPaints = 0;
// Returning 0 without calling WinDefWindowProc keeps the default handling from validating the
// window on this procedure's behalf.
MRESULT lazyProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        ++lazyPaints;
        return 0;
    }
    return WinDefWindowProc(h, msg, mp1, mp2);
}

// A host that also keeps every drawing target it was asked for.
class TargetHost : public pm::HeadlessHost {
public:
    std::vector<pm::PaintTarget> targets;
    // Keeps a copy of the target, then lets the shared headless host make the context. What is
    // drawn therefore shows up in pm::headlessHost().drawOps(), not in this object.
    std::unique_ptr<pm::DrawContext> openDrawContext(const pm::PaintTarget& t) override {
        targets.push_back(t);
        return pm::headlessHost().openDrawContext(t);
    }
};

// The session is a member, so its `hab` exists by the time SetUp registers the two classes.
struct PaintFixture : SeqTest {
    pm::testing::Session session;
    void SetUp() override {
        ASSERT_TRUE(WinRegisterClass(session.hab, "Paint", paintingProc, 0, 0));
        ASSERT_TRUE(WinRegisterClass(session.hab, "Lazy", lazyProc, 0, 0));
        painted.clear();
    }
    // The position is relative to the parent's lower left corner and the new window goes on top of
    // its siblings. With the default style it is visible at once and owes a paint, which is why
    // most tests pump right after calling this.
    HWND make(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG style = WS_VISIBLE, const char* cls = "Paint") {
        HWND h = WinCreateWindow(parent, cls, "", style, x, y, cx, cy, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
        return h;
    }
    static bool same(const RECTL& a, const RECTL& b) {
        return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
    }
};

// Gives failure messages the same order as a RECTL initialiser: left, bottom, right, top.
std::string text(const RECTL& r) {
    return std::to_string(r.xLeft) + "," + std::to_string(r.yBottom) + "," + std::to_string(r.xRight) + "," +
           std::to_string(r.yTop);
}

TEST_F(PaintFixture, AWindowThatShowsIsPaintedParentFirstOnceAndThenTheQueueIsIdle) {
    // Created without WS_VISIBLE. The child has that style, yet it stays unseen and unpainted as
    // long as its parent is hidden.
    HWND parent = make(HWND_DESKTOP, 10, 10, 200, 100, 0);
    HWND child = make(parent, 20, 20, 50, 40);
    pm::testing::pumpUntilEmpty();
    EXPECT_TRUE(painted.empty()) << "nothing is painted while hidden";
    WinShowWindow(parent, TRUE);
    RECTL update{};
    // Asked before pumping, while the paint is still owed: showing the window has made all of it
    // invalid.
    EXPECT_TRUE(WinQueryUpdateRect(parent, &update));
    EXPECT_TRUE(same(update, RECTL{0, 0, 200, 100})) << text(update);
    // The return value counts the messages handled, here one WM_PAINT for each window.
    EXPECT_EQ(pm::testing::pumpUntilEmpty(), 2);
    // The flags name what is compared: that the message was posted, and to which window. The
    // MPVOID parameters are only fillers, and {0} ends the list.
    static const MsgExpect order[] = {{WM_PAINT, posted | hwnd, MPVOID, MPVOID, parent},
                                      {WM_PAINT, posted | hwnd, MPVOID, MPVOID, child},
                                      {0}};
    expectSequence(order, "parent, then child");
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_TRUE(same(painted[1].rect, RECTL{0, 0, 50, 40})) << text(painted[1].rect);
    // With no rectangle to fill in, the call only tells whether the window has anything left to
    // paint.
    EXPECT_FALSE(WinQueryUpdateRect(parent, nullptr)) << "WinBeginPaint validated it";
    EXPECT_EQ(pm::testing::pumpUntilEmpty(), 0) << "nothing more to paint: an idle program idles";
}

TEST_F(PaintFixture, InvalidatedPartsAddUpAndValidatedPartsGo) {
    HWND w = make(HWND_DESKTOP, 0, 0, 300, 200);
    pm::testing::pumpUntilEmpty();
    painted.clear();
    // The query gives the box around both parts: left and bottom 10 come from `a`, right 120 and
    // top 60 from `b`.
    RECTL a{10, 10, 50, 50}, b{100, 20, 120, 60};
    WinInvalidateRect(w, &a, FALSE);
    WinInvalidateRect(w, &b, FALSE);
    RECTL u{};
    ASSERT_TRUE(WinQueryUpdateRect(w, &u));
    EXPECT_TRUE(same(u, RECTL{10, 10, 120, 60})) << text(u);
    // Takes `b` out of the region again, so the box shrinks back to exactly `a`. Had only the box
    // been kept, the two parts could not be told apart.
    WinValidateRect(w, &b, FALSE);
    ASSERT_TRUE(WinQueryUpdateRect(w, &u));
    EXPECT_TRUE(same(u, a)) << text(u);
    // A rectangle outside the window adds nothing; a region of two rectangles adds both.
    RECTL outside{400, 400, 500, 500};
    // The window is 300 by 200, so this rectangle misses it entirely. If it counted, the box
    // checked below would reach beyond 300 and 160.
    WinInvalidateRect(w, &outside, FALSE);
    // One strip touches the left edge and the other the bottom right corner. Together with `a`
    // they stretch the box to 0,0,300,160.
    RECTL two[2] = {{0, 150, 10, 160}, {290, 0, 300, 10}};
    HRGN rgn = GpiCreateRegion(NULLHANDLE, 2, two);
    ASSERT_NE(rgn, NULLHANDLE);
    EXPECT_TRUE(WinInvalidateRegion(w, rgn, FALSE));
    ASSERT_TRUE(WinQueryUpdateRect(w, &u));
    EXPECT_TRUE(same(u, RECTL{0, 0, 300, 160})) << text(u);
    // Removes both strips in one call, which leaves `a` as the only part still to paint.
    EXPECT_TRUE(WinValidateRegion(w, rgn, FALSE));
    // The region handle can go before the paint: the paint below still reports the right
    // rectangle.
    EXPECT_TRUE(GpiDestroyRegion(NULLHANDLE, rgn));
    pm::testing::pumpUntilEmpty();
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_TRUE(same(painted[0].rect, a)) << text(painted[0].rect);
}

// Which windows an invalidation reaches: the children when asked, or when the window does not
// clip them away; only the part of the rectangle over each child.
TEST_F(PaintFixture, InvalidationReachesChildrenAsThePlatformSays) {
    // `name` labels a failure, since all rows run through the same checks.
    struct Case {
        const char* name;
        ULONG parentStyle;
        BOOL includeChildren;
        bool childToo;
    };
    const Case cases[] = {
        {"children asked for", WS_VISIBLE | WS_CLIPCHILDREN, TRUE, true},
        {"children clipped away", WS_VISIBLE | WS_CLIPCHILDREN, FALSE, false},
        {"children not clipped", WS_VISIBLE, FALSE, true},
    };
    for (const Case& c : cases) {
        HWND parent = make(HWND_DESKTOP, 0, 0, 300, 200, c.parentStyle);
        HWND child = make(parent, 100, 100, 50, 50);
        // Uses up the paints caused by creation, so an update found in the child can only come
        // from the invalidation below.
        pm::testing::pumpUntilEmpty();
        // The child covers 100..150 both ways, so the overlap is 100..120 by 100..110. In the
        // child's own coordinates that is 0,0,20,10.
        RECTL r{90, 90, 120, 110};
        WinInvalidateRect(parent, &r, c.includeChildren);
        RECTL u{};
        // The comparison turns the BOOL into a bool that can be matched with `childToo`.
        EXPECT_EQ(WinQueryUpdateRect(child, &u) != FALSE, c.childToo) << c.name;
        if (c.childToo) {
            EXPECT_TRUE(same(u, RECTL{0, 0, 20, 10})) << c.name << " " << text(u);
        }
        // Paints what this case left invalid, so the next one starts with an empty queue.
        pm::testing::pumpUntilEmpty();
    }
}

TEST_F(PaintFixture, APaintThatValidatesNothingIsNotRepeated) {
    HWND w = make(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE, "Lazy");
    // SetUp does not reset this counter, so the test does it before the first paint is delivered.
    lazyPaints = 0;
    // A single message, although the procedure validated nothing. The query below shows that the
    // update region is gone as well, so the same paint cannot come back.
    EXPECT_EQ(pm::testing::pumpUntilEmpty(), 1);
    EXPECT_EQ(lazyPaints, 1);
    EXPECT_FALSE(WinQueryUpdateRect(w, nullptr));
    // A peek that takes the WM_PAINT and drops it does not spin: it is offered once, and again
    // when the program next waits.
    WinInvalidateRect(w, nullptr, FALSE);
    QMSG q;
    // Takes the message without dispatching it, so `lazyPaints` stays at 1 and the window is still
    // unpainted.
    ASSERT_TRUE(WinPeekMsg(session.hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
    EXPECT_EQ(q.msg, (ULONG)WM_PAINT);
    EXPECT_FALSE(WinPeekMsg(session.hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
    // The hook runs when the program would have to wait. WinGetMsg must find the paint again
    // before that, so reaching the hook fails the test.
    pm::headlessHost().onIdle = [](int64_t) { FAIL() << "the paint should come before any wait"; };
    ASSERT_TRUE(WinGetMsg(session.hab, &q, NULLHANDLE, 0, 0));
    // The headless host outlives this test, so the hook must not stay behind for others.
    pm::headlessHost().onIdle = nullptr;
    EXPECT_EQ(q.msg, (ULONG)WM_PAINT);
    WinDispatchMsg(session.hab, &q);
    // One from the first pump and one from this dispatch; the peeked message never reached the
    // procedure.
    EXPECT_EQ(lazyPaints, 2);
}

TEST_F(PaintFixture, ALockedWindowIsNotPaintedAndWhatWasDrawnRepaintsOnUnlock) {
    HWND w = make(HWND_DESKTOP, 0, 0, 100, 100);
    pm::testing::pumpUntilEmpty();
    painted.clear();
    // From here until the unlock the window still collects invalid parts, but no WM_PAINT is
    // handed out for them.
    ASSERT_TRUE(WinLockWindowUpdate(HWND_DESKTOP, w));
    WinInvalidateRect(w, nullptr, FALSE);
    EXPECT_EQ(pm::testing::pumpUntilEmpty(), 0);
    pm::headlessHost().clearDrawLog();
    HPS hps = WinGetPS(w);
    RECTL r{0, 0, 10, 10};
    // Draws outside WM_PAINT. The operation is still logged, but marked as clipped, so the log
    // shows both the attempt and that it had no visible effect.
    WinFillRect(hps, &r, CLR_RED);
    WinReleasePS(hps);
    ASSERT_EQ(pm::headlessHost().drawOps().size(), 1u);
    EXPECT_TRUE(pm::headlessHost().drawOps()[0].clipped) << "nothing shows while locked";
    // NULLHANDLE in place of a window ends the lock, and the held-back paint becomes due.
    ASSERT_TRUE(WinLockWindowUpdate(HWND_DESKTOP, NULLHANDLE));
    EXPECT_EQ(pm::testing::pumpUntilEmpty(), 1);
    ASSERT_EQ(painted.size(), 1u);
    // The whole window was invalidated during the lock, so one paint covers it all, the red 10 by
    // 10 square included.
    EXPECT_TRUE(same(painted[0].rect, RECTL{0, 0, 100, 100}));
    const auto& log = pm::headlessHost().drawLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "WinLockWindowUpdate(hwnd=0)"), log.end()) << "the host heard of it";
}

TEST_F(PaintFixture, TheHostExposesPartOfAWindow) {
    HWND parent = make(HWND_DESKTOP, 0, 0, 200, 200);
    HWND child = make(parent, 50, 50, 50, 50);
    pm::testing::pumpUntilEmpty();
    painted.clear();
    // The rectangle is in the parent's coordinates. The child starts at 50,50, so its share is
    // 50..60 both ways, or 0,0,10,10 in its own terms.
    pm::exposed(parent, RECTL{40, 40, 60, 60});
    pm::testing::pumpUntilEmpty();
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_EQ(painted[0].hwnd, parent);
    EXPECT_TRUE(same(painted[0].rect, RECTL{40, 40, 60, 60}));
    EXPECT_EQ(painted[1].hwnd, child);
    EXPECT_TRUE(same(painted[1].rect, RECTL{0, 0, 10, 10})) << text(painted[1].rect);
}

// A presentation space draws on its top-level window's surface: the host learns the window's
// origin there and what may be drawn (inside every ancestor; for WinBeginPaint the update).
TEST_F(PaintFixture, ADrawingContextLearnsItsSurfaceOriginAndClip) {
    TargetHost host;
    pm::setHost(&host);
    // `host` is a local object, so the shared host must be put back before it goes away. A
    // destructor does this even when an ASSERT leaves the test early.
    struct Restore {
        ~Restore() { pm::setHost(&pm::headlessHost()); }
    } restore;
    HWND top = make(HWND_DESKTOP, 300, 200, 200, 100);
    HWND inner = make(top, 20, 10, 100, 50);
    HWND child = make(inner, 80, 30, 50, 50);  // sticks out of `inner` to the right and the top
    pm::testing::pumpUntilEmpty();
    // Declared after `restore` and so destroyed before it: the windows go away while the
    // TargetHost is still the current host.
    struct Destroy {
        HWND h;
        ~Destroy() { WinDestroyWindow(h); }
    } destroy{top};
    host.targets.clear();
    HPS hps = WinGetPS(child);
    ASSERT_EQ(host.targets.size(), 1u);
    // A reference into `targets`, good only until that vector is cleared or grows. Every use of it
    // comes before the clear further down.
    const pm::PaintTarget& t = host.targets[0];
    EXPECT_EQ(t.hwnd, child);
    EXPECT_EQ(t.topLevel, top);
    // The offsets add up from the child to the top-level window: 20 + 80 across and 10 + 30 up.
    // The top window's own place on the desktop, 300,200, is not part of it.
    EXPECT_EQ(t.origin.x, 100);
    EXPECT_EQ(t.origin.y, 40);
    EXPECT_EQ(t.cx, 50);
    // `inner` is 100 by 50 and the child starts at 80,30 in it, so only 20 by 20 of the child lies
    // inside.
    EXPECT_TRUE(same(t.clip, RECTL{0, 0, 20, 20})) << text(t.clip);
    EXPECT_FALSE(t.paint);
    pm::headlessHost().clearDrawLog();
    RECTL all{0, 0, 50, 50};
    WinFillRect(hps, &all, CLR_PALEGRAY);
    WinReleasePS(hps);
    ASSERT_EQ(pm::headlessHost().drawOps().size(), 1u);
    const pm::DrawOp& op = pm::headlessHost().drawOps()[0];
    // The fill asked for 50 by 50; the logged rectangle is what remained after clipping.
    EXPECT_TRUE(same(op.rect, RECTL{0, 0, 20, 20})) << text(op.rect);
    EXPECT_EQ(op.rgb, 0xCCCCCCu);
    EXPECT_EQ(pm::headlessHost().drawLog().back(), "WinReleasePS(hps=" + std::to_string(hps) + ")");
    // WinBeginPaint: the update rectangle cuts the clip further.
    RECTL part{5, 5, 15, 10};
    WinInvalidateRect(child, &part, FALSE);
    host.targets.clear();
    // Paints at once, without a pump, so the target opened by WinBeginPaint is already in the list
    // on return.
    WinUpdateWindow(child);
    ASSERT_FALSE(host.targets.empty());
    EXPECT_TRUE(host.targets.back().paint);
    // `part` lies wholly inside the visible 20 by 20, so the clip is `part` itself.
    EXPECT_TRUE(same(host.targets.back().clip, part)) << text(host.targets.back().clip);
    // A window on no screen has no surface.
    HWND object = WinCreateWindow(HWND_OBJECT, "Paint", "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
    host.targets.clear();
    // Even without a surface a context is opened; its target simply names no top-level window.
    WinReleasePS(WinGetPS(object));
    ASSERT_EQ(host.targets.size(), 1u);
    EXPECT_EQ(host.targets[0].topLevel, NULLHANDLE);
    WinDestroyWindow(object);
}

TEST_F(PaintFixture, ColoursReachTheContextAsRgb) {
    HWND w = make(HWND_DESKTOP, 0, 0, 100, 100);
    pm::testing::pumpUntilEmpty();
    pm::headlessHost().clearDrawLog();
    HPS hps = WinGetPS(w);
    RECTL r{0, 0, 1, 1};
    WinFillRect(hps, &r, CLR_BLUE);
    WinFillRect(hps, &r, SYSCLR_WINDOWTEXT);
    LONG table[2] = {0x112233, 0x445566};
    // Loads two consecutive entries starting at index 1, so colour 1 now means 0x112233.
    GpiCreateLogColorTable(hps, 0, LCOLF_CONSECRGB, 1, 2, table);
    WinFillRect(hps, &r, 1);
    // Switches from indexes to direct RGB values, with no table to pass.
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    WinFillRect(hps, &r, 0x778899);
    GpiSetColor(hps, 0xFF0000);  // in RGB mode a colour is its RGB value
    POINTL from{0, 0}, to{9, 0};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
    WinReleasePS(hps);
    std::vector<ULONG> rgb;
    for (const auto& op : pm::headlessHost().drawOps()) rgb.push_back(op.rgb);
    // One entry per drawing call, in order. The window text colour is queried instead of written
    // out, so the test does not depend on the system colours in force.
    EXPECT_EQ(rgb, (std::vector<ULONG>{0x0000FF, (ULONG)WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWTEXT, 0), 0x112233,
                                       0x778899, 0xFF0000}));
    EXPECT_EQ(pm::headlessHost().drawOps().back().kind, pm::DrawOp::Kind::Line);
    // Both end points are drawn: x runs from 0 to 9, and since the right and top edges are
    // exclusive the box is 0,0,10,1.
    EXPECT_TRUE(same(pm::headlessHost().drawOps().back().rect, RECTL{0, 0, 10, 1}));
}

// Text is laid out with the host's metrics: the headless host's table gives 7 pixels a character.
TEST_F(PaintFixture, WinDrawTextLaysOutWithTheHostsFont) {
    pm::FontMetricsEntry f;
    f.maxAscender = 10;
    f.maxDescender = 2;
    f.aveCharWidth = 7;
    // This table belongs to the shared host, which is why the entry is erased at the end of the
    // test.
    pm::headlessHost().fonts["8.Helv"] = f;
    HWND w = make(HWND_DESKTOP, 0, 0, 200, 40);
    pm::testing::pumpUntilEmpty();
    pm::headlessHost().clearDrawLog();
    HPS hps = WinGetPS(w);
    RECTL box{0, 0, 200, 40};
    RECTL extent = box;
    // Returns 5 because the tilde counts as taken, though it is not drawn. The four letters are 28
    // wide and 10 + 2 high, so centring gives (200 - 28) / 2 = 86 and (40 - 12) / 2 = 14. The
    // result overwrites `extent`, hence the copy of `box`.
    EXPECT_EQ(WinDrawText(hps, -1, "~Open", &extent, 0, 0, DT_CENTER | DT_VCENTER | DT_MNEMONIC | DT_QUERYEXTENT), 5);
    EXPECT_TRUE(same(extent, RECTL{86, 14, 114, 26})) << text(extent);
    EXPECT_TRUE(pm::headlessHost().drawOps().empty()) << "a query draws nothing";
    EXPECT_EQ(WinDrawText(hps, -1, "~Open", &box, CLR_BLACK, CLR_WHITE, DT_CENTER | DT_VCENTER | DT_MNEMONIC), 5);
    const auto& ops = pm::headlessHost().drawOps();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, pm::DrawOp::Kind::Text);
    EXPECT_EQ(ops[0].text, "Open");
    EXPECT_EQ(ops[0].rect.xLeft, 86);
    EXPECT_EQ(ops[1].kind, pm::DrawOp::Kind::Line) << "the mnemonic is underlined";
    // The underline is as wide as the "O", 86 to 93. The baseline is at 14 + 2 = 16, and the line
    // fills the pixel row just below it.
    EXPECT_TRUE(same(ops[1].rect, RECTL{86, 15, 93, 16})) << text(ops[1].rect);
    // One line at a time: a word break returns what the line took, so the caller goes on.
    RECTL narrow{0, 0, 40, 40};
    // "one two" would need 49 pixels and only 40 are there, so the line holds "one". The result is
    // 4 because the space at the break is taken too.
    EXPECT_EQ(WinDrawText(hps, -1, "one two three", &narrow, 0, 0, DT_WORDBREAK), 4);
    EXPECT_EQ(pm::headlessHost().drawOps().back().text, "one");
    FONTMETRICS fm{};
    // The program sees the same numbers the layout used.
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
    EXPECT_EQ(fm.lAveCharWidth, 7);
    EXPECT_EQ(fm.lMaxAscender, 10);
    WinReleasePS(hps);
    pm::headlessHost().fonts.erase("8.Helv");
}

}  // namespace
