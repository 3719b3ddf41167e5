// pmdrag.h: direct manipulation (drag and drop): string handles, the DRAGINFO record with its
// DRAGITEMs, the calls that make, read and free them, and the DM_* messages with their answers.
#pragma once

#include "pm/pmtypes.h"

// A string handle: a text the system keeps for the programs taking part in a drag.
typedef LHANDLE HSTR;

// One object being dragged: 36 bytes, in this field order.
struct DRAGITEM {
    HWND hwndItem;           // the source's window of the object
    ULONG ulItemID;          // the source's own id of the object
    HSTR hstrType;           // its type ("Plain Text", "Folder" ...)
    HSTR hstrRMF;            // rendering mechanisms and formats
    HSTR hstrContainerName;  // the folder holding it ("C:\DESKTOP\")
    HSTR hstrSourceName;     // its name in that folder
    HSTR hstrTargetName;     // the name it suggests at the target
    SHORT cxOffset;          // its icon's offset from the pointer
    SHORT cyOffset;
    USHORT fsControl;  // DC_*
    USHORT fsSupportedOps;  // DO_COPYABLE, DO_MOVEABLE, DO_LINKABLE
};
typedef DRAGITEM* PDRAGITEM;
static_assert(sizeof(DRAGITEM) == 36, "DRAGITEM is 36 bytes");

// The drag as a whole: 20 bytes, followed in the same block by its cditem DRAGITEMs.
struct DRAGINFO {
    ULONG cbDraginfo;  // the whole block, items included
    USHORT cbDragitem;  // the size of one item
    USHORT usOperation;  // DO_*: what the user asks for (DO_DEFAULT when no key is held)
    HWND hwndSource;
    SHORT xDrop;  // the pointer, desktop coordinates
    SHORT yDrop;
    USHORT cditem;
    USHORT usReserved;
};
typedef DRAGINFO* PDRAGINFO;
static_assert(sizeof(DRAGINFO) == 20, "DRAGINFO is 20 bytes");

// Messages to the window under the pointer: mp1 the PDRAGINFO; DM_DRAGOVER's mp2 the pointer
// (desktop coordinates, MPFROM2SHORT(x, y)).
#define DM_DISCARDOBJECT 0x031f
#define DM_PRINTOBJECT 0x0320
#define DM_DRAGOVERNOTIFY 0x0321
#define DM_RENDERFILE 0x0322
#define DM_FILERENDERED 0x0323
#define DM_DRAGERROR 0x0324
#define DM_EMPHASIZETARGET 0x0325
#define DM_DRAGFILECOMPLETE 0x0326
#define DM_RENDERPREPARE 0x0327
#define DM_RENDERCOMPLETE 0x0328
#define DM_RENDER 0x0329
#define DM_PRINT 0x032a
#define DM_ENDCONVERSATION 0x032b
#define DM_DROPHELP 0x032c
#define DM_DRAGLEAVE 0x032d
#define DM_DRAGOVER 0x032e
#define DM_DROP 0x032f

// DM_DRAGOVER answers: MRFROM2SHORT(DOR_*, the operation the drop would do, DO_*). The
// default window procedure answers DOR_NEVERDROP.
#define DOR_NODROP 0x0000
#define DOR_DROP 0x0001
#define DOR_NODROPOP 0x0002
#define DOR_NEVERDROP 0x0003

// Operations.
#define DO_COPYABLE 0x0001
#define DO_MOVEABLE 0x0002
#define DO_LINKABLE 0x0004
#define DO_COPY 0x0010
#define DO_LINK 0x0018
#define DO_MOVE 0x0020
#define DO_DEFAULT 0xbffe
#define DO_UNKNOWN 0xbfff

// DRAGITEM.fsControl.
#define DC_OPEN 0x0001
#define DC_REF 0x0002
#define DC_GROUP 0x0004
#define DC_CONTAINER 0x0008
#define DC_PREPARE 0x0010
#define DC_REMOVEABLEMEDIA 0x0020

// String handles. DrgQueryStrName copies at most cbBuffer - 1 characters and a terminating
// zero, and returns the characters copied (0 for an unknown handle, whose text is empty).
HSTR DrgAddStrHandle(PCSZ psz);
BOOL DrgDeleteStrHandle(HSTR hstr);
ULONG DrgQueryStrName(HSTR hstr, ULONG cbBuffer, PSZ pBuffer);
ULONG DrgQueryStrNameLen(HSTR hstr);

// The source makes the block (cditem 1 to 65535 items, cleared) and fills its items. Each
// party frees its hold with DrgFreeDraginfo: the source its own, a target each hold it took
// with DrgAccessDraginfo; the block goes when no hold is left. DrgDeleteDraginfoStrHandles
// deletes the string handles of every item.
PDRAGINFO DrgAllocDraginfo(ULONG cditem);
BOOL DrgAccessDraginfo(PDRAGINFO pdinfo);
BOOL DrgFreeDraginfo(PDRAGINFO pdinfo);
BOOL DrgDeleteDraginfoStrHandles(PDRAGINFO pdinfo);
ULONG DrgQueryDragitemCount(PDRAGINFO pdinfo);
// Item iItem into (or from) a buffer of cbBuffer bytes: at most sizeof(DRAGITEM) are copied;
// FALSE for an unknown block, an item past its count or an empty buffer.
BOOL DrgQueryDragitem(PDRAGINFO pdinfo, ULONG cbBuffer, PDRAGITEM pditem, ULONG iItem);
BOOL DrgSetDragitem(PDRAGINFO pdinfo, PDRAGITEM pditem, ULONG cbBuffer, ULONG iItem);
PDRAGITEM DrgQueryDragitemPtr(PDRAGINFO pdinfo, ULONG iItem);
