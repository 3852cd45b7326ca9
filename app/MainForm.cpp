#include "MainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "Captions.h"
#include "ColorBox.h"
#include "Printing.h"
#include "QRPreview.h"
#include "UserInterface.h"
#include "Widgets.h"

namespace {

constexpr int kClientWidth = 720;
constexpr int kClientHeight = 520;
constexpr int kColumnWidth = 160;  // ComboBox1's width: the column starts at 556

const QString kInitialText = QStringLiteral(
    "1、在此输入数据制作你的QRCode矢量条码，可保证最高质量的印刷要求\r\n"
    "2、优化的数据压缩方式，保证最大信息密度\r\n"
    "3、支持Unicode文本，支持GB/T 18284-2000指定的中国汉字压缩模式\r\n"
    "4、复制到剪贴板可直接粘贴到Word、Excel、WPS、CorelDraw、Illustrator等软件中。\r\n");

int Bottom(const QWidget* w) { return w->y() + w->height(); }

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
    return {TSettingsPaths::ForThisProgram(), QUrl::fromLocalFile(HelpPageForThisProgram())};
}

TfrmMain::TfrmMain(TUserInterface& Ui, TStartup Startup, QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      FUi(Ui), FStartup(std::move(Startup))
{
    setObjectName("frmMain");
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

    QStringList masks = {QStringLiteral("自动选择")};
    for (int m = 0; m < 8; ++m)
        masks << QStringLiteral("%1 号图形").arg(m);
    QStringList versions = {QStringLiteral("自动选择")};
    for (int v = 1; v <= 40; ++v)
        versions << QStringLiteral("Ver： %1").arg(v, 2, 10, QLatin1Char('0'));

    ckBox1 = check("ckBox1", QStringLiteral("随机颜色阵列"));
    ckBox2 = check("ckBox2", QStringLiteral("启用中国汉字压缩模式"));
    Label1 = label("Label1", QStringLiteral("纠错等级："));
    ComboBox1 = combo("ComboBox1", {QStringLiteral("L 修复率： 7%"), QStringLiteral("M 修复率：15%"),
                                    QStringLiteral("Q 修复率：25%"), QStringLiteral("H 修复率：30%")});
    Edit4 = edit("Edit4", "Edit4Label", QStringLiteral("模块尺寸[pt]："), QStringLiteral("6"), Edit4Label);
    ckBox3 = check("ckBox3", QStringLiteral("显示矢量矩阵"));
    clBox1 = new TColorBox(this);
    clBox1->setObjectName("clBox1");
    Button1 = button("Button1", QStringLiteral("输出位图"));
    Label2 = label("Label2", QStringLiteral("绘制颜色："));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->installEventFilter(this);
    ComboBox2 = combo("ComboBox2", {QStringLiteral("不旋转"), QStringLiteral("左转90度"), QStringLiteral("右转90度"),
                                    QStringLiteral("旋转180度")});
    Label3 = label("Label3", QStringLiteral("旋转方式："));
    Button2 = button("Button2", QStringLiteral("输出矢量图"));
    Button3 = button("Button3", QStringLiteral("复制条码矢量图到剪贴板"));
    Edit6 = edit("Edit6", "Edit6Label", QStringLiteral("输出精度[dpi]："), QStringLiteral("300"), Edit6Label);
    ScrBox = new TScrollBox(this);
    ScrBox->setObjectName("ScrBox");
    ScrBox->setFrameShape(QFrame::NoFrame);
    Label17 = new TLinkLabel(QStringLiteral("登陆作者主页>>"), ScrBox);
    Label17->setObjectName("Label17");
    Label21 = label("Label21", QStringLiteral("欢迎使用：在下方输入文字，即刻得到可印刷的QR Code矢量条码"), ScrBox);
    Label20 = label("Label20", QStringLiteral("版本 1.0 · 条码由 libTarnwick 生成"), ScrBox);
    Label18 = label("Label18", QStringLiteral("使用说明：点击右上角的链接"), ScrBox);
    Label19 = label("Label19", QStringLiteral("输出：位图、增强型图元文件、剪贴板和打印"), ScrBox);
    Button4 = button("Button4", QStringLiteral("打印条码"));
    ComboBox3 = combo("ComboBox3", masks);
    Label4 = label("Label4", QStringLiteral("掩码图形："));
    ComboBox4 = combo("ComboBox4", versions);
    Label5 = label("Label5", QStringLiteral("符号版本："));
}

void TfrmMain::FormCreate()
{
    // The desktop's general font in place of the icon-title font; captions in
    // Chinese fall back to an installed CJK font.
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    setWindowTitle(kApplicationTitle + QStringLiteral("...支持Windows 7"));
    setFixedSize(kClientWidth, kClientHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    ScrBox->setAutoFillBackground(true);

    SetColors();
    LayOut();
    Label17->setCursor(Qt::PointingHandCursor);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    FPreview = new TQRcode(FUi, ScrBox);
    FPreview->setObjectName("FPreview");
    connect(FPreview, &TQRcode::OnChange, this, &TfrmMain::PreviewChange);
    FPreview->SetDrawColor(clBox1->Selected());
    int moduleSize = 0;
    if (ToInteger(Edit4->text(), moduleSize))
        FPreview->SetModuleSize(moduleSize);
    Memo1->setPlainText(kInitialText);
    FPreview->SetData(MemoText());
    FPreview->SetOptions(GetOptions());
    ConnectChanges();

    // Printing goes to the default printer, so without one there is nothing to print on.
    Button4->setEnabled(HasDefaultPrinter());
    CheckFirstStart();
}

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
}

void TfrmMain::LayOut()
{
    for (QWidget* w : findChildren<QWidget*>())
        w->adjustSize();
    // Fields and buttons get the height their font needs, as native controls do.
    const int fieldHeight = fontMetrics().height() + 8;
    const int buttonHeight = fontMetrics().height() + 10;
    ComboBox1->resize(kColumnWidth, fieldHeight);
    clBox1->resize(clBox1->width(), fieldHeight);
    for (QPushButton* b : {Button1, Button2, Button3, Button4})
        b->resize(b->width(), buttonHeight);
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
    Memo1->setGeometry(4, Bottom(Button4) + 16, width() - 8, height() - Bottom(Button4) - 20);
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
}

uint32_t TfrmMain::GetOptions() const
{
    const auto index = [](const QComboBox* c) { return static_cast<uint32_t>(std::max(0, c->currentIndex())); };
    return QRPackOptions(index(ComboBox1), index(ComboBox3), index(ComboBox4), index(ComboBox2),
                         ckBox2->isChecked() ? 1 : 0);
}

int TfrmMain::GetOutputDpi()
{
    int dpi = 300;
    if (!Edit6->text().isEmpty() && !ToInteger(Edit6->text(), dpi))
        return 0;
    return dpi;
}

void TfrmMain::ComboBox1Change(QObject* Sender)
{
    if (FPreview == nullptr)
        return;
    if (Sender == ComboBox1 || Sender == ComboBox2 || Sender == ComboBox3 || Sender == ComboBox4 ||
        Sender == ckBox2) {
        FPreview->SetOptions(GetOptions());
    } else if (Sender == clBox1) {
        FPreview->SetDrawColor(clBox1->Selected());
    } else if (Sender == Edit4) {
        int size = 0;
        if (!Edit4->text().isEmpty() && ToInteger(Edit4->text(), size))
            FPreview->SetModuleSize(size);
    } else if (Sender == ckBox1) {
        FPreview->SetFlag(1, ckBox1->isChecked());
    } else if (Sender == ckBox3) {
        FPreview->SetFlag(0, ckBox3->isChecked());
    } else if (Sender == Memo1) {
        FPreview->SetData(MemoText());
    } else if (Sender == Label17) {
        OpenHomePage();
    }
}

void TfrmMain::PreviewChange(TQRcode*)
{
    Label4->setText(QStringLiteral("掩码图形：[%1]").arg(FPreview->SymbolMask()));
    Label5->setText(QStringLiteral("符号版本：[%1]").arg(FPreview->SymbolVersion()));
    Label4->adjustSize();
    Label5->adjustSize();
}

bool TfrmMain::Edit4KeyPress(QObject*, QChar Key)
{
    const char16_t c = Key.unicode();
    if (c < 256 && (c < 32 || (c >= u'0' && c <= u'9')))
        return true;
    FUi.Beep();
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
            // Keys without a character (arrows, Delete, ...) are not typing.
            const QString text = key->text();
            if (text.isEmpty() || key->key() == Qt::Key_Delete)
                return false;
            return !Edit4KeyPress(Watched, text.front());
        }
    }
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
        FUi.ShowMessage(QMessageBox::Critical, kApplicationTitle,
                        QStringLiteral("Cannot write the settings file %1.").arg(QDir::toNativeSeparators(start.Path)));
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
    // The text carries Windows line ends, as the field's lines were typed there.
    QString text = Memo1->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

bool TfrmMain::ToInteger(const QString& Text, int& Value)
{
    bool ok = false;
    const int v = Text.toInt(&ok);
    if (!ok) {
        FUi.ShowMessage(QMessageBox::Critical, kApplicationTitle,
                        QStringLiteral("'%1' is not a valid integer value.").arg(Text));
        return false;
    }
    Value = v;
    return true;
}
