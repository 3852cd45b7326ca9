/*
 * Builds the content dialog's widgets around a form kept by the program core, and keeps the form
 * and the widgets in step. ShowFields rebuilds the widgets whenever the kind changes and records
 * each one in FControls with its field description. Every edit runs Refresh, which first copies
 * the widgets' values into FValues for the current kind through Collect, then asks the core for
 * the text, refusal, notes and suggestion and shows them. ChooseKind and accept also collect
 * before they act, so values typed for one kind survive a switch and OK always judges what is on
 * screen.
 */
#include "app/ContentDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/Colors.h"
#include "program/AccessKeys.h"
#include "program/CodePageConversion.h"
#include "program/TextData.h"

using tasselgrid::TContent;
using tasselgrid::TContentField;
using tasselgrid::TContentKind;
using tasselgrid::TFieldType;
using tasselgrid::TFieldValues;

namespace {

// The widest a suggestion's button grows before its link is shortened.
constexpr int kSuggestionWidth = 360;

// A string_view need not end in a null, so the length is passed rather than read up to a
// terminator.
QString FromUtf8(std::string_view Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

std::string ToUtf8(const QString& Text)
{
    const QByteArray bytes = Text.toUtf8();
    // The byte count is passed, so the std::string holds every byte of the UTF-8 form, embedded
    // nulls included.
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// A text with CR LF line ends as a text document shows it: one line break each.
QString Shown(std::string_view Text) { return FromUtf8(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// A multi-line field's text with its line breaks as CR LF, as the text field
// turns them into data; non-breaking spaces stay (toPlainText() would turn
// them into blanks).
std::string Typed(const QPlainTextEdit* Edit)
{
    // Goes through UTF-16 for the core's conversion and back to UTF-8, the form FValues keeps
    // every field in.
    return ToUtf8(ToQString(tasselgrid::FieldTextToData(ToU16String(Edit->document()->toRawText()))));
}

// Exact match on the choice names; a value that matches none, an empty one included, maps to the
// first choice, index 0.
int ChoiceIndex(const TContentField& Field, std::string_view Value)
{
    for (size_t i = 0; i < Field.Choices.size(); ++i)
        if (Field.Choices[i].Name == Value)
            return static_cast<int>(i);
    return 0;  // empty means the first
}

}  // namespace

TContentDialog::TContentDialog(TLanguage Language, const QString& FieldText, const std::optional<TContent>& Made,
                               QWidget* Parent)
    : QDialog(Parent), FLanguage(Language), FCodePage(tasselgrid::ProcessCodePage())
{
    setObjectName("ContentDialog");
    setWindowTitle(Tr(TText::ContentDialogCaption, Language));

    // The core picks the starting kind and values from the field text and the last content;
    // automatic fields are filled once here, as ChooseKind does, so the view's text stays stable
    // while typing.
    const tasselgrid::TContentFormStart start = tasselgrid::StartContentForm(ToUtf8(FieldText), Made);
    FKind = start.Kind;
    FValues[FKind] = start.Values;
    tasselgrid::FillAutomaticFields(FKind, FValues[FKind]);

    EditedRemark = new QLabel(Tr(TText::ContentTextEdited, Language), this);
    EditedRemark->setObjectName("EditedRemark");
    EditedRemark->setWordWrap(true);
    EditedRemark->setVisible(start.TextEdited);

    KindCaption = new QLabel(Caption(TText::ContentKindCaption), this);
    KindCaption->setObjectName("KindCaption");
    KindList = new QComboBox(this);
    KindList->setObjectName("KindList");
    for (const tasselgrid::TContentKindInfo& kind : tasselgrid::ContentKinds())
        KindList->addItem(Tr(kind.Caption, Language));
    // Set before the signals are connected at the end, so ChooseKind does not run on a half-built
    // dialog; the list index is taken as the kind's enum value, the same correspondence ChooseKind
    // reads back through ContentKinds().
    KindList->setCurrentIndex(static_cast<int>(FKind));
    KindCaption->setBuddy(KindList);
    // The focus starts here: a screen reader says why the fields are empty.
    if (start.TextEdited)
        KindList->setAccessibleDescription(EditedRemark->text());

    FieldArea = new QScrollArea(this);
    FieldArea->setObjectName("FieldArea");
    FieldArea->setWidgetResizable(true);
    FieldArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FieldArea->setFocusPolicy(Qt::NoFocus);  // the fields in it take the focus

    TextCaption = new QLabel(Tr(TText::ContentTextCaption, Language), this);
    TextCaption->setObjectName("TextCaption");
    TextView = new QPlainTextEdit(this);
    TextView->setObjectName("TextView");
    TextView->setReadOnly(true);
    // Read-only, yet reachable and readable from the keyboard.
    TextView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    TextView->setTabChangesFocus(true);
    TextView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Five lines of the fixed font plus 12 pixels for frame and margins: with a line spacing of
    // 16, 92 pixels.
    TextView->setFixedHeight(TextView->fontMetrics().lineSpacing() * 5 + 12);
    // Filtered like the multi-line fields, so Enter here presses OK; Ctrl or Shift+Enter inserts
    // nothing because the view is read-only.
    TextView->installEventFilter(this);
    TextCaption->setBuddy(TextView);

    Message = new QLabel(this);
    Message->setObjectName("Message");
    Message->setWordWrap(true);
    // Plain text, so that nothing the core reports is ever taken as rich text.
    Message->setTextFormat(Qt::PlainText);
    SuggestionButton = new QPushButton(this);
    SuggestionButton->setObjectName("SuggestionButton");
    // Not auto-default, so moving the focus onto it, or onto Cancel, never takes Enter away from
    // OK.
    SuggestionButton->setAutoDefault(false);
    SuggestionButton->hide();

    auto* buttons = new QDialogButtonBox(this);
    OkButton = buttons->addButton(Tr(TText::DialogOk, Language), QDialogButtonBox::AcceptRole);
    OkButton->setObjectName("OkButton");
    CancelButton = buttons->addButton(Tr(TText::DialogCancel, Language), QDialogButtonBox::RejectRole);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setAutoDefault(false);
    OkButton->setDefault(true);

    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(KindCaption);
    kindRow->addWidget(KindList, 1);
    auto* messageRow = new QHBoxLayout;
    messageRow->addWidget(Message, 1);
    messageRow->addWidget(SuggestionButton, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(EditedRemark);
    layout->addLayout(kindRow);
    layout->addWidget(FieldArea, 1);
    layout->addWidget(TextCaption);
    layout->addWidget(TextView);
    layout->addLayout(messageRow);
    layout->addWidget(buttons);

    connect(KindList, &QComboBox::currentIndexChanged, this, &TContentDialog::ChooseKind);
    connect(SuggestionButton, &QPushButton::clicked, this, &TContentDialog::TakeSuggestion);
    connect(buttons, &QDialogButtonBox::accepted, this, &TContentDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TContentDialog::reject);

    // Only after every widget exists: SetTabOrder chains TextView and the buttons, and Refresh
    // writes into TextView, Message and SuggestionButton.
    ShowFields();
    // Room for a few fields of the longer kinds; the rest scroll.
    const auto design = [this](int pixels) { return qRound(pixels * logicalDpiY() / 96.0); };
    QSize size(design(600), design(600));
    // The parent's screen when there is a parent, else the primary one; with no screen the design
    // size stands.
    if (const QScreen* screen = Parent != nullptr ? Parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
    KindList->setFocus();
}

QString TContentDialog::Caption(TText Name) const
{
    return ToQString(tasselgrid::WithAccessKey(Name, std::u16string(tasselgrid::Text(Name, FLanguage)), FLanguage));
}

QString TContentDialog::FieldLabel(TText Name) const
{
    return Tr(TText::ContentFieldLabel, FLanguage, {Tr(Name, FLanguage)});
}

void TContentDialog::ChooseKind(int Index)
{
    // An index of -1 (an emptied list) or one beyond the kinds is ignored.
    if (Index < 0 || Index >= static_cast<int>(tasselgrid::ContentKinds().size()))
        return;
    // Must come before FKind changes: Collect stores the widgets' values under the kind they were
    // shown for.
    Collect();
    FKind = tasselgrid::ContentKinds()[static_cast<size_t>(Index)].Kind;
    // An event's identifier and stamp are made now, so that the text does
    // not change with every key.
    tasselgrid::FillAutomaticFields(FKind, FValues[FKind]);
    // The new kind's refusal shows in plain colour until OK is pressed for it.
    FRefusedOnOk = false;
    ShowFields();
}

// The chosen kind's fields, filled from what is known of them.
void TContentDialog::ShowFields()
{
    // Cleared first, since its entries point into the page deleted next; deleting the page deletes
    // every field widget with it.
    FControls.clear();
    delete FieldArea->takeWidget();
    auto* page = new QWidget;
    page->setObjectName("Fields");
    auto* column = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    column->addLayout(form);
    column->addStretch(1);  // a few fields stay together at the top
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const TFieldValues& values = FValues[FKind];
    for (const TContentField& field : tasselgrid::KindInfo(FKind).Fields) {
        const std::string& value = tasselgrid::FieldValue(values, field.Name);
        const QString name = FromUtf8(field.Name);
        // Caption and Show stay null unless the cases below set them; Control is set by every case
        // that reaches the end of the loop.
        TFieldControl control{&field, nullptr, nullptr, nullptr};
        switch (field.Type) {
        case TFieldType::Automatic:
            // Never gets a control, so Collect never overwrites the value FillAutomaticFields put
            // there.
            continue;  // kept unseen
        case TFieldType::Line:
        case TFieldType::Secret: {
            auto* edit = new QLineEdit(FromUtf8(value), page);
            connect(edit, &QLineEdit::textChanged, this, &TContentDialog::Refresh);
            control.Control = edit;
            if (field.Type == TFieldType::Secret) {
                edit->setEchoMode(QLineEdit::Password);
                control.Show = new QCheckBox(Caption(TText::ShowPassword), page);
                control.Show->setObjectName(name + QStringLiteral("-show"));
                connect(control.Show, &QCheckBox::toggled, this, [this, edit](bool shown) {
                    edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
                    // Refresh reruns MaskSecrets, which reads this box's state.
                    Refresh();  // the text below shows it, or not, with the field
                });
            }
            break;
        }
        case TFieldType::Lines: {
            auto* edit = new QPlainTextEdit(page);
            edit->setPlainText(Shown(value));
            edit->setTabChangesFocus(true);
            // Four lines plus 12 pixels of frame and margins.
            edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 4 + 12);
            // So that Enter presses OK here as well; see eventFilter.
            edit->installEventFilter(this);
            connect(edit, &QPlainTextEdit::textChanged, this, &TContentDialog::Refresh);
            control.Control = edit;
            break;
        }
        case TFieldType::Choice: {
            auto* box = new QComboBox(page);
            // As narrow as a field beside its caption; a long choice's
            // caption shows in full in the list.
            box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            box->setMinimumContentsLength(12);
            for (const tasselgrid::TFieldChoice& choice : field.Choices)
                box->addItem(Tr(choice.Caption, FLanguage));
            // A stored value that names no choice shows the first one.
            box->setCurrentIndex(ChoiceIndex(field, value));
            connect(box, &QComboBox::currentIndexChanged, this, &TContentDialog::Refresh);
            control.Control = box;
            break;
        }
        case TFieldType::Switch: {
            auto* box = new QCheckBox(Tr(field.Caption, FLanguage), page);
            box->setChecked(tasselgrid::SwitchOn(value));
            connect(box, &QCheckBox::toggled, this, &TContentDialog::Refresh);
            control.Control = box;
            break;
        }
        }
        // The field's name is the object name; its caption and Show box take the same name with
        // "-caption" and "-show".
        control.Control->setObjectName(name);
        if (field.Type == TFieldType::Switch) {
            // A switch carries its own text, so it spans the row and its Caption stays null.
            form->addRow(control.Control);
        } else {
            control.Caption = new QLabel(FieldLabel(field.Caption), page);
            control.Caption->setObjectName(name + QStringLiteral("-caption"));
            control.Caption->setBuddy(control.Control);
            if (control.Show != nullptr) {
                auto* row = new QHBoxLayout;
                row->addWidget(control.Control, 1);
                row->addWidget(control.Show);
                form->addRow(control.Caption, row);
            } else {
                form->addRow(control.Caption, control.Control);
            }
        }
        FControls.push_back(control);
    }
    FieldArea->setWidget(page);
    // Tab order first, then Refresh, which fills the text view for the new fields.
    SetTabOrder();
    Refresh();
}

// Down the dialog as it reads: the kind, its fields, the text, then the buttons.
void TContentDialog::SetTabOrder()
{
    std::vector<QWidget*> order = {KindList};
    for (const TFieldControl& control : FControls) {
        order.push_back(control.Control);
        if (control.Show != nullptr)
            order.push_back(control.Show);
    }
    for (QWidget* w : {static_cast<QWidget*>(TextView), static_cast<QWidget*>(SuggestionButton),
                       static_cast<QWidget*>(OkButton), static_cast<QWidget*>(CancelButton)})
        order.push_back(w);
    // Each call puts the second widget right after the first, so the pairs chain the whole list;
    // with one password field it runs KindList, its edit, its Show box, TextView, the suggestion,
    // OK, Cancel.
    for (size_t i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// The shown fields' values into the kind's values; an unchanged choice or
// switch keeps the very value it was read as ("" and "wpa" both mean WPA).
void TContentDialog::Collect()
{
    TFieldValues& values = FValues[FKind];
    for (const TFieldControl& control : FControls) {
        const std::string name(control.Field->Name);
        // operator[] makes an empty entry for a field that has no value yet.
        std::string& value = values[name];
        switch (control.Field->Type) {
        case TFieldType::Line:
        case TFieldType::Secret:
            // The casts rely on ShowFields having made this widget type for this field type.
            value = ToUtf8(static_cast<QLineEdit*>(control.Control)->text());
            break;
        case TFieldType::Lines:
            value = Typed(static_cast<QPlainTextEdit*>(control.Control));
            break;
        case TFieldType::Choice: {
            const int index = static_cast<QComboBox*>(control.Control)->currentIndex();
            // Written only when the box's index differs from what the stored value reads as: a
            // stored value reading as 0 with the box at 0 stays untouched, while the box at 2
            // writes the third choice's name; index >= 0 passes over an empty box.
            if (ChoiceIndex(*control.Field, value) != index && index >= 0)
                value = std::string(control.Field->Choices[static_cast<size_t>(index)].Name);
            break;
        }
        case TFieldType::Switch: {
            const bool on = static_cast<QCheckBox*>(control.Control)->isChecked();
            // "true" for on, "" for off, written only when the stored value reads differently, so
            // another spelling the core reads as on survives unchanged.
            if (tasselgrid::SwitchOn(value) != on)
                value = on ? "true" : "";
            break;
        }
        case TFieldType::Automatic:
            break;
        }
    }
}

// The text as the view shows it: a masked password masked there too.
std::string TContentDialog::MaskSecrets(const std::string& Text) const
{
    // Any unticked Show box masks the whole text; with no secret field the text comes back as it
    // is. at() because the method is const; the entry exists because FValues[FKind] was made
    // before any controls.
    for (const TFieldControl& control : FControls)
        if (control.Show != nullptr && !control.Show->isChecked())
            return tasselgrid::MaskedText(FKind, FValues.at(FKind), Text);
    return Text;
}

// The text the fields make, or why not, at every change.
void TContentDialog::Refresh()
{
    // Collect first, so the view reflects the widgets as they are now.
    Collect();
    FView = tasselgrid::ViewContentForm(FKind, FValues[FKind], FLanguage, FCodePage);
    // Masked only in the view; FView.Text keeps the real text, which accept hands on.
    TextView->setPlainText(FView.Text ? Shown(MaskSecrets(*FView.Text)) : QString());
    // A valid text clears the red, so the error colour goes as soon as the form is put right.
    if (FView.Text)
        FRefusedOnOk = false;

    // The refusal first, then each note on its own line; with none, the label hides.
    QStringList lines;
    if (!FView.Refusal.empty())
        lines << ToQString(FView.Refusal);
    for (const std::u16string& note : FView.Notes)
        lines << ToQString(note);
    Message->setText(lines.join(QLatin1Char('\n')));
    Message->setVisible(!lines.isEmpty());
    // Copied fresh from the dialog each time, so the red goes away when FRefusedOnOk is false.
    QPalette palette = this->palette();
    if (FRefusedOnOk)
        palette.setColor(QPalette::WindowText, ToQColor(kInputRed));
    Message->setPalette(palette);

    // A screen reader reads the refusal with the field it belongs to.
    for (const TFieldControl& control : FControls)
        control.Control->setAccessibleDescription(control.Field->Name == FView.RefusedField ? ToQString(FView.Refusal)
                                                                                            : QString());

    SuggestionButton->setVisible(FView.Suggestion.has_value());
    if (FView.Suggestion) {
        // The accessible name carries the whole suggestion, unshortened and without access-key
        // marks.
        const QString full = Tr(TText::UseSuggestion, FLanguage, {FromUtf8(*FView.Suggestion)});
        // A link's '&' is no access key's mark.
        const QString link = SuggestionButton->fontMetrics()
                                 .elidedText(FromUtf8(*FView.Suggestion), Qt::ElideMiddle,
                                             qRound(kSuggestionWidth * logicalDpiY() / 96.0))
                                 .replace(QLatin1Char('&'), QStringLiteral("&&"));
        SuggestionButton->setText(ToQString(tasselgrid::WithAccessKey(
            TText::UseSuggestion, ToU16String(Tr(TText::UseSuggestion, FLanguage, {link})), FLanguage)));
        SuggestionButton->setAccessibleName(full);
    }
}

void TContentDialog::TakeSuggestion()
{
    if (!FView.Suggestion)
        return;
    // Copied first: setText below emits textChanged, and the Refresh it runs replaces FView.
    const std::string suggestion = *FView.Suggestion;
    // Only a refused field shown as a line edit takes the suggestion; otherwise the click does
    // nothing.
    if (const TFieldControl* control = FindControl(FView.RefusedField))
        if (auto* edit = qobject_cast<QLineEdit*>(control->Control)) {
            edit->setText(FromUtf8(suggestion));
            edit->setFocus();
        }
}

void TContentDialog::accept()
{
    // Refresh first, so the last keystroke counts before the form is judged.
    Refresh();
    if (FView.Text) {
        // The values and the unmasked text are both kept before the dialog closes.
        FAccepted = TContent{FKind, FValues[FKind]};
        FAcceptedText = *FView.Text;
        QDialog::accept();
        return;
    }
    FRefusedOnOk = true;
    // Again, now that FRefusedOnOk is set: the first Refresh ran with it false, so the message was
    // not red yet.
    Refresh();
    // KindList when the refused field has no shown control, or no field is named.
    QWidget* field = KindList;
    if (const TFieldControl* control = FindControl(FView.RefusedField))
        field = control->Control;
    field->setFocus(Qt::OtherFocusReason);
    // The whole field and its caption in view, not only its cursor.
    if (FieldArea->widget()->isAncestorOf(field)) {
        const QPoint centre = field->mapTo(FieldArea->widget(), field->rect().center());
        // Margins of half the field plus 8 pixels about its centre: a field 200 by 24 keeps 108
        // pixels to each side and 20 above and below.
        FieldArea->ensureVisible(centre.x(), centre.y(), field->width() / 2 + 8, field->height() / 2 + 8);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
}

// A linear search by name; the pointer stays valid only until the next ShowFields rebuilds
// FControls.
const TContentDialog::TFieldControl* TContentDialog::FindControl(std::string_view Name) const
{
    for (const TFieldControl& control : FControls)
        if (control.Field->Name == Name)
            return &control;
    return nullptr;
}

QWidget* TContentDialog::FieldControl(std::string_view Name) const
{
    const TFieldControl* control = FindControl(Name);
    return control != nullptr ? control->Control : nullptr;
}

QLabel* TContentDialog::FieldCaption(std::string_view Name) const
{
    const TFieldControl* control = FindControl(Name);
    return control != nullptr ? control->Caption : nullptr;
}

QCheckBox* TContentDialog::ShowPassword() const
{
    // The first Show box; ShowFields gives one to each secret field.
    for (const TFieldControl& control : FControls)
        if (control.Show != nullptr)
            return control.Show;
    return nullptr;
}

// Enter presses OK in the multi-line fields too, as in every other field;
// Ctrl+Enter or Shift+Enter breaks the line there.
bool TContentDialog::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        auto* edit = qobject_cast<QPlainTextEdit*>(Watched);
        // Both the main Return key and the keypad Enter; any other key, or a widget that is no
        // multi-line edit, goes on to QDialog.
        if (edit != nullptr && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Ctrl or Shift breaks the line; Alt alone still presses OK.
            if ((key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != 0) {
                if (!edit->isReadOnly())
                    edit->insertPlainText(QStringLiteral("\n"));
            } else {
                OkButton->click();
            }
            // Consumed in every case, so the edit never inserts a break of its own.
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}
