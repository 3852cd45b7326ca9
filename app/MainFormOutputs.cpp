// The four output buttons of the main window. Each one paints the preview's
// symbol afresh through the library at the output's resolution, so that the
// result keeps the physical size the symbol has on screen.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScreen>

#include "app/Clipboard.h"
#include "app/ColorBox.h"
#include "app/MainForm.h"
#include "app/Printing.h"
#include "app/QRPreview.h"
#include "app/UserInterface.h"
#include "output/Bitmap.h"
#include "output/Eps.h"
#include "output/Metafile.h"
#include "output/Pdf.h"
#include "output/SaveFile.h"
#include "output/Svg.h"
#include "program/Numbers.h"
#include "program/OutputFailures.h"

namespace {

// The save dialogs' formats, in the order of their filters.
constexpr std::u16string_view kBitmapFormats[] = {u"bmp", u"png"};
constexpr std::u16string_view kVectorFormats[] = {u"emf", u"svg", u"pdf", u"eps"};

// A module size counts logical pixels, 96 to the inch at every desktop scale,
// so that the same settings make the same files on every screen and on both
// platforms (Qt's own logical resolution is 72 where the scale is rounded).
constexpr int kLogicalDpi = 96;

}  // namespace

TReferenceDevice ScreenReference()
{
    TReferenceDevice device;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize pixels = screen->size();
        const QSizeF millimeters = screen->physicalSize();
        if (!pixels.isEmpty() && millimeters.width() >= 1 && millimeters.height() >= 1)
            return {pixels.width(), pixels.height(), qRound(millimeters.width()), qRound(millimeters.height())};
        if (!pixels.isEmpty())
            return {pixels.width(), pixels.height(), qRound(pixels.width() * 25.4 / 96),
                    qRound(pixels.height() * 25.4 / 96)};
    }
    return device;
}

TOutputSymbol TfrmMain::OutputSymbol() const
{
    return {FPreview->Data().toStdU16String(), FPreview->Options(), FPreview->ModuleSize(),
            ColorToRGB(clBox1->Selected()), kLogicalDpi};
}

bool TfrmMain::HasSymbol()
{
    // The symbol shown is not that of the text and options shown.
    if (FPreview->OutOfDate()) {
        FUi.ShowMessage(QMessageBox::Critical, Tr(TText::ErrorCaption), Tr(TText::CapacityMessage));
        return false;
    }
    // An empty text leaves the preview without rectangles.
    if (!FPreview->Data().isEmpty() && !FPreview->RectList().empty())
        return true;
    FUi.ShowMessage(QMessageBox::Warning, Tr(TText::ErrorCaption), Tr(TText::NoSymbolMessage));
    return false;
}

// What the window shows is what is made: while the module size field holds a
// value it refused, the preview keeps the last size it took, and no output
// is made at a size the field does not show.
bool TfrmMain::ModuleSizeAccepted()
{
    if (tasselgrid::ReadModuleSize(ToU16String(Edit4->text())).Valid)
        return true;
    FUi.ShowMessage(QMessageBox::Critical, Tr(TText::ErrorCaption), Tr(TText::ModuleSizeMessage));
    return false;
}

void TfrmMain::ShowError(const QString& Text)
{
    FUi.ShowMessage(QMessageBox::Critical, Tr(TText::ApplicationTitle), Text);
}

// A writer's refusal in the window's language, from its kind and numbers.
void TfrmMain::ShowOutputFailure(const TOutputError& Error)
{
    ShowError(ToQString(tasselgrid::OutputFailureText(Error, Language())));
}

// The dialog opens with the last name chosen, in one of its own formats; the
// name chosen picks the format written, so that a file's contents always
// match its name. Nullopt when cancelled.
std::optional<tasselgrid::TSaveName> TfrmMain::AskFileName(const QStringList& Filters, tasselgrid::TSaveFormats Formats)
{
    const tasselgrid::TSaveName offered = tasselgrid::OfferedSaveName(ToU16String(FLastFileName), Formats);
    const TSaveAnswer answer =
        FUi.AskSaveFileName({Filters, Formats, ToQString(offered.Name), static_cast<int>(offered.Format)});
    if (answer.Name.isEmpty())
        return std::nullopt;
    const size_t filter = static_cast<size_t>(std::max(0, answer.Filter));
    tasselgrid::TSaveName chosen = tasselgrid::ChooseSaveFormat(ToU16String(answer.Name), Formats, filter);
    FLastFileName = ToQString(chosen.Name);
    return chosen;
}

// All or nothing: a failed save leaves an existing file as it was; the tool saves the same way.
void TfrmMain::SaveFile(const QString& Path, const QByteArray& Bytes)
{
    const std::string path = QFile::encodeName(QDir::toNativeSeparators(Path)).toStdString();
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(Bytes.constData()),
                                         static_cast<size_t>(Bytes.size()));
    // The saver gives the reason; the window says the rest in its own language.
    if (const TSaveResult saved = ::SaveFile(path, bytes); !saved)
        ShowError(Tr(TText::CannotWriteFile, {QDir::toNativeSeparators(Path), QString::fromStdString(saved.Reason)}));
}

void TfrmMain::Button1Click()
{
    if (!ModuleSizeAccepted())
        return;
    const int dpi = GetOutputDpi();
    if (dpi == 0 || !HasSymbol())
        return;
    const TOutputSymbol symbol = OutputSymbol();
    TOutputError error;
    if (LayOutSymbol(symbol, dpi).Result == 0) {
        ShowError(Tr(TText::SymbolTooLarge, {QString::number(dpi)}));
        return;
    }
    // The bitmap first, the default; the name chosen picks the writer.
    const auto file = AskFileName({Tr(TText::BitmapFilter), Tr(TText::PngFilter)}, kBitmapFormats);
    if (!file)
        return;
    QCoreApplication::processEvents();
    const bool monochrome = clBox1->Selected() == 0;
    const std::optional<TBytes> bytes = kBitmapFormats[file->Format] == u"png"
                                            ? WritePng(symbol, dpi, monochrome, &error)
                                            : WriteBitmap(symbol, dpi, monochrome, &error);
    if (!bytes) {
        ShowOutputFailure(error);
        return;
    }
    SaveFile(ToQString(file->Name), ToByteArray(*bytes));
}

void TfrmMain::Button2Click()
{
    if (!ModuleSizeAccepted())
        return;
    const int dpi = GetOutputDpi();
    if (dpi == 0 || !HasSymbol())
        return;
    const auto file = AskFileName(
        {Tr(TText::MetafileFilter), Tr(TText::SvgFilter), Tr(TText::PdfFilter), Tr(TText::EpsFilter)}, kVectorFormats);
    if (!file)
        return;
    const QString path = ToQString(file->Name);
    TOutputError error;
    const std::u16string_view format = kVectorFormats[file->Format];
    if (format != u"emf") {
        // The shared writers: the picture at its physical size at the resolution.
        const TOutputSymbol symbol = OutputSymbol();
        const std::optional<TBytes> bytes = format == u"svg"   ? WriteSvg(symbol, dpi, &error)
                                            : format == u"pdf" ? WritePdf(symbol, dpi, &error)
                                                               : WriteEps(symbol, dpi, &error);
        if (!bytes) {
            ShowOutputFailure(error);
            return;
        }
        QCoreApplication::processEvents();
        SaveFile(path, ToByteArray(*bytes));
        return;
    }
    const std::optional<TBytes> metafile = CreateRescaledMetafile(OutputSymbol(), dpi, ScreenReference(), &error);
    if (!metafile) {
        ShowOutputFailure(error);
        return;
    }
    QCoreApplication::processEvents();
    SaveFile(path, ToByteArray(*metafile));
}

void TfrmMain::Button3Click()
{
    if (!ModuleSizeAccepted())
        return;
    const int dpi = GetOutputDpi();
    if (dpi == 0 || !HasSymbol())
        return;
    TOutputError error;
    std::unique_ptr<TClipboardData> data =
        MakeClipboardData(OutputSymbol(), dpi, clBox1->Selected() == 0, ScreenReference(), &error);
    if (!data) {
        ShowOutputFailure(error);
        return;
    }
    QCoreApplication::processEvents();
    QGuiApplication::clipboard()->setMimeData(data.release());
    FUi.ShowMessage(QMessageBox::Information, Tr(TText::NoticeCaption), Tr(TText::ClipboardNotice));
}

void TfrmMain::Button4Click()
{
    // The printer's own resolution: the resolution field does not concern it.
    if (!ModuleSizeAccepted() || !HasSymbol())
        return;
    // The button is on only if there was a printer at the start; the spooler
    // may have gone since.
    TPrintJob job;
    const auto inches = [](double Value) { return QString::number(Value, 'f', 2); };
    switch (PrintSymbol(OutputSymbol(), &job)) {
    case TPrintOutcome::Printed:
        break;
    case TPrintOutcome::NoPrinter:
        ShowError(Tr(TText::NoPrinter));
        break;
    case TPrintOutcome::NoSymbol:
        ShowError(Tr(TText::SymbolTooLarge, {QString::number(job.Dpi)}));
        break;
    case TPrintOutcome::PageTooSmall:
        ShowError(Tr(TText::PageTooSmall,
                     {inches(double(job.Placed.right) / job.Dpi), inches(double(job.Placed.bottom) / job.Dpi),
                      inches(job.Printable.width()), inches(job.Printable.height())}));
        break;
    case TPrintOutcome::NotAccepted:
        ShowError(Tr(TText::PrintFailed, {job.Printer, job.Reason}));
        break;
    }
}
