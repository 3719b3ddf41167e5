// utf8_test.cpp: texts in any language pass through the layer unchanged, and every fixed buffer
// the layer fills for the program is cut at a character boundary, never inside a character.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pm/os2.h"
#include "pm/world.h"
#include "testing/testing.h"

namespace {

// "Größe €": a two-byte ö and ß, a three-byte €.
const std::string kText = "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC";

struct Cut {
    size_t buffer;       // bytes the program gives, the zero included
    const char* expect;  // what it gets back
};
// Each cut falls inside a character, at its end, or after the whole text.
const Cut kCuts[] = {
    {1, ""},
    {3, "Gr"},                                       // inside the ö
    {4, "Gr"},                                       // the ö just does not fit
    {5, "Gr\xC3\xB6"},                               // the ö just fits
    {9, "Gr\xC3\xB6\xC3\x9F" "e "},                  // inside the €
    {11, "Gr\xC3\xB6\xC3\x9F" "e "},                 // one byte short of it
    {12, "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC"},     // all of it
    {40, "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC"},
};

class Utf8Test : public pm::testing::LayerTest {
protected:
    pm::testing::Session session;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, nullptr, nullptr, kText.c_str(), 0, NULLHANDLE, 0, nullptr);
};

TEST_F(Utf8Test, WindowTextsAreCutAtACharacterBoundary) {
    for (const Cut& c : kCuts) {
        char buf[64];
        std::memset(buf, 'x', sizeof buf);
        LONG n = WinQueryWindowText(frame, static_cast<LONG>(c.buffer), buf);
        EXPECT_STREQ(buf, c.expect) << c.buffer;
        EXPECT_EQ(n, static_cast<LONG>(std::strlen(c.expect))) << c.buffer;
        EXPECT_EQ(buf[c.buffer], 'x') << "nothing written past the buffer";
    }
    EXPECT_EQ(WinQueryWindowTextLength(frame), static_cast<LONG>(kText.size()));
}

TEST_F(Utf8Test, MenuAndListTextsAreCutAtACharacterBoundary) {
    HWND menu = WinCreateWindow(HWND_DESKTOP, WC_MENU, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 7, nullptr, nullptr);
    MENUITEM mi{};
    mi.iPosition = MIT_END;
    mi.afStyle = MIS_TEXT;
    mi.id = 42;
    WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(kText.c_str()));
    HWND list = WinCreateWindow(frame, WC_LISTBOX, "", WS_VISIBLE, 0, 0, 100, 100, frame, HWND_TOP, 8, nullptr, nullptr);
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(kText.c_str()));
    for (const Cut& c : kCuts) {
        char buf[64];
        std::memset(buf, 'x', sizeof buf);
        SHORT n = SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(42, c.buffer), MPFROMP(buf)));
        EXPECT_STREQ(buf, c.expect) << "menu " << c.buffer;
        EXPECT_EQ(n, static_cast<SHORT>(std::strlen(c.expect)));
        EXPECT_EQ(buf[c.buffer], 'x');
        std::memset(buf, 'x', sizeof buf);
        n = SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(0, c.buffer), MPFROMP(buf)));
        EXPECT_STREQ(buf, c.expect) << "list " << c.buffer;
        EXPECT_EQ(n, static_cast<SHORT>(std::strlen(c.expect)));
        EXPECT_EQ(buf[c.buffer], 'x');
    }
}

TEST_F(Utf8Test, SwitchListTitlesAndProfileStringsAreCutAtACharacterBoundary) {
    // A title of 59 letters and a €: the entry holds 60 bytes, so the € does not fit whole.
    const std::string longTitle = std::string(59, 'a') + "\xE2\x82\xAC";
    HWND other = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, nullptr, nullptr, "", 0, NULLHANDLE, 0, nullptr);
    SWCNTRL sw{};
    sw.hwnd = other;
    std::memcpy(sw.szSwtitle, longTitle.data(), MAXNAMEL);  // cut by the caller inside the €
    WinAddSwitchEntry(&sw);
    ULONG flags = FCF_TASKLIST;
    WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, nullptr, longTitle.c_str(), 0, NULLHANDLE, 0, nullptr);
    ULONG count = WinQuerySwitchList(0, nullptr, 0);
    ASSERT_EQ(count, 2u);
    std::vector<BYTE> block(sizeof(SWBLOCK) + count * sizeof(SWENTRY));
    auto* swb = reinterpret_cast<SWBLOCK*>(block.data());
    ASSERT_EQ(WinQuerySwitchList(0, swb, static_cast<ULONG>(block.size())), 2u);
    for (ULONG i = 0; i < 2; ++i) EXPECT_EQ(std::string(swb->aswentry[i].swctl.szSwtitle), std::string(59, 'a')) << i;

    pm::world().profile["App"]["Key"] = kText;
    for (const Cut& c : kCuts) {
        char buf[64];
        std::memset(buf, 'x', sizeof buf);
        ULONG n = PrfQueryProfileString(HINI_USERPROFILE, "App", "Key", "", buf, static_cast<ULONG>(c.buffer));
        EXPECT_STREQ(buf, c.expect) << c.buffer;
        EXPECT_EQ(n, std::strlen(c.expect) + 1);
        EXPECT_EQ(buf[c.buffer], 'x');
    }
}

TEST_F(Utf8Test, AnEntryFieldKeepsWholeCharactersWithinItsLimit) {
    HWND entry =
        WinCreateWindow(frame, WC_ENTRYFIELD, "", WS_VISIBLE | ES_MARGIN, 0, 0, 100, 20, frame, HWND_TOP, 9, nullptr, nullptr);
    WinSendMsg(entry, EM_SETTEXTLIMIT, MPFROMSHORT(4), MPVOID);
    // A text longer than the limit is cut before the character the limit falls in.
    WinSetWindowText(entry, kText.c_str());
    char buf[16];
    WinQueryWindowText(entry, sizeof buf, buf);
    EXPECT_STREQ(buf, "Gr\xC3\xB6");
    // Typed byte by byte: a character that does not fit whole is refused whole.
    WinSetWindowText(entry, "abc");
    WinSetFocus(HWND_DESKTOP, entry);
    WinSendMsg(entry, EM_SETSEL, MPFROM2SHORT(3, 3), MPVOID);
    for (unsigned char b : std::string("\xC3\xB6"))
        WinSendMsg(entry, WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 0), MPFROM2SHORT(b, 0));
    WinQueryWindowText(entry, sizeof buf, buf);
    EXPECT_STREQ(buf, "abc");
    // Backspace and the arrows move over whole characters.
    WinSetWindowText(entry, "a\xC3\xB6");
    WinSendMsg(entry, EM_SETSEL, MPFROM2SHORT(3, 3), MPVOID);
    WinSendMsg(entry, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_BACKSPACE));
    WinQueryWindowText(entry, sizeof buf, buf);
    EXPECT_STREQ(buf, "a");
}

}  // namespace
