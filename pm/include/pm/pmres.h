// pmres.h: menu and dialog templates as data, and the registry that WinLoadMenu,
// WinCreateStdWindow (FCF_MENU), WinDlgBox and WinLoadDlg load them from.
#pragma once

#include <vector>

#include "pm/pmtypes.h"

namespace pm {

// One menu item; `level` 0 is the top line, 1 the items of a top item's submenu, and so on.
// Items follow each other in template order; an item with MIS_SUBMENU owns the deeper items
// that come right after it.
struct MenuTemplateItem {
    int level;
    USHORT id;
    const char* text;  // nullptr for separators
    USHORT style;
    USHORT attr;
};

struct MenuTemplate {
    ULONG id;
    ULONG style;  // window style of the top menu (MS_ACTIONBAR for a frame's menu bar)
    std::vector<MenuTemplateItem> items;
};

// One control of a dialog; positions and sizes in dialog units, as in the template.
struct DlgItemTemplate {
    const char* className;  // WC_BUTTON ... or a registered class
    const char* text;
    ULONG style;  // WS_* | control styles
    USHORT id;
    SHORT x, y, cx, cy;
};

struct DlgTemplate {
    ULONG id;
    const char* title;
    ULONG frameFlags;  // FCF_* of the dialog frame (FCF_TITLEBAR, FCF_SYSMENU, FCF_DLGBORDER ...)
    ULONG style;       // frame style: WS_* | FS_* (FS_SYSMODAL for a system-modal dialog)
    SHORT x, y, cx, cy;
    std::vector<DlgItemTemplate> items;  // in template order, which is also the tab order
    USHORT frameId = 0;  // window id of the dialog frame when it differs from the template id; 0: `id`
};

// The program file's resources (module NULLHANDLE). Registering an id again replaces it.
void registerMenuTemplate(const MenuTemplate& t);
void registerDlgTemplate(const DlgTemplate& t);
const MenuTemplate* findMenuTemplate(HMODULE hmod, ULONG id);
const DlgTemplate* findDlgTemplate(HMODULE hmod, ULONG id);

}  // namespace pm
