// pmwin.h: window services of the platform core: queues, windows, frames, positions,
// focus, switch list, timers, presentation parameters, system values and colours,
// pointer, sound and message boxes. The one catalogue of these ids and names.
#pragma once

#include "pm/pmtypes.h"

// ---- Messages -------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_CALCVALIDRECTS 0x0009
#define WM_SETWINDOWPARAMS 0x000a
#define WM_QUERYWINDOWPARAMS 0x000b
#define WM_HITTEST 0x000c
#define WM_ACTIVATE 0x000d
#define WM_SETFOCUS 0x000f
#define WM_SETSELECTION 0x0010
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002a
#define WM_SYSCOLORCHANGE 0x002b
#define WM_SYSVALUECHANGED 0x002d
#define WM_PRESPARAMCHANGED 0x002f
#define WM_CONTROL 0x0030
#define WM_VSCROLL 0x0031
#define WM_HSCROLL 0x0032
#define WM_INITMENU 0x0033
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035
#define WM_DRAWITEM 0x0036
#define WM_MEASUREITEM 0x0037
#define WM_CONTROLPOINTER 0x0038
#define WM_QUERYDLGCODE 0x003a
#define WM_INITDLG 0x003b
#define WM_SUBSTITUTESTRING 0x003c
#define WM_MATCHMNEMONIC 0x003d
#define WM_FLASHWINDOW 0x0040
#define WM_FORMATFRAME 0x0041
#define WM_UPDATEFRAME 0x0042
#define WM_FOCUSCHANGE 0x0045
#define WM_MINMAXFRAME 0x0046
#define WM_TRACKFRAME 0x0048
#define WM_QUERYTRACKINFO 0x0049
#define WM_MOUSEMOVE 0x0070
// Each button has three consecutive ids in the order down, up, double click, so button n starts at
// 0x71 + 3 * (n - 1); button 3 starts at 0x77. WM_CHAR follows directly at 0x7a, so a range test
// for mouse messages must stop at WM_BUTTON3DBLCLK.
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_BUTTON3DBLCLK 0x0079
#define WM_CHAR 0x007a
#define WM_CHORD 0x0410
// The motion and click messages repeat the three-per-button pattern from here, but lie apart from
// the 0x0070 block. A test on that block alone misses them.
#define WM_BUTTON1MOTIONSTART 0x0411
#define WM_BUTTON1MOTIONEND 0x0412
#define WM_BUTTON1CLICK 0x0413
#define WM_BUTTON2MOTIONSTART 0x0414
#define WM_BUTTON2MOTIONEND 0x0415
#define WM_BUTTON2CLICK 0x0416
#define WM_BUTTON3MOTIONSTART 0x0417
#define WM_BUTTON3MOTIONEND 0x0418
#define WM_BUTTON3CLICK 0x0419
// Application-defined messages start here and are numbered WM_USER + n; lower values could collide
// with system messages.
#define WM_USER 0x1000

// WM_COMMAND sources (SHORT1FROMMP(mp2)).
#define CMDSRC_OTHER 0
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3

// WM_SYSCOMMAND codes.
#define SC_CLOSE 0x8004

// WM_CHAR: flags in SHORT1FROMMP(mp1), character in SHORT1FROMMP(mp2), virtual key in SHORT2FROMMP(mp2).
#define KC_NONE 0x0000
// These are bits that combine, so test them with & and not with ==. They also tell which parts of
// mp2 hold something: the character goes with KC_CHAR, the virtual key with KC_VIRTUALKEY.
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
// Releasing a key sends WM_CHAR too, with this bit set. A handler that does not look at it acts
// twice for one keystroke.
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0a
#define VK_ALT 0x0b
#define VK_ALTGRAF 0x0c
#define VK_PAUSE 0x0d
#define VK_CAPSLOCK 0x0e
#define VK_ESC 0x0f
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT 0x1a
#define VK_DELETE 0x1b
#define VK_SCRLLOCK 0x1c
#define VK_NUMLOCK 0x1d
#define VK_ENTER 0x1e
#define VK_SYSRQ 0x1f
// Function keys are consecutive, so key n is VK_F1 + n - 1: F10 is 0x29, and F24 is 0x37 as
// defined below.
#define VK_F1 0x20
#define VK_F24 0x37

// ---- Special handles and window queries ---------------------------------------
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
// This and HWND_BOTTOM are places in the sibling order for the hwndInsertBehind arguments, not
// windows that can be queried or sent messages.
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_NEXTTOP 6
#define QW_PREVTOP 7
#define QW_FRAMEOWNER 8

#define QWS_USER 0
// Indices from 0 up are byte offsets into the cbWindowData bytes reserved by WinRegisterClass,
// while the negative ones name fields kept by the system. QWS_USER and QWL_USER are the same
// offset, so a USHORT stored through one overlaps a ULONG stored through the other.
#define QWL_USER 0
#define QWS_ID (-1)
#define QWL_STYLE (-2)
// A procedure address is pointer-sized, so read it with WinQueryWindowPtr; WinQueryWindowULong
// returns 32 bits and would cut it on a 64-bit build.
#define QWP_PFNWP (-3)
#define QWL_HMQ (-4)

// ---- Window styles ----------------------------------------------------------------
#define WS_VISIBLE 0x80000000UL
#define WS_DISABLED 0x40000000UL
#define WS_CLIPCHILDREN 0x20000000UL
#define WS_CLIPSIBLINGS 0x10000000UL
#define WS_PARENTCLIP 0x08000000UL
#define WS_SAVEBITS 0x04000000UL
#define WS_SYNCPAINT 0x02000000UL
#define WS_MINIMIZED 0x01000000UL
#define WS_MAXIMIZED 0x00800000UL
#define WS_ANIMATE 0x00400000UL
// The WS_* bits stay at 0x00010000 and above, which leaves the low 16 bits of a style word to the
// window class. The FS_* frame styles below live there and can be combined with WS_* in one ULONG.
#define WS_GROUP 0x00010000UL
#define WS_TABSTOP 0x00020000UL
#define WS_MULTISELECT 0x00040000UL

#define CS_MOVENOTIFY 0x00000001UL
#define CS_SIZEREDRAW 0x00000004UL

// Frame creation flags and frame styles.
#define FCF_TITLEBAR 0x00000001UL
#define FCF_SYSMENU 0x00000002UL
#define FCF_MENU 0x00000004UL
#define FCF_SIZEBORDER 0x00000008UL
#define FCF_MINBUTTON 0x00000010UL
#define FCF_MAXBUTTON 0x00000020UL
// The union of FCF_MINBUTTON and FCF_MAXBUTTON, so a plain & test is true when just one of them is
// set; compare the masked value with FCF_MINMAX to require both.
#define FCF_MINMAX 0x00000030UL
#define FCF_VERTSCROLL 0x00000040UL
#define FCF_HORZSCROLL 0x00000080UL
#define FCF_DLGBORDER 0x00000100UL
#define FCF_BORDER 0x00000200UL
#define FCF_SHELLPOSITION 0x00000400UL
#define FCF_TASKLIST 0x00000800UL
#define FCF_NOBYTEALIGN 0x00001000UL
#define FCF_NOMOVEWITHOWNER 0x00002000UL
#define FCF_ICON 0x00004000UL
#define FCF_ACCELTABLE 0x00008000UL
#define FCF_SYSMODAL 0x00010000UL
#define FCF_SCREENALIGN 0x00020000UL
#define FCF_MOUSEALIGN 0x00040000UL
#define FCF_AUTOICON 0x40000000UL
// Sums up as 0x003F for title bar, system menu, menu, size border and both buttons, 0x0C00 for
// shell position and task list, and 0xC000 for icon and accelerator table. Menu, icon and
// accelerator table come from resources, so a window without them must mask those bits off.
#define FCF_STANDARD 0x0000CC3FUL

#define FS_ICON 0x00000001UL
#define FS_ACCELTABLE 0x00000002UL
#define FS_SHELLPOSITION 0x00000004UL
// The FS_* values do not match the FCF_* flags of the same name. FCF_TASKLIST is 0x0800, which
// read as a frame style means FS_SIZEBORDER, so never pass one set where the other is expected.
#define FS_TASKLIST 0x00000008UL
#define FS_NOBYTEALIGN 0x00000010UL
#define FS_NOMOVEWITHOWNER 0x00000020UL
#define FS_SYSMODAL 0x00000040UL
#define FS_DLGBORDER 0x00000080UL
#define FS_BORDER 0x00000100UL
#define FS_SCREENALIGN 0x00000200UL
#define FS_MOUSEALIGN 0x00000400UL
#define FS_SIZEBORDER 0x00000800UL
#define FS_AUTOICON 0x00001000UL

// Frame control ids.
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
// Has the same value as SC_CLOSE. The two do not clash because one is a child window id and the
// other a WM_SYSCOMMAND code, but a shared switch over both kinds would confuse them.
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
// The frame's client window bears this id, so WinWindowFromID(frame, FID_CLIENT) finds it without
// a stored handle.
#define FID_CLIENT 0x8008

// Built-in window classes, by the platform's "#n" names.
#define WC_FRAME ((PCSZ) "#1")
// Class names here are real strings. Compare a name from WinQueryClassName by its text, as with
// strcmp; comparing pointers fails because the caller's buffer has its own address.
#define WC_COMBOBOX ((PCSZ) "#2")
#define WC_BUTTON ((PCSZ) "#3")
#define WC_MENU ((PCSZ) "#4")
#define WC_STATIC ((PCSZ) "#5")
#define WC_ENTRYFIELD ((PCSZ) "#6")
#define WC_LISTBOX ((PCSZ) "#7")
#define WC_SCROLLBAR ((PCSZ) "#8")
#define WC_TITLEBAR ((PCSZ) "#9")
#define WC_MLE ((PCSZ) "#10")
#define WC_SPINBUTTON ((PCSZ) "#32")
#define WC_CONTAINER ((PCSZ) "#37")
// The class of some of the system's own top-level windows; programs that move windows about
// leave them where they are. Which windows bear it is the system's business.
#define WC_SYSTEMWINDOW ((PCSZ) "#32765")
// The desktop window and the object window.
#define WC_DESKTOP ((PCSZ) "#32766")
#define WC_OBJECT ((PCSZ) "#32767")

// ---- Window positions -----------------------------------------------------------
#define SWP_SIZE 0x0001
// The flags select which arguments of a positioning call count: x and y need SWP_MOVE, cx and cy
// need SWP_SIZE, and hwndInsertBehind needs SWP_ZORDER. Values passed without their flag are
// ignored.
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_EXTSTATECHANGE 0x0200
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000
#define SWP_FOCUSACTIVATE 0x2000
#define SWP_FOCUSDEACTIVATE 0x4000
#define SWP_NOAUTOCLOSE 0x8000

// ---- Switch list ---------------------------------------------------------------------
#define SWL_INVISIBLE 0x01
#define SWL_GRAYED 0x02
#define SWL_VISIBLE 0x04
// The jump values reuse the numbers of the visibility values, since they go into another field of
// SWCNTRL: fbJump here, uchVisibility for the three above. Mixing them up compiles without
// complaint.
#define SWL_NOTJUMPABLE 0x01
#define SWL_JUMPABLE 0x02

// ---- Presentation parameters ------------------------------------------------------------
#define PP_FOREGROUNDCOLOR 1L
// Where a colour has an index form, that form is the colour's id plus one. Odd or even does not
// tell them apart: PP_BORDERCOLOR is 13, but after the font ids PP_ACTIVECOLOR is 18. The last two
// border colours, 51 and 52, have no index form.
#define PP_FOREGROUNDCOLORINDEX 2L
#define PP_BACKGROUNDCOLOR 3L
#define PP_BACKGROUNDCOLORINDEX 4L
#define PP_HILITEFOREGROUNDCOLOR 5L
#define PP_HILITEFOREGROUNDCOLORINDEX 6L
#define PP_HILITEBACKGROUNDCOLOR 7L
#define PP_HILITEBACKGROUNDCOLORINDEX 8L
#define PP_DISABLEDFOREGROUNDCOLOR 9L
#define PP_DISABLEDFOREGROUNDCOLORINDEX 10L
#define PP_DISABLEDBACKGROUNDCOLOR 11L
#define PP_DISABLEDBACKGROUNDCOLORINDEX 12L
#define PP_BORDERCOLOR 13L
#define PP_BORDERCOLORINDEX 14L
#define PP_FONTNAMESIZE 15L
#define PP_FONTHANDLE 16L
#define PP_RESERVED 17L
#define PP_ACTIVECOLOR 18L
#define PP_ACTIVECOLORINDEX 19L
#define PP_INACTIVECOLOR 20L
#define PP_INACTIVECOLORINDEX 21L
#define PP_ACTIVETEXTFGNDCOLOR 22L
#define PP_ACTIVETEXTFGNDCOLORINDEX 23L
#define PP_ACTIVETEXTBGNDCOLOR 24L
#define PP_ACTIVETEXTBGNDCOLORINDEX 25L
#define PP_INACTIVETEXTFGNDCOLOR 26L
#define PP_INACTIVETEXTFGNDCOLORINDEX 27L
#define PP_INACTIVETEXTBGNDCOLOR 28L
#define PP_INACTIVETEXTBGNDCOLORINDEX 29L
#define PP_SHADOW 30L
#define PP_MENUFOREGROUNDCOLOR 31L
#define PP_MENUFOREGROUNDCOLORINDEX 32L
#define PP_MENUBACKGROUNDCOLOR 33L
#define PP_MENUBACKGROUNDCOLORINDEX 34L
#define PP_MENUHILITEFGNDCOLOR 35L
#define PP_MENUHILITEFGNDCOLORINDEX 36L
#define PP_MENUHILITEBGNDCOLOR 37L
#define PP_MENUHILITEBGNDCOLORINDEX 38L
#define PP_MENUDISABLEDFGNDCOLOR 39L
#define PP_MENUDISABLEDFGNDCOLORINDEX 40L
#define PP_MENUDISABLEDBGNDCOLOR 41L
#define PP_MENUDISABLEDBGNDCOLORINDEX 42L
#define PP_SHADOWTEXTCOLOR 43L
#define PP_SHADOWTEXTCOLORINDEX 44L
#define PP_SHADOWHILITEFGNDCOLOR 45L
#define PP_SHADOWHILITEFGNDCOLORINDEX 46L
#define PP_SHADOWHILITEBGNDCOLOR 47L
#define PP_SHADOWHILITEBGNDCOLORINDEX 48L
#define PP_ICONTEXTBACKGROUNDCOLOR 49L
#define PP_ICONTEXTBACKGROUNDCOLORINDEX 50L
#define PP_BORDERLIGHTCOLOR 51L
#define PP_BORDERDARKCOLOR 52L
#define PP_USER 0x8000L

#define QPF_NOINHERIT 0x0001
// Says that id1 names a colour index parameter whose value should come back as RGB;
// QPF_ID2COLORINDEX does the same for id2.
#define QPF_ID1COLORINDEX 0x0002
#define QPF_ID2COLORINDEX 0x0004
#define QPF_PURERGBCOLOR 0x0008
// The union of the four flags above (1 + 2 + 4 + 8 = 15); a new QPF_* bit has to be added here
// too.
#define QPF_VALIDFLAGS 0x000F

// ---- System values ----------------------------------------------------------------------
#define SV_SWAPBUTTON 0
#define SV_DBLCLKTIME 1
#define SV_CXDBLCLK 2
#define SV_CYDBLCLK 3
#define SV_CXSIZEBORDER 4
#define SV_CYSIZEBORDER 5
#define SV_ALARM 6
#define SV_CURSORRATE 9
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXVSCROLL 22
#define SV_CYHSCROLL 23
#define SV_CXBORDER 26
#define SV_CYBORDER 27
#define SV_CXDLGFRAME 28
#define SV_CYDLGFRAME 29
#define SV_CYTITLEBAR 30
#define SV_CXMINMAXBUTTON 33
#define SV_CYMINMAXBUTTON 34
#define SV_CYMENU 35
#define SV_CXFULLSCREEN 36
#define SV_CYFULLSCREEN 37
#define SV_CXICON 38
#define SV_CYICON 39
#define SV_CXPOINTER 40
#define SV_CYPOINTER 41
#define SV_CMOUSEBUTTONS 43
#define SV_CTIMERS 47
#define SV_MOUSEPRESENT 48
// A count and not a value to query: indices run from 0 to 107. The names above do not cover that
// whole range.
#define SV_CSYSVALUES 108

// ---- System colours ---------------------------------------------------------------------
#define SYSCLR_SHADOWHILITEBGND (-50L)
// System colours fill -50 to -10 without a gap, so clr - SYSCLR_SHADOWHILITEBGND gives a table
// index from 0 to 40. They do not overlap the CLR_* values of pmgpi.h, which lets one LONG colour
// argument carry either kind.
#define SYSCLR_SHADOWHILITEFGND (-49L)
#define SYSCLR_SHADOWTEXT (-48L)
#define SYSCLR_ENTRYFIELD (-47L)
#define SYSCLR_MENUDISABLEDTEXT (-46L)
#define SYSCLR_MENUHILITE (-45L)
#define SYSCLR_MENUHILITEBGND (-44L)
#define SYSCLR_PAGEBACKGROUND (-43L)
#define SYSCLR_FIELDBACKGROUND (-42L)
#define SYSCLR_BUTTONLIGHT (-41L)
#define SYSCLR_BUTTONMIDDLE (-40L)
#define SYSCLR_BUTTONDARK (-39L)
#define SYSCLR_BUTTONDEFAULT (-38L)
#define SYSCLR_TITLEBOTTOM (-37L)
#define SYSCLR_SHADOW (-36L)
#define SYSCLR_ICONTEXT (-35L)
#define SYSCLR_DIALOGBACKGROUND (-34L)
#define SYSCLR_HILITEFOREGROUND (-33L)
#define SYSCLR_HILITEBACKGROUND (-32L)
#define SYSCLR_INACTIVETITLETEXTBGND (-31L)
#define SYSCLR_ACTIVETITLETEXTBGND (-30L)
#define SYSCLR_INACTIVETITLETEXT (-29L)
#define SYSCLR_ACTIVETITLETEXT (-28L)
#define SYSCLR_OUTPUTTEXT (-27L)
#define SYSCLR_WINDOWSTATICTEXT (-26L)
#define SYSCLR_SCROLLBAR (-25L)
#define SYSCLR_BACKGROUND (-24L)
#define SYSCLR_ACTIVETITLE (-23L)
#define SYSCLR_INACTIVETITLE (-22L)
#define SYSCLR_MENU (-21L)
#define SYSCLR_WINDOW (-20L)
#define SYSCLR_WINDOWFRAME (-19L)
#define SYSCLR_MENUTEXT (-18L)
#define SYSCLR_WINDOWTEXT (-17L)
#define SYSCLR_TITLETEXT (-16L)
#define SYSCLR_ACTIVEBORDER (-15L)
#define SYSCLR_INACTIVEBORDER (-14L)
#define SYSCLR_APPWORKSPACE (-13L)
#define SYSCLR_HELPBACKGROUND (-12L)
#define SYSCLR_HELPTEXT (-11L)
#define SYSCLR_HELPHILITE (-10L)
// Equals -10 - (-50) + 1. A colour added at either end of the range must change this count as
// well.
#define SYSCLR_CSYSCOLORS 41L

// WinSetSysColors options and formats.
#define LCOL_RESET 0x0001UL
#define LCOL_REALIZABLE 0x0002UL
#define LCOL_PURECOLOR 0x0004UL
#define LCOLF_DEFAULT 0L
// The table holds pairs of index and RGB value, so two colours take four LONGs. LCOLF_CONSECRGB
// holds RGB values alone, assigned upwards from clrFirst.
#define LCOLF_INDRGB 1L
#define LCOLF_CONSECRGB 2L
#define LCOLF_RGB 3L

// ---- Pointer and sound ---------------------------------------------------------------------
#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_SIZE 4
#define SPTR_MOVE 5
// The system's icons (a static of style SS_SYSICON shows one: its text is "#" and the id).
#define SPTR_APPICON 10
#define SPTR_ICONINFORMATION 11
#define SPTR_ICONQUESTION 12
#define SPTR_ICONERROR 13
#define SPTR_ICONWARNING 14

#define WA_WARNING 0
#define WA_NOTE 1
#define WA_ERROR 2

// ---- Message boxes -----------------------------------------------------------------------
#define MB_OK 0x0000
// The button sets are numbers in the low four bits, not flags to combine: MB_OKCANCEL |
// MB_RETRYCANCEL gives 3, which is MB_ABORTRETRYIGNORE. Use one value from each group, as in
// MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 = 0x0114.
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008
#define MB_NOICON 0x0000
#define MB_ICONQUESTION 0x0010
// Icons are also one choice and not flags: or-ing this with MB_ICONQUESTION gives 0x0030, the
// asterisk icon. Mask with 0x0070 to read the icon from a style.
#define MB_ICONEXCLAMATION 0x0020
#define MB_ICONASTERISK 0x0030
#define MB_ICONHAND 0x0040
#define MB_QUERY MB_ICONQUESTION
#define MB_WARNING MB_ICONEXCLAMATION
#define MB_INFORMATION MB_ICONASTERISK
#define MB_CRITICAL MB_ICONHAND
#define MB_ERROR MB_ICONHAND
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000

#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_HELP 8
#define MBID_ENTER 9
// Failure is a nonzero result, so a test for nonzero takes it for an answer. Compare with the
// button expected, for instance MBID_YES.
#define MBID_ERROR 0xffff

// Dialog results shared with dialogs and the file dialog.
#define DID_OK 1
// DID_OK, DID_CANCEL and DID_ERROR equal their MBID_* counterparts, so code that handles these
// three results can serve dialogs and message boxes alike. The two sets must be changed together.
#define DID_CANCEL 2
#define DID_ERROR 0xffff

// ---- Records passed with window messages --------------------------------------------
// WM_CREATE: mp1 = control data, mp2 = this record.
struct CREATESTRUCT {
    // The fields are the arguments of WinCreateWindow in exactly reverse order, from pPresParams
    // back to hwndParent. A change to one list has to be mirrored in the other.
    PVOID pPresParams;
    PVOID pCtlData;
    ULONG id;
    HWND hwndInsertBehind;
    HWND hwndOwner;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    ULONG flStyle;
    PCSZ pszText;
    PCSZ pszClass;
    HWND hwndParent;
};
typedef CREATESTRUCT* PCREATESTRUCT;

// Presentation parameters given at creation: cb is the byte count of the PARAM records that follow.
struct PARAM {
    ULONG id;
    ULONG cb;
    // Stands for cb bytes of value. Step to the next record by offsetof(PARAM, ab) + cb, which is
    // 8 + cb: a four-byte colour takes 12 bytes and an eight-byte font name 16. sizeof(PARAM) is
    // 12 whatever the value's length.
    BYTE ab[1];
};
typedef PARAM* PPARAM;
struct PRESPARAMS {
    // Does not count itself: with a single four-byte colour cb is 12 and the block is 16 bytes
    // long.
    ULONG cb;
    PARAM aparam[1];
};
typedef PRESPARAMS* PPRESPARAMS;

// WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS: mp1 = this record.
#define WPM_TEXT 0x0001
#define WPM_CTLDATA 0x0002
#define WPM_PRESPARAMS 0x0004
#define WPM_CCHTEXT 0x0008
#define WPM_CBCTLDATA 0x0010
#define WPM_CBPRESPARAMS 0x0020
struct WNDPARAMS {
    // A set of WPM_* bits saying which of the other fields take part in the message. Fields whose
    // bit is clear should not be read, since the sender need not have filled them in.
    ULONG fsStatus;
    ULONG cchText;
    PSZ pszText;
    ULONG cbPresParams;
    PVOID pPresParams;
    ULONG cbCtlData;
    PVOID pCtlData;
};
typedef WNDPARAMS* PWNDPARAMS;

// Control data of a frame window (WM_CREATE mp1 of class "#1").
struct FRAMECDATA {
    USHORT cb;
    // Alignment puts two bytes of padding before this field, so the record takes 12 bytes and not
    // the 10 its fields add up to. Use sizeof for cb.
    ULONG flCreateFlags;
    USHORT hmodResources;
    USHORT idResources;
};
typedef FRAMECDATA* PFRAMECDATA;

// ---- Functions -----------------------------------------------------------------------------
// Anchor block and queue.
HAB WinInitialize(ULONG flOptions);
BOOL WinTerminate(HAB hab);
// The queue must exist before the thread creates windows, since their messages go through it.
// Teardown runs backwards: destroy the windows, then the queue, then call WinTerminate.
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);
// Waits for a message and returns FALSE on WM_QUIT, which is what ends the usual loop of WinGetMsg
// and WinDispatchMsg. A null window and a 0, 0 range mean no filtering.
BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
#define PM_REMOVE 0x0001
#define PM_NOREMOVE 0x0000
// Returns at once, with FALSE when nothing matches. With PM_NOREMOVE the message stays queued, so
// a loop that never removes it keeps seeing the same one.
BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fl);
MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
// Returns before the message is handled, so a pointer in mp1 or mp2 must outlive the call; the
// address of a local variable will not do. WinSendMsg waits for the result, and locals are fine
// there.
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The message belongs to a queue and no window, so WinDispatchMsg has no window procedure to give
// it to. The receiving loop must pick it out by itself after WinGetMsg.
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
ERRORID WinGetLastError(HAB hab);

// Classes and windows.
BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData);
// WM_CREATE is sent before this call returns, so the window procedure runs while the caller's
// handle variable is still unset. Use the hwnd passed to the procedure there.
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx,
                     LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData, PVOID pPresParams);
// Returns the frame and stores the client in *phwndClient. Destroy the frame and the client goes
// with it, being its child.
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG styleClient, HMODULE hmod, ULONG idResources, HWND* phwndClient);
BOOL WinDestroyWindow(HWND hwnd);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Returns the procedure that was in place. Keep it and pass unhandled messages to it; sending them
// to WinDefWindowProc instead would drop the behaviour of the window's own class.
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
HWND WinQueryWindow(HWND hwnd, LONG cmd);
HWND WinWindowFromID(HWND hwndParent, ULONG id);
HWND WinQueryDesktopWindow(HAB hab, HWND hdc);
HWND WinQueryObjectWindow(HWND hwndDesktop);
// Pair with WinEndEnumWindows, also when leaving the loop early, or the enumeration handle leaks.
// WinGetNextWindow yields the immediate children and then NULLHANDLE.
HENUM WinBeginEnumWindows(HWND hwnd);
HWND WinGetNextWindow(HENUM henum);
BOOL WinEndEnumWindows(HENUM henum);
LONG WinQueryClassName(HWND hwnd, LONG cchMax, PSZ pch);
BOOL WinIsWindow(HAB hab, HWND hwnd);
// The buffer size includes the terminating zero, while WinQueryWindowTextLength does not count it:
// for a length of 5 pass 6, or the last character is cut.
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PSZ pchBuffer);
LONG WinQueryWindowTextLength(HWND hwnd);
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
ULONG WinQueryWindowULong(HWND hwnd, LONG index);
BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index);
BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us);
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
// Changes just the bits set in flMask, to (old & ~flMask) | (flData & flMask). With old 6, data 1
// and mask 3 the result is 5. Data 0 clears the masked bits.
BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask);
BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner);
BOOL WinIsChild(HWND hwnd, HWND hwndParent);
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinIsWindowVisible(HWND hwnd);

// Position and state.
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
// cswp counts records, not bytes. Each SWP names its own window in hwnd and its own flags in fl,
// and the windows should share one parent.
BOOL WinSetMultWindowPos(HAB hab, PSWP pswp, ULONG cswp);
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
// Converts the points in place, and cwpt counts points. A RECTL can be passed as two, because its
// fields lie in memory as x, y, x, y.
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);

// Mouse tracking of a rectangle (moving or sizing a window with the mouse).
#define TF_LEFT 0x0001
#define TF_TOP 0x0002
#define TF_RIGHT 0x0004
#define TF_BOTTOM 0x0008
// The four edge bits together (1 + 2 + 4 + 8 = 15): moving is dragging each edge at once. A test
// for sizing by one edge must therefore rule out TF_MOVE first.
#define TF_MOVE 0x000F
#define TF_SETPOINTERPOS 0x0010
#define TF_GRID 0x0020
#define TF_STANDARD 0x0040
#define TF_ALLINBOUNDARY 0x0080
#define TF_VALIDATETRACKRECT 0x0100
#define TF_PARTINBOUNDARY 0x0200
struct TRACKINFO {
    LONG cxBorder;
    LONG cyBorder;
    LONG cxGrid;
    LONG cyGrid;
    LONG cxKeyboard;
    LONG cyKeyboard;
    RECTL rclTrack;
    RECTL rclBoundary;
    POINTL ptlMinTrackSize;
    POINTL ptlMaxTrackSize;
    ULONG fs;
};
typedef TRACKINFO* PTRACKINFO;
// Runs until the user lets go of the mouse; TRUE with the final rectangle in rclTrack, FALSE when cancelled.
BOOL WinTrackRect(HWND hwnd, HPS hps, PTRACKINFO pti);

// Focus.
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
HWND WinQueryFocus(HWND hwndDesktop);
HWND WinQueryActiveWindow(HWND hwndDesktop);

// Switch list.
ULONG WinQuerySwitchList(HAB hab, PSWBLOCK pswblk, ULONG usDataLength);
HSWITCH WinQuerySwitchHandle(HWND hwnd, PID pid);
// The switch entry calls that return ULONG give 0 for success, the opposite of the BOOL calls
// around them, so a check such as if (!result) means it worked.
ULONG WinQuerySwitchEntry(HSWITCH hswitch, PSWCNTRL pswctl);
ULONG WinChangeSwitchEntry(HSWITCH hswitch, PSWCNTRL pswctl);
HSWITCH WinAddSwitchEntry(PSWCNTRL pswctl);
ULONG WinRemoveSwitchEntry(HSWITCH hswitch);
ULONG WinSwitchToProgram(HSWITCH hswitch);

// Timers.
#define TID_USERMAX 0x7fff
// The timeout is in milliseconds, and WM_TIMER carries the id in mp1. Starting a timer again with
// the same window and id resets it and does not add a second one.
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);
// Milliseconds in 32 bits, wrapping after about 49.7 days. Subtract as ULONG to measure elapsed
// time: from 0xFFFFFFF0 to 0x00000010 is still 32. Comparing two times with < fails across the
// wrap.
ULONG WinGetCurrentTime(HAB hab);

// Painting. Every window has an update region; WM_PAINT is generated for a visible window
// whose region is not empty once no posted message or input waits (before timers).
// WinBeginPaint validates the region; a NULL rectangle means the whole window.
BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
BOOL WinInvalidateRegion(HWND hwnd, HRGN hrgn, BOOL fIncludeChildren);
BOOL WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
BOOL WinValidateRegion(HWND hwnd, HRGN hrgn, BOOL fIncludeChildren);
// The bounding rectangle of the update region; FALSE when it is empty.
BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl);
// Sends WM_PAINT now to the window and its children that need painting.
BOOL WinUpdateWindow(HWND hwnd);
BOOL WinLockWindowUpdate(HWND hwndDesktop, HWND hwndLockUpdate);
BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable);
HPS WinGetPS(HWND hwnd);
// Each space from WinGetPS has to be released here, and one from WinBeginPaint goes to WinEndPaint
// instead; the pairs are not interchangeable.
BOOL WinReleasePS(HPS hps);
// A WM_PAINT handler has to call this even if it draws nothing. Otherwise the update region stays
// non-empty and WM_PAINT is generated again without end.
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL WinEndPaint(HPS hps);
BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor);
LONG WinRealizePalette(HWND hwnd, HPS hps, PULONG pcclr);

// WinDrawText: one line of text in a rectangle, aligned by the DT_* flags (pmdlg.h); returns
// how many characters of the text the line took.
LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack, ULONG flCmd);

// Pointer capture: every pointer message goes to this window until it is released.
BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd);
// NULLHANDLE means that no window holds the capture; passing NULLHANDLE as hwnd to WinSetCapture
// releases it.
HWND WinQueryCapture(HWND hwndDesktop);

// Presentation parameters.
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
// Looks for id1 first and then id2, stores the id found in *pulId and returns the length of the
// value, 0 when neither is set. Owners are searched too unless QPF_NOINHERIT is given.
ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf, ULONG fs);
BOOL WinRemovePresParam(HWND hwnd, ULONG id);

// System values and colours.
LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
BOOL WinSetSysValue(HWND hwndDesktop, LONG iSysValue, LONG lValue);
LONG WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved);
// With LCOLF_CONSECRGB, clrFirst SYSCLR_WINDOW (-20) and three entries, the table sets -20, -19
// and -18: window, window frame and menu text.
BOOL WinSetSysColors(HWND hwndDesktop, ULONG flOptions, ULONG flFormat, LONG clrFirst, ULONG cclrTable,
                     const LONG* pclrTable);

// Pointer and sound.
BOOL WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);
BOOL WinSetPointerPos(HWND hwndDesktop, LONG x, LONG y);
// With fLoad FALSE the handle is the system's shared one and must not be destroyed; TRUE asks for
// a copy that the caller may alter.
HPOINTER WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fLoad);
BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
HPOINTER WinQueryPointer(HWND hwndDesktop);
BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType);

// Message box: a modal window with its own loop; returns an MBID_* value.
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle);
