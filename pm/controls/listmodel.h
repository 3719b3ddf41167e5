// listmodel.h: the items of a list box or of a combo box's list, and the LM_* messages over them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/ctlcommon.h"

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

// Handles an LM_* message; `selectionChanged` runs after a change of selection made by the
// message (the list box sends LN_SELECT, the combo box CBN_LBSELECT). No value: not an LM_* message.
std::optional<MRESULT> listMessage(ListModel& m, ULONG msg, MPARAM mp1, MPARAM mp2,
                                   const std::function<void()>& selectionChanged);

}  // namespace pm::controls
