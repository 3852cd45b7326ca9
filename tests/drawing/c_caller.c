/* A C caller of the shared library: the header compiles as C11 and the
   export binds by name. Exits non-zero on any surprise. */
#include <Tarnwick.h>

#include <stdio.h>

static int fills;

static void fill(void* user, const RECT* r, COLORREF color)
{
    (void)user;
    (void)r;
    (void)color;
    ++fills;
}

int main(void)
{
    static RECT rects[QR_MAX_RECTS(21)];
    RECT bounds = {100, 50, 0, 0};
    TarnwickDC dc = {NULL, NULL, fill, NULL};
    uint32_t result = DrawQRCode(&dc, u"HELLO", &bounds, rects, 4, 0x00FF00, QRPackOptions(QR_LEVEL_Q, 3, 1, 0, 0));
    if (result == 0 || QRResultVersion(result) != 1 || QRResultMask(result) != 2 || bounds.right != 184 ||
        bounds.bottom != 134 || fills != (int)QRResultCount(result) || rects[0].left != 100 || rects[0].bottom != 78) {
        fprintf(stderr, "unexpected result %08x, bounds %d,%d,%d,%d, fills %d\n", (unsigned)result, bounds.left,
                bounds.top, bounds.right, bounds.bottom, fills);
        return 1;
    }
    return DrawQRCode(NULL, u"", NULL, NULL, 0, 0, 0) == 0 ? 0 : 1;
}
