// templates_test.cpp: every menu and dialog template against a table of what each must hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pm/os2.h"
#include "resources/resources.h"
#include "support/program_test.h"

namespace {

// ---- Dialogs ---------------------------------------------------------------------

// Control kinds and the class and exact style each stands for.
enum Kind { Push, DefPush, Radio, RadioFirst, Check, CheckFirst, Entry, EntryHidden, Text, TextRight, TextCentre,
            Group, Frame, List, Spin, Combo };

struct KindStyle {
    const char* className;
    ULONG style;
};

KindStyle styleOf(Kind k) {
    const ULONG vis = WS_VISIBLE, tab = WS_TABSTOP | WS_VISIBLE;
    const ULONG entry = ES_MARGIN | ES_AUTOSCROLL | tab;
    switch (k) {
        case Push: return {WC_BUTTON, BS_PUSHBUTTON | tab};
        case DefPush: return {WC_BUTTON, BS_PUSHBUTTON | BS_DEFAULT | tab};
        case Radio: return {WC_BUTTON, BS_AUTORADIOBUTTON | tab};
        case RadioFirst: return {WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP | tab};
        case Check: return {WC_BUTTON, BS_AUTOCHECKBOX | tab};
        case CheckFirst: return {WC_BUTTON, BS_AUTOCHECKBOX | WS_GROUP | tab};
        case Entry: return {WC_ENTRYFIELD, entry};
        case EntryHidden: return {WC_ENTRYFIELD, entry | ES_UNREADABLE};
        case Text: return {WC_STATIC, SS_TEXT | DT_LEFT | WS_GROUP | vis};
        case TextRight: return {WC_STATIC, SS_TEXT | DT_RIGHT | WS_GROUP | vis};
        case TextCentre: return {WC_STATIC, SS_TEXT | DT_CENTER | WS_GROUP | vis};
        case Group: return {WC_STATIC, SS_GROUPBOX | WS_GROUP | vis};
        case Frame: return {WC_STATIC, SS_FGNDFRAME | WS_GROUP | vis};
        case List: return {WC_LISTBOX, tab};
        case Spin: return {WC_SPINBUTTON, SPBS_NUMERICONLY | SPBS_MASTER | tab};
        case Combo: return {WC_COMBOBOX, CBS_DROPDOWNLIST | tab};
    }
    return {"", 0};
}

constexpr ULONG kDisabled = WS_DISABLED;
constexpr ULONG kMnemonic = DT_MNEMONIC;

// cx == 0: the layout of the control is free; only its kind, id and text are fixed.
struct Ctl {
    USHORT id;
    Kind kind;
    const char* text;
    SHORT x, y, cx, cy;
    ULONG extra = 0;
};

constexpr ULONG kTitled = FCF_TITLEBAR | FCF_DLGBORDER;
constexpr ULONG kBordered = FS_DLGBORDER;

// x < 0: the dialog's place is free; cx == 0: its size is free too.
struct Dlg {
    ULONG id;
    const char* title;
    ULONG frameFlags;
    ULONG frameStyle;
    SHORT x, y, cx, cy;
    USHORT frameId;
    std::vector<Ctl> ctls;
};

const std::vector<Dlg>& dialogTable() {
    static const std::vector<Dlg> table = {
        {2, "General Options", kTitled, kBordered, -1, -1, 343, 134, 100,
         {
             {1, DefPush, "OK", 0, 0, 0, 0},
             {101, Group, "Bar Position", 0, 0, 0, 0},
             {500, RadioFirst, "~Top", 0, 0, 0, 0},
             {501, Radio, "~Bottom", 0, 0, 0, 0},
             {502, Check, "Use ~Abbreviated Pelorus Menus", 0, 0, 0, 0},
             {503, Check, "~Confirm on Task Close", 0, 0, 0, 0},
             {506, Check, "~Resize WPS Desktop On Boot", 0, 0, 0, 0},
             {504, Check, "~Force on Top/Auto Resize", 0, 0, 0, 0},
             {505, Check, "~Lockup On Startup", 0, 0, 0, 0},
             {687, Check, "Re~move from task list when shell", 0, 0, 0, 0},
             {981, Check, "Enable ~spooler even when not shell", 0, 0, 0, 0},
             {1005, Check, "Use CTRL+Space focus ~hotkey", 0, 0, 0, 0},
             {1081, Check, "Redraw Window When Maximized", 0, 0, 0, 0},
             {102, Text, "How to Launch Windows Sessions:", 0, 0, 0, 0},
             {591, Entry, "", 0, 0, 0, 0},
             // Each entry field comes before the label that shares its id.
             {3333, Entry, "", 0, 0, 0, 0},
             {3333, Text, "WPS Desktop Name:", 0, 0, 0, 0},
             {3334, Entry, "", 0, 0, 0, 0},
             {3334, Text, "WPS LaunchPad Name:", 0, 0, 0, 0},
         }},
        {3, "Work Areas...", kTitled, kBordered, 34, 60, 172, 154, 100,
         {
             {1, DefPush, "OK", 0, 0, 0, 0},
             {509, Check, "~Enable virtual work areas", 0, 0, 0, 0},
             {510, Check, "~Keep WPS launchpad in all areas", 0, 0, 0, 0},
             {511, Check, "~Show floating window selector", 0, 0, 0, 0},
             {1001, Check, "~Move windows back to work area 1", 0, 0, 0, 0},
             {101, Text, "when closing Pelorus", 0, 0, 0, 0},
             {1090, Check, "Keep Se~lector Window on top", 0, 0, 0, 0},
             {104, Text, "when Pelorus floats to top", 0, 0, 0, 0},
             {691, Check, "Hitting desktop edges change area", 0, 0, 0, 0},
             {102, Group, "Window Selector Arrangement", 0, 0, 0, 0},
             {688, RadioFirst, "3 x 3 ~Grid", 0, 0, 0, 0},
             {689, Radio, "~Horizontal Row", 0, 0, 0, 0},
             {690, Radio, "~Vertical Column", 0, 0, 0, 0},
         }},
        {4, "About Pelorus", kTitled, kBordered, -1, -1, 0, 0, 0,
         {
             {101, TextCentre, "Pelorus", 0, 0, 0, 0},
             {102, TextCentre, "Version 2.05", 0, 0, 0, 0},
             {103, TextCentre, "A desktop menu bar", 0, 0, 0, 0},
             {1, DefPush, "OK", 0, 0, 0, 0},
         }},
        {5, "Edit Pelorus Menus...", kTitled | FCF_SYSMENU, kBordered, -1, -1, 0, 0, 0,
         {
             {103, Text, "Current Menus:", 0, 0, 0, 0},
             {512, List, "", 0, 0, 0, 0},
             {515, Push, "~Add Menu", 0, 0, 0, 0},
             {517, Push, "~Edit Menu", 0, 0, 0, 0},
             {516, Push, "~Remove Menu", 0, 0, 0, 0},
             {513, Push, "Move Menu ~<", 0, 0, 0, 0},
             {514, Push, "Move Menu ~>", 0, 0, 0, 0},
             {1, DefPush, "~Done", 0, 0, 0, 0},
         }},
        {6, "Add A Menu", kTitled, kBordered, -1, -1, 0, 0, 0,
         {
             {101, Text, "New Menu's Name:", 0, 0, 0, 0},
             {518, Entry, "", 0, 0, 0, 0},
             {1, DefPush, "OK", 0, 0, 0, 0},
             {2, Push, "Cancel", 0, 0, 0, 0},
         }},
        {7, "Edit Menu Items...", kTitled | FCF_SYSMENU, kBordered, -1, -1, 0, 0, 0,
         {
             {102, Text, "Menu Name:  (Enter changes, if necessary)", 0, 0, 0, 0},
             {518, Entry, "", 0, 0, 0, 0},
             {104, Text, "Items Under Menu:", 0, 0, 0, 0},
             {526, List, "", 0, 0, 0, 0},
             {520, Push, "~Add Item", 0, 0, 0, 0},
             {519, Push, "Add ~Submenu", 0, 0, 0, 0},
             {521, Push, "~Edit Item", 0, 0, 0, 0},
             {522, Push, "~Remove Item", 0, 0, 0, 0},
             {523, Push, "Move Item ~<", 0, 0, 0, 0},
             {524, Push, "Move Item ~>", 0, 0, 0, 0},
             {783, Push, "~Copy Item", 0, 0, 0, 0},
             {784, Push, "~Move Item", 0, 0, 0, 0},
             {525, Push, "~Insert Separator", 0, 0, 0, 0},
             {1, DefPush, "OK", 0, 0, 0, 0},
         }},
        {9, "Edit Item Data...", kTitled, kBordered, 26, 6, 364, 184, 0,
         {
             {102, Text, "I~tem Name: (Enter changes, if necessary):", 4, 171, 173, 9, kMnemonic},
             {528, Entry, "", 5, 159, 354, 12},
             {109, Group, "Item Session Type", 4, 75, 171, 82},
             {104, Frame, "", 279, 6, 80, 34},
             {111, Text, "", 180, 4, 93, 42},
             {103, TextRight, "Drop a WPS", 189, 28, 82, 8},
             {110, TextRight, "object here ->", 185, 12, 86, 8},
             {533, RadioFirst, "DOS FS", 17, 135, 75, 10},
             {534, Radio, "DOS Win", 17, 125, 74, 10},
             {535, Radio, "WINOS2 FS", 17, 115, 73, 10},
             {536, Radio, "WINOS2 Win", 17, 105, 75, 10},
             {537, Radio, "OS/2 FS", 107, 135, 59, 10},
             {538, Radio, "OS/2 Win", 107, 125, 61, 10},
             {539, Radio, "PM App", 107, 115, 52, 10},
             {540, Radio, "WPS Object", 107, 105, 64, 10},
             {115, Group, "Item Startup Options", 4, 25, 171, 47},
             {541, CheckFirst, "M~inimized", 18, 51, 77, 10},
             {542, Check, "Ma~ximized", 107, 51, 62, 10},
             {529, Check, "La~unch Item at Start", 18, 29, 151, 10},
             {530, Entry, "", 235, 125, 124, 12},
             {531, Entry, "", 235, 109, 124, 12},
             {532, Entry, "", 235, 93, 124, 12},
             {108, TextRight, "Pgm Path:", 179, 126, 53, 8},
             {119, TextRight, "Arguments:", 179, 110, 53, 8},
             {118, TextRight, "Directory:", 180, 95, 52, 8},
             {544, Push, "~Find a File", 212, 43, 56, 14},
             {545, Push, "~Settings", 282, 43, 57, 14},
             {546, Push, "~Reset", 64, 5, 51, 14},
             {1, DefPush, "OK", 6, 5, 51, 14},
             {2, Push, "Cancel", 122, 5, 51, 14},
             {105, TextRight, "or executable", 187, 20, 84, 8},
             {548, Push, "Set P~assword", 275, 141, 82, 14},
             {547, CheckFirst, "Pass~word Start", 184, 143, 89, 10},
             {543, Entry, "", 235, 77, 124, 12},
             {551, TextRight, "Settings:", 180, 79, 52, 8},
             {565, CheckFirst, "~Separate Windows Session", 18, 91, 138, 10},
             {686, Check, "Use Windows ~Enhanced Mode", 18, 81, 138, 10},
             {280, Combo, "", 292, -23, 60, 94},
             {106, TextRight, "Start in Wor~k Area:", 189, 62, 98, 8, kMnemonic},
             {1009, Check, "~Hidden", 18, 40, 151, 10},
         }},
        {10, "Pelorus -- Locked!", kTitled, FS_DLGBORDER | FS_SYSMODAL | WS_SAVEBITS | WS_CLIPSIBLINGS | WS_VISIBLE,
         -1, -1, 249, 46, 0,
         {
             {53, Text, "Enter password to unlock:", 0, 0, 0, 0},
             {527, EntryHidden, "", 0, 0, 0, 0},
             {1, DefPush, "OK", 0, 0, 0, 0},
         }},
        {11, "", kTitled, kBordered, 9, 7, 206, 45, 0,
         {
             {549, TextCentre, "", 6, 34, 194, 8},
             {550, EntryHidden, "", 6, 20, 195, 12},
             {1, DefPush, "OK", 78, 2, 51, 14},
         }},
        {12, "System Administrator Options...", kTitled, kBordered, -1, -1, 186, 73, 0,
         {
             {1, DefPush, "OK", 0, 0, 0, 0},
             {508, Check, "~System Administrator password", 0, 0, 0, 0},
             {102, Text, "protection over Pelorus functions", 0, 0, 0, 0},
             {527, Push, "~Change System Administrator Password", 0, 0, 0, 0},
         }},
        {13, "Set Time/Date Options...", kTitled, kBordered, 29, 53, 173, 167, 0,
         {
             {110, Group, "Play Hourly Chime", 4, 19, 166, 41},
             {1, DefPush, "~OK", 32, 2, 51, 14},
             {100, RadioFirst, "~No time or date displayed", 22, 134, 123, 9},
             {101, Radio, "Display ~time only", 22, 123, 123, 10},
             {102, Radio, "Display ~date only", 22, 112, 123, 10},
             {103, Radio, "Display ~both time and date", 22, 101, 129, 10},
             {104, Radio, "International t~ime only", 22, 90, 112, 10},
             {105, Radio, "International d~ate only", 22, 79, 123, 10},
             {106, Radio, "International ti~me and date", 22, 68, 130, 10},
             {104, Group, "Please select an option", 4, 64, 166, 94},
             {553, Entry, "", 9, 23, 155, 12},
             {554, Check, "Pla~y Chime", 10, 39, 68, 10},
             {555, Push, "~Find .WAV File", 94, 38, 69, 14},
             {558, DefPush, "Test ~Chime", 89, 2, 51, 14},
         }},
        {14, "Pop-Up Menu Options...", kTitled, kBordered, -1, -1, 353, 103, 100,
         {
             {1, DefPush, "~OK", 0, 0, 0, 0},
             {101, Group, " PopUp Menu Mouse Setting ", 0, 0, 0, 0},
             {575, RadioFirst, "Mouse Button 1", 0, 0, 0, 0},
             {576, Radio, "Mouse Button 2", 0, 0, 0, 0},
             {577, Radio, "Mouse button 3", 0, 0, 0, 0},
             {578, Radio, "Mouse Button 1 Double Click", 0, 0, 0, 0},
             {579, Radio, "Mouse Button 2 Double Click", 0, 0, 0, 0},
             {580, Radio, "Mouse Button 3 Double Click", 0, 0, 0, 0},
             {581, Radio, "Mouse buttons 1 and 2 together", 0, 0, 0, 0},
             {102, Group, "NOTICE", 0, 0, 0, 0},
             {103, Text, "You need a mouse driver that supports", 0, 0, 0, 0},
             {104, Text, "3 buttons if using the 3-button option", 0, 0, 0, 0},
             {105, Text, "and Pelorus as your replacement shell", 0, 0, 0, 0},
             {582, Check, "~Enable Pop-Up Menu", 0, 0, 0, 0},
             {583, Check, "~Hide Primary Pelorus Menu", 0, 0, 0, 0},
             {556, Check, "~Pop-up over any window", 0, 0, 0, 0},
         }},
        {15, "Pelorus - Background Bitmap...", kTitled, kBordered, -1, -1, 318, 190, 100,
         {
             {1, DefPush, "~OK", 0, 0, 0, 0},
             {109, Group, "Background Options", 0, 0, 0, 0},
             {685, RadioFirst, "Display Background ~Color", 0, 0, 0, 0},
             {584, Radio, "Display Background ~Bitmap", 0, 0, 0, 0},
             {101, Group, "Color Information", 0, 0, 0, 0},
             {559, Spin, "", 0, 0, 0, 0},
             {560, Spin, "", 0, 0, 0, 0},
             {561, Spin, "", 0, 0, 0, 0},
             {115, Text, "Red", 0, 0, 0, 0},
             {116, Text, "Green", 0, 0, 0, 0},
             {117, Text, "Blue", 0, 0, 0, 0},
             {566, Frame, "", 0, 0, 0, 0},
             {99, Group, "Bitmap Information", 0, 0, 0, 0},
             {562, RadioFirst, "~Normal", 0, 0, 0, 0},
             {563, Radio, "~Scaled", 0, 0, 0, 0},
             {569, Radio, "~Tiled", 0, 0, 0, 0},
             {570, Text, "Tiling as:", 0, 0, 0, 0, kDisabled},
             {573, Text, "-", 0, 0, 0, 0, kDisabled},
             {574, Push, "~-", 0, 0, 0, 0, kDisabled},
             {572, Push, "~+", 0, 0, 0, 0, kDisabled},
             {98, Text, "Current image:", 0, 0, 0, 0},
             {568, Entry, "", 0, 0, 0, 0},
             {544, Push, "~Find File", 0, 0, 0, 0},
             {102, Text, "Background settings are useful -only-", 0, 0, 0, 0},
             {103, Text, "when Pelorus is your replacement shell!", 0, 0, 0, 0},
             {104, Group, "WARNING!", 0, 0, 0, 0},
             {105, Text, "The background bitmap does not work correctly in OS/2 Warp v3.0.", 0, 0, 0, 0},
             {106, Text, "It is a problem with Warp v3.0 that IBM is aware of and they", 0, 0, 0, 0},
             {107, Text, "are working to resolve the problem in a future version (or CSD).", 0, 0, 0, 0},
         }},
        {16, "Spooler", kTitled, kBordered, -1, -1, 0, 0, 0,
         {
             {1, DefPush, "~Dismiss", 0, 0, 0, 0},
             {512, List, "", 0, 0, 0, 0},
             {102, Text, "Current queues and jobs:", 0, 0, 0, 0},
             {585, Push, "~Refresh", 0, 0, 0, 0},
             {586, Push, "~Pause", 0, 0, 0, 0},
             {587, Push, "~Release", 0, 0, 0, 0},
             {588, Push, "D~elete", 0, 0, 0, 0},
         }},
        {17, "", kTitled, kBordered, 9, 7, 206, 45, 0,
         {
             {549, TextCentre, "", 6, 34, 194, 8},
             {550, Entry, "", 6, 20, 195, 12},
             {1, DefPush, "OK", 78, 2, 51, 14},
         }},
        {18, "Edit Startup List...", kTitled, kBordered, 19, 29, 283, 122, 0,
         {
             {103, Text, "Current Startup List:", 13, 108, 95, 9},
             {512, List, "", 13, 43, 171, 64},
             {516, Push, "~Remove Item", 189, 94, 88, 14},
             {513, Push, "Move Item ~<", 189, 78, 88, 14},
             {514, Push, "Move Item ~>", 189, 62, 88, 14},
             {1, DefPush, "~Done", 65, 3, 51, 14},
             {101, TextCentre, "Items are added to", 189, 28, 87, 8},
             {105, TextCentre, "startup list via the", 189, 20, 87, 8},
             {102, TextCentre, "launch option for", 189, 12, 87, 8},
             {104, TextCentre, "individual menu items", 187, 4, 91, 8},
             {507, Check, "Launch ~Startup List on Boot", 13, 32, 159, 10},
             {589, Check, "Launch ~only if shell replacement", 13, 22, 169, 10},
         }},
        {21, "Select a Destination Menu...", kTitled, kBordered, -1, -1, 0, 0, 0,
         {
             {512, List, "", 0, 0, 0, 0},
             {1, DefPush, "OK", 0, 0, 0, 0},
             {2, Push, "Cancel", 0, 0, 0, 0},
         }},
        {22, "Function Key Options...", kTitled, kBordered, -1, -1, 249, 218, 100,
         {
             {102, Text, "Switch to Pelorus Task List", 0, 0, 0, 0},
             {123, Text, "CTRL+", 0, 0, 0, 0},
             {2001, Entry, "", 0, 0, 0, 0},
             {103, Text, "Switch to Pelorus from Any PM Application", 0, 0, 0, 0},
             {124, Text, "CTRL+", 0, 0, 0, 0},
             {2002, Entry, "", 0, 0, 0, 0},
             {104, Text, "Switch to Virtual Work Area #1", 0, 0, 0, 0},
             {125, Text, "CTRL+", 0, 0, 0, 0},
             {2003, Entry, "", 0, 0, 0, 0},
             {105, Text, "Switch to Virtual Work Area #2", 0, 0, 0, 0},
             {126, Text, "CTRL+", 0, 0, 0, 0},
             {2004, Entry, "", 0, 0, 0, 0},
             {106, Text, "Switch to Virtual Work Area #3", 0, 0, 0, 0},
             {127, Text, "CTRL+", 0, 0, 0, 0},
             {2005, Entry, "", 0, 0, 0, 0},
             {107, Text, "Switch to Virtual Work Area #4", 0, 0, 0, 0},
             {128, Text, "CTRL+", 0, 0, 0, 0},
             {2006, Entry, "", 0, 0, 0, 0},
             {112, Text, "Switch to Virtual Work Area #5", 0, 0, 0, 0},
             {129, Text, "CTRL+", 0, 0, 0, 0},
             {2007, Entry, "", 0, 0, 0, 0},
             {108, Text, "Switch to Virtual Work Area #6", 0, 0, 0, 0},
             {130, Text, "CTRL+", 0, 0, 0, 0},
             {2008, Entry, "", 0, 0, 0, 0},
             {109, Text, "Switch to Virtual Work Area #7", 0, 0, 0, 0},
             {131, Text, "CTRL+", 0, 0, 0, 0},
             {2009, Entry, "", 0, 0, 0, 0},
             {110, Text, "Switch to Virtual Work Area #8", 0, 0, 0, 0},
             {132, Text, "CTRL+", 0, 0, 0, 0},
             {2010, Entry, "", 0, 0, 0, 0},
             {111, Text, "Switch to Virtual Work Area #9", 0, 0, 0, 0},
             {133, Text, "CTRL+", 0, 0, 0, 0},
             {2011, Entry, "", 0, 0, 0, 0},
             {113, Text, "Enter escaped keys as \\# (where # is a letter)", 0, 0, 0, 0},
             {101, Text, "(Non escaped ('\\') keys *are* case sensitive)", 0, 0, 0, 0},
             {1, DefPush, "OK", 0, 0, 0, 0},
         }},
    };
    return table;
}

std::string str(const char* s) { return s ? s : "(null)"; }

using Templates = apptest::ProgramTest;

TEST_F(Templates, EveryDialogHoldsItsControlsInTemplateOrder) {
    RegisterResources();
    RegisterResources();  // registering again replaces, never duplicates
    for (const Dlg& want : dialogTable()) {
        SCOPED_TRACE("dialog " + std::to_string(want.id));
        const pm::DlgTemplate* t = pm::findDlgTemplate(NULLHANDLE, want.id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->id, want.id);
        EXPECT_EQ(str(t->title), want.title);
        EXPECT_EQ(t->frameFlags, want.frameFlags);
        EXPECT_EQ(t->style, want.frameStyle);
        EXPECT_EQ(t->frameId, want.frameId);
        if (want.x >= 0) {
            EXPECT_EQ(std::make_pair(t->x, t->y), std::make_pair(want.x, want.y));
        }
        if (want.cx > 0) {
            EXPECT_EQ(std::make_pair(t->cx, t->cy), std::make_pair(want.cx, want.cy));
        }
        ASSERT_EQ(t->items.size(), want.ctls.size());
        for (size_t i = 0; i < want.ctls.size(); ++i) {
            const Ctl& w = want.ctls[i];
            const pm::DlgItemTemplate& got = t->items[i];
            SCOPED_TRACE("item " + std::to_string(i) + " (id " + std::to_string(w.id) + ", " + w.text + ")");
            KindStyle ks = styleOf(w.kind);
            EXPECT_EQ(got.id, w.id);
            EXPECT_EQ(str(got.className), ks.className);
            EXPECT_EQ(got.style, ks.style | w.extra);
            EXPECT_EQ(str(got.text), w.text);
            if (w.cx > 0) {
                EXPECT_EQ((std::vector<SHORT>{got.x, got.y, got.cx, got.cy}),
                          (std::vector<SHORT>{w.x, w.y, w.cx, w.cy}));
            }
        }
    }
}

// Layout invariants, which hold for the fixed layouts and guard the free ones: every control
// lies inside its dialog and no two controls that show something overlap.
TEST_F(Templates, DialogControlsLieInsideTheirDialogWithoutOverlapping) {
    RegisterResources();
    struct Box {
        int x0, y0, x1, y1;
    };
    for (const Dlg& want : dialogTable()) {
        SCOPED_TRACE("dialog " + std::to_string(want.id));
        const pm::DlgTemplate* t = pm::findDlgTemplate(NULLHANDLE, want.id);
        ASSERT_NE(t, nullptr);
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

// ---- Menus -----------------------------------------------------------------------

constexpr USHORT T = MIS_TEXT;
constexpr USHORT Sub = MIS_SUBMENU | MIS_TEXT;
constexpr USHORT Sep = MIS_SEPARATOR;
constexpr USHORT Brk = MIS_BREAKSEPARATOR;
constexpr USHORT Clock = 0x0301;
constexpr USHORT Off = MIA_DISABLED;

struct Item {
    int level;
    USHORT id;
    const char* text;
    USHORT style;
    USHORT attr;
};

struct Menu {
    ULONG id;
    ULONG style;
    std::vector<Item> items;
};

std::vector<Item> barItems() {
    std::vector<Item> v = {
        {0, 100, " ", Sub, 0},
        {1, 116, "~Open...", T, 0},
        {1, 114, "~Save", T, 0},
        {1, 117, "Save ~As...", T, 0},
        {1, 65535, nullptr, Sep, Off},
        {1, 120, "Re~fresh", T, 0},
        {1, 107, "~Lockup System", T, 0},
        {1, 106, "~Edit Menus", T, 0},
        {1, 65535, nullptr, Sep, Off},
        {1, 0, "Op~tions...", Sub, 0},
        {2, 103, "~General...", T, 0},
        {2, 104, "~Work Areas...", T, 0},
        {2, 111, "Time/Date Options...", T, 0},
        {2, 112, "Popup Menu Options...", T, 0},
        {2, 108, "System Administration...", T, 0},
        {2, 110, "Startup List Order...", T, 0},
        {2, 113, "Background...", T, 0},
        {2, 125, "Function Keys...", T, 0},
        {1, 289, "~Work Areas...", Sub, 0},
        {2, 280, "~1", T, 0},
        {2, 283, "~4", T, 0},
        {2, 286, "~7", T, 0},
        {2, 281, "~2", Brk, 0},
        {2, 284, "~5", T, 0},
        {2, 287, "~8", T, 0},
        {2, 282, "~3", Brk, 0},
        {2, 285, "~6", T, 0},
        {2, 288, "~9", T, 0},
        {1, 118, "~Print Spooler...", T, 0},
        {1, 105, "A~bout...", T, 0},
        {1, 115, nullptr, Sep, Off},
        {1, 101, "E~xit", T, 0},
        {0, 200, " ", Sub, 0},
        {1, 201, " ", T, 0},
        {1, 65535, nullptr, Sep, Off},
        {1, 300, "~Shutdown System", T, 0},
    };
    for (USHORT slot : {1000, 3000, 5000, 7000, 9000, 11000, 13000, 15000}) {
        v.push_back({0, slot, " ", Sub, 0});
        v.push_back({1, static_cast<USHORT>(slot + 1), nullptr, Sep, Off});
    }
    v.push_back({0, 999, " ", Clock, 0});
    return v;
}

const std::vector<Menu>& menuTable() {
    static const std::vector<Menu> table = {
        {1, MS_ACTIONBAR, barItems()},
        {8, 0, {{0, 1, nullptr, Sep, Off}}},
        {290, 0,
         {
             {0, 294, "~Switch To", T, 0},
             {0, 65535, nullptr, Sep, Off},
             {0, 295, "~Close", T, 0},
             {0, 293, "~Kill", T, 0},
             {0, 65535, nullptr, Sep, Off},
             {0, 297, "Mi~nimize", T, 0},
             {0, 296, "Ma~ximize", T, 0},
             {0, 65535, nullptr, Sep, Off},
             {0, 270, "Mo~ve To", Sub, 0},
             {1, 271, "~1", T, 0},
             {1, 274, "~4", T, 0},
             {1, 277, "~7", T, 0},
             {1, 272, "~2", Brk, 0},
             {1, 275, "~5", T, 0},
             {1, 278, "~8", T, 0},
             {1, 273, "~3", Brk, 0},
             {1, 276, "~6", T, 0},
             {1, 279, "~9", T, 0},
             {0, 298, "~Hide", T, 0},
             {0, 299, "S~how", T, 0},
         }},
    };
    return table;
}

TEST_F(Templates, EveryMenuHoldsItsItemsInTemplateOrder) {
    RegisterResources();
    RegisterResources();
    for (const Menu& want : menuTable()) {
        SCOPED_TRACE("menu " + std::to_string(want.id));
        const pm::MenuTemplate* t = pm::findMenuTemplate(NULLHANDLE, want.id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->id, want.id);
        EXPECT_EQ(t->style, want.style);
        ASSERT_EQ(t->items.size(), want.items.size());
        for (size_t i = 0; i < want.items.size(); ++i) {
            const Item& w = want.items[i];
            const pm::MenuTemplateItem& got = t->items[i];
            SCOPED_TRACE("item " + std::to_string(i) + " (id " + std::to_string(w.id) + ")");
            EXPECT_EQ(got.level, w.level);
            EXPECT_EQ(got.id, w.id);
            EXPECT_EQ(str(got.text), str(w.text));
            EXPECT_EQ(got.style, w.style);
            EXPECT_EQ(got.attr, w.attr);
        }
    }
}

// ---- Loading ---------------------------------------------------------------------

MRESULT DoNothingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

std::string windowText(HWND hwnd) {
    char buf[300] = "";
    WinQueryWindowText(hwnd, sizeof buf, buf);
    return buf;
}

std::string windowClass(HWND hwnd) {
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

// Each id finds its control; a repeated id finds the first control that carries it.
TEST_F(TemplatesLoaded, EveryDialogLoadsWithEveryControlFoundById) {
    for (const Dlg& want : dialogTable()) {
        SCOPED_TRACE("dialog " + std::to_string(want.id));
        HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, DoNothingDlgProc, NULLHANDLE, want.id, nullptr);
        ASSERT_NE(dlg, NULLHANDLE);
        EXPECT_EQ(windowText(dlg), want.title);
        std::vector<USHORT> seen;
        for (const Ctl& c : want.ctls) {
            if (std::find(seen.begin(), seen.end(), c.id) != seen.end()) continue;
            seen.push_back(c.id);
            SCOPED_TRACE("id " + std::to_string(c.id));
            HWND item = WinWindowFromID(dlg, c.id);
            ASSERT_NE(item, NULLHANDLE);
            EXPECT_EQ(windowClass(item), styleOf(c.kind).className);
            // A spin button shows its value, a list its selection: only the others show the template text.
            if (c.kind != Spin && c.kind != List && c.kind != Combo) {
                EXPECT_EQ(windowText(item), c.text);
            }
        }
        WinDestroyWindow(dlg);
    }
}

// Every item is found in the menu window its level puts it in, with its style, attribute and text.
TEST_F(TemplatesLoaded, EveryMenuLoadsWithEveryItemInItsSubmenu) {
    for (const Menu& want : menuTable()) {
        SCOPED_TRACE("menu " + std::to_string(want.id));
        HWND menu = WinLoadMenu(HWND_DESKTOP, NULLHANDLE, want.id);
        ASSERT_NE(menu, NULLHANDLE);
        std::vector<HWND> holder{menu};  // holder[level]: the menu window of that level
        for (const Item& w : want.items) {
            SCOPED_TRACE("item " + std::to_string(w.id) + " at level " + std::to_string(w.level));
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
