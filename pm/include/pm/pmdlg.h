// pmdlg.h: dialogs, controls (buttons, entry fields, list boxes, combo boxes, spin buttons,
// statics) and the standard file dialog.
#pragma once

#include "pm/bsedos.h"
#include "pm/pmwin.h"

// ---- Dialogs ------------------------------------------------------------------
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams);
// Only creates the dialog and returns its handle; WinProcessDlg then runs the modal loop.
// WinDlgBox does both and destroys the window afterwards, while the caller of WinLoadDlg must
// destroy it itself.
HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams);
ULONG WinProcessDlg(HWND hwndDlg);
// Ends the WinProcessDlg loop, which returns usResult. The dialog is hidden, not destroyed, so its
// controls can still be read afterwards.
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
// Dialog procedures pass unhandled messages here, not to WinDefWindowProc. Its default for
// WM_COMMAND dismisses the dialog, so a procedure that wants to stay open must handle the command
// and return.
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer);
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
// fSigned chooses the accepted range, but the result is stored through a SHORT* either way: an
// unsigned 40000 reads as -25536 until it is cast to USHORT.
BOOL WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, SHORT* pResult, BOOL fSigned);
BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned);
// Converts the points in place: dialog units to window coordinates when fCalcWindowCoords is TRUE,
// the reverse when FALSE.
BOOL WinMapDlgPoints(HWND hwndDlg, PPOINTL prgwptl, ULONG cwpt, BOOL fCalcWindowCoords);

#define WinEnableControl(hwndDlg, id, fEnable) WinEnableWindow(WinWindowFromID(hwndDlg, id), fEnable)
#define WinIsControlEnabled(hwndDlg, id) WinIsWindowEnabled(WinWindowFromID(hwndDlg, id))

// Answers to WM_QUERYDLGCODE. They are single bits, so one control can combine them: a default
// push button's two bits, 0x0020 and 0x0010, give 0x0030.
#define DLGC_ENTRYFIELD 0x0001
#define DLGC_BUTTON 0x0002
#define DLGC_RADIOBUTTON 0x0004
#define DLGC_STATIC 0x0008
#define DLGC_DEFAULT 0x0010
#define DLGC_PUSHBUTTON 0x0020
#define DLGC_CHECKBOX 0x0040
#define DLGC_SCROLLBAR 0x0080
#define DLGC_MENU 0x0100
#define DLGC_TABONCLICK 0x0200
#define DLGC_MLE 0x0400

// ---- Buttons -------------------------------------------------------------------
#define BS_PUSHBUTTON 0L
#define BS_CHECKBOX 1L
#define BS_AUTOCHECKBOX 2L
#define BS_RADIOBUTTON 3L
#define BS_AUTORADIOBUTTON 4L
#define BS_3STATE 5L
#define BS_AUTO3STATE 6L
#define BS_USERBUTTON 7L
// The low four bits hold a button kind as a number, not as flags, so mask before comparing.
// BS_AUTOCHECKBOX | BS_NOPOINTERFOCUS is 0x0802 and masks to 2; testing the BS_CHECKBOX bit alone
// would also match BS_RADIOBUTTON (3).
#define BS_PRIMARYSTYLES 0x000fL
#define BS_HELP 0x0100L
#define BS_SYSCOMMAND 0x0200L
#define BS_DEFAULT 0x0400L
#define BS_NOPOINTERFOCUS 0x0800L
#define BS_NOBORDER 0x1000L
#define BS_NOCURSORSELECT 0x2000L
#define BS_AUTOSIZE 0x4000L

#define BM_CLICK 0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126

#define BN_CLICKED 1
#define BN_DBLCLICKED 2
#define BN_PAINT 3

// Functions rather than the platform's macros, so that a call used as a statement does not
// warn about an unused value.
inline ULONG WinCheckButton(HWND hwndDlg, ULONG id, USHORT usCheckState) {
    // The message is sent, not posted, so the new state is in place on return; the result is the
    // state before the change.
    return (ULONG)LONGFROMMR(WinSendDlgItemMsg(hwndDlg, id, BM_SETCHECK, MPFROMSHORT(usCheckState), MPVOID));
}
inline ULONG WinQueryButtonCheckstate(HWND hwndDlg, ULONG id) {
    return (ULONG)LONGFROMMR(WinSendDlgItemMsg(hwndDlg, id, BM_QUERYCHECK, MPVOID, MPVOID));
}

// ---- Entry fields ----------------------------------------------------------------
#define ES_LEFT 0x00000000L
#define ES_CENTER 0x00000001L
#define ES_RIGHT 0x00000002L
#define ES_AUTOSCROLL 0x00000004L
#define ES_MARGIN 0x00000008L
#define ES_AUTOTAB 0x00000010L
#define ES_READONLY 0x00000020L
#define ES_COMMAND 0x00000040L
#define ES_UNREADABLE 0x00000080L
#define ES_AUTOSIZE 0x00000200L

#define EM_QUERYCHANGED 0x0140
// The selection travels as two 16-bit offsets packed into one value, the start in the low half;
// EM_SETSEL takes the same packing in mp1.
#define EM_QUERYSEL 0x0141
#define EM_SETSEL 0x0142
#define EM_SETTEXTLIMIT 0x0143
#define EM_CUT 0x0144
#define EM_COPY 0x0145
#define EM_CLEAR 0x0146
#define EM_PASTE 0x0147
#define EM_QUERYFIRSTCHAR 0x0148
#define EM_SETFIRSTCHAR 0x0149
#define EM_QUERYREADONLY 0x014a
#define EM_SETREADONLY 0x014b
#define EM_SETINSERTMODE 0x014c
#define EM_QUERYTEXTLIMIT 0x014d  // the layer's own: lets the test port report the limit

#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004
#define EN_SCROLL 0x0008
#define EN_MEMERROR 0x0010
#define EN_OVERFLOW 0x0020
#define EN_INSERTMODETOGGLE 0x0040

// ---- List boxes ----------------------------------------------------------------------
#define LS_MULTIPLESEL 0x00000001L
#define LS_OWNERDRAW 0x00000002L
#define LS_NOADJUSTPOS 0x00000004L
#define LS_HORZSCROLL 0x00000008L
#define LS_EXTENDEDSEL 0x00000010L

#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161
#define LM_SETTOPINDEX 0x0162
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164
// mp1 names the item to search after. For a multiple selection, start with LIT_FIRST and pass each
// result back until LIT_NONE comes.
#define LM_QUERYSELECTION 0x0165
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168
#define LM_SETITEMHANDLE 0x0169
#define LM_QUERYITEMHANDLE 0x016a
#define LM_SEARCHSTRING 0x016b
#define LM_SETITEMHEIGHT 0x016c
#define LM_QUERYTOPINDEX 0x016d
#define LM_DELETEALL 0x016e

// The LIT_* numbers overlap, and the message decides their meaning: -1 is an insert position, a
// search start or "no item". Keep results signed, since -1 held in a USHORT is 65535 and no longer
// equals LIT_NONE.
#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)
#define LIT_FIRST (-1)
#define LIT_NONE (-1)
#define LIT_MEMERROR (-2)
#define LIT_ERROR (-3)

// LM_SEARCHSTRING options (SHORT1FROMMP(mp1)); none of them: the whole text, any case.
#define LSS_SUBSTRING 0x0001
#define LSS_PREFIX 0x0002
#define LSS_CASESENSITIVE 0x0004

#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5

// ---- Combo boxes ---------------------------------------------------------------------
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0004L

#define CBM_SHOWLIST 0x0170
#define CBM_HILITE 0x0171
#define CBM_ISLISTSHOWING 0x0172

// Notification codes are unique only within one kind of control: 1 is also BN_CLICKED, EN_SETFOCUS
// and LN_SELECT. A WM_CONTROL handler must look at the control id before the code.
#define CBN_EFCHANGE 1
#define CBN_EFSCROLL 2
#define CBN_MEMERROR 3
#define CBN_LBSELECT 4
#define CBN_LBSCROLL 5
#define CBN_SHOWLIST 6
#define CBN_ENTER 7

// ---- Spin buttons ---------------------------------------------------------------------
#define SPBS_ALLCHARACTERS 0x00000000L
#define SPBS_NUMERICONLY 0x00000001L
#define SPBS_READONLY 0x00000002L
#define SPBS_MASTER 0x00000010L
#define SPBS_SERVANT 0x00000000L
#define SPBS_JUSTDEFAULT 0x00000000L
#define SPBS_JUSTRIGHT 0x00000004L
#define SPBS_JUSTLEFT 0x00000008L
// Both justification bits together (0x04 | 0x08), so test this pair as a whole; a check for
// SPBS_JUSTRIGHT alone also matches centred fields.
#define SPBS_JUSTCENTER 0x0000000CL
#define SPBS_NOBORDER 0x00000020L
#define SPBS_PADWITHZEROS 0x00000080L
#define SPBS_FASTSPIN 0x00000100L

// Changes the limits without touching the current value, unlike SPBM_SETLIMITS.
#define SPBM_OVERRIDESETLIMITS 0x0200
#define SPBM_QUERYLIMITS 0x0201
#define SPBM_SETTEXTLIMIT 0x0202
#define SPBM_SPINUP 0x0203
#define SPBM_SPINDOWN 0x0204
#define SPBM_QUERYVALUE 0x0205
#define SPBM_SETARRAY 0x0206
// mp1 is the upper limit and mp2 the lower one.
#define SPBM_SETLIMITS 0x0207
#define SPBM_SETCURRENTVALUE 0x0208
#define SPBM_SETMASTER 0x0209

// Plain values, not flags: SPBQ_DONOTUPDATE (3) contains the bit of SPBQ_ALWAYSUPDATE (1), so
// compare for equality.
#define SPBQ_UPDATEIFVALID 0
#define SPBQ_ALWAYSUPDATE 1
#define SPBQ_DONOTUPDATE 3

#define SPBN_UPARROW 0x020a
#define SPBN_DOWNARROW 0x020b
#define SPBN_ENDSPIN 0x020c
#define SPBN_CHANGE 0x020d
#define SPBN_SETFOCUS 0x020e
#define SPBN_KILLFOCUS 0x020f

// ---- Statics ----------------------------------------------------------------------------
#define SS_TEXT 0x0001L
// Static kinds are numbers too: SS_TEXT | SS_GROUPBOX would be 3, which is SS_ICON. SS_AUTOSIZE is
// a separate bit.
#define SS_GROUPBOX 0x0002L
#define SS_ICON 0x0003L
#define SS_BITMAP 0x0004L
#define SS_FGNDRECT 0x0005L
#define SS_HALFTONERECT 0x0006L
#define SS_BKGNDRECT 0x0007L
#define SS_FGNDFRAME 0x0008L
#define SS_HALFTONEFRAME 0x0009L
#define SS_BKGNDFRAME 0x000aL
#define SS_SYSICON 0x000bL
#define SS_AUTOSIZE 0x0040L

// DT_LEFT and DT_TOP are zero, the defaults when no other alignment bit is set. A text static
// takes alignment bits in its style: SS_TEXT | DT_CENTER | DT_VCENTER is 0x0501.
#define DT_LEFT 0x00000000L
// Measures instead of drawing: the rectangle passed in is changed to the text's extent.
#define DT_QUERYEXTENT 0x00000002L
#define DT_UNDERSCORE 0x00000010L
#define DT_STRIKEOUT 0x00000020L
#define DT_TEXTATTRS 0x00000040L
#define DT_EXTERNALLEADING 0x00000080L
#define DT_CENTER 0x00000100L
#define DT_RIGHT 0x00000200L
#define DT_TOP 0x00000000L
#define DT_VCENTER 0x00000400L
#define DT_BOTTOM 0x00000800L
#define DT_HALFTONE 0x00001000L
#define DT_MNEMONIC 0x00002000L
#define DT_WORDBREAK 0x00004000L
#define DT_ERASERECT 0x00008000L

// ---- The standard file dialog ------------------------------------------------------------
// The platform's record is 328 bytes on its 32-bit ABI; callers put 328 in cbSize as they
// always have. Here pointers are wider, so sizeof differs and the layer does not check it.
#define FILEDLG_SIZE 328
struct FILEDLG {
    ULONG cbSize;
    ULONG fl;
    ULONG ulUser;
    // The button that ended the dialog, DID_OK or DID_CANCEL; lSRC holds the error code when the
    // dialog failed.
    LONG lReturn;
    LONG lSRC;
    PSZ pszTitle;
    PSZ pszOKButton;
    PFNWP pfnDlgProc;
    PSZ pszIType;
    PSZ* papszITypeList;
    PSZ pszIDrive;
    PSZ* papszIDriveList;
    HMODULE hMod;
    // Used both ways: the initial name or filter on entry, the full path of the chosen file on
    // return.
    CHAR szFullFile[CCHMAXPATH];
    // Filled for FDS_MULTIPLESEL, with ulFQFCount giving the number of names.
    PSZ* papszFQFilename;
    ULONG ulFQFCount;
    USHORT usDlgId;
    SHORT x;
    SHORT y;
    SHORT sEAType;
};
typedef FILEDLG* PFILEDLG;

#define FDS_CENTER 0x00000001L
#define FDS_CUSTOM 0x00000002L
#define FDS_FILTERUNION 0x00000004L
#define FDS_HELPBUTTON 0x00000008L
#define FDS_APPLYBUTTON 0x00000010L
#define FDS_PRELOAD_VOLINFO 0x00000020L
#define FDS_MODELESS 0x00000040L
#define FDS_INCLUDE_EAS 0x00000080L
// A caller sets either this or FDS_SAVEAS_DIALOG, not both.
#define FDS_OPEN_DIALOG 0x00000100L
#define FDS_SAVEAS_DIALOG 0x00000200L
#define FDS_MULTIPLESEL 0x00000400L
#define FDS_ENABLEFILELB 0x00000800L

// Control ids of the standard file dialog.
#define DID_FILE_DIALOG 256
#define DID_FILENAME_TXT 257
#define DID_FILENAME_ED 258
#define DID_DRIVE_TXT 259
#define DID_DRIVE_CB 260
#define DID_FILTER_TXT 261
#define DID_FILTER_CB 262
#define DID_DIRECTORY_TXT 263
#define DID_DIRECTORY_LB 264
#define DID_FILES_TXT 265
#define DID_FILES_LB 266

#define FDS_SUCCESSFUL 0
#define FDS_ERR_DEALLOCATE_MEMORY 1

// A nonzero result does not mean a file was chosen, since cancelling gives one too; check lReturn
// before using szFullFile.
HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild);
