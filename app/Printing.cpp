#include "app/Printing.h"

#include <cups/cups.h>
#include <cups/ppd.h>

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>

#include "app/PainterDevice.h"

namespace {

constexpr int kFallbackDpi = 300;

// "600dpi", "300x300dpi": the horizontal resolution.
int ParseResolution(const char* Text) { return Text == nullptr ? 0 : std::atoi(Text); }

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

TPrintout PlacePrintout(const TOutputSymbol& Symbol, const TOutputLayout& Layout, int Dpi)
{
    TPrintout printout;
    const int offset = Dpi / 4;
    // The paper is the margin: the symbol alone unless a quiet zone is
    // chosen, which then goes round it.
    const int64_t margin = Symbol.QuietZone < 0 ? 0 : Layout.Margin;
    printout.Right = int64_t{offset} + Layout.Width() - 2 * int64_t{Layout.Margin} + 2 * margin;
    printout.Bottom = int64_t{offset} + Layout.Height() - 2 * int64_t{Layout.Margin} + 2 * margin;
    printout.Placed = {offset, offset, static_cast<int32_t>(std::min<int64_t>(printout.Right, INT32_MAX)),
                       static_cast<int32_t>(std::min<int64_t>(printout.Bottom, INT32_MAX))};
    printout.SymbolLeft = static_cast<int32_t>(std::min<int64_t>(offset + margin, INT32_MAX));
    return printout;
}

void PaintPrintout(QPainter& Painter, const TOutputSymbol& Symbol, const TOutputLayout& Layout,
                   const TPrintout& Printout)
{
    const RECT& placed = Printout.Placed;
    if (Symbol.Background && !Symbol.Transparent) {
        const COLORREF c = *Symbol.Background;
        Painter.fillRect(QRect(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top),
                         QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    }
    TPainterDevice device(Painter);
    PaintSymbol(Symbol, Layout, device.DC(), Printout.SymbolLeft, Printout.SymbolLeft);
}

TPrintOutcome PrintSymbol(const TOutputSymbol& Symbol, TPrintJob* Job)
{
    TPrintJob job;
    const auto done = [&](TPrintOutcome Outcome) {
        if (Job != nullptr)
            *Job = job;
        return Outcome;
    };
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return done(TPrintOutcome::NoPrinter);
    job.Printer = info.printerName();
    QPrinter printer(info, QPrinter::HighResolution);
    const int driverDpi = DefaultPrinterResolution(info);
    printer.setResolution(driverDpi > 0 ? driverDpi : kFallbackDpi);
    printer.setFullPage(false);
    // Qt gives every new job margins of its own (10 points); the printable
    // area is the driver's, so the page origin goes to its corner.
    const QPageLayout page = printer.pageLayout();
    printer.setPageMargins(page.minimumMargins(), page.units());
    const int dpi = printer.resolution();
    job.Dpi = dpi;

    const TOutputLayout layout = LayOutSymbol(Symbol, dpi);
    if (layout.Result == 0)
        return done(TPrintOutcome::NoSymbol);
    const TPrintout printout = PlacePrintout(Symbol, layout, dpi);
    job.Placed = printout.Placed;
    const int64_t right = printout.Right, bottom = printout.Bottom;
    const QRect printable = printer.pageLayout().paintRectPixels(dpi);
    job.Printable = QSizeF(double(printable.width()) / dpi, double(printable.height()) / dpi);
    // Cut off at the page edge a symbol reads as another one, or not at all.
    if (right > printable.width() || bottom > printable.height())
        return done(TPrintOutcome::PageTooSmall);

    // Qt hands its job to CUPS without looking at the answer; the page goes
    // to a file of our own instead, and is submitted here, so that a refusal
    // reaches the user. Not ".pdf": that would leave the driver's page behind.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        job.Reason = dir.errorString();
        return done(TPrintOutcome::NotAccepted);
    }
    const QString file = dir.filePath(QStringLiteral("page.prn"));
    printer.setOutputFileName(file);
    QPainter painter;
    if (!painter.begin(&printer)) {
        job.Reason = QStringLiteral("cannot start the page");
        return done(TPrintOutcome::NotAccepted);
    }
    PaintPrintout(painter, Symbol, layout, printout);
    if (!painter.end()) {
        job.Reason = QStringLiteral("cannot finish the page");
        return done(TPrintOutcome::NotAccepted);
    }
    const QByteArray name = job.Printer.toUtf8();
    const QByteArray path = QFile::encodeName(file);
    // No title: the spooler names the job.
    if (cupsPrintFile(name.constData(), path.constData(), nullptr, 0, nullptr) == 0) {
        job.Reason = QString::fromUtf8(cupsLastErrorString());
        return done(TPrintOutcome::NotAccepted);
    }
    return done(TPrintOutcome::Printed);
}
