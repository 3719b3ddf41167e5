// templates_test.cpp: the program's menu and dialog templates hold together: every control lies
// inside its dialog without overlapping another, every template loads, and every control and
// item is found where its template puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pm/os2.h"
#include "resources/resources.h"
#include "support/program_test.h"

namespace {

// Every template the program file holds, found by probing every id a template can have.
std::vector<const pm::DlgTemplate*> DialogTemplates() {
    std::vector<const pm::DlgTemplate*> out;
    for (ULONG id = 0; id <= 0xFFFF; ++id)
        if (const pm::DlgTemplate* t = pm::findDlgTemplate(NULLHANDLE, id)) out.push_back(t);
    return out;
}

std::vector<const pm::MenuTemplate*> MenuTemplates() {
    std::vector<const pm::MenuTemplate*> out;
    for (ULONG id = 0; id <= 0xFFFF; ++id)
        if (const pm::MenuTemplate* t = pm::findMenuTemplate(NULLHANDLE, id)) out.push_back(t);
    return out;
}

std::string TextOf(const char* s) { return s ? s : ""; }

using Templates = apptest::ProgramTest;

// The ids the code refers to are the ones registered, and registering again replaces rather
// than adds.
TEST_F(Templates, EveryIdTheProgramUsesHasItsTemplateOnce) {
    RegisterResources();
    const size_t dialogs = DialogTemplates().size(), menus = MenuTemplates().size();
    RegisterResources();
    EXPECT_EQ(DialogTemplates().size(), dialogs);
    EXPECT_EQ(MenuTemplates().size(), menus);
    for (ULONG id : {IDD_GENERAL, IDD_WORKAREAS, IDD_ABOUT, IDD_EDITMENUS, IDD_ADDMENU, IDD_EDITMENUITEMS, IDD_EDITITEM,
                     IDD_LOCKED, IDD_PASSWORDPROMPT, IDD_SYSADMIN, IDD_TIMEDATE, IDD_POPUPOPTIONS, IDD_BACKGROUND,
                     IDD_SPOOLER, IDD_ARGUMENTPROMPT, IDD_STARTUPLIST, IDD_DESTINATION, IDD_FUNCTIONKEYS}) {
        const pm::DlgTemplate* t = pm::findDlgTemplate(NULLHANDLE, id);
        ASSERT_NE(t, nullptr) << "dialog " << id;
        EXPECT_EQ(t->id, id);
    }
    for (ULONG id : {IDM_BAR, IDM_SUBMENU_SEED, IDM_TASK_ACTIONS}) {
        const pm::MenuTemplate* t = pm::findMenuTemplate(NULLHANDLE, id);
        ASSERT_NE(t, nullptr) << "menu " << id;
        EXPECT_EQ(t->id, id);
    }
}

// Layout invariants: every control lies inside its dialog and no two controls that show
// something overlap.
TEST_F(Templates, DialogControlsLieInsideTheirDialogWithoutOverlapping) {
    RegisterResources();
    struct Box {
        int x0, y0, x1, y1;
    };
    for (const pm::DlgTemplate* t : DialogTemplates()) {
        SCOPED_TRACE("dialog " + std::to_string(t->id));
        std::vector<std::pair<const pm::DlgItemTemplate*, Box>> shown;
        for (const pm::DlgItemTemplate& it : t->items) {
            SCOPED_TRACE("id " + std::to_string(it.id));
            EXPECT_GT(it.cx, 0);
            EXPECT_GT(it.cy, 0);
            bool combo = std::strcmp(it.className, WC_COMBOBOX) == 0;
            // A drop-down list's rectangle reaches below its field; only the field is on show.
            Box b{it.x, combo ? it.y + it.cy - 12 : it.y, it.x + it.cx, it.y + it.cy};
            EXPECT_GE(b.x0, 0);
            EXPECT_GE(b.y0, 0);
            EXPECT_LE(b.x1, t->cx);
            EXPECT_LE(b.y1, t->cy);
            bool isStatic = std::strcmp(it.className, WC_STATIC) == 0;
            ULONG kind = it.style & 0x3f;  // the SS_* kind
            bool container = isStatic && (kind == SS_GROUPBOX || kind == SS_FGNDFRAME);
            bool blank = isStatic && (!it.text || !*it.text);
            if (container || blank) continue;
            for (const auto& [other, ob] : shown) {
                bool overlap = b.x0 < ob.x1 && ob.x0 < b.x1 && b.y0 < ob.y1 && ob.y0 < b.y1;
                EXPECT_FALSE(overlap) << "overlaps id " << other->id;
            }
            shown.push_back({&it, b});
        }
    }
}

// ---- Loading ---------------------------------------------------------------------

MRESULT DoNothingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

std::string WindowText(HWND hwnd) {
    char buf[300] = "";
    WinQueryWindowText(hwnd, sizeof buf, buf);
    return buf;
}

std::string WindowClass(HWND hwnd) {
    char buf[64] = "";
    WinQueryClassName(hwnd, sizeof buf, buf);
    return buf;
}

class TemplatesLoaded : public apptest::ProgramTest {
protected:
    void SetUp() override {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 50);
        RegisterResources();
    }
    void TearDown() override {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};

// Each id finds a control of the class its template gives; a repeated id finds the first
// control that carries it, whatever the class of the later ones.
TEST_F(TemplatesLoaded, EveryDialogLoadsWithEveryControlFoundById) {
    for (const pm::DlgTemplate* t : DialogTemplates()) {
        SCOPED_TRACE("dialog " + std::to_string(t->id));
        HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, DoNothingDlgProc, NULLHANDLE, t->id, nullptr);
        ASSERT_NE(dlg, NULLHANDLE);
        EXPECT_EQ(WindowText(dlg), TextOf(t->title));
        std::vector<USHORT> seen;
        for (const pm::DlgItemTemplate& it : t->items) {
            if (std::find(seen.begin(), seen.end(), it.id) != seen.end()) continue;
            seen.push_back(it.id);
            SCOPED_TRACE("id " + std::to_string(it.id));
            HWND item = WinWindowFromID(dlg, it.id);
            ASSERT_NE(item, NULLHANDLE);
            EXPECT_EQ(WindowClass(item), it.className);
            // A spin button shows its value, a list its selection: only the others show the template text.
            bool showsText = std::strcmp(it.className, WC_SPINBUTTON) != 0 && std::strcmp(it.className, WC_LISTBOX) != 0 &&
                             std::strcmp(it.className, WC_COMBOBOX) != 0;
            if (showsText) {
                EXPECT_EQ(WindowText(item), TextOf(it.text));
            }
        }
        WinDestroyWindow(dlg);
    }
}

// Every item is found in the menu window its level puts it in, with its style, attribute and text.
TEST_F(TemplatesLoaded, EveryMenuLoadsWithEveryItemInItsSubmenu) {
    for (const pm::MenuTemplate* t : MenuTemplates()) {
        SCOPED_TRACE("menu " + std::to_string(t->id));
        HWND menu = WinLoadMenu(HWND_DESKTOP, NULLHANDLE, t->id);
        ASSERT_NE(menu, NULLHANDLE);
        std::vector<HWND> holder{menu};  // holder[level]: the menu window of that level
        for (const pm::MenuTemplateItem& w : t->items) {
            SCOPED_TRACE("item " + std::to_string(w.id) + " at level " + std::to_string(w.level));
            ASSERT_GE(w.level, 0);
            ASSERT_LT(static_cast<size_t>(w.level), holder.size());
            holder.resize(w.level + 1);
            MENUITEM mi{};
            ASSERT_TRUE(LONGFROMMR(WinSendMsg(holder[w.level], MM_QUERYITEM, MPFROM2SHORT(w.id, FALSE), &mi)));
            EXPECT_EQ(mi.afStyle, w.style);
            EXPECT_EQ(mi.afAttribute, w.attr);
            if (w.text) {
                char buf[80] = "";
                WinSendMsg(holder[w.level], MM_QUERYITEMTEXT, MPFROM2SHORT(w.id, sizeof buf), buf);
                EXPECT_STREQ(buf, w.text);
            }
            if (w.style & MIS_SUBMENU) {
                EXPECT_NE(mi.hwndSubMenu, NULLHANDLE);
                holder.push_back(mi.hwndSubMenu);
            }
        }
        WinDestroyWindow(menu);
    }
}

}  // namespace
