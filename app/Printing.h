// Printing on the default printer, at the symbol's on-screen physical size.
#pragma once

#include <QString>

#include "OutputSymbol.h"

class QPrinterInfo;

bool HasDefaultPrinter();

// The resolution the printer's driver prints at by default, in dots per
// inch; 0 when the driver does not say.
int DefaultPrinterResolution(const QPrinterInfo& Printer);

struct TPrintJob {
    int Dpi = 0;             // the resolution printed at
    RECT Placed = {};        // where the symbol went, in printer pixels from the printable corner
};

// One page, no dialog: the symbol's corner a quarter inch from the printable
// area's corner. False, with Error set, when nothing could be printed.
bool PrintSymbol(const TOutputSymbol& Symbol, TPrintJob* Job, QString* Error);
