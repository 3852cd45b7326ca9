/* A C caller linked against the import library, as a Windows program built
   with the header binds the DLL: it must import DrawQRCode from Tarnwick.dll
   by that name. Only linked, never run. */
#include <Tarnwick.h>

int main(void)
{
    RECT bounds = {0, 0, 0, 0};
    return DrawQRCode(NULL, L"HELLO", &bounds, NULL, 1, 0, QRPackOptions(QR_LEVEL_M, 0, 0, 0, 0)) != 0 ? 0 : 1;
}
