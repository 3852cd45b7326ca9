// Printing on the default printer, at the symbol's on-screen physical size.
#pragma once

#include <QSizeF>
#include <QString>

#include "output/OutputSymbol.h"

class QPainter;
class QPrinterInfo;

bool HasDefaultPrinter();

// The resolution the printer's driver prints at by default, in dots per
// inch; 0 when the driver does not say.
int DefaultPrinterResolution(const QPrinterInfo& Printer);

enum class TPrintOutcome {
    Printed,
    NoPrinter,     // no default printer (any more): the spooler is gone or has none
    NoSymbol,      // no symbol at the printer's resolution
    PageTooSmall,  // the symbol and its offset leave the printable area
    NotAccepted,   // the job could not be made or the spooler refused it
};

struct TPrintJob {
    QString Printer;
    int Dpi = 0;       // the resolution printed at
    RECT Placed = {};  // where the symbol goes, in printer pixels from the printable corner
    QSizeF Printable;  // the printable area, in inches
    QString Reason;    // NotAccepted: the spooler's words
};

// Where the printout goes, in printer pixels from the printable area's
// corner: a quarter inch in, the symbol with its quiet zone when one is
// chosen, nothing of the designed margin otherwise (the paper is the margin).
struct TPrintout {
    RECT Placed = {};   // the symbol and its quiet zone, the background's area
    int64_t Right = 0;  // Placed's right and bottom edges, beyond 32 bits too
    int64_t Bottom = 0;
    int32_t SymbolLeft = 0;  // the symbol's top-left module, on the diagonal
};
TPrintout PlacePrintout(const TOutputSymbol& Symbol, const TOutputLayout& Layout, int Dpi);

// The background, when one is chosen, and the symbol, painted at Printout.
void PaintPrintout(QPainter& Painter, const TOutputSymbol& Symbol, const TOutputLayout& Layout,
                   const TPrintout& Printout);

// One page, no dialog: the symbol's corner a quarter inch from the printable
// area's corner. Nothing reaches the spooler unless it all fits.
TPrintOutcome PrintSymbol(const TOutputSymbol& Symbol, TPrintJob* Job);
