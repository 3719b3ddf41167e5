// port_drag.cpp: the port's `drop`: objects of another program dragged over a window and
// dropped on it, through the drag information and the DM_* messages the system uses.
#include <string>
#include <vector>

#include "hosts/headless/port/names.h"
#include "hosts/headless/port/port.h"
#include "pm/inspect.h"
#include "pm/os2.h"
#include "pm/world.h"

namespace pm::port {

namespace {

constexpr size_t maxDropItems = 100;
constexpr size_t maxNameLength = 65535;

struct DroppedObject {
    std::string source, target, container;
};

std::string requireName(const json& item, const char* field, size_t index) {
    std::string where = "field 'items'[" + std::to_string(index) + "]." + field;
    if (!item.contains(field)) throw PortError(where + ": missing");
    if (!item[field].is_string()) throw PortError(where + ": not a string");
    std::string text = item[field].get<std::string>();
    if (text.size() > maxNameLength) throw PortError(where + ": longer than 65535 characters");
    return text;
}

std::vector<DroppedObject> requireItems(const json& req) {
    if (!req.contains("items")) throw PortError("field 'items': missing");
    const json& items = req["items"];
    if (!items.is_array()) throw PortError("field 'items': not an array");
    if (items.empty()) throw PortError("field 'items': drag at least one object");
    if (items.size() > maxDropItems) throw PortError("field 'items': at most 100 objects");
    std::vector<DroppedObject> out;
    for (size_t i = 0; i < items.size(); ++i) {
        const json& item = items[i];
        if (!item.is_object()) throw PortError("field 'items'[" + std::to_string(i) + "]: not an object");
        out.push_back({requireName(item, "source", i), requireName(item, "target", i), requireName(item, "container", i)});
    }
    return out;
}

// The pointer reaches a window only where the user can reach it: shown, and neither it nor
// a window holding it disabled (a dialog under a message box takes no drop).
void requireReachable(HWND hwnd) {
    if (hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) throw PortError("drop: give a window of a program");
    if (!WinIsWindowVisible(hwnd)) throw PortError("window " + std::to_string(hwnd) + " is not visible");
    for (HWND h = hwnd; h != NULLHANDLE && h != HWND_DESKTOP; h = WinQueryWindow(h, QW_PARENT))
        if (!WinIsWindowEnabled(h)) throw PortError("window " + std::to_string(h) + " is disabled");
}

std::string nameOr(int64_t value, const char* prefix) {
    auto name = nameOfValue(value, prefix);
    return name ? *name : std::to_string(value);
}

// The source's part: its hold and its string handles go when the drag is over, also when the
// program ends under it.
struct SourceHold {
    PDRAGINFO pdinfo;
    ~SourceHold() {
        DrgDeleteDraginfoStrHandles(pdinfo);
        DrgFreeDraginfo(pdinfo);
    }
};

json drop(const json& req) {
    HWND hwnd = requireWindow(req, "hwnd");
    std::vector<DroppedObject> objects = requireItems(req);
    requireReachable(hwnd);

    // The pointer comes to rest over the middle of the window. The drag holds it on the way, so
    // it moves without passing through the input entry: the windows it crosses get no mouse
    // messages, only the target its DM_* messages.
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    POINTL at{swp.cx / 2, swp.cy / 2};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &at, 1);
    world().pointer = at;

    PDRAGINFO pdinfo = DrgAllocDraginfo(static_cast<ULONG>(objects.size()));
    if (pdinfo == nullptr) throw PortError("drop: no room for the drag information");
    SourceHold hold{pdinfo};
    pdinfo->usOperation = DO_DEFAULT;
    pdinfo->xDrop = static_cast<SHORT>(at.x);
    pdinfo->yDrop = static_cast<SHORT>(at.y);
    for (size_t i = 0; i < objects.size(); ++i) {
        DRAGITEM item{};
        item.ulItemID = static_cast<ULONG>(i + 1);
        item.hstrContainerName = DrgAddStrHandle(objects[i].container.c_str());
        item.hstrSourceName = DrgAddStrHandle(objects[i].source.c_str());
        item.hstrTargetName = DrgAddStrHandle(objects[i].target.c_str());
        item.fsSupportedOps = DO_COPYABLE | DO_MOVEABLE | DO_LINKABLE;
        DrgSetDragitem(pdinfo, &item, sizeof item, static_cast<ULONG>(i));
    }

    // Over the window, then let go: a window that would take it gets the drop, any other
    // sees the drag leave.
    MRESULT over = WinSendMsg(hwnd, DM_DRAGOVER, MPFROMP(pdinfo), MPFROM2SHORT(at.x, at.y));
    USHORT answer = SHORT1FROMMR(over);
    USHORT operation = SHORT2FROMMR(over);
    bool dropped = answer == DOR_DROP && WinIsWindow(NULLHANDLE, hwnd);
    if (dropped)
        WinSendMsg(hwnd, DM_DROP, MPFROMP(pdinfo), MPVOID);
    else if (WinIsWindow(NULLHANDLE, hwnd))
        WinSendMsg(hwnd, DM_DRAGLEAVE, MPFROMP(pdinfo), MPVOID);
    // Only the source's own hold is left once the target has freed every hold it took.
    bool released = inspect::draginfoHolds(pdinfo) == 1;
    return json{{"dragover", nameOr(answer, "DOR_")},
                {"operation", nameOr(operation, "DO_")},
                {"dropped", dropped},
                {"released", released}};
}

}  // namespace

void registerDragCommands() { registerCommand("drop", Kind::Action, Phase::Running, drop); }

}  // namespace pm::port
