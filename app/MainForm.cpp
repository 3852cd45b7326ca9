#include "app/MainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextCursor>
#include <QWindow>
#include <algorithm>
#include <functional>

#include "app/Accessibility.h"
#include "app/ColorBox.h"
#include "app/ContentDialog.h"
#include "app/Printing.h"
#include "app/QRPreview.h"
#include "app/UserInterface.h"
#include "app/Widgets.h"
#include "program/AccessKeys.h"
#include "program/AddedButtons.h"
#include "program/Controls.h"
#include "program/Language.h"
#include "program/Numbers.h"
#include "program/ReplacedCharacters.h"
#include "program/TextData.h"

namespace {

// The design sizes, at 96 pixels per inch; a larger font resolution scales
// them, as the fonts grow with it.
constexpr int kClientWidth = 720;
constexpr int kClientHeight = 520;
constexpr int kColumnWidth = 160;  // ComboBox1's width: the column starts at 556

int Bottom(const QWidget* w) { return w->y() + w->height(); }

QString WithAccessKey(TText Name, const QString& Text, TLanguage Language)
{
    return QString::fromStdU16String(tasselgrid::WithAccessKey(Name, Text.toStdU16String(), Language));
}

void SetTextColor(QWidget* w, TColor color)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    palette.setColor(QPalette::Text, ToQColor(color));
    palette.setColor(QPalette::ButtonText, ToQColor(color));
    w->setPalette(palette);
}

}  // namespace

TStartup TStartup::ForThisProgram()
{
    return {TSettingsPaths::ForThisProgram(), QUrl::fromLocalFile(HelpPageForThisProgram()),
            tasselgrid::LanguageFromEnvironment()};
}

TfrmMain::~TfrmMain() { Label17->disconnect(this); }

TfrmMain::TfrmMain(TUserInterface& Ui, TStartup Startup, QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      FUi(Ui), FStartup(std::move(Startup))
{
    setObjectName("frmMain");
    InstallAccessibility();
    FUi.SetOwner(this);
    CreateControls();
    FormCreate();
}

void TfrmMain::CreateControls()
{
    const auto label = [this](const char* name, const QString& text, QWidget* parent = nullptr) {
        auto* l = new QLabel(text, parent != nullptr ? parent : this);
        l->setObjectName(name);
        return l;
    };
    const auto combo = [this](const char* name, const QStringList& items) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->addItems(items);
        c->setCurrentIndex(0);
        return c;
    };
    const auto check = [this](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(name);
        return c;
    };
    const auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    const auto edit = [this, &label](const char* name, const char* labelName, const QString& caption,
                                     const QString& text, QLabel*& captionLabel) {
        captionLabel = label(labelName, caption);
        auto* e = new QLineEdit(text, this);
        e->setObjectName(name);
        e->setMaxLength(4);
        e->installEventFilter(this);
        return e;
    };

    const TLanguage language = FStartup.Language;
    ckBox1 = check("ckBox1", Caption(TText::RandomColours));
    ckBox2 = check("ckBox2", Caption(TText::HanziMode));
    Label1 = label("Label1", Caption(TText::LevelHeading));
    ComboBox1 = combo("ComboBox1", ToQStringList(tasselgrid::LevelItems(language)));
    Edit4 = edit("Edit4", "Edit4Label", Caption(TText::ModuleSizeCaption), QStringLiteral("6"), Edit4Label);
    ckBox3 = check("ckBox3", Caption(TText::ShowRects));
    clBox1 = new TColorBox(language, this);
    clBox1->setObjectName("clBox1");
    Button1 = button("Button1", Caption(TText::SaveBitmap));
    Label2 = label("Label2", Caption(TText::ColourHeading));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->installEventFilter(this);
    // Tab moves on to the next control; a tab character can still be pasted.
    Memo1->setTabChangesFocus(true);
    // No caption sits beside the text field: its name says what it is for.
    Memo1->setAccessibleName(Tr(TText::TextFieldName));
    ComboBox2 = combo("ComboBox2", ToQStringList(tasselgrid::RotationItems(language)));
    Label3 = label("Label3", Caption(TText::RotationHeading));
    Button2 = button("Button2", Caption(TText::SaveMetafile));
    Button3 = button("Button3", Caption(TText::CopyToClipboard));
    Edit6 = edit("Edit6", "Edit6Label", Caption(TText::OutputDpiCaption), QStringLiteral("300"), Edit6Label);
    ScrBox = new TScrollBox(this);
    ScrBox->setObjectName("ScrBox");
    ScrBox->setFrameShape(QFrame::NoFrame);
    Label17 = new TLinkLabel(Tr(TText::HomePageLink), ScrBox);
    Label17->setObjectName("Label17");
    Label21 = label("Label21", Tr(TText::AboutInvitation), ScrBox);
    Label20 = label("Label20", Tr(TText::AboutVersion), ScrBox);
    Label18 = label("Label18", Tr(TText::AboutHelp), ScrBox);
    Label19 = label("Label19", Tr(TText::AboutOutputs), ScrBox);
    ReplacedNote = label("ReplacedNote", QString(), ScrBox);
    ReplacedNote->setWordWrap(true);
    ReplacedNote->hide();
    Button4 = button("Button4", Caption(TText::Print));
    ContentButton = button("ContentButton", Caption(TText::ContentButton));
    OutputSettingsButton = button("OutputSettingsButton", Caption(TText::OutputSettingsButton));
    BatchButton = button("BatchButton", Caption(TText::BatchButton));
    ComboBox3 = combo("ComboBox3", ToQStringList(tasselgrid::MaskItems(language)));
    Label4 = label("Label4", Caption(TText::MaskHeading));
    ComboBox4 = combo("ComboBox4", ToQStringList(tasselgrid::VersionItems(language)));
    Label5 = label("Label5", Caption(TText::VersionHeading));
}

QString TfrmMain::Caption(TText Name) const { return WithAccessKey(Name, Tr(Name), FStartup.Language); }

void TfrmMain::FormCreate()
{
    // The desktop's general font in place of the icon-title font; captions in
    // Chinese fall back to an installed CJK font.
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    setWindowTitle(Tr(TText::WindowCaption));
    setFixedSize(DesignSize(kClientWidth), DesignSize(kClientHeight));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    ScrBox->setAutoFillBackground(true);

    SetColors();
    LayOut();
    ConnectKeyboard();
    Label17->setCursor(Qt::PointingHandCursor);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    FPreview = new TQRcode(FUi, ScrBox);
    FPreview->setObjectName("FPreview");
    FPreview->SetLanguage(FStartup.Language);
    connect(FPreview, &TQRcode::OnChange, this, &TfrmMain::PreviewChange);
    FPreview->SetDrawColor(clBox1->Selected());
    ShowModuleSize();
    Memo1->setPlainText(ToQString(tasselgrid::InitialText(FStartup.Language)));
    FPreview->SetData(MemoText());
    FPreview->SetOptions(GetOptions());
    ShowReplacedNote();
    ConnectChanges();

    // Printing goes to the default printer, so without one there is nothing to print on.
    Button4->setEnabled(HasDefaultPrinter());
    CheckFirstStart();
}

// Pixels of the 96-dpi design at the font resolution in use.
int TfrmMain::DesignSize(int Pixels) const { return qRound(Pixels * logicalDpiY() / 96.0); }

void TfrmMain::SetColors()
{
    for (QObject* child : children()) {
        if (auto* l = qobject_cast<QLabel*>(child))
            SetTextColor(l, kHeadingBlue);
        else if (auto* c = qobject_cast<QComboBox*>(child); c != nullptr && c != clBox1)
            SetTextColor(c, kInputRed);
        else if (auto* e = qobject_cast<QLineEdit*>(child))
            SetTextColor(e, kInputRed);
    }
    for (QLabel* l : ScrBox->findChildren<QLabel*>())
        SetTextColor(l, kHeadingBlue);
    SetTextColor(Memo1, kInputRed);
    SetTextColor(Label21, kInputRed);
    SetTextColor(ReplacedNote, kInputRed);
}

void TfrmMain::LayOut()
{
    for (QWidget* w : findChildren<QWidget*>())
        w->adjustSize();
    // Fields and buttons get the height their font needs, as native controls do.
    const int fieldHeight = fontMetrics().height() + 8;
    const int buttonHeight = fontMetrics().height() + 10;
    ComboBox1->resize(DesignSize(kColumnWidth), fieldHeight);
    clBox1->resize(clBox1->width(), fieldHeight);
    QPushButton* const added[] = {ContentButton, OutputSettingsButton, BatchButton};
    static_assert(std::size(added) == tasselgrid::kAddedButtonCount);
    for (QPushButton* b : {Button1, Button2, Button3, Button4})
        b->resize(b->width(), buttonHeight);
    // The window grows by the rows the added buttons need below Print's.
    const int addedRows = tasselgrid::AddedButtonRows();
    setFixedSize(DesignSize(kClientWidth), DesignSize(kClientHeight) + addedRows * (buttonHeight + 3));
    const int c = width() - ComboBox1->width() - 4;
    const int w = ComboBox1->width();
    const int h = ComboBox1->height();

    Label1->move(c, 8);
    ComboBox1->move(c, Bottom(Label1) + 2);
    Label4->move(c, Bottom(ComboBox1) + 5);
    ComboBox3->setGeometry(c, Bottom(Label4) + 2, w, h);
    Label5->move(c, Bottom(ComboBox3) + 5);
    ComboBox4->setGeometry(c, Bottom(Label5) + 2, w, h);
    Label2->move(c, Bottom(ComboBox4) + 5);
    clBox1->setGeometry(c, Bottom(Label2) + 2, w, clBox1->height());
    Label3->move(c, Bottom(clBox1) + 5);
    ComboBox2->setGeometry(c, Bottom(Label3) + 2, w, h);
    Edit4->setGeometry(c, Bottom(ComboBox2) + Edit4Label->height() + 8, w, h);
    ckBox2->move(c, Bottom(Edit4) + 3);
    ckBox3->move(c, Bottom(ckBox2) + 2);
    ckBox1->move(c, Bottom(ckBox3) + 2);
    Edit6->setGeometry(c, Bottom(ckBox1) + Edit6Label->height() + 8, w, h);
    Button1->setGeometry(c - 1, Bottom(Edit6) + 3, Edit4->width() / 2 - 3, Button1->height());
    Button2->setGeometry(Edit6->x() + Edit6->width() - Button1->width() + 1, Button1->y(), Button1->width(),
                         Button1->height());
    Button3->setGeometry(Button1->x(), Bottom(Button1) + 3, Edit6->width() + 2, Button3->height());
    Button4->setGeometry(Button2->x(), Bottom(Button3) + 3, Button2->width(), Button4->height());
    // Added buttons: a half as Bitmap and Vector are, or the whole width as
    // Copy is, from the free place left of Print on.
    int buttonsBottom = Bottom(Button4);
    for (int i = 0; i < tasselgrid::kAddedButtonCount; ++i) {
        const tasselgrid::TButtonPlace place = tasselgrid::AddedButtonPlace(static_cast<tasselgrid::TAddedButton>(i));
        const int top = Button4->y() + place.Row * (Button4->height() + 3);
        const QPushButton* const like = place.Span == tasselgrid::TButtonSpan::Whole   ? Button3
                                        : place.Span == tasselgrid::TButtonSpan::Right ? Button2
                                                                                       : Button1;
        added[i]->setGeometry(like->x(), top, like->width(), Button4->height());
        buttonsBottom = std::max(buttonsBottom, Bottom(added[i]));
    }
    Memo1->setGeometry(4, buttonsBottom + 16, width() - 8, height() - buttonsBottom - 20);
    ScrBox->setGeometry(4, Label1->y(), ComboBox1->x() - 12, Memo1->y() - Label1->y() - 4);
    // The edits' captions sit 2 pixels above their fields.
    Edit4Label->move(Edit4->x(), Edit4->y() - Edit4Label->height() - 2);
    Edit6Label->move(Edit6->x(), Edit6->y() - Edit6Label->height() - 2);

    Label17->move(ScrBox->width() - Label17->width() - 4, 4);
    Label20->move(4, ScrBox->height() - Label20->height() - 2);
    Label19->move(4, Label20->y() - Label19->height() - 2);
    Label18->move(4, Label19->y() - Label18->height() - 2);
    Label21->move(4, 4);
}

// Each caption names the control below it, for a screen reader and for its
// access key; the focus starts in the text field and Tab then runs as the eye
// reads: down the column, the buttons row by row, the link.
void TfrmMain::ConnectKeyboard()
{
    const std::pair<QLabel*, QWidget*> captions[] = {{Label1, ComboBox1}, {Label4, ComboBox3}, {Label5, ComboBox4},
                                                     {Label2, clBox1},    {Label3, ComboBox2}, {Edit4Label, Edit4},
                                                     {Edit6Label, Edit6}};
    for (const auto& [caption, control] : captions)
        caption->setBuddy(control);
    QWidget* const order[] = {Memo1,
                              ComboBox1,
                              ComboBox3,
                              ComboBox4,
                              clBox1,
                              ComboBox2,
                              Edit4,
                              ckBox2,
                              ckBox3,
                              ckBox1,
                              Edit6,
                              Button1,
                              Button2,
                              Button3,
                              ContentButton,
                              Button4,
                              OutputSettingsButton,
                              BatchButton,
                              Label17};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    Memo1->setFocus();

    // The same keys in both languages. A disabled button ignores its click,
    // so Ctrl+P prints only while printing is offered; Ctrl+C stays the
    // fields' copy.
    const std::pair<QKeySequence, std::function<void()>> shortcuts[] = {
        {QKeySequence(Qt::Key_F1), [this] { OpenHomePage(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_P), [this] { Button4->click(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_S), [this] { Button1->click(); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { Button2->click(); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] { Button3->click(); }},
    };
    for (const auto& [keys, action] : shortcuts)
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
}

void TfrmMain::ConnectChanges()
{
    for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, static_cast<QComboBox*>(clBox1)})
        connect(c, &QComboBox::currentIndexChanged, this, [this, c] { ComboBox1Change(c); });
    connect(Edit4, &QLineEdit::textChanged, this, [this] { ComboBox1Change(Edit4); });
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { ComboBox1Change(Memo1); });
    for (QCheckBox* c : {ckBox1, ckBox2, ckBox3})
        connect(c, &QCheckBox::clicked, this, [this, c] { ComboBox1Change(c); });
    connect(Label17, &TLinkLabel::Clicked, this, [this] { ComboBox1Change(Label17); });
    connect(Label17, &TLinkLabel::MouseEnter, this, &TfrmMain::Label17MouseEnter);
    connect(Label17, &TLinkLabel::MouseLeave, this, &TfrmMain::Label17MouseLeave);
    connect(Button1, &QPushButton::clicked, this, &TfrmMain::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmMain::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TfrmMain::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TfrmMain::Button4Click);
    connect(ContentButton, &QPushButton::clicked, this, &TfrmMain::ContentButtonClick);
    connect(OutputSettingsButton, &QPushButton::clicked, this, &TfrmMain::OutputSettingsButtonClick);
    connect(BatchButton, &QPushButton::clicked, this, &TfrmMain::BatchButtonClick);
}

uint32_t TfrmMain::GetOptions() const
{
    return tasselgrid::GetOptions({ComboBox1->currentIndex(), ComboBox3->currentIndex(), ComboBox4->currentIndex(),
                                   ComboBox2->currentIndex(), ckBox2->isChecked()});
}

int TfrmMain::GetOutputDpi()
{
    if (const std::optional<int> dpi = tasselgrid::ReadOutputDpi(ToU16String(Edit6->text())))
        return *dpi;
    FUi.ShowMessage(QMessageBox::Critical, Tr(TText::ErrorCaption), Tr(TText::OutputDpiMessage));
    return 0;
}

// The module size field as the preview's module size: an empty field changes
// nothing; anything but a whole number from 0 to 9999 is refused and the
// preview keeps its symbol.
void TfrmMain::ShowModuleSize()
{
    const tasselgrid::TModuleSizeField field = tasselgrid::ReadModuleSize(ToU16String(Edit4->text()));
    if (!field.Valid)
        FUi.ShowMessage(QMessageBox::Critical, Tr(TText::ErrorCaption), Tr(TText::ModuleSizeMessage));
    else if (field.Value)
        FPreview->SetModuleSize(*field.Value);
}

void TfrmMain::ComboBox1Change(QObject* Sender)
{
    if (FPreview == nullptr)
        return;
    if (Sender == ComboBox1 || Sender == ComboBox2 || Sender == ComboBox3 || Sender == ComboBox4 || Sender == ckBox2) {
        FPreview->SetOptions(GetOptions());
    } else if (Sender == clBox1) {
        FPreview->SetDrawColor(clBox1->Selected());
    } else if (Sender == Edit4) {
        ShowModuleSize();
    } else if (Sender == ckBox1) {
        FPreview->SetFlag(1, ckBox1->isChecked());
    } else if (Sender == ckBox3) {
        FPreview->SetFlag(0, ckBox3->isChecked());
    } else if (Sender == Memo1) {
        FPreview->SetData(MemoText());
    } else if (Sender == Label17) {
        OpenHomePage();
    }
    if (Sender == Memo1 || Sender == ckBox2)
        ShowReplacedNote();
}

// The characters the symbol will not carry as typed, for the preview's text
// and option word, whether or not they made a symbol.
void TfrmMain::ShowReplacedNote()
{
    const std::u16string note = tasselgrid::ReplacedCharactersNote(
        tasselgrid::SymbolReplacedCharacters(ToU16String(FPreview->Data()), FPreview->Options()), FStartup.Language);
    ReplacedNote->setText(ToQString(note));
    // As wide as the strip left of the link, with a gap before it; as tall as its lines.
    const int width = Label17->x() - Label21->x() - DesignSize(16);
    ReplacedNote->setGeometry(Label21->x(), Label21->y(), width, ReplacedNote->heightForWidth(width));
    ReplacedNote->setVisible(!note.empty());
    Label21->setVisible(note.empty());
}

void TfrmMain::PreviewChange(TQRcode*)
{
    const TLanguage language = FStartup.Language;
    Label4->setText(WithAccessKey(TText::MaskStatus,
                                  ToQString(tasselgrid::MaskStatus(language, FPreview->SymbolMask())), language));
    Label5->setText(WithAccessKey(TText::VersionStatus,
                                  ToQString(tasselgrid::VersionStatus(language, FPreview->SymbolVersion())), language));
    Label4->adjustSize();
    Label5->adjustSize();
}

bool TfrmMain::Edit4KeyPress(QObject*, QChar Key)
{
    if (tasselgrid::IsAcceptedKey(Key.unicode()))
        return true;
    FUi.Beep();
    return false;
}

// An input method's commit and a drop are typed text: each character goes
// through the key filter, and only what it keeps arrives. True when the event
// was taken here.
bool TfrmMain::FilterTyped(QObject* Watched, QEvent* Event)
{
    const auto filter = [this, Watched](const QString& typed) {
        QString kept;
        for (QChar c : typed)
            if (Edit4KeyPress(Watched, c))
                kept += c;
        return kept;
    };
    if (Event->type() == QEvent::InputMethod) {
        auto* method = static_cast<QInputMethodEvent*>(Event);
        const QString kept = filter(method->commitString());
        if (kept != method->commitString())
            method->setCommitString(kept, method->replacementStart(), method->replacementLength());
        return false;
    }
    if (Event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(Event);
        const QMimeData* dropped = drop->mimeData();
        if (dropped == nullptr || !dropped->hasText())
            return false;
        const QString kept = filter(dropped->text());
        if (kept == dropped->text())
            return false;
        if (kept.isEmpty()) {
            drop->ignore();
            return true;
        }
        // The event's data cannot be changed: hand the field a drop of what was kept.
        QMimeData filtered;
        filtered.setText(kept);
        QDropEvent replacement(drop->position(), drop->possibleActions(), &filtered, drop->buttons(),
                               drop->modifiers());
        replacement.setDropAction(drop->dropAction());
        QCoreApplication::sendEvent(Watched, &replacement);
        drop->setDropAction(replacement.dropAction());
        drop->setAccepted(replacement.isAccepted());
        return true;
    }
    return false;
}

bool TfrmMain::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (Watched == Memo1)
            // The text field takes no Return: line breaks come only with pasted text.
            return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (Watched == Edit4 || Watched == Edit6) {
            // Keys without a character (arrows, Delete, ...) are not typing,
            // nor are shortcuts such as cutting, copying and pasting.
            const QString text = key->text();
            if (text.isEmpty() || key->key() == Qt::Key_Delete ||
                (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0)
                return false;
            return !Edit4KeyPress(Watched, text.front());
        }
    }
    if ((Watched == Edit4 || Watched == Edit6) && FilterTyped(Watched, Event))
        return true;
    return QWidget::eventFilter(Watched, Event);
}

void TfrmMain::mousePressEvent(QMouseEvent* Event)
{
    // A press on the free background or on a heading moves the window.
    if (Event->button() == Qt::LeftButton && windowHandle() != nullptr)
        windowHandle()->startSystemMove();
}

bool TfrmMain::CheckFirstStart()
{
    const TFirstStart start = RecordFirstStart(FStartup.Settings);
    if (!start.Recorded) {
        FUi.ShowMessage(QMessageBox::Critical, Tr(TText::ApplicationTitle),
                        Tr(TText::SettingsNotWritten, {QDir::toNativeSeparators(start.Path)}));
        return start.StartedBefore;
    }
    if (!start.StartedBefore)
        OpenHomePage();
    return start.StartedBefore;
}

void TfrmMain::OpenHomePage() { FUi.OpenUrl(FStartup.HomePage); }

void TfrmMain::Label17MouseEnter()
{
    SetTextColor(Label17, kInputRed);
    QFont f = Label17->font();
    f.setUnderline(true);
    Label17->setFont(f);
}

void TfrmMain::Label17MouseLeave()
{
    SetTextColor(Label17, kHeadingBlue);
    QFont f = Label17->font();
    f.setUnderline(false);
    Label17->setFont(f);
}

QString TfrmMain::MemoText() const
{
    // The document's raw text: toPlainText() would turn U+00A0 into a blank.
    return ToQString(tasselgrid::FieldTextToData(ToU16String(Memo1->document()->toRawText())));
}

TContentDialog* TfrmMain::ContentDialog() const { return FContentDialog; }

void TfrmMain::ContentButtonClick()
{
    if (FContentDialog != nullptr) {
        FContentDialog->activateWindow();
        return;
    }
    FContentDialog = new TContentDialog(FStartup.Language, MemoText(), FLastContent, this);
    FContentDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(FContentDialog, &QDialog::accepted, this, [this] { PutContent(*FContentDialog); });
    // The keyboard comes back here, where the dialog was opened from.
    connect(FContentDialog, &QDialog::finished, this, [this] { activateWindow(); });
    // Window-modal and without a nested event loop: the window stays as it
    // is behind the dialog until OK or Cancel.
    FContentDialog->open();
}

// The dialog's text into the text field as one edit, which Undo takes back;
// the field turns its line breaks back into CR LF, so the data is the text
// the dialog made, byte for byte.
void TfrmMain::PutContent(const TContentDialog& Dialog)
{
    FLastContent = Dialog.AcceptedContent();
    const QString text =
        QString::fromUtf8(Dialog.AcceptedText().data(), static_cast<qsizetype>(Dialog.AcceptedText().size()))
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCursor cursor(Memo1->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
}

// Filled in by the dialogs' own files.
void TfrmMain::OutputSettingsButtonClick() {}
