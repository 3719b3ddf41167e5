// listbox.cpp: the list box class "#7" and the LM_* messages it shares with the combo box.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "controls/listmodel.h"

namespace pm::controls {

LONG ListModel::nextSelected(LONG after) const {
    for (LONG i = after < 0 ? 0 : after + 1; i < count(); ++i)
        if (items[static_cast<size_t>(i)].selected) return i;
    return LIT_NONE;
}

bool ListModel::select(LONG index, bool on) {
    bool changed = false;
    if (index == LIT_NONE) {
        for (auto& it : items) {
            changed = changed || it.selected;
            it.selected = false;
        }
        return changed;
    }
    if (!valid(index)) return false;
    if (on && !multiple) {
        for (LONG i = 0; i < count(); ++i) {
            auto& it = items[static_cast<size_t>(i)];
            if (i != index && it.selected) {
                it.selected = false;
                changed = true;
            }
        }
    }
    auto& it = items[static_cast<size_t>(index)];
    if (it.selected != on) changed = true;
    it.selected = on;
    if (on) cursor = index;
    return changed;
}

namespace {

int compareNoCase(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int ca = std::toupper(static_cast<unsigned char>(a[i]));
        int cb = std::toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool matches(const std::string& item, const std::string& want, USHORT cmd) {
    std::string a = (cmd & LSS_CASESENSITIVE) ? item : upper(item);
    std::string b = (cmd & LSS_CASESENSITIVE) ? want : upper(want);
    if (cmd & LSS_SUBSTRING) return a.find(b) != std::string::npos;
    if (cmd & LSS_PREFIX) return a.compare(0, b.size(), b) == 0;
    return a == b;
}

}  // namespace

std::optional<MRESULT> listMessage(ListModel& m, ULONG msg, MPARAM mp1, MPARAM mp2,
                                   const std::function<void()>& selectionChanged) {
    switch (msg) {
        case LM_QUERYITEMCOUNT:
            return MRFROMSHORT(static_cast<USHORT>(m.count()));
        case LM_INSERTITEM: {
            SHORT where = static_cast<SHORT>(SHORT1FROMMP(mp1));
            ListItem item;
            item.text = mp2 ? static_cast<const char*>(PVOIDFROMMP(mp2)) : "";
            LONG index;
            if (where == LIT_END) {
                index = m.count();
            } else if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING) {
                // After the items that sort before it or equal to it: equal texts keep their order.
                index = 0;
                while (index < m.count()) {
                    int c = compareNoCase(m.items[static_cast<size_t>(index)].text, item.text);
                    if (where == LIT_SORTASCENDING ? c > 0 : c < 0) break;
                    ++index;
                }
            } else if (where >= 0) {
                index = std::min<LONG>(where, m.count());  // past the end: appended
            } else {
                return MRFROMSHORT(static_cast<USHORT>(LIT_ERROR));
            }
            if (m.count() >= 32767) return MRFROMSHORT(static_cast<USHORT>(LIT_MEMERROR));
            m.items.insert(m.items.begin() + index, std::move(item));
            if (m.cursor >= index) ++m.cursor;
            return MRFROMSHORT(static_cast<USHORT>(index));
        }
        case LM_DELETEITEM: {
            LONG index = static_cast<SHORT>(SHORT1FROMMP(mp1));
            if (m.valid(index)) {
                m.items.erase(m.items.begin() + index);
                if (m.cursor == index)
                    m.cursor = -1;
                else if (m.cursor > index)
                    --m.cursor;
                if (m.top >= m.count()) m.top = m.count() > 0 ? m.count() - 1 : 0;
            }
            return MRFROMSHORT(static_cast<USHORT>(m.count()));
        }
        case LM_DELETEALL:
            m.items.clear();
            m.top = 0;
            m.cursor = -1;
            return MRFROMLONG(TRUE);
        case LM_SELECTITEM: {
            LONG index = static_cast<SHORT>(SHORT1FROMMP(mp1));
            bool on = SHORT1FROMMP(mp2) != 0;
            if (index != LIT_NONE && !m.valid(index)) return MRFROMLONG(FALSE);
            if (m.select(index, on) && selectionChanged) selectionChanged();
            return MRFROMLONG(TRUE);
        }
        case LM_QUERYSELECTION: {
            // Always the first selected item after the start, so that the usual loop
            // (start at LIT_FIRST, continue from the last answer) ends on every list.
            LONG start = static_cast<SHORT>(SHORT1FROMMP(mp1));
            return MRFROMSHORT(static_cast<USHORT>(m.nextSelected(start < 0 ? -1 : start)));
        }
        case LM_QUERYITEMTEXTLENGTH: {
            LONG index = static_cast<SHORT>(SHORT1FROMMP(mp1));
            if (!m.valid(index)) return MRFROMSHORT(static_cast<USHORT>(LIT_ERROR));
            return MRFROMSHORT(static_cast<USHORT>(m.items[static_cast<size_t>(index)].text.size()));
        }
        case LM_QUERYITEMTEXT: {
            LONG index = static_cast<SHORT>(SHORT1FROMMP(mp1));
            LONG cch = SHORT2FROMMP(mp1);
            char* buf = static_cast<char*>(PVOIDFROMMP(mp2));
            if (buf == nullptr || cch <= 0) return MRFROMSHORT(0);
            if (!m.valid(index)) {
                buf[0] = '\0';
                return MRFROMSHORT(0);
            }
            const std::string& t = m.items[static_cast<size_t>(index)].text;
            size_t n = std::min(t.size(), static_cast<size_t>(cch - 1));
            std::memcpy(buf, t.data(), n);
            buf[n] = '\0';
            return MRFROMSHORT(static_cast<USHORT>(n));
        }
        case LM_SETITEMTEXT: {
            LONG index = static_cast<SHORT>(SHORT1FROMMP(mp1));
            if (!m.valid(index)) return MRFROMLONG(FALSE);
            m.items[static_cast<size_t>(index)].text = mp2 ? static_cast<const char*>(PVOIDFROMMP(mp2)) : "";
            return MRFROMLONG(TRUE);
        }
        case LM_SETITEMHANDLE: {
            LONG index = static_cast<SHORT>(SHORT1FROMMP(mp1));
            if (!m.valid(index)) return MRFROMLONG(FALSE);
            m.items[static_cast<size_t>(index)].handle = LONGFROMMP(mp2);
            return MRFROMLONG(TRUE);
        }
        case LM_QUERYITEMHANDLE: {
            LONG index = static_cast<SHORT>(SHORT1FROMMP(mp1));
            if (!m.valid(index)) return MRFROMLONG(0);
            return MRFROMLONG(m.items[static_cast<size_t>(index)].handle);
        }
        case LM_SEARCHSTRING: {
            USHORT cmd = SHORT1FROMMP(mp1);
            LONG start = static_cast<SHORT>(SHORT2FROMMP(mp1));
            const char* want = static_cast<const char*>(PVOIDFROMMP(mp2));
            if (want == nullptr) return MRFROMSHORT(static_cast<USHORT>(LIT_ERROR));
            LONG n = m.count();
            if (start != LIT_FIRST && !m.valid(start)) return MRFROMSHORT(static_cast<USHORT>(LIT_ERROR));
            // From the start item on (after it when one is given), wrapping round once.
            for (LONG k = 0; k < n; ++k) {
                LONG i = start == LIT_FIRST ? k : (start + 1 + k) % n;
                if (matches(m.items[static_cast<size_t>(i)].text, want, cmd)) return MRFROMSHORT(static_cast<USHORT>(i));
            }
            return MRFROMSHORT(static_cast<USHORT>(LIT_NONE));
        }
        case LM_SETTOPINDEX: {
            LONG index = static_cast<SHORT>(SHORT1FROMMP(mp1));
            if (!m.valid(index)) return MRFROMLONG(FALSE);
            m.top = index;
            return MRFROMLONG(TRUE);
        }
        case LM_QUERYTOPINDEX:
            return MRFROMSHORT(static_cast<USHORT>(m.count() ? m.top : LIT_NONE));
        case LM_SETITEMHEIGHT:
            m.itemHeight = static_cast<LONG>(LONGFROMMP(mp1));
            return MRFROMLONG(TRUE);
        default:
            return std::nullopt;
    }
}

namespace {

struct ListBoxState {
    ListModel model;
};

StateTable<ListBoxState>& lists() {
    static StateTable<ListBoxState> t;
    return t;
}

ListBoxState& listState(HWND hwnd) {
    ListBoxState& st = lists().get(hwnd);
    st.model.multiple = (windowStyle(hwnd) & (LS_MULTIPLESEL | LS_EXTENDEDSEL)) != 0;
    return st;
}

void selectByUser(HWND hwnd, LONG index) {
    ListModel& m = listState(hwnd).model;
    if (!m.valid(index)) return;
    bool on = m.multiple ? !m.items[static_cast<size_t>(index)].selected : true;
    m.cursor = index;
    if (m.select(index, on)) notifyOwner(hwnd, LN_SELECT);
}

LONG itemAt(HWND hwnd, MPARAM mp1) {
    ListModel& m = listState(hwnd).model;
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    LONG y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    LONG h = m.itemHeight > 0 ? m.itemHeight : lineHeight();
    LONG fromTop = r.yTop - 1 - y;
    if (fromTop < 0) return LIT_NONE;
    LONG index = m.top + fromTop / h;
    return m.valid(index) ? index : LIT_NONE;
}

}  // namespace

MRESULT listBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE:
            lists().fresh(hwnd);
            break;
        case WM_DESTROY:
            lists().drop(hwnd);
            break;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK: {
            if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
            if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
            LONG index = itemAt(hwnd, mp1);
            if (index == LIT_NONE) return MRFROMLONG(TRUE);
            if (msg == WM_BUTTON1DOWN) {
                selectByUser(hwnd, index);
            } else {
                ListModel& m = listState(hwnd).model;
                if (!m.items[static_cast<size_t>(index)].selected) selectByUser(hwnd, index);
                notifyOwner(hwnd, LN_ENTER);
            }
            return MRFROMLONG(TRUE);
        }
        case WM_BUTTON1UP:
        case WM_BUTTON1CLICK:
            return MRFROMLONG(TRUE);
        case WM_CHAR: {
            KeyPress k = decodeChar(mp1, mp2);
            if (k.up) return MRFROMLONG(TRUE);
            ListModel& m = listState(hwnd).model;
            if (isEnter(k)) {
                // Enter belongs to the list: the dialog's default button does not see it.
                notifyOwner(hwnd, LN_ENTER);
                return MRFROMLONG(TRUE);
            }
            LONG n = m.count();
            LONG at = m.cursor >= 0 ? m.cursor : m.nextSelected(-1);
            LONG to = LIT_NONE;
            switch (k.vk) {
                case VK_UP: to = at < 0 ? 0 : std::max<LONG>(at - 1, 0); break;
                case VK_DOWN: to = at < 0 ? 0 : std::min<LONG>(at + 1, n - 1); break;
                case VK_HOME: to = 0; break;
                case VK_END: to = n - 1; break;
                case VK_PAGEUP: to = at < 0 ? 0 : std::max<LONG>(at - 8, 0); break;
                case VK_PAGEDOWN: to = at < 0 ? 0 : std::min<LONG>(at + 8, n - 1); break;
                default: break;
            }
            if (to != LIT_NONE) {
                if (n > 0) {
                    if (m.multiple)
                        m.cursor = to;
                    else
                        selectByUser(hwnd, to);
                }
                return MRFROMLONG(TRUE);
            }
            if (m.multiple && (k.vk == VK_SPACE || (k.vk == 0 && k.ch == ' '))) {
                if (m.valid(at)) selectByUser(hwnd, at);
                return MRFROMLONG(TRUE);
            }
            if (!k.alt && !k.ctrl && k.vk == 0 && k.ch > ' ' && k.ch <= 0xff && n > 0) {
                // A letter goes to the next item starting with it.
                char want = static_cast<char>(std::toupper(k.ch));
                for (LONG s = 1; s <= n; ++s) {
                    LONG i = ((at < 0 ? -1 : at) + s) % n;
                    const std::string& t = m.items[static_cast<size_t>(i)].text;
                    if (!t.empty() && std::toupper(static_cast<unsigned char>(t[0])) == want) {
                        if (!m.multiple) selectByUser(hwnd, i);
                        m.cursor = i;
                        return MRFROMLONG(TRUE);
                    }
                }
                return MRFROMLONG(TRUE);
            }
            return passKeyToOwner(hwnd, msg, mp1, mp2);
        }
        case WM_SETFOCUS: {
            MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
            notifyOwner(hwnd, SHORT1FROMMP(mp2) ? LN_SETFOCUS : LN_KILLFOCUS);
            return r;
        }
        case WM_QUERYDLGCODE:
            return MRFROMLONG(0);
        default: {
            auto r = listMessage(listState(hwnd).model, msg, mp1, mp2, [hwnd] { notifyOwner(hwnd, LN_SELECT); });
            if (r) {
                return *r;
            }
            break;
        }
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::controls
