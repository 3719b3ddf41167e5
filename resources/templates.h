// templates.h: builders for dialog items and menu items, and the per-family registration calls.
#pragma once

#include "resources/resources.h"

namespace resources {

// Registration of each template family (one source file each).
void RegisterMenuTemplates();
void RegisterShellDialogs();
void RegisterMenuEditorDialogs();
void RegisterLaunchDialogs();
void RegisterOptionDialogs();
void RegisterSpoolerDialogs();

// Control styles, as the platform's resource compiler gives each kind of control.
constexpr ULONG kPushStyle = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
constexpr ULONG kDefPushStyle = BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE;
constexpr ULONG kRadioStyle = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE;
constexpr ULONG kCheckStyle = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
constexpr ULONG kEntryStyle = ES_LEFT | ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP | WS_VISIBLE;
// Statics start a group, so a radio or check-box group ends at the next label or frame.
constexpr ULONG kTextStyle = SS_TEXT | DT_TOP | WS_GROUP | WS_VISIBLE;
constexpr ULONG kGroupBoxStyle = SS_GROUPBOX | WS_GROUP | WS_VISIBLE;
constexpr ULONG kFrameStyle = SS_FGNDFRAME | WS_GROUP | WS_VISIBLE;
constexpr ULONG kListStyle = WS_TABSTOP | WS_VISIBLE;
constexpr ULONG kSpinStyle = SPBS_NUMERICONLY | SPBS_MASTER | WS_TABSTOP | WS_VISIBLE;
constexpr ULONG kComboStyle = CBS_DROPDOWNLIST | WS_TABSTOP | WS_VISIBLE;

inline pm::DlgItemTemplate Push(USHORT id, const char* text, SHORT x, SHORT y, SHORT cx, SHORT cy) {
    return {WC_BUTTON, text, kPushStyle, id, x, y, cx, cy};
}
inline pm::DlgItemTemplate DefPush(USHORT id, const char* text, SHORT x, SHORT y, SHORT cx, SHORT cy) {
    return {WC_BUTTON, text, kDefPushStyle, id, x, y, cx, cy};
}
inline pm::DlgItemTemplate Radio(USHORT id, const char* text, SHORT x, SHORT y, SHORT cx, SHORT cy) {
    return {WC_BUTTON, text, kRadioStyle, id, x, y, cx, cy};
}
inline pm::DlgItemTemplate Check(USHORT id, const char* text, SHORT x, SHORT y, SHORT cx, SHORT cy) {
    return {WC_BUTTON, text, kCheckStyle, id, x, y, cx, cy};
}
inline pm::DlgItemTemplate Entry(USHORT id, SHORT x, SHORT y, SHORT cx, SHORT cy) {
    return {WC_ENTRYFIELD, "", kEntryStyle, id, x, y, cx, cy};
}
// Left-aligned text; `align` DT_RIGHT or DT_CENTER for the other alignments.
inline pm::DlgItemTemplate Text(USHORT id, const char* text, SHORT x, SHORT y, SHORT cx, SHORT cy,
                                ULONG align = DT_LEFT) {
    return {WC_STATIC, text, kTextStyle | align, id, x, y, cx, cy};
}
inline pm::DlgItemTemplate GroupBox(USHORT id, const char* text, SHORT x, SHORT y, SHORT cx, SHORT cy) {
    return {WC_STATIC, text, kGroupBoxStyle, id, x, y, cx, cy};
}
inline pm::DlgItemTemplate FgFrame(USHORT id, SHORT x, SHORT y, SHORT cx, SHORT cy) {
    return {WC_STATIC, "", kFrameStyle, id, x, y, cx, cy};
}
inline pm::DlgItemTemplate List(USHORT id, SHORT x, SHORT y, SHORT cx, SHORT cy) {
    return {WC_LISTBOX, "", kListStyle, id, x, y, cx, cy};
}
inline pm::DlgItemTemplate Spin(USHORT id, SHORT x, SHORT y, SHORT cx, SHORT cy) {
    return {WC_SPINBUTTON, "", kSpinStyle, id, x, y, cx, cy};
}
inline pm::DlgItemTemplate Combo(USHORT id, SHORT x, SHORT y, SHORT cx, SHORT cy) {
    return {WC_COMBOBOX, "", kComboStyle, id, x, y, cx, cy};
}

// Style modifiers.
inline pm::DlgItemTemplate GroupStart(pm::DlgItemTemplate item) {
    item.style |= WS_GROUP;
    return item;
}
inline pm::DlgItemTemplate Disabled(pm::DlgItemTemplate item) {
    item.style |= WS_DISABLED;
    return item;
}
inline pm::DlgItemTemplate Unreadable(pm::DlgItemTemplate item) {
    item.style |= ES_UNREADABLE;
    return item;
}
// A label whose "~" marks a mnemonic that moves the focus to the control after it.
inline pm::DlgItemTemplate Mnemonic(pm::DlgItemTemplate item) {
    item.style |= DT_MNEMONIC;
    return item;
}

// Frame of a dialog: title bar and dialog border; dialogs are shown once WM_INITDLG is done.
constexpr ULONG kDlgFrameFlags = FCF_TITLEBAR | FCF_DLGBORDER;
constexpr ULONG kDlgFrameStyle = FS_DLGBORDER;

// Menu item styles and attributes.
constexpr USHORT kMenuText = MIS_TEXT;
constexpr USHORT kMenuSubmenu = MIS_SUBMENU | MIS_TEXT;
constexpr USHORT kMenuSeparator = MIS_SEPARATOR;
constexpr USHORT kMenuBreak = MIS_BREAKSEPARATOR;  // starts a new column
constexpr USHORT kMenuStaticRight = MIS_TEXT | MIS_STATIC | MIS_BUTTONSEPARATOR;

inline pm::MenuTemplateItem MenuText(int level, USHORT id, const char* text) {
    return {level, id, text, kMenuText, 0};
}
inline pm::MenuTemplateItem MenuSubmenu(int level, USHORT id, const char* text) {
    return {level, id, text, kMenuSubmenu, 0};
}
inline pm::MenuTemplateItem MenuSeparator(int level, USHORT id) {
    return {level, id, nullptr, kMenuSeparator, MIA_DISABLED};
}
inline pm::MenuTemplateItem MenuBreak(int level, USHORT id, const char* text) {
    return {level, id, text, kMenuBreak, 0};
}

}  // namespace resources
