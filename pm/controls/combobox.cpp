// combobox.cpp: the combo box class "#2": a list (the LM_* messages) with an entry part
// that shows the selected entry.
#include <algorithm>
#include <cctype>

#include "controls/listmodel.h"

namespace pm::controls {
namespace {

struct ComboState {
    ListModel model;
    bool listShowing = false;
    bool hilite = false;
    LONG limit = 32;  // the entry part's text limit (CBS_SIMPLE, CBS_DROPDOWN)
};

StateTable<ComboState>& combos() {
    static StateTable<ComboState> t;
    return t;
}

bool isDropDownList(HWND hwnd) { return (windowStyle(hwnd) & CBS_DROPDOWNLIST) != 0; }

// The entry part follows the selection; the owner hears CBN_LBSELECT, then CBN_EFCHANGE
// when the shown text changed with it, as the platform's inner entry field reports it.
void selectionChanged(HWND hwnd) {
    ComboState* st = combos().find(hwnd);
    if (st == nullptr) return;
    LONG sel = st->model.nextSelected(-1);
    std::string text = sel >= 0 ? st->model.items[static_cast<size_t>(sel)].text : std::string();
    bool textChanged = text != windowText(hwnd);
    if (textChanged) WinSetWindowText(hwnd, text.c_str());
    notifyOwner(hwnd, CBN_LBSELECT);
    if (textChanged) notifyOwner(hwnd, CBN_EFCHANGE);
}

void selectByUser(HWND hwnd, LONG index) {
    ComboState& st = combos().get(hwnd);
    if (!st.model.valid(index)) return;
    if (st.model.select(index, true)) selectionChanged(hwnd);
}

}  // namespace

MRESULT comboBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE:
            combos().fresh(hwnd);
            break;
        case WM_DESTROY:
            combos().drop(hwnd);
            break;
        case WM_BUTTON1DOWN:
            if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
            if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
            combos().get(hwnd).listShowing = !combos().get(hwnd).listShowing;
            return MRFROMLONG(TRUE);
        case WM_BUTTON1UP:
        case WM_BUTTON1CLICK:
        case WM_BUTTON1DBLCLK:
            return MRFROMLONG(TRUE);
        case WM_CHAR: {
            KeyPress k = decodeChar(mp1, mp2);
            if (k.up) return MRFROMLONG(TRUE);
            ComboState& st = combos().get(hwnd);
            ListModel& m = st.model;
            if (isEnter(k)) {
                st.listShowing = false;
                notifyOwner(hwnd, CBN_ENTER);
                return MRFROMLONG(TRUE);
            }
            LONG n = m.count();
            LONG at = m.nextSelected(-1);
            if (n > 0 && (k.vk == VK_UP || k.vk == VK_DOWN || k.vk == VK_HOME || k.vk == VK_END)) {
                LONG to = k.vk == VK_UP ? std::max<LONG>(at - 1, 0)
                        : k.vk == VK_DOWN ? std::min<LONG>(at + 1, n - 1)
                        : k.vk == VK_HOME ? 0 : n - 1;
                selectByUser(hwnd, to);
                return MRFROMLONG(TRUE);
            }
            if (isEscape(k) && st.listShowing) {
                st.listShowing = false;
                return MRFROMLONG(TRUE);
            }
            if (!k.alt && !k.ctrl && k.vk != VK_BACKSPACE && k.ch >= 0x20 && k.ch <= 0xff) {
                if (isDropDownList(hwnd)) {
                    // A letter goes to the next entry starting with it.
                    char want = static_cast<char>(std::toupper(k.ch));
                    for (LONG s = 1; s <= n; ++s) {
                        LONG i = ((at < 0 ? -1 : at) + s) % n;
                        const std::string& t = m.items[static_cast<size_t>(i)].text;
                        if (!t.empty() && std::toupper(static_cast<unsigned char>(t[0])) == want) {
                            selectByUser(hwnd, i);
                            break;
                        }
                    }
                } else {
                    std::string text = windowText(hwnd);
                    if (static_cast<LONG>(text.size()) < st.limit) {
                        text += static_cast<char>(k.ch);
                        WinSetWindowText(hwnd, text.c_str());
                        notifyOwner(hwnd, CBN_EFCHANGE);
                    }
                }
                return MRFROMLONG(TRUE);
            }
            if ((k.vk == VK_BACKSPACE || (k.vk == 0 && k.ch == '\b')) && !isDropDownList(hwnd)) {
                std::string text = windowText(hwnd);
                if (!text.empty()) {
                    text.pop_back();
                    WinSetWindowText(hwnd, text.c_str());
                    notifyOwner(hwnd, CBN_EFCHANGE);
                }
                return MRFROMLONG(TRUE);
            }
            return passKeyToOwner(hwnd, msg, mp1, mp2);
        }
        case CBM_SHOWLIST: {
            ComboState& st = combos().get(hwnd);
            bool show = SHORT1FROMMP(mp1) != 0;
            if (show != st.listShowing) {
                st.listShowing = show;
                if (show) notifyOwner(hwnd, CBN_SHOWLIST);
            }
            return MRFROMLONG(TRUE);
        }
        case CBM_ISLISTSHOWING:
            return MRFROMLONG(combos().get(hwnd).listShowing ? TRUE : FALSE);
        case CBM_HILITE: {
            ComboState& st = combos().get(hwnd);
            bool old = st.hilite;
            st.hilite = SHORT1FROMMP(mp1) != 0;
            return MRFROMLONG(old ? TRUE : FALSE);
        }
        case EM_SETTEXTLIMIT: {
            SHORT limit = static_cast<SHORT>(SHORT1FROMMP(mp1));
            combos().get(hwnd).limit = limit < 0 ? 0 : limit;
            return MRFROMLONG(TRUE);
        }
        case EM_QUERYTEXTLIMIT:
            return MRFROMLONG(combos().get(hwnd).limit);
        case WM_QUERYDLGCODE:
            return MRFROMLONG(0);
        default: {
            ComboState& st = combos().get(hwnd);
            auto r = listMessage(st.model, msg, mp1, mp2, [hwnd] { selectionChanged(hwnd); });
            if (r) {
                // Deleting the selected entry (or all of them) empties a list-only entry part.
                if ((msg == LM_DELETEITEM || msg == LM_DELETEALL) && isDropDownList(hwnd)) {
                    ComboState* after = combos().find(hwnd);
                    if (after && after->model.nextSelected(-1) == LIT_NONE && !windowText(hwnd).empty())
                        WinSetWindowText(hwnd, "");
                }
                if (msg == LM_SETITEMTEXT) {
                    ComboState* after = combos().find(hwnd);
                    LONG sel = after ? after->model.nextSelected(-1) : LIT_NONE;
                    if (sel >= 0 && sel == static_cast<SHORT>(SHORT1FROMMP(mp1)))
                        WinSetWindowText(hwnd, after->model.items[static_cast<size_t>(sel)].text.c_str());
                }
                return *r;
            }
            break;
        }
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::controls
