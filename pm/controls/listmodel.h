// listmodel.h: the items of a list box or of a combo box's list, and the LM_* messages over them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/ctlcommon.h"
#include "internal/paintkit.h"

namespace pm::controls {

struct ListItem {
    std::string text;
    ULONG handle = 0;
    bool selected = false;
};

struct ListModel {
    std::vector<ListItem> items;
    bool multiple = false;  // LS_MULTIPLESEL / LS_EXTENDEDSEL
    LONG top = 0;
    LONG itemHeight = 0;
    LONG cursor = -1;  // the item the keyboard is on

    LONG count() const { return static_cast<LONG>(items.size()); }
    bool valid(LONG i) const { return i >= 0 && i < count(); }
    // First selected index after `after` (-1: from the start), or LIT_NONE.
    LONG nextSelected(LONG after) const;
    // Selects or deselects one item (LIT_NONE: deselects all); true when anything changed.
    bool select(LONG index, bool on);
};

// Where a list shows in `box` (a list box's window, a combo box's dropped part): a sunken frame,
// the rows from the top, and a scroll bar at the right when the items do not all fit.
struct ListGeometry {
    RECTL items{0, 0, 0, 0};  // the rows' area
    RECTL bar{0, 0, 0, 0};    // the scroll bar (empty: none)
    LONG row = 1;             // height of one row
    LONG visible = 1;         // rows that fit
};
ListGeometry listGeometry(HWND hwnd, const RECTL& box, const ListModel& m);
// The item shown at a point of the window, or LIT_NONE.
LONG listItemAt(const ListGeometry& g, const ListModel& m, LONG x, LONG y);
// Keeps the top index in range and, when `index` is an item, scrolls it into sight.
void scrollIntoView(ListModel& m, const ListGeometry& g, LONG index);
// A press on the scroll bar: a step at either arrow, a page on the track; true when it was there.
bool scrollBarPress(ListModel& m, const ListGeometry& g, LONG x, LONG y);
// Draws the list: selected rows in the highlight colours, the focus row with a dotted frame.
void paintList(internal::Painter& p, const RECTL& box, const ListModel& m, bool focused);
// True for the LM_* messages that change what a list shows.
bool changesList(ULONG msg);

// Handles an LM_* message; `selectionChanged` runs after a change of selection made by the
// message (the list box sends LN_SELECT, the combo box CBN_LBSELECT). No value: not an LM_* message.
std::optional<MRESULT> listMessage(ListModel& m, ULONG msg, MPARAM mp1, MPARAM mp2,
                                   const std::function<void()>& selectionChanged);

}  // namespace pm::controls
