// drag.cpp: direct manipulation: the system's string handles and the drag information blocks
// that a source makes and its targets read, each freed once every party has let go of it.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "internal/reset.h"
#include "pm/inspect.h"
#include "pm/pmdrag.h"

namespace {

// Hands out string handles and counted drag blocks, each kept in a map of its own. A block is
// known by its address, and the calls look that address up before reading through it, so a freed
// or foreign pointer is refused. A source allocates a block, fills its items and shares it; each
// party that accesses it must free it once. Strings live apart from the blocks and have to be
// deleted separately, while the block still exists.
struct Block {
    int holds = 0;  // the source's, plus one for every DrgAccessDraginfo not yet freed
};

std::map<HSTR, std::string>& strings() {
    static std::map<HSTR, std::string> s;
    return s;
}

std::map<PDRAGINFO, Block>& blocks() {
    static std::map<PDRAGINFO, Block> b;
    return b;
}

constexpr HSTR firstString = 0x40000;
HSTR nextString = firstString;

// Between programs in one process every block and string handle goes, the blocks' memory too.
[[maybe_unused]] const bool dragForgets = pm::internal::onReset([] {
    // The map keys are the sole record of these addresses here, so the memory goes before the map
    // is cleared.
    for (const auto& entry : blocks()) std::free(entry.first);
    blocks().clear();
    strings().clear();
    nextString = firstString;
});

Block* findBlock(PDRAGINFO pdinfo) {
    auto it = blocks().find(pdinfo);
    return it == blocks().end() ? nullptr : &it->second;
}

// The item slots follow the record in the same block.
PDRAGITEM itemSlot(PDRAGINFO pdinfo, ULONG iItem) {
    return reinterpret_cast<PDRAGITEM>(reinterpret_cast<BYTE*>(pdinfo) + sizeof(DRAGINFO)) + iItem;
}

}  // namespace

HSTR DrgAddStrHandle(PCSZ psz) {
    if (psz == nullptr) return NULLHANDLE;
    // Numbers are not reused after a deletion, so an old handle does not come to name a newer
    // string before the next reset.
    HSTR h = nextString++;
    strings()[h] = psz;
    return h;
}

BOOL DrgDeleteStrHandle(HSTR hstr) { return strings().erase(hstr) ? TRUE : FALSE; }

ULONG DrgQueryStrName(HSTR hstr, ULONG cbBuffer, PSZ pBuffer) {
    if (pBuffer == nullptr || cbBuffer == 0) return 0;
    auto it = strings().find(hstr);
    if (it == strings().end()) {
        pBuffer[0] = '\0';
        return 0;
    }
    // One byte is kept for the terminator: "hello" in a buffer of 4 becomes "hel" and the result
    // is 3.
    size_t n = it->second.size() < cbBuffer - 1 ? it->second.size() : cbBuffer - 1;
    std::memcpy(pBuffer, it->second.data(), n);
    pBuffer[n] = '\0';
    return static_cast<ULONG>(n);
}

// The length leaves out the terminator, so a buffer for the whole name needs one byte more.
ULONG DrgQueryStrNameLen(HSTR hstr) {
    auto it = strings().find(hstr);
    return it == strings().end() ? 0 : static_cast<ULONG>(it->second.size());
}

PDRAGINFO DrgAllocDraginfo(ULONG cditem) {
    // The record keeps the count in a USHORT, which sets the upper bound.
    if (cditem == 0 || cditem > 0xFFFF) return nullptr;
    size_t bytes = sizeof(DRAGINFO) + cditem * sizeof(DRAGITEM);
    // Zeroed memory means item slots not yet filled hold null string handles, which
    // DrgDeleteDraginfoStrHandles skips.
    auto* pdinfo = static_cast<PDRAGINFO>(std::calloc(1, bytes));
    if (pdinfo == nullptr) return nullptr;
    pdinfo->cbDraginfo = static_cast<ULONG>(bytes);
    pdinfo->cbDragitem = sizeof(DRAGITEM);
    pdinfo->usOperation = DO_DEFAULT;
    pdinfo->cditem = static_cast<USHORT>(cditem);
    blocks()[pdinfo].holds = 1;
    return pdinfo;
}

BOOL DrgAccessDraginfo(PDRAGINFO pdinfo) {
    Block* b = findBlock(pdinfo);
    if (b == nullptr) return FALSE;
    ++b->holds;
    return TRUE;
}

BOOL DrgFreeDraginfo(PDRAGINFO pdinfo) {
    Block* b = findBlock(pdinfo);
    if (b == nullptr) return FALSE;
    // With one access the count is 2: the first free leaves 1 and keeps the memory, the second
    // releases it. Either party may come last.
    if (--b->holds > 0) return TRUE;
    blocks().erase(pdinfo);
    std::free(pdinfo);
    return TRUE;
}

BOOL DrgDeleteDraginfoStrHandles(PDRAGINFO pdinfo) {
    if (findBlock(pdinfo) == nullptr) return FALSE;
    for (ULONG i = 0; i < pdinfo->cditem; ++i) {
        DRAGITEM* item = itemSlot(pdinfo, i);
        // Items may share a handle; deleting it a second time just fails and the result is
        // ignored.
        for (HSTR h : {item->hstrType, item->hstrRMF, item->hstrContainerName, item->hstrSourceName,
                       item->hstrTargetName})
            if (h != NULLHANDLE) DrgDeleteStrHandle(h);
    }
    return TRUE;
}

ULONG DrgQueryDragitemCount(PDRAGINFO pdinfo) { return findBlock(pdinfo) ? pdinfo->cditem : 0; }

PDRAGITEM DrgQueryDragitemPtr(PDRAGINFO pdinfo, ULONG iItem) {
    // The lookup must come first, as cditem may be read from a known block alone.
    if (findBlock(pdinfo) == nullptr || iItem >= pdinfo->cditem) return nullptr;
    return itemSlot(pdinfo, iItem);
}

BOOL DrgQueryDragitem(PDRAGINFO pdinfo, ULONG cbBuffer, PDRAGITEM pditem, ULONG iItem) {
    PDRAGITEM slot = DrgQueryDragitemPtr(pdinfo, iItem);
    if (slot == nullptr || pditem == nullptr || cbBuffer == 0) return FALSE;
    // A short buffer gets the leading part of the item, and a longer one is filled no further than
    // the item's size.
    std::memcpy(pditem, slot, cbBuffer < sizeof(DRAGITEM) ? cbBuffer : sizeof(DRAGITEM));
    return TRUE;
}

BOOL DrgSetDragitem(PDRAGINFO pdinfo, PDRAGITEM pditem, ULONG cbBuffer, ULONG iItem) {
    PDRAGITEM slot = DrgQueryDragitemPtr(pdinfo, iItem);
    if (slot == nullptr || pditem == nullptr || cbBuffer == 0) return FALSE;
    // A short source overwrites the leading bytes and leaves the rest of the slot as it was.
    std::memcpy(slot, pditem, cbBuffer < sizeof(DRAGITEM) ? cbBuffer : sizeof(DRAGITEM));
    return TRUE;
}

namespace pm::inspect {

int draginfoHolds(const void* pdinfo) {
    auto it = blocks().find(static_cast<PDRAGINFO>(const_cast<void*>(pdinfo)));
    // Zero means the block is unknown or already freed, since a live one has at least one hold.
    return it == blocks().end() ? 0 : it->second.holds;
}

size_t stringHandleCount() { return strings().size(); }

}  // namespace pm::inspect
