/*
 * Maps each TText name to its Chinese and English wording, and fills numbered placeholders in
 * those wordings. The table below holds one row per name in enum order, and a compile-time check
 * enforces that order, so Text finds a row by casting the name to an index. The three FormatText
 * overloads all reach one substitution routine, which copies a pattern and replaces %1 to %9 with
 * arguments in a single left-to-right pass. DecimalText writes the integers those arguments often
 * need. Everything here is constant data or pure functions; no state is kept between calls.
 */
#include "program/Texts.h"

#include <iterator>

namespace tasselgrid {

namespace {

// One table row: the name it belongs to, kept so that the table's order can be checked at compile
// time, and its two wordings as pointers to string literals, which live for the whole run of the
// program.
struct TTextRow {
    // Must equal this row's position in kTexts; RowsFollowNames rejects any row where the cast of
    // this name differs from its index.
    TText Name;
    // A NUL-terminated literal; Text builds its view up to the first NUL, so a wording must hold
    // no embedded NUL code unit or it would be cut short there.
    const char16_t* Chinese;
    // Read the same way as Chinese. A placeholder that one wording uses and the other lacks is
    // simply ignored for the language that lacks it, since substitution only replaces what the
    // pattern holds.
    const char16_t* English;
};

// The English texts fit the window's fixed column: 160 pixels for headings
// and lists at 96 dpi, 77 for the two short buttons.
constexpr TTextRow kTexts[] = {
    // name                      Chinese                                   English
    {TText::ApplicationTitle, u"duDEZovuzuve", u"duDEZovuzuve"},
    {TText::WindowCaption, u"duDEZovuzuve...支持Windows 7", u"duDEZovuzuve...supports Windows 7"},

    {TText::LevelHeading, u"纠错等级：", u"Error correction:"},
    {TText::MaskHeading, u"掩码图形：", u"Mask pattern:"},
    {TText::VersionHeading, u"符号版本：", u"Version:"},
    {TText::ColourHeading, u"绘制颜色：", u"Colour:"},
    {TText::RotationHeading, u"旋转方式：", u"Rotation:"},
    {TText::ModuleSizeCaption, u"模块尺寸[pt]：", u"Module size [pt]:"},
    {TText::HanziMode, u"启用中国汉字压缩模式", u"Hanzi compression"},
    {TText::ShowRects, u"显示矢量矩阵", u"Outline rectangles"},
    {TText::RandomColours, u"随机颜色阵列", u"Random colours"},
    {TText::OutputDpiCaption, u"输出精度[dpi]：", u"Resolution [dpi]:"},
    {TText::SaveBitmap, u"输出位图", u"Bitmap..."},
    {TText::SaveMetafile, u"输出矢量图", u"Vector..."},
    {TText::CopyToClipboard, u"复制条码矢量图到剪贴板", u"Copy vector to clipboard"},
    {TText::Print, u"打印条码", u"Print"},
    {TText::HomePageLink, u"登陆作者主页>>", u"Help page>>"},
    {TText::AboutInvitation, u"欢迎使用：在下方输入文字，即刻得到可印刷的QR Code矢量条码",
     u"Welcome: type below and get a printable QR Code at once"},
    {TText::AboutHelp, u"使用说明：点击右上角的链接", u"Help: the link at the top right"},
    {TText::AboutOutputs, u"输出：位图、增强型图元文件、剪贴板和打印",
     u"Outputs: bitmap, metafile, clipboard and printer"},
    {TText::AboutVersion, u"版本 1.0 · 条码由 libTarnwick 生成", u"Version 1.0 · symbols made by libTarnwick"},

    {TText::LevelL, u"L 修复率： 7%", u"L  7% recovery"},
    {TText::LevelM, u"M 修复率：15%", u"M 15% recovery"},
    {TText::LevelQ, u"Q 修复率：25%", u"Q 25% recovery"},
    {TText::LevelH, u"H 修复率：30%", u"H 30% recovery"},
    {TText::Automatic, u"自动选择", u"Automatic"},
    {TText::MaskItem, u"%1 号图形", u"Pattern %1"},
    {TText::VersionItem, u"Ver： %1", u"Version %1"},
    {TText::RotationNone, u"不旋转", u"None"},
    {TText::RotationLeft, u"左转90度", u"90° left"},
    {TText::RotationRight, u"右转90度", u"90° right"},
    {TText::RotationHalf, u"旋转180度", u"180°"},

    {TText::MaskStatus, u"掩码图形：[%1]", u"Mask pattern: [%1]"},
    {TText::VersionStatus, u"符号版本：[%1]", u"Version: [%1]"},
    {TText::ReplacedCharacters, u"代码页 %2 无法表示其中 %1 个字符，条码中以“?”或近似字符代替。",
     u"Code page %2 lacks %1 of these characters: the symbol holds “?” or a look-alike instead."},
    {TText::HanziKeepsReplaced, u"勾选“%2”可保留其中 %1 个。", u" Ticking “%2” keeps %1 of them."},
    {TText::PreviewName, u"条码预览", u"Symbol preview"},
    {TText::PreviewSymbol, u"符号版本 %1，纠错等级 %2，掩码图形 %3",
     u"Version %1, error correction %2, mask pattern %3"},
    {TText::PreviewEmpty, u"没有条码：数据为空", u"No symbol: the text is empty"},
    {TText::TextFieldName, u"条码数据", u"Text to encode"},

    {TText::InitialLine1, u"1、在此输入数据制作你的QRCode矢量条码，可保证最高质量的印刷要求",
     u"1. Type your data here to make a vector QR Code fit for the finest print"},
    {TText::InitialLine2, u"2、优化的数据压缩方式，保证最大信息密度",
     u"2. Optimised data compression for the densest symbol"},
    {TText::InitialLine3, u"3、支持Unicode文本，支持GB/T 18284-2000指定的中国汉字压缩模式",
     u"3. Unicode text, and the Chinese character mode of GB/T 18284-2000"},
    {TText::InitialLine4, u"4、复制到剪贴板可直接粘贴到Word、Excel、WPS、CorelDraw、Illustrator等软件中。",
     u"4. Copy to the clipboard and paste into Word, Excel, WPS, CorelDraw, Illustrator and more."},

    {TText::ErrorCaption, u"错误", u"Error"},
    {TText::CapacityMessage, u"数据超出容量。", u"The data exceeds the capacity."},
    {TText::OutOfDateMark, u"条码未更新：数据超出容量", u"Out of date: the data exceeds the capacity"},
    {TText::ModuleSizeMessage, u"模块尺寸必须是 0 到 9999 的整数（0 表示默认尺寸）。",
     u"The module size must be a whole number from 0 to 9999 (0 means the default size)."},
    {TText::OutputDpiMessage, u"输出精度必须是 1 到 9999 的整数。",
     u"The output resolution must be a whole number from 1 to 9999."},
    {TText::NoSymbolMessage, u"预览中没有条码，无法输出。请先输入可以编码的数据。",
     u"There is no symbol to output. Type some text to encode first."},
    {TText::NoticeCaption, u"通知", u"Notice"},
    {TText::ClipboardNotice,
     u"该QRCode条码的矢量图已成功发送到剪贴板。可直接粘贴到\r\rWord、Excel、WPS、CorelDraw、Illustrator等软件中。",
     u"The QR Code's vector image is on the clipboard. Paste it into\r\rWord, Excel, WPS, CorelDraw, Illustrator "
     u"and other programs."},
    {TText::SettingsNotWritten, u"无法写入设置文件 %1。", u"Cannot write the settings file %1."},
    {TText::CannotWriteFile, u"无法写入 %1：%2", u"Cannot write %1: %2"},
    {TText::SymbolTooLarge, u"无法以 %1 dpi 生成条码：图像过大。",
     u"The symbol cannot be made at %1 dpi: it would be too large."},
    {TText::MetafileFailed, u"无法生成图元文件：%1", u"The metafile could not be made: %1"},
    {TText::MetafileTooLarge,
     u"图元文件头无法容纳 %3 dpi 下 %1 × %2 像素的图像（32 位字段会溢出），未生成图元文件。请降低输出精度或模块尺寸。",
     u"A metafile cannot hold %1 × %2 pixels at %3 dpi (its header's 32-bit fields would overflow); none was made. "
     u"Lower the resolution or the module size."},
    {TText::NoReferenceSize, u"无法生成图元文件：无法获取屏幕尺寸。",
     u"The metafile could not be made: the screen's size is unknown."},
    {TText::BitmapTooLarge, u"%1 × %2 像素的位图过大，无法生成。请降低输出精度或模块尺寸。",
     u"The bitmap of %1 × %2 pixels is too large to make; lower the resolution or the module size."},
    {TText::BitmapNoMemory, u"内存不足，无法生成 %1 × %2 像素的位图。请降低输出精度或模块尺寸。",
     u"There is not enough memory for a bitmap of %1 × %2 pixels; lower the resolution or the module size."},
    {TText::PngNoMemory, u"内存不足，无法编码 PNG 图像。", u"There is not enough memory to encode the PNG."},
    {TText::PngFailed, u"无法编码 PNG 图像：%1", u"The PNG could not be encoded: %1"},
    {TText::OutputFailed, u"无法生成图像：%1", u"The picture could not be made: %1"},
    {TText::PageTooSmall, u"条码连同其 1/4 英寸的边距（%1 × %2 英寸）超出打印机的可打印区域（%3 × %4 英寸），未打印。",
     u"The symbol with its quarter-inch offset (%1 × %2 in) does not fit the printable area (%3 × %4 in); "
     u"nothing was printed."},
    {TText::PrintFailed, u"打印机 %1 未接受打印任务：%2", u"The printer %1 did not accept the job: %2"},
    {TText::NoPrinter, u"找不到默认打印机，未打印。", u"There is no default printer; nothing was printed."},

    {TText::BitmapFilter, u"Bitmaps (*.bmp)", u"Bitmaps (*.bmp)"},
    {TText::MetafileFilter, u"Enhanced Metafiles (*.emf)", u"Enhanced Metafiles (*.emf)"},
    {TText::PngFilter, u"PNG 图像 (*.png)", u"PNG images (*.png)"},
    {TText::SvgFilter, u"SVG 矢量图 (*.svg)", u"SVG drawings (*.svg)"},
    {TText::PdfFilter, u"PDF 文档 (*.pdf)", u"PDF documents (*.pdf)"},
    {TText::EpsFilter, u"EPS 矢量图 (*.eps)", u"Encapsulated PostScript (*.eps)"},

    {TText::ColourBlack, u"黑色", u"Black"},
    {TText::ColourMaroon, u"栗色", u"Maroon"},
    {TText::ColourGreen, u"绿色", u"Green"},
    {TText::ColourOlive, u"橄榄色", u"Olive"},
    {TText::ColourNavy, u"藏青色", u"Navy"},
    {TText::ColourPurple, u"紫色", u"Purple"},
    {TText::ColourTeal, u"蓝绿色", u"Teal"},
    {TText::ColourGray, u"灰色", u"Gray"},
    {TText::ColourSilver, u"银色", u"Silver"},
    {TText::ColourRed, u"红色", u"Red"},
    {TText::ColourLime, u"酸橙色", u"Lime"},
    {TText::ColourYellow, u"黄色", u"Yellow"},
    {TText::ColourBlue, u"蓝色", u"Blue"},
    {TText::ColourFuchsia, u"紫红色", u"Fuchsia"},
    {TText::ColourAqua, u"水绿色", u"Aqua"},
    {TText::ColourWhite, u"白色", u"White"},
    {TText::ColourMoneyGreen, u"美元绿", u"Money Green"},
    {TText::ColourSkyBlue, u"天蓝色", u"Sky Blue"},
    {TText::ColourCream, u"奶油色", u"Cream"},
    {TText::ColourMediumGray, u"中灰色", u"Medium Gray"},
    {TText::ColourWindow, u"窗口", u"Window"},
    {TText::ColourWindowText, u"窗口文字", u"Window Text"},
    {TText::ColourBase, u"输入框底色", u"Base"},
    {TText::ColourText, u"输入框文字", u"Text"},
    {TText::ColourButtonFace, u"按钮表面", u"Button Face"},
    {TText::ColourButtonText, u"按钮文字", u"Button Text"},
    {TText::ColourHighlight, u"高亮", u"Highlight"},
    {TText::ColourHighlightText, u"高亮文字", u"Highlight Text"},
    {TText::ColourToolTip, u"提示框", u"Tool Tip"},
    {TText::ColourToolTipText, u"提示框文字", u"Tool Tip Text"},
    {TText::ColourLink, u"链接", u"Link"},
    {TText::ColourShadow, u"阴影", u"Shadow"},

    {TText::KindText, u"文本", u"Text"},
    {TText::KindLink, u"网址", u"Link"},
    {TText::KindWifi, u"Wi-Fi 网络", u"Wi-Fi network"},
    {TText::KindContact, u"联系人", u"Contact"},
    {TText::KindEmail, u"电子邮件", u"E-mail"},
    {TText::KindPhone, u"电话", u"Phone"},
    {TText::KindSms, u"短信", u"SMS"},
    {TText::KindPlace, u"地点", u"Place"},
    {TText::KindEvent, u"日程", u"Event"},
    {TText::FieldText, u"文本", u"Text"},
    {TText::FieldUrl, u"网址（URL）", u"Address (URL)"},
    {TText::FieldSsid, u"网络名称（SSID）", u"Network name (SSID)"},
    {TText::FieldSecurity, u"安全类型", u"Security"},
    {TText::SecurityWpa, u"WPA/WPA2（含 WPA2/WPA3 混合）", u"WPA/WPA2 (and WPA2/WPA3 mixed)"},
    {TText::SecuritySae, u"仅 WPA3（SAE）", u"WPA3 only (SAE)"},
    {TText::SecurityWep, u"WEP", u"WEP"},
    {TText::SecurityNone, u"无（开放网络）", u"None (open network)"},
    {TText::FieldPassword, u"密码", u"Password"},
    {TText::FieldHidden, u"隐藏网络", u"Hidden network"},
    {TText::FieldContactForm, u"格式", u"Form"},
    {TText::FormVcard, u"vCard 3.0", u"vCard 3.0"},
    {TText::FormMecard, u"MECARD（紧凑，适合小条码）", u"MECARD (compact, for small symbols)"},
    {TText::FieldFamilyName, u"姓", u"Family name"},
    {TText::FieldGivenName, u"名", u"Given name"},
    {TText::FieldMiddleName, u"中间名", u"Middle name"},
    {TText::FieldNamePrefix, u"称谓前缀", u"Name prefix"},
    {TText::FieldNameSuffix, u"称谓后缀", u"Name suffix"},
    {TText::FieldDisplayName, u"显示名称（空则由姓名组成）", u"Display name (empty: from the name's parts)"},
    {TText::FieldOrganisation, u"单位", u"Organisation"},
    {TText::FieldJobTitle, u"职务", u"Job title"},
    {TText::FieldMobilePhone, u"手机", u"Mobile phone"},
    {TText::FieldWorkPhone, u"工作电话", u"Work phone"},
    {TText::FieldHomePhone, u"住宅电话", u"Home phone"},
    {TText::FieldEmailAddress, u"电子邮件", u"E-mail"},
    {TText::FieldWorkEmail, u"工作电子邮件", u"Work e-mail"},
    {TText::FieldWebAddress, u"网址", u"Web address"},
    {TText::FieldStreet, u"街道地址", u"Street"},
    {TText::FieldCity, u"城市", u"City"},
    {TText::FieldRegion, u"省/州", u"Region"},
    {TText::FieldPostcode, u"邮政编码", u"Postcode"},
    {TText::FieldCountry, u"国家/地区", u"Country"},
    {TText::FieldNote, u"备注", u"Note"},
    {TText::FieldTo, u"收件人（以逗号分隔）", u"To (comma-separated)"},
    {TText::FieldCc, u"抄送（以逗号分隔）", u"Cc (comma-separated)"},
    {TText::FieldSubject, u"主题", u"Subject"},
    {TText::FieldBody, u"正文", u"Body"},
    {TText::FieldPhoneNumber, u"电话号码", u"Phone number"},
    {TText::FieldMessage, u"短信内容", u"Message"},
    {TText::FieldLatitude, u"纬度（-90 至 90）", u"Latitude (-90 to 90)"},
    {TText::FieldLongitude, u"经度（-180 至 180）", u"Longitude (-180 to 180)"},
    {TText::FieldAltitude, u"海拔（米，可空）", u"Altitude (metres, optional)"},
    {TText::FieldSummary, u"标题", u"Title"},
    {TText::FieldStart, u"开始（YYYY-MM-DD HH:MM，全天为 YYYY-MM-DD）",
     u"Start (YYYY-MM-DD HH:MM; all day: YYYY-MM-DD)"},
    {TText::FieldEnd, u"结束（可空；全天为最后一天）", u"End (optional; all day: the last day)"},
    {TText::FieldAllDay, u"全天", u"All day"},
    {TText::FieldTimes, u"时间", u"Times"},
    {TText::TimesUtc, u"协调世界时（UTC）", u"UTC"},
    {TText::TimesFloating, u"当地时间（不带时区）", u"Local time (no time zone)"},
    {TText::FieldLocation, u"地点", u"Location"},
    {TText::FieldDescription, u"说明", u"Description"},
    {TText::FieldUid, u"唯一标识（空则自动生成）", u"Unique identifier (empty: made anew)"},
    {TText::FieldStamp, u"创建时间（YYYYMMDDTHHMMSSZ，空则为当前时间）", u"Made at (YYYYMMDDTHHMMSSZ; empty: now)"},

    {TText::RefuseNotUtf8, u"“%1”不是有效的 UTF-8 文本。", u"“%1” is not valid UTF-8."},
    {TText::RefuseOneLine, u"“%1”只能有一行。", u"“%1” must be one line."},
    {TText::RefuseRequired, u"“%1”不能为空。", u"“%1” must not be empty."},
    {TText::RefuseChoice, u"“%1”必须是以下之一：%2。", u"“%1” must be one of: %2."},
    {TText::RefuseSwitch, u"“%1”必须是 true 或 false。", u"“%1” must be true or false."},
    {TText::RefuseLinkScheme, u"“%1”缺少 https:// 这样的协议名。是否指 %2？",
     u"“%1” has no scheme such as https://. Did you mean %2?"},
    {TText::RefuseLinkSpaces, u"“%1”不能包含空格或控制字符。", u"“%1” must not hold spaces or control characters."},
    {TText::RefuseWifiName, u"“%1”最多 32 个字节（UTF-8）。", u"“%1” must be at most 32 bytes in UTF-8."},
    {TText::RefuseWpaPassword, u"“%1”：WPA 密码须为 8 至 63 个可打印 ASCII 字符，或 64 个十六进制数字。",
     u"“%1”: a WPA password is 8 to 63 printable ASCII characters or 64 hexadecimal digits."},
    {TText::RefuseWepKey, u"“%1”：WEP 密钥须为 5 或 13 个 ASCII 字符，或 10 或 26 个十六进制数字。",
     u"“%1”: a WEP key is 5 or 13 ASCII characters or 10 or 26 hexadecimal digits."},
    {TText::RefuseNoPassword, u"“%1”：开放网络没有密码，请留空或选择安全类型。",
     u"“%1”: an open network has no password; leave it empty or choose the security."},
    {TText::RefuseContactName, u"“%1”：联系人需要姓名或单位。", u"“%1”: a contact needs a name or an organisation."},
    {TText::RefuseNotCompact, u"“%1”无法放入紧凑格式（MECARD），请选择 vCard。",
     u"“%1” has no place in the compact form (MECARD); choose vCard."},
    {TText::RefuseEmailAddress, u"“%1”：“%2”不是电子邮件地址。", u"“%1”: “%2” is not an e-mail address."},
    {TText::RefusePhone, u"“%1”只能包含数字、开头的 +、空格和 - . ( ) 分隔符。",
     u"“%1” may hold only digits, a leading +, spaces and the separators - . ( )."},
    {TText::RefusePlaceNumber, u"“%1”必须是十进制数，例如 48.2010。",
     u"“%1” must be a decimal number such as 48.2010."},
    {TText::RefusePlaceRange, u"“%1”必须在 %2 之间。", u"“%1” must lie within %2."},
    {TText::RefuseEventTime, u"“%1”必须是 YYYY-MM-DD HH:MM 或 YYYY-MM-DD HH:MM:SS 形式的时间。",
     u"“%1” must be a time as YYYY-MM-DD HH:MM or YYYY-MM-DD HH:MM:SS."},
    {TText::RefuseEventDate, u"“%1”：全天日程须为 YYYY-MM-DD 形式的日期。",
     u"“%1”: an all-day event takes a date as YYYY-MM-DD."},
    {TText::RefuseEventEnd, u"“%1”早于开始时间。", u"“%1” is before the start."},
    {TText::RefuseEventStamp, u"“%1”必须是 YYYYMMDDTHHMMSSZ 形式的协调世界时。",
     u"“%1” must be a UTC time as YYYYMMDDTHHMMSSZ."},

    {TText::NoteWpa3Only, u"较旧的手机无法读取仅 WPA3 的网络。", u"Older phones do not read WPA3-only networks."},
    {TText::NoteNotUtf8, u"条码将以代码页 %1 保存非 ASCII 字符，大多数手机会读错。",
     u"The symbol will hold the non-ASCII characters in code page %1, and most phones will read them wrongly."},

    {TText::ContentButton, u"内容…", u"Content…"},
    {TText::ContentDialogCaption, u"内容", u"Content"},
    {TText::ContentKindCaption, u"类型：", u"Kind:"},
    {TText::ContentTextCaption, u"条码中的文本：", u"Text in the symbol:"},
    {TText::ShowPassword, u"显示", u"Show"},
    {TText::ContentTextEdited, u"条码数据在这些字段生成后已被修改，因此字段从空白开始；按“确定”将替换条码数据。",
     u"The text to encode was changed after these fields made it, so they start empty; OK replaces that text."},
    {TText::UseSuggestion, u"改用 %1", u"Use %1"},
    {TText::DialogOk, u"确定", u"OK"},
    {TText::DialogCancel, u"取消", u"Cancel"},
    {TText::ContentFieldLabel, u"%1：", u"%1:"},

    {TText::OutputSettingsButton, u"输出设置…", u"Output settings…"},
    {TText::BatchButton, u"批量生成…", u"Batch…"},

    // The batch dialog.
    {TText::BatchDialogCaption, u"批量生成", u"Batch"},
    {TText::BatchFileCaption, u"数据文件：", u"File of rows:"},
    {TText::BatchBrowse, u"浏览…", u"Browse…"},
    {TText::BatchLayoutCaption, u"行格式：", u"Rows:"},
    {TText::BatchLayoutLines, u"每行一条文本", u"One text a line"},
    {TText::BatchLayoutCsv, u"CSV（逗号分隔）", u"CSV (comma-separated)"},
    {TText::BatchLayoutTsv, u"TSV（制表符分隔）", u"TSV (tab-separated)"},
    {TText::BatchHeaderRow, u"首行为标题行", u"The first row names the columns"},
    {TText::BatchPreviewName, u"文件的前几行", u"The file's first rows"},
    {TText::BatchContentCaption, u"内容：", u"Content:"},
    {TText::BatchTextColumnCaption, u"文本列：", u"Text column:"},
    {TText::BatchWholeLine, u"整行", u"The whole line"},
    {TText::BatchColumnItem, u"第 %1 列", u"Column %1"},
    {TText::BatchNamedColumnItem, u"第 %1 列：%2", u"Column %1: %2"},
    {TText::BatchNameColumnCaption, u"名称列：", u"Name column:"},
    {TText::BatchNoNameColumn, u"无（使用模板）", u"None (the template)"},
    {TText::BatchTemplateCaption, u"文件名模板：", u"Name template:"},
    {TText::BatchTemplateHint, u"{n} 为行号，{n:05} 补零至 5 位，{name} 为名称列的值；扩展名按格式添加。",
     u"{n} the row's number, {n:05} with zeros to 5 digits, {name} the name column; the format adds the extension."},
    {TText::BatchFolderCaption, u"输出文件夹：", u"Output folder:"},
    {TText::BatchFormatCaption, u"输出格式：", u"Format:"},
    {TText::BatchOptionsNote, u"纠错等级、掩码、版本、颜色、旋转、模块尺寸和输出精度均取自主窗口。",
     u"Level, mask, version, colour, rotation, module size and resolution are the window's."},
    {TText::BatchStart, u"开始", u"Start"},
    {TText::BatchClose, u"关闭", u"Close"},
    {TText::BatchOpenFolder, u"打开文件夹", u"Open folder"},
    {TText::BatchSaveReport, u"保存报告", u"Save report"},
    {TText::BatchProgressName, u"进度", u"Progress"},
    {TText::BatchReading, u"正在读取数据行…", u"Reading the rows…"},
    {TText::BatchProgressCounts, u"已完成 %1 / %2 行，失败 %3 行", u"%1 of %2 rows done, %3 failed"},
    {TText::BatchTimeLeft, u"，预计还需 %1", u", about %1 left"},
    {TText::BatchCancelling, u"正在停止：已开始的行完成后即停止…", u"Stopping after the rows already begun…"},
    {TText::BatchSeconds, u"%1 秒", u"%1 s"},
    {TText::BatchMinutes, u"%1 分 %2 秒", u"%1 min %2 s"},
    {TText::BatchHours, u"%1 小时 %2 分", u"%1 h %2 min"},
    {TText::BatchSummary, u"已生成 %1 个文件，失败 %2 行，用时 %3。", u"%1 written, %2 failed, in %3."},
    {TText::BatchSummaryCancelled, u"已生成 %1 个文件，失败 %2 行，已取消 %3 行未生成，用时 %4。",
     u"%1 written, %2 failed, %3 not made (cancelled), in %4."},
    {TText::BatchFailedRowsCaption, u"失败的行：", u"Failed rows:"},
    {TText::BatchFailedRow, u"第 %1 行：%2", u"Row %1: %2"},
    {TText::BatchMoreFailures, u"……另有 %1 行失败，未列出。", u"… and %1 more failed rows not listed."},
    {TText::BatchReportSaved, u"报告已保存为 %1。", u"The report is saved as %1."},
    {TText::BatchReportTitle, u"批量生成报告", u"Batch report"},
    {TText::BatchReportRows, u"数据文件：%1", u"Rows from: %1"},
    {TText::BatchReportFolder, u"输出文件夹：%1", u"Files in: %1"},
    {TText::BatchNoFile, u"请先选择数据文件。", u"Choose the file of rows first."},
    {TText::BatchCannotRead, u"无法读取 %1：%2", u"Cannot read %1: %2"},
    {TText::BatchNotText, u"%1 不是 UTF-8 编码的文本文件。请将其另存为“CSV UTF-8”或 UTF-8 编码的文本后重新选择。",
     u"%1 is not a text file in UTF-8. Save it as “CSV UTF-8” or as UTF-8 text and choose it again."},
    {TText::BatchNoRows, u"%1 中没有数据行。", u"%1 holds no rows."},
    {TText::BatchNoColumn, u"文件中没有“%1”列。", u"The file has no column “%1”."},
    {TText::BatchNoColumnNumber, u"文件的行中没有第 %1 列。", u"The file's rows have no column %1."},
    {TText::BatchColumnTwice, u"标题行中“%1”列出现了两次，无法区分。", u"The header row names the column “%1” twice."},
    {TText::BatchColumnUnnamed, u"标题行中第 %1 列没有名称。", u"The header row gives column %1 no name."},
    {TText::BatchNoFieldColumn, u"没有以“%1”的字段命名的列。列名应为：%2",
     u"No column is named after a field of “%1”. Name the columns: %2"},
    {TText::BatchContentNeedsHeader, u"按内容类型生成时，需要标题行为各列命名。",
     u"A content's fields come from columns that a header row names."},
    {TText::BatchQuoteNotClosed, u"第 %1 行的引号没有闭合。", u"The quote on line %1 is never closed."},
    {TText::BatchTextAfterQuote, u"第 %1 行的闭合引号后还有文字。", u"Line %1 has text after a closing quote."},
    {TText::BatchNoFolder, u"请先选择输出文件夹。", u"Choose the output folder first."},
    {TText::BatchFolderMissing, u"文件夹 %1 不存在。", u"The folder %1 does not exist."},
    {TText::BatchFolderNotWritable, u"无法写入文件夹 %1：%2", u"Cannot write in the folder %1: %2"},
    {TText::BatchTemplateSame, u"文件名模板须包含 {n} 或 {name}，否则每行都会使用同一个文件名。",
     u"The name template needs {n} or {name}: otherwise every row names the same file."},
    {TText::BatchTemplateWidth, u"“%1”缺少位数：{n:0W} 的 W 为一到两位数字，如 {n:05}。",
     u"“%1” lacks a width: {n:0W} takes one or two digits, as in {n:05}."},
    {TText::BatchTemplateNeedsName, u"{name} 需要选择名称列。", u"{name} needs a name column."},
    {TText::BatchTemplateNotPlain, u"文件名模板只能生成文件名：不能包含 / 或 \\，也不能以“.”开头。",
     u"The name template makes file names only: no / or \\, and no leading dot."},
    {TText::BatchNamesClash, u"有两行使用同一个文件名 %1（第 %2 行与之前的一行），未生成任何文件。",
     u"Two rows name the same file %1 (row %2 and an earlier one): nothing was written."},
    {TText::BatchNoHeader, u"文件中没有标题行。", u"The file has no header row."},
    {TText::RowNameNotPlain, u"名称“%1”不是有效的文件名（为空、含路径分隔符、“..”、以“.”开头或含控制字符）",
     u"the name “%1” is not a plain file name (empty, a path separator, “..”, a leading dot or a control character)"},
    {TText::RowNameTooLong, u"名称“%1…”超过文件名的长度上限", u"the name “%1…” is longer than a file name may be"},
    {TText::RowTextTooLong, u"文本过长，任何 QR 码都容纳不下", u"the text is longer than any QR Code holds"},
    {TText::RowTextEmpty, u"文本为空", u"the text is empty"},
    {TText::RowTextNotUtf8, u"文本不是 UTF-8 编码", u"the text is not UTF-8"},
    {TText::RowTextHasNul, u"文本含有 NUL 字符，无法编码", u"the text holds a NUL character, which cannot be encoded"},
    {TText::RowDoesNotFit, u"数据超出容量：纠错等级 %1 下版本 40 也容纳不下",
     u"the data exceeds the capacity: at level %1 it needs more than version 40 holds"},
    {TText::RowSizeTooSmall, u"尺寸过小：此条码的 %1 个模块在 %2 dpi 下无法生成",
     u"the size is too small: this symbol's %1 modules cannot be made at %2 dpi"},
    {TText::RowFolderNotMade, u"无法创建文件夹 %1：%2", u"cannot make the folder %1: %2"},
};

// Every name has its row, in the order of the names, so that a lookup is an index.
constexpr bool RowsFollowNames()
{
    // Tested before the loop so that the loop never reads past the table: a missing or extra row
    // fails here, for example 300 rows against a Count of 301.
    if (std::size(kTexts) != kTextCount)
        return false;
    // Each row's name must cast to its own index, and both wordings must start with a code unit
    // other than NUL, which is how a non-empty literal is told apart. Two rows swapped with each
    // other fail the index test at the first of them.
    for (std::size_t i = 0; i < kTextCount; ++i)
        if (static_cast<std::size_t>(kTexts[i].Name) != i || kTexts[i].Chinese[0] == 0 || kTexts[i].English[0] == 0)
            return false;
    // Reached only when every row sits at its own index with two non-empty wordings.
    return true;
}
// The check runs at compile time, so a TText name added without its row, or a row placed out of
// order, stops the build instead of showing the wrong text at run time; this is what lets Text
// skip any search.
static_assert(RowsFollowNames(), "one row per text name, in the order of TText, none empty");

}  // namespace

// Returns a view into a string literal, so the view stays valid for the program's whole run and
// needs no copy. Name must be below TText::Count, because Count itself has no row.
std::u16string_view Text(TText Name, TLanguage Language)
{
    // The cast gives the row's index directly, because the static_assert above ties each name to
    // its position.
    const TTextRow& row = kTexts[static_cast<std::size_t>(Name)];
    // Any language value other than Chinese gets the English wording.
    return Language == TLanguage::Chinese ? row.Chinese : row.English;
}

namespace {

// Shared by both FormatText overloads. Arguments is any container that std::size and std::data
// accept and whose elements convert to a u16string_view: here an initializer list of views or a
// vector of owning strings.
template <typename Arguments>
std::u16string Substitute(std::u16string_view Pattern, const Arguments& Args)
{
    // Built up in a fresh string that the caller owns; the pattern, often a view into the table,
    // is only read.
    std::u16string result;
    // The pattern's size is a first guess for the result's length; longer arguments make the
    // string grow as needed, and shorter ones leave spare room.
    result.reserve(Pattern.size());
    // Arguments are appended to result, which the loop never reads, while i only ever indexes the
    // pattern; this separation keeps substituted text from being substituted again.
    for (std::size_t i = 0; i < Pattern.size(); ++i) {
        // Compared one code unit at a time; placeholders are plain ASCII, so a surrogate pair in
        // the pattern never matches and is copied unit by unit unchanged.
        const char16_t c = Pattern[i];
        // Only a % followed by a digit from 1 to 9 counts as a placeholder. The bounds test keeps
        // a trailing % from reading past the end, and %0 or %% fall through as plain text.
        if (c == u'%' && i + 1 < Pattern.size() && Pattern[i + 1] >= u'1' && Pattern[i + 1] <= u'9') {
            // Only one digit is read and turned into a zero-based index. For example, with two
            // arguments, "%12" becomes the first argument followed by the text "2".
            const std::size_t n = static_cast<std::size_t>(Pattern[i + 1] - u'1');
            // With two arguments, "%3" gives n = 2 and fails this test, so both of its characters
            // are copied by the plain copy below.
            if (n < std::size(Args)) {
                // std::data gives the first element for both container kinds, and the view wraps
                // that element without copying it before the append.
                result += std::u16string_view(std::data(Args)[n]);
                // Together with the loop's own increment, this steps over both the % and its
                // digit.
                ++i;
                // The continue skips the plain copy below, so the % of a replaced placeholder
                // never reaches the output.
                continue;
            }
        }
        // Reached for ordinary code units and for any % that is not a usable placeholder.
        result += c;
    }
    // An empty pattern gives an empty string, and a pattern without placeholders comes back
    // unchanged.
    return result;
}

}  // namespace

// Suits arguments known at the call site. The views only need to stay valid until this returns,
// because the result holds copies of their text.
std::u16string FormatText(std::u16string_view Pattern, std::initializer_list<std::u16string_view> Arguments)
{
    // The initializer list's size and data drive the substitution exactly as a vector's would.
    return Substitute(Pattern, Arguments);
}

// Suits argument lists built at run time, whose length the caller decides; the one-pass rules are
// the same.
std::u16string FormatText(std::u16string_view Pattern, const std::vector<std::u16string>& Arguments)
{
    // The elements here are owning strings; each one is viewed only for the moment it is appended.
    return Substitute(Pattern, Arguments);
}

// Looks the pattern up first. For example, CannotWriteFile in English with the arguments a.png and
// a reason gives "Cannot write a.png: " followed by the reason.
std::u16string FormatText(TText Name, TLanguage Language, std::initializer_list<std::u16string_view> Arguments)
{
    // Chinese and English patterns go through the same substitution, so one argument list serves
    // both languages; the language chooses only the pattern, not how the arguments are written.
    return FormatText(Text(Name, Language), Arguments);
}

// Writes a number for use as a FormatText argument: plain decimal with no grouping separators, and
// the same whatever language is shown.
std::u16string DecimalText(long long Value)
{
    // std::to_string writes only ASCII digits and, for negative values, a leading minus sign; for
    // example, -42 gives "-42".
    const std::string digits = std::to_string(Value);
    // Each char converts to the char16_t of the same value, which for ASCII is the same character,
    // so the widened string reads exactly like the narrow one.
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace tasselgrid
