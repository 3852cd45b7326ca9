/* An outside program built against an installed Tarnwick: it draws one
 * symbol through DrawQRCode into a bitmap of its own and writes it as a PBM
 * file, which a real decoder then reads back. */
#include <Tarnwick.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Each module is 4 pixels and the quiet margin is 16 pixels, four modules; the margin is both the
   drawing origin and the padding added past the far edge. */
enum { kModule = 4, kQuiet = 4 * kModule };

/* One byte per pixel in row-major order, set to 1 where a rectangle covered it and left 0 (light)
   elsewhere. */
struct Canvas {
    int width, height;
    unsigned char* dark;
};

/* Marks every pixel of the rectangle dark, taking right and bottom as exclusive; the colour is
   ignored because the output is black and white. */
static void fill(void* user, const RECT* r, COLORREF color)
{
    struct Canvas* canvas = user;
    (void)color;
    /* Pixels outside the canvas are skipped, so a rectangle reaching past the edges cannot write
       out of bounds. */
    for (int y = r->top; y < r->bottom; ++y)
        for (int x = r->left; x < r->right; ++x)
            if (x >= 0 && y >= 0 && x < canvas->width && y < canvas->height)
                canvas->dark[y * canvas->width + x] = 1;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: consumer OUT.pbm\n");
        return 2;
    }
    static const QRChar text[] = u"Tarnwick, installed";
    const uint32_t options = QRPackOptions(QR_LEVEL_M, QR_MASK_AUTO, QR_VERSION_AUTO, QR_ROTATE_NONE, 0);

    /* First call without rectangles: the count and the symbol's extent. */
    RECT bounds = {kQuiet, kQuiet, 0, 0};
    /* With no device and no rectangle array, this call only fills in bounds and returns the packed
       result that holds the rectangle count. */
    const uint32_t probe = DrawQRCode(NULL, text, &bounds, NULL, kModule, 0x000000, options);
    if (probe == 0 || QRResultVersion(probe) < 1 || QRResultVersion(probe) > 40) {
        fprintf(stderr, "consumer: DrawQRCode made no symbol (0x%08x)\n", probe);
        return 1;
    }

    /* Adding the margin past bounds.right and bounds.bottom mirrors the margin at the origin, so
       the symbol has equal margins on all four sides. */
    struct Canvas canvas = {bounds.right + kQuiet, bounds.bottom + kQuiet, NULL};
    /* calloc zero-fills, so the whole canvas starts light. */
    canvas.dark = calloc((size_t)canvas.width * (size_t)canvas.height, 1);
    RECT* rects = malloc(QRResultCount(probe) * sizeof *rects);
    if (canvas.dark == NULL || rects == NULL)
        return 1;
    TarnwickDC dc = {&canvas, NULL, fill, NULL};
    /* A fresh rectangle with the same origin lets the drawing call's extent be compared with the
       sizing call's. */
    RECT again = {kQuiet, kQuiet, 0, 0};
    const uint32_t result = DrawQRCode(&dc, text, &again, rects, kModule, 0x000000, options);
    /* The drawing pass must report the same result and extent as the sizing pass, or the canvas
       and rectangle array could be the wrong size. */
    if (result != probe || memcmp(&again, &bounds, sizeof bounds) != 0) {
        fprintf(stderr, "consumer: the second call differs (0x%08x, 0x%08x)\n", result, probe);
        return 1;
    }

    FILE* out = fopen(argv[1], "wb");
    if (out == NULL)
        return 1;
    /* Plain PBM: 1 is black and 0 is white, with one text line per pixel row. */
    fprintf(out, "P1\n%d %d\n", canvas.width, canvas.height);
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x)
            fputc(canvas.dark[y * canvas.width + x] ? '1' : '0', out);
        fputc('\n', out);
    }
    /* Buffered write errors can first appear at fclose, so its result is checked. */
    if (fclose(out) != 0)
        return 1;
    printf("version %u, mask %u, %u rectangles\n", QRResultVersion(result), QRResultMask(result),
           QRResultCount(result));
    free(rects);
    free(canvas.dark);
    return 0;
}
