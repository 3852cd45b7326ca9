// TfrmMain: the program's one window. A right-hand column of option controls
// and output buttons, the text field across the bottom, and the scroll box
// with the live preview, the link and the about panel at the top left.
#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <optional>

#include "app/Colors.h"
#include "app/FirstStart.h"
#include "app/QtTexts.h"
#include "batch/SymbolFile.h"
#include "output/OutputError.h"
#include "output/OutputSymbol.h"
#include "program/SaveNames.h"
#include "program/batch/BatchForm.h"
#include "program/content/ContentKinds.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TBatchDialog;
class TColorBox;
class TContentDialog;
class TLinkLabel;
class TQRcode;
class TScrollBox;
class TUserInterface;

struct TStartup {
    TSettingsPaths Settings;
    QUrl HomePage;  // the help page that ships with the program
    TLanguage Language = TLanguage::Chinese;

    static TStartup ForThisProgram();
};

class TfrmMain : public QWidget {
    Q_OBJECT

public:
    TfrmMain(TUserInterface& Ui, TStartup Startup, QWidget* Parent = nullptr);
    // The link's hover signals stop first: the focus leaving it while the
    // children are destroyed must not reach a form that is half gone.
    ~TfrmMain() override;

    uint32_t GetOptions() const;
    // The output resolution: 300 for an empty field; 0 (after the message)
    // when the field does not hold a whole number from 1 to 9999.
    int GetOutputDpi();
    bool CheckFirstStart();
    void OpenHomePage();

    // The one change handler of the option controls, the text field and the link.
    void ComboBox1Change(QObject* Sender);
    void PreviewChange(TQRcode* Sender);
    // The key filter of both numeric fields: false discards the key.
    bool Edit4KeyPress(QObject* Sender, QChar Key);

    TQRcode* Preview() const { return FPreview; }
    TLanguage Language() const { return FStartup.Language; }
    QString Tr(TText Name) const { return ::Tr(Name, FStartup.Language); }
    // A caption of the window, with its access key in English.
    QString Caption(TText Name) const;
    QString Tr(TText Name, std::initializer_list<QString> Arguments) const
    {
        return ::Tr(Name, FStartup.Language, Arguments);
    }

    // The outputs: bitmap, metafile, clipboard, printer.
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    // The content dialog, opened over the window; OK puts its text in the
    // text field.
    void ContentButtonClick();
    // The dialog while it is open, or null.
    TContentDialog* ContentDialog() const;
    // The output settings dialog: quiet zone, background, size.
    void OutputSettingsButtonClick();
    // The batch dialog: a file's rows to a folder of symbols.
    void BatchButtonClick();
    // The dialog while it is open, or null.
    TBatchDialog* BatchDialog() const;
    // The window's options as every file of a batch takes them: the one
    // place a batch reads the window. Nothing, after the window's message,
    // when the module size or resolution field holds a refused value.
    std::optional<TSymbolSettings> SymbolSettings();

    // The controls, named as on the form.
    QCheckBox* ckBox1;
    QCheckBox* ckBox2;
    QComboBox* ComboBox1;
    QLabel* Label1;
    QLineEdit* Edit4;
    QLabel* Edit4Label;
    QCheckBox* ckBox3;
    TColorBox* clBox1;
    QPushButton* Button1;
    QLabel* Label2;
    QPlainTextEdit* Memo1;
    QComboBox* ComboBox2;
    QLabel* Label3;
    QPushButton* Button2;
    QPushButton* Button3;
    QLineEdit* Edit6;
    QLabel* Edit6Label;
    TScrollBox* ScrBox;
    TLinkLabel* Label17;
    QLabel* Label21;
    QLabel* Label20;
    QLabel* Label18;
    QLabel* Label19;
    QPushButton* Button4;
    QComboBox* ComboBox3;
    QLabel* Label4;
    QComboBox* ComboBox4;
    QLabel* Label5;
    // The buttons added to the designed layout (program/AddedButtons.h).
    QPushButton* ContentButton;
    QPushButton* OutputSettingsButton;
    QPushButton* BatchButton;
    // In the invitation's place while the code page lacks some of the text's characters.
    QLabel* ReplacedNote;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    void CreateControls();
    void FormCreate();
    void SetColors();
    void LayOut();
    void ConnectKeyboard();
    void ConnectChanges();
    void Label17MouseEnter();
    void Label17MouseLeave();
    QString MemoText() const;
    bool FilterTyped(QObject* Watched, QEvent* Event);
    void ShowModuleSize();
    void ShowReplacedNote();
    int DesignSize(int Pixels) const;
    bool ModuleSizeAccepted();
    bool HasSymbol();
    TOutputSymbol OutputSymbol() const;
    std::optional<tasselgrid::TSaveName> AskFileName(const QStringList& Filters, tasselgrid::TSaveFormats Formats);
    void SaveFile(const QString& Path, const QByteArray& Bytes);
    void PutContent(const TContentDialog& Dialog);
    void ShowError(const QString& Text);
    void ShowOutputFailure(const TOutputError& Error);

    TUserInterface& FUi;
    TStartup FStartup;
    TQRcode* FPreview = nullptr;
    QString FLastFileName;  // the save dialog starts from the last file chosen
    // What the content dialog last put in the text field, to read it back
    // into its fields when opened again.
    std::optional<tasselgrid::TContent> FLastContent;
    QPointer<TContentDialog> FContentDialog;
    // The batch dialog's choices, for its next opening in this run.
    tasselgrid::TBatchChoices FBatchChoices;
    QPointer<TBatchDialog> FBatchDialog;
};

// The screen as a metafile's reference device; a 96-dpi one where the
// screen does not tell its physical size.
TReferenceDevice ScreenReference();
