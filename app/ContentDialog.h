// TContentDialog: the "Content…" dialog. A list of the content kinds, the
// chosen kind's fields, and a live view of the text they make; OK hands that
// text to the window, which puts it in the text field. The kinds, their
// rules and what the dialog starts with live in the program core
// (program/content/); this is only their widgets.
//
// A password is masked until "Show" is ticked. Nothing typed here is written
// anywhere: the values live in the dialog and, once accepted, in the window
// that remembers them for the next opening.
#pragma once

#include <QDialog>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/QtTexts.h"
#include "program/content/ContentForm.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

class TContentDialog : public QDialog {
    Q_OBJECT

public:
    // The dialog opened on the text field's text, with the content it last
    // put there (nothing when it has not been used or that was lost).
    TContentDialog(TLanguage Language, const QString& FieldText, const std::optional<tasselgrid::TContent>& Made,
                   QWidget* Parent = nullptr);

    tasselgrid::TContentKind Kind() const { return FKind; }
    // Set once OK took a valid form: the kind and values, and the text they
    // made (UTF-8, line breaks as the builder wrote them).
    const std::optional<tasselgrid::TContent>& AcceptedContent() const { return FAccepted; }
    const std::string& AcceptedText() const { return FAcceptedText; }

    // The control of the shown kind's field of that name (a password's line
    // edit), or null; the password's "Show" switch, or null.
    QWidget* FieldControl(std::string_view Name) const;
    QLabel* FieldCaption(std::string_view Name) const;
    QCheckBox* ShowPassword() const;

    // OK: takes a valid form; shows a refused one's reason and moves the
    // focus to the refused field, and stays open.
    void accept() override;

    QLabel* EditedRemark;  // the text field no longer matches the fields
    QLabel* KindCaption;
    QComboBox* KindList;
    QScrollArea* FieldArea;
    QLabel* TextCaption;
    QPlainTextEdit* TextView;  // the text OK puts in the text field
    QLabel* Message;           // the refusal, or the remarks
    QPushButton* SuggestionButton;
    QPushButton* OkButton;
    QPushButton* CancelButton;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct TFieldControl {
        const tasselgrid::TContentField* Field;
        QLabel* Caption;  // null for a switch, which carries its own
        QWidget* Control;
        QCheckBox* Show;  // a password's
    };

    void ChooseKind(int Index);
    void ShowFields();
    void Collect();
    void Refresh();
    std::string MaskSecrets(const std::string& Text) const;
    void TakeSuggestion();
    void SetTabOrder();
    const TFieldControl* FindControl(std::string_view Name) const;
    QString Caption(TText Name) const;
    QString FieldLabel(TText Name) const;

    TLanguage FLanguage;
    int FCodePage;  // the one the symbol is made in
    tasselgrid::TContentKind FKind = tasselgrid::TContentKind::Text;
    // What was typed for each kind, so that going back to a kind finds it.
    std::map<tasselgrid::TContentKind, tasselgrid::TFieldValues> FValues;
    std::vector<TFieldControl> FControls;
    tasselgrid::TContentFormView FView;
    bool FRefusedOnOk = false;  // the refusal shows as an error once OK was refused
    std::optional<tasselgrid::TContent> FAccepted;
    std::string FAcceptedText;
};
