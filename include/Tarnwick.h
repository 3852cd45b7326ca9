/*
 * Tarnwick: a QR Code encoder in one call.
 *
 *   uint32_t DrawQRCode(HDC DC, const QRChar *Text, RECT *Bounds, RECT *Rects,
 *                       int32_t ModuleSize, COLORREF Color, uint32_t Options);
 *
 * Encodes Text (zero-terminated UTF-16) into a QR Code symbol (ISO/IEC 18004
 * model 2, versions 1 to 40; GB/T 18284 Chinese-character mode on request) and
 * hands it out as rectangles of dark modules, optionally painted into DC.
 *
 * Ownership, once for the whole interface:
 *  - The caller owns Text, Bounds, Rects and DC for the duration of the call.
 *    The library keeps no pointer to any of them after it returns, keeps no
 *    state between calls, and may be called from several threads at once.
 *  - Rects receives exactly QRResultCount(result) records and has no capacity
 *    argument: give it room for QR_MAX_RECTS(n) records (QR_MAX_RECTS_ANY is
 *    always enough), or call once with Rects null to learn the count.
 *  - On a zero result nothing is written: Bounds, Rects and DC are untouched.
 *  - No C++ exception ever leaves DrawQRCode; running out of memory gives 0.
 *
 * Text conversion: the text is converted to the process's 8-bit code page
 * before encoding, and the symbol carries those bytes (no ECI). On Windows
 * that is GetACP(). Elsewhere it is read once when the library loads: the
 * environment variable TARNWICK_CODEPAGE (a Windows code page number such as
 * 65001, 936, 932, 1252), else the charset of the locale named by LC_ALL,
 * LC_CTYPE or LANG, else 65001 (UTF-8). Characters the code page cannot
 * represent become a best-fit character where one exists, else '?'.
 *
 * Kanji mode is used only under code page 932 (Shift JIS). With the Hanzi
 * switch (QR_OPT_HANZI) the text is always converted with code page 936
 * (GBK) and GB 2312 characters are encoded in the Chinese-character mode;
 * without it, Chinese-character mode is never used. In a double-byte code
 * page (932, 936, 949, 950; on Windows any other the system names) a lead
 * byte and its trail byte always stay in one segment: a pair that is neither
 * Kanji nor Hanzi goes into byte mode whole.
 */
#ifndef TARNWICK_H
#define TARNWICK_H

#include <stdint.h>

#if defined(_WIN32)
#include <windows.h>
typedef WCHAR QRChar;
#define TARNWICK_CALL WINAPI
#else
#include <uchar.h>
typedef char16_t QRChar;
#define TARNWICK_CALL

/* The Windows rectangle: right and bottom are exclusive. */
typedef struct tagRECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} RECT;

/* 0x00BBGGRR, as on Windows. */
typedef uint32_t COLORREF;

/*
 * The device context: where DrawQRCode paints. The caller fills it in; the
 * library only calls back through it, in this order for one painting call:
 * create_brush once, fill_rect once per rectangle in list order, then
 * delete_brush once. create_brush and delete_brush may be NULL; with
 * fill_rect NULL nothing is painted. Rectangles are in the caller's units.
 * The callbacks must return normally: they must not throw a C++ exception,
 * longjmp or otherwise unwind through the library, which would then leak
 * what the call holds.
 */
typedef struct TarnwickDC {
    void* user;
    void (*create_brush)(void* user, COLORREF color);
    void (*fill_rect)(void* user, const RECT* rect, COLORREF color);
    void (*delete_brush)(void* user, COLORREF color);
} TarnwickDC;
typedef TarnwickDC* HDC;
#endif

#if defined(TARNWICK_BUILD)
#if defined(_WIN32)
#define TARNWICK_API
#else
#define TARNWICK_API __attribute__((visibility("default")))
#endif
#else
#define TARNWICK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Options (QROptions), one field each, all 0 by default:
 *   bits  8..11 rotation: 0 none, 1 quarter turn left, 2 quarter turn right,
 *               3 half turn
 *   bits 12..15 error-correction level: 0 L, 1 M, 2 Q, 3 H
 *   bits 16..19 mask: 0 automatic, n = 1..8 fixes mask pattern n - 1
 *   bits 20..25 version: 0 automatic, 1..40 the smallest version allowed
 *   bit  26     Hanzi switch (see above)
 * Bits 0..7 and 27..31 are ignored. A field outside its values (level 4..15,
 * mask 9..15, version 41..63, rotation 4..15) makes the call return 0.
 *
 * Result (QRDrawResult): rectangle count in bits 0..15, version in 16..23,
 * mask pattern in 24..31; 0 when no symbol was made (empty text, a text that
 * fits no allowed version, a bad option field, or a module size whose
 * geometry leaves the 32-bit range).
 *
 * Bounds: in, left and top place the symbol's top-left module (null: 0, 0);
 * out, on success, right = left + n * s and bottom = top + n * s, with n the
 * modules per side and s the module size (ModuleSize, or 3 when it is 0).
 */
TARNWICK_API uint32_t TARNWICK_CALL DrawQRCode(HDC DC, const QRChar* Text, RECT* Bounds, RECT* Rects,
                                               int32_t ModuleSize, COLORREF Color, uint32_t Options);

#ifdef __cplusplus
}
#endif

enum {
    QR_LEVEL_L = 0,
    QR_LEVEL_M = 1,
    QR_LEVEL_Q = 2,
    QR_LEVEL_H = 3,
    QR_ROTATE_NONE = 0,
    QR_ROTATE_LEFT = 1,
    QR_ROTATE_RIGHT = 2,
    QR_ROTATE_HALF = 3,
    QR_MASK_AUTO = 0,   /* mask item n (1..8) is pattern n - 1 */
    QR_VERSION_AUTO = 0 /* version item 1..40 is that version */
};

#define QR_OPT_HANZI ((uint32_t)1 << 26)

/* Most rectangles a symbol of n modules a side can make: n * ceil(n / 2). */
#define QR_MAX_RECTS(n) ((n) * (((n) + 1) / 2))
#define QR_MAX_RECTS_ANY 15753

/* Packs the option word from the item indexes of the option controls. */
static inline uint32_t QRPackOptions(uint32_t level, uint32_t maskItem, uint32_t versionItem, uint32_t rotation,
                                     int hanzi)
{
    return ((rotation & 0xFu) << 8) | ((level & 0xFu) << 12) | ((maskItem & 0xFu) << 16) |
           ((versionItem & 0x3Fu) << 20) | (hanzi ? QR_OPT_HANZI : 0u);
}

static inline uint32_t QRResultCount(uint32_t result) { return result & 0xFFFFu; }
static inline uint32_t QRResultVersion(uint32_t result) { return (result >> 16) & 0xFFu; }
static inline uint32_t QRResultMask(uint32_t result) { return (result >> 24) & 0xFFu; }

#endif /* TARNWICK_H */
