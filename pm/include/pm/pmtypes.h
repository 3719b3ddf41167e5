// pmtypes.h: the platform's scalar types, handles, message parameters and shared records.
#pragma once

#include <cstddef>
#include <cstdint>

// The platform is 32-bit: ULONG and handles are 32 bits wide everywhere. Message
// parameters stay pointer-sized because they carry pointers (creation data, records).
typedef int32_t BOOL;
// Fixed-width types hold this at four bytes even where long is eight. The record size checks
// further down depend on it: SWP is nine such fields, 36 bytes.
typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint8_t UCHAR;
typedef uint8_t BYTE;
typedef char CHAR;
typedef int32_t INT;
typedef uint32_t UINT;
typedef uint32_t APIRET;
typedef uint32_t ERRORID;
typedef void* PVOID;
typedef char* PSZ;
typedef const char* PCSZ;
typedef ULONG* PULONG;
typedef LONG* PLONG;
typedef BYTE* PBYTE;

// The handle types are aliases of one integer type, so the compiler accepts an HPS where an HWND
// is expected; argument order has to be checked by eye.
typedef ULONG LHANDLE;
typedef LHANDLE HWND;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HPS;
typedef LHANDLE HMODULE;
typedef LHANDLE HSWITCH;
typedef LHANDLE HPOINTER;
typedef LHANDLE HBITMAP;
typedef LHANDLE HPAL;
typedef LHANDLE HRGN;
typedef LHANDLE HPROGRAM;
typedef LHANDLE HINI;
typedef LHANDLE HENUM;
typedef LHANDLE HOBJECT;
typedef ULONG PID;
typedef ULONG TID;
typedef LONG COLOR;

typedef void* MPARAM;
typedef void* MRESULT;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define NULLHANDLE ((LHANDLE)0)

// Packing helpers, spelt as the platform spells them.
#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(h) ((MPARAM)(uintptr_t)(ULONG)(h))
// The UCHAR cast comes first to stop sign extension. Where char is signed, 0xE9 is -23 and would
// widen to 0xFFE9; with the cast it packs as 0x00E9.
#define MPFROMCHAR(c) ((MPARAM)(uintptr_t)(USHORT)(UCHAR)(c))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
// Both halves pass through USHORT, so a negative s1 cannot spill into the upper half. For example
// s1 = -1 and s2 = 2 give 0x0002FFFF.
#define MPFROM2SHORT(s1, s2) ((MPARAM)(uintptr_t)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
#define MPFROMSH2CH(s, c1, c2) \
    ((MPARAM)(uintptr_t)(((ULONG)(USHORT)(s)) | (((ULONG)(UCHAR)(c1)) << 16) | (((ULONG)(UCHAR)(c2)) << 24)))
// A negative LONG is zero-extended, so -1 becomes 0xFFFFFFFF in a 64-bit parameter. LONGFROMMP
// returns ULONG; cast the result to LONG to get -1 back.
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))

#define PVOIDFROMMP(mp) ((void*)(mp))
#define HWNDFROMMP(mp) ((HWND)(ULONG)(uintptr_t)(mp))
#define CHAR1FROMMP(mp) ((UCHAR)((uintptr_t)(mp)))
#define CHAR2FROMMP(mp) ((UCHAR)(((uintptr_t)(mp)) >> 8))
#define CHAR3FROMMP(mp) ((UCHAR)(((uintptr_t)(mp)) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)(((uintptr_t)(mp)) >> 24))
#define SHORT1FROMMP(mp) ((USHORT)(uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)(((uintptr_t)(mp)) >> 16))
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))

#define MRFROMP(p) ((MRESULT)(p))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) ((MRESULT)(uintptr_t)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define PVOIDFROMMR(mr) ((void*)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)(((uintptr_t)(mr)) >> 16))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))

#define MAKEULONG(l, h) ((ULONG)(((USHORT)(l)) | (((ULONG)(USHORT)(h)) << 16)))
#define MAKELONG(l, h) ((LONG)MAKEULONG(l, h))
// The low byte comes first: MAKEUSHORT(0x34, 0x12) is 0x1234, and LOUCHAR and HIUCHAR take it
// apart again.
#define MAKEUSHORT(l, h) ((USHORT)(((UCHAR)(l)) | (((USHORT)(UCHAR)(h)) << 8)))
#define LOUCHAR(w) ((UCHAR)(w))
#define HIUCHAR(w) ((UCHAR)(((USHORT)(w)) >> 8))
#define LOUSHORT(l) ((USHORT)(ULONG)(l))
#define HIUSHORT(l) ((USHORT)(((ULONG)(l)) >> 16))

typedef MRESULT (*PFNWP)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

struct POINTL {
    LONG x;
    LONG y;
};
typedef POINTL* PPOINTL;

struct RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
};
typedef RECTL* PRECTL;

struct QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
    ULONG reserved;
};
typedef QMSG* PQMSG;

// Window position record: 36 bytes, in this field order, as batch moves rely on.
struct SWP {
    // Sizes precede positions and y precedes x, the reverse of WinSetWindowPos's x, y, cx, cy. A
    // positional initializer written in call order would swap them.
    ULONG fl;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
    ULONG ulReserved1;
    ULONG ulReserved2;
};
typedef SWP* PSWP;
static_assert(sizeof(SWP) == 36, "SWP is 36 bytes");

// Switch list.
#define MAXNAMEL 60
struct SWCNTRL {
    HWND hwnd;
    HWND hwndIcon;
    HPROGRAM hprog;
    PID idProcess;
    ULONG idSession;
    ULONG uchVisibility;
    ULONG fbJump;
    // The four extra bytes round the title to 64, which makes this record 28 + 64 + 4 = 96 bytes
    // and SWENTRY 100 with its handle.
    CHAR szSwtitle[MAXNAMEL + 4];
    ULONG bProgType;
};
typedef SWCNTRL* PSWCNTRL;

struct SWENTRY {
    HSWITCH hswitch;
    SWCNTRL swctl;
};
typedef SWENTRY* PSWENTRY;

struct SWBLOCK {
    ULONG cswentry;
    // The array is declared with one element but stands for cswentry of them. A block for n
    // entries needs 4 + 100 * n bytes, so 304 for three; sizeof(SWBLOCK) covers just one.
    SWENTRY aswentry[1];
};
typedef SWBLOCK* PSWBLOCK;
static_assert(sizeof(SWENTRY) == 100, "a switch entry is 100 bytes");
