#include "Printing.h"

#include <cups/cups.h>
#include <cups/ppd.h>

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "PainterDevice.h"

namespace {

constexpr int kFallbackDpi = 300;

// "600dpi", "300x300dpi": the horizontal resolution.
int ParseResolution(const char* Text)
{
    return Text == nullptr ? 0 : std::atoi(Text);
}

}  // namespace

bool HasDefaultPrinter() { return !QPrinterInfo::defaultPrinter().isNull(); }

int DefaultPrinterResolution(const QPrinterInfo& Printer)
{
    // Qt prints on Linux at a resolution of its own choosing; the driver's
    // default comes from the queue's PPD, which only CUPS reads.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const QByteArray name = Printer.printerName().toUtf8();
    const char* ppdPath = cupsGetPPD(name.constData());
    if (ppdPath == nullptr)
        return 0;
    int dpi = 0;
    if (ppd_file_t* ppd = ppdOpenFile(ppdPath)) {
        ppdMarkDefaults(ppd);
        if (const ppd_choice_t* choice = ppdFindMarkedChoice(ppd, "Resolution"))
            dpi = ParseResolution(choice->choice);
        if (dpi <= 0)
            if (const ppd_attr_t* attr = ppdFindAttr(ppd, "DefaultResolution", nullptr))
                dpi = ParseResolution(attr->value);
        ppdClose(ppd);
    }
    unlink(ppdPath);  // cupsGetPPD hands out a temporary copy
#pragma GCC diagnostic pop
    return dpi;
}

bool PrintSymbol(const TOutputSymbol& Symbol, TPrintJob* Job, QString* Error)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        if (Error != nullptr)
            *Error = QStringLiteral("There is no default printer.");
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    const int driverDpi = DefaultPrinterResolution(info);
    printer.setResolution(driverDpi > 0 ? driverDpi : kFallbackDpi);
    printer.setFullPage(false);
    // Qt gives every new job margins of its own (10 points); the printable
    // area is the driver's, so the page origin goes to its corner.
    const QPageLayout page = printer.pageLayout();
    printer.setPageMargins(page.minimumMargins(), page.units());
    const int dpi = printer.resolution();

    const TOutputLayout layout = LayOutSymbol(Symbol, dpi);
    if (layout.Result == 0) {
        if (Error != nullptr)
            *Error = QStringLiteral("There is no symbol at %1 dpi: the text is empty or does not fit, or the "
                                    "symbol would be too large at this resolution.")
                         .arg(dpi);
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (Error != nullptr)
            *Error = QStringLiteral("The printer %1 could not start the job.").arg(info.printerName());
        return false;
    }
    TPainterDevice device(painter);
    const int offset = dpi / 4;
    PaintSymbol(Symbol, layout, device.DC(), offset, offset);
    const bool ended = painter.end();
    if (Job != nullptr) {
        Job->Dpi = dpi;
        Job->Placed = {offset, offset, offset + layout.Width() - 16, offset + layout.Height() - 16};
    }
    if (!ended && Error != nullptr)
        *Error = QStringLiteral("The printer %1 did not take the job.").arg(info.printerName());
    return ended;
}
