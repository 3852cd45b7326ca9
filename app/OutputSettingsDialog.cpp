/*
 * Shows and checks the output settings: quiet zone, background and a wanted symbol size. The
 * constructor fills the widgets from the window's settings and calls Refresh, which rebuilds the
 * notes each time the quiet zone, background list or colour changes. Settings() reads the fields
 * on every call; accept() checks them, stores the result in FAccepted and FModuleSize, and only
 * then closes. The window reads those two after the accepted signal.
 */
#include "app/OutputSettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ColorBox.h"
#include "app/UserInterface.h"
#include "program/AccessKeys.h"

namespace {

// Sets the label's text colour through its palette, so its style keeps everything else.
void SetTextColor(QWidget* w, TColor Color)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, ToQColor(Color));
    w->setPalette(palette);
}

}  // namespace

TOutputSettingsDialog::TOutputSettingsDialog(TLanguage Language, TUserInterface& Ui,
                                             const tasselgrid::TOutputSettings& Settings, const TOutputSymbol& Symbol,
                                             int Dpi, QWidget* Parent)
    : QDialog(Parent), FLanguage(Language), FSymbol(Symbol), FDpi(Dpi)
{
    setObjectName("OutputSettingsDialog");
    setWindowTitle(Tr(TText::OutputSettingsCaption, Language));
    const auto caption = [&](const char* Name, TText Text) {
        auto* label = new QLabel(
            ToQString(tasselgrid::WithAccessKey(Text, std::u16string(tasselgrid::Text(Text, Language)), Language)),
            this);
        label->setObjectName(Name);
        return label;
    };
    const auto note = [&](const char* Name) {
        auto* label = new QLabel(this);
        label->setObjectName(Name);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        return label;
    };

    QuietZoneCaption = caption("QuietZoneCaption", TText::QuietZoneCaption);
    QuietZoneEdit = new QLineEdit(this);
    QuietZoneEdit->setObjectName("QuietZoneEdit");
    QuietZoneEdit->setMaxLength(4);
    // A negative quiet zone leaves the field empty rather than showing a number.
    if (Settings.QuietZone >= 0)
        QuietZoneEdit->setText(QString::number(Settings.QuietZone));
    QuietZoneCaption->setBuddy(QuietZoneEdit);
    QuietZoneNote = note("QuietZoneNote");
    QuietZoneNote->setText(Tr(TText::QuietZoneNote, Language));

    BackgroundCaption = caption("BackgroundCaption", TText::BackgroundCaption);
    BackgroundList = new QComboBox(this);
    BackgroundList->setObjectName("BackgroundList");
    BackgroundList->addItems({Tr(TText::BackgroundDesigned, Language), Tr(TText::BackgroundColour, Language),
                              Tr(TText::BackgroundTransparent, Language)});
    // Transparent wins over a stored colour, so settings with both open on the transparent choice.
    BackgroundList->setCurrentIndex(Settings.Transparent  ? BackgroundTransparent
                                    : Settings.Background ? BackgroundColour
                                                          : BackgroundDesigned);
    BackgroundCaption->setBuddy(BackgroundList);
    BackgroundColourCaption = caption("BackgroundColourCaption", TText::BackgroundColourCaption);
    BackgroundColourBox = new TColorBox(Language, this);
    BackgroundColourBox->setObjectName("BackgroundColourBox");
    // The lambda keeps a reference to Ui, so Ui must outlive the colour box.
    BackgroundColourBox->SetAskColor([&Ui](const QColor& Initial) { return Ui.AskColor(Initial); });
    // White until chosen: the background most symbols want.
    BackgroundColourBox->Select(Settings.Background ? static_cast<TColor>(*Settings.Background)
                                                    : RGBToColor(0xFF, 0xFF, 0xFF));
    BackgroundColourCaption->setBuddy(BackgroundColourBox);
    BackgroundNote = note("BackgroundNote");
    SetTextColor(BackgroundNote, kInputRed);

    SizeCaption = caption("SizeCaption", TText::SizeCaption);
    SizeEdit = new QLineEdit(this);
    SizeEdit->setObjectName("SizeEdit");
    SizeEdit->setMaxLength(8);
    SizeCaption->setBuddy(SizeEdit);
    SizeNote = note("SizeNote");

    Message = note("Message");
    SetTextColor(Message, kInputRed);
    Message->hide();

    auto* buttons = new QDialogButtonBox(this);
    OkButton = buttons->addButton(Tr(TText::DialogOk, Language), QDialogButtonBox::AcceptRole);
    OkButton->setObjectName("OkButton");
    CancelButton = buttons->addButton(Tr(TText::DialogCancel, Language), QDialogButtonBox::RejectRole);
    CancelButton->setObjectName("CancelButton");
    // OK is the default and Cancel never becomes one, so Enter in a field always goes through
    // accept() and its checks.
    CancelButton->setAutoDefault(false);
    OkButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TOutputSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TOutputSettingsDialog::reject);

    // Captions left of their fields, each note under its field.
    auto* grid = new QGridLayout;
    int row = 0;
    // Each call takes one row for caption and field, and one more in column 1 when there is a
    // note, so rows run 0 to 6 for the four fields.
    const auto add = [&](QLabel* Caption, QWidget* Field, QLabel* Note) {
        grid->addWidget(Caption, row, 0);
        grid->addWidget(Field, row++, 1);
        if (Note != nullptr)
            grid->addWidget(Note, row++, 1);
    };
    add(QuietZoneCaption, QuietZoneEdit, QuietZoneNote);
    add(BackgroundCaption, BackgroundList, nullptr);
    add(BackgroundColourCaption, BackgroundColourBox, BackgroundNote);
    add(SizeCaption, SizeEdit, SizeNote);
    grid->setColumnStretch(1, 1);
    // Room for the notes in a few lines, in either script: Chinese characters
    // are about as wide as a line is high, Latin letters half that.
    grid->setColumnMinimumWidth(1, std::max(fontMetrics().averageCharWidth() * 44, fontMetrics().height() * 24));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(Message);
    layout->addStretch(1);
    layout->addWidget(buttons);

    // Down the dialog as it reads, then the buttons.
    QWidget* const order[] = {QuietZoneEdit, BackgroundList, BackgroundColourBox, SizeEdit, OkButton, CancelButton};
    // Links each widget to the next: the six widgets take five calls.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    QuietZoneEdit->setFocus();

    // Sized before the signals are connected, so the first layout is not redone by each change.
    adjustSize();
    connect(BackgroundList, &QComboBox::currentIndexChanged, this, &TOutputSettingsDialog::Refresh);
    connect(BackgroundColourBox, &QComboBox::currentIndexChanged, this, &TOutputSettingsDialog::Refresh);
    // The size field has no signal: SizeNote shows the size the current settings give, not the
    // typed one, and the typed size is read only by accept().
    connect(QuietZoneEdit, &QLineEdit::textChanged, this, &TOutputSettingsDialog::Refresh);
    // Fills the notes and the enabled state once, before any field changes.
    Refresh();
}

tasselgrid::TOutputSettings TOutputSettingsDialog::Settings() const
{
    tasselgrid::TOutputSettings settings;
    settings.QuietZone =
        tasselgrid::ReadQuietZone(ToU16String(QuietZoneEdit->text()), FLanguage).QuietZone.value_or(-1);
    switch (BackgroundList->currentIndex()) {
    case BackgroundColour:
        settings.Background = ColorToRGB(BackgroundColourBox->Selected());
        break;
    case BackgroundTransparent:
        settings.Transparent = true;
        break;
    default:
        break;
    }
    return settings;
}

// The notes follow the fields: the colour list only for a colour, what a
// transparent background does, the contrast, and the symbol's size now.
void TOutputSettingsDialog::Refresh()
{
    // A refused quiet zone is read as -1 here, so the notes still show while the field is wrong.
    const tasselgrid::TOutputSettings settings = Settings();
    // The colour caption and box are usable only while the list is on the colour choice.
    const bool colour = BackgroundList->currentIndex() == BackgroundColour;
    BackgroundColourCaption->setEnabled(colour);
    BackgroundColourBox->setEnabled(colour);
    QStringList notes;
    if (settings.Transparent)
        notes << Tr(TText::TransparentNote, FLanguage);
    // An empty warning means the contrast is enough and adds no line.
    if (const std::u16string warning = tasselgrid::ContrastWarning(FSymbol.Color, settings, FLanguage);
        !warning.empty())
        notes << ToQString(warning);
    BackgroundNote->setText(notes.join(QLatin1Char('\n')));
    BackgroundNote->setVisible(!notes.isEmpty());
    // A screen reader tells the notes with the field they concern.
    BackgroundList->setAccessibleDescription(BackgroundNote->text());
    QuietZoneEdit->setAccessibleDescription(QuietZoneNote->text());

    // A copy gets the settings, so FSymbol stays as the window gave it for the next refresh.
    TOutputSymbol symbol = FSymbol;
    tasselgrid::ApplyOutputSettings(settings, symbol);
    const std::u16string now = tasselgrid::OutputSizeText(symbol, FDpi, FLanguage, false);
    // A dash stands in when no size text comes back.
    SizeNote->setText(Tr(TText::SizeNote, FLanguage, {now.empty() ? QStringLiteral("—") : ToQString(now)}));
    SizeEdit->setAccessibleDescription(SizeNote->text());
    Fit();
}

// Tall enough for the wrapped notes at the dialog's width: a top-level
// window's minimum size does not follow its labels' lines by itself.
void TOutputSettingsDialog::Fit()
{
    // Brings the layout up to date with the new note text before its height is asked for.
    layout()->activate();
    const int height = layout()->totalHeightForWidth(width());
    // Zero or less means the layout gave no height for this width, and the dialog keeps its size.
    if (height <= 0)
        return;
    setMinimumHeight(height);
    // Only grows the dialog: a user who made it taller keeps that height.
    if (this->height() < height)
        resize(width(), height);
}

void TOutputSettingsDialog::Refuse(QLineEdit* Field, const std::u16string& Reason)
{
    Message->setText(ToQString(Reason));
    Message->show();
    // A screen reader gives the refusal along with the field.
    Field->setAccessibleDescription(Message->text());
    // The message takes extra lines, so the height is fitted again.
    Fit();
    Field->setFocus();
    // Selected so the next keystroke replaces the refused text.
    Field->selectAll();
}

void TOutputSettingsDialog::accept()
{
    const tasselgrid::TQuietZoneField quietZone =
        tasselgrid::ReadQuietZone(ToU16String(QuietZoneEdit->text()), FLanguage);
    // Checked first, since Settings() would quietly turn a refused value into -1.
    if (!quietZone.QuietZone) {
        Refuse(QuietZoneEdit, quietZone.Refusal);
        return;
    }
    const tasselgrid::TOutputSettings settings = Settings();
    std::optional<int32_t> moduleSize;
    // An empty size field leaves the module size as it is, and AcceptedModuleSize stays empty.
    if (!SizeEdit->text().trimmed().isEmpty()) {
        // A size in millimetres needs a resolution to become a module size.
        if (FDpi <= 0) {
            Refuse(SizeEdit, std::u16string(tasselgrid::Text(TText::OutputDpiMessage, FLanguage)));
            return;
        }
        // The size is worked out with the chosen quiet zone applied, so it includes the margin the
        // file will have.
        TOutputSymbol symbol = FSymbol;
        tasselgrid::ApplyOutputSettings(settings, symbol);
        const tasselgrid::TSizeChoice size =
            tasselgrid::ModuleSizeFromField(ToU16String(SizeEdit->text()), symbol, FDpi, FLanguage);
        if (!size.ModuleSize) {
            Refuse(SizeEdit, size.Refusal);
            return;
        }
        moduleSize = size.ModuleSize;
    }
    // Both are set only after every check has passed; a refusal returns earlier and leaves the
    // previous values as they were.
    FAccepted = settings;
    FModuleSize = moduleSize;
    QDialog::accept();
}
