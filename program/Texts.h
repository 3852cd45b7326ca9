// Every text the program shows, in Chinese and English, once. Both front ends
// (Qt and Win32) take their captions, items and messages from here; the
// framework's own dialogs speak the framework's translations instead.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tasselgrid {

enum class TLanguage { Chinese, English };

// The names of the texts. The table in Texts.cpp holds one row per name, in
// this order.
enum class TText {
    ApplicationTitle,
    WindowCaption,
    // Headings and captions of the window.
    LevelHeading,
    MaskHeading,
    VersionHeading,
    ColourHeading,
    RotationHeading,
    ModuleSizeCaption,
    HanziMode,
    ShowRects,
    RandomColours,
    OutputDpiCaption,
    SaveBitmap,
    SaveMetafile,
    CopyToClipboard,
    Print,
    HomePageLink,
    AboutInvitation,
    AboutHelp,
    AboutOutputs,
    AboutVersion,
    // Items of the drop-down lists; %1 is the number.
    LevelL,
    LevelM,
    LevelQ,
    LevelH,
    Automatic,
    MaskItem,
    VersionItem,
    RotationNone,
    RotationLeft,
    RotationRight,
    RotationHalf,
    // The status labels after a build; %1 is the number.
    MaskStatus,
    VersionStatus,
    ReplacedCharacters,  // %1 how many, %2 the code page
    HanziKeepsReplaced,  // %1 how many of them, %2 the Hanzi switch's caption
    // What a screen reader tells of the preview and the text field.
    PreviewName,
    PreviewSymbol,  // %1 the version, %2 the level's letter, %3 the mask pattern
    PreviewEmpty,
    TextFieldName,
    // The text field's initial lines.
    InitialLine1,
    InitialLine2,
    InitialLine3,
    InitialLine4,
    // Message boxes; %1 and %2 as noted.
    ErrorCaption,
    CapacityMessage,
    OutOfDateMark,
    ModuleSizeMessage,
    OutputDpiMessage,
    NoSymbolMessage,
    NoticeCaption,
    ClipboardNotice,
    SettingsNotWritten,  // %1 the file
    CannotWriteFile,     // %1 the file, %2 the reason
    SymbolTooLarge,      // %1 the resolution
    MetafileFailed,      // %1 the reason
    MetafileTooLarge,    // %1 and %2 the picture's pixels, %3 the resolution
    NoReferenceSize,     // the screen a metafile is recorded against tells no size
    BitmapTooLarge,      // %1 and %2 the picture's pixels
    BitmapNoMemory,      // %1 and %2 the picture's pixels
    PngNoMemory,
    PngFailed,     // %1 the encoder's reason
    OutputFailed,  // %1 the writer's reason
    PageTooSmall,  // %1 and %2 the symbol with its offset, %3 and %4 the printable area, in inches
    PrintFailed,   // %1 the printer, %2 the spooler's reason
    NoPrinter,
    // Save dialog filters.
    BitmapFilter,
    MetafileFilter,
    PngFilter,
    SvgFilter,
    PdfFilter,
    EpsFilter,
    // The colour box.
    ColourBlack,
    ColourMaroon,
    ColourGreen,
    ColourOlive,
    ColourNavy,
    ColourPurple,
    ColourTeal,
    ColourGray,
    ColourSilver,
    ColourRed,
    ColourLime,
    ColourYellow,
    ColourBlue,
    ColourFuchsia,
    ColourAqua,
    ColourWhite,
    ColourMoneyGreen,
    ColourSkyBlue,
    ColourCream,
    ColourMediumGray,
    ColourWindow,
    ColourWindowText,
    ColourBase,
    ColourText,
    ColourButtonFace,
    ColourButtonText,
    ColourHighlight,
    ColourHighlightText,
    ColourToolTip,
    ColourToolTipText,
    ColourLink,
    ColourShadow,
    // The content kinds' names, fields and choices.
    KindText,
    KindLink,
    KindWifi,
    KindContact,
    KindEmail,
    KindPhone,
    KindSms,
    KindPlace,
    KindEvent,
    FieldText,
    FieldUrl,
    FieldSsid,
    FieldSecurity,
    SecurityWpa,
    SecuritySae,
    SecurityWep,
    SecurityNone,
    FieldPassword,
    FieldHidden,
    FieldContactForm,
    FormVcard,
    FormMecard,
    FieldFamilyName,
    FieldGivenName,
    FieldMiddleName,
    FieldNamePrefix,
    FieldNameSuffix,
    FieldDisplayName,
    FieldOrganisation,
    FieldJobTitle,
    FieldMobilePhone,
    FieldWorkPhone,
    FieldHomePhone,
    FieldEmailAddress,
    FieldWorkEmail,
    FieldWebAddress,
    FieldStreet,
    FieldCity,
    FieldRegion,
    FieldPostcode,
    FieldCountry,
    FieldNote,
    FieldTo,
    FieldCc,
    FieldSubject,
    FieldBody,
    FieldPhoneNumber,
    FieldMessage,
    FieldLatitude,
    FieldLongitude,
    FieldAltitude,
    FieldSummary,
    FieldStart,
    FieldEnd,
    FieldAllDay,
    FieldTimes,
    TimesUtc,
    TimesFloating,
    FieldLocation,
    FieldDescription,
    FieldUid,
    FieldStamp,
    // A content kind's refusals; %1 is the field's caption.
    RefuseNotUtf8,
    RefuseOneLine,
    RefuseRequired,
    RefuseChoice,  // %2 the choices
    RefuseSwitch,
    RefuseLinkScheme,  // %2 the link with https:// in front
    RefuseLinkSpaces,
    RefuseWifiName,
    RefuseWpaPassword,
    RefuseWepKey,
    RefuseNoPassword,
    RefuseContactName,
    RefuseNotCompact,
    RefuseEmailAddress,  // %2 the address
    RefusePhone,
    RefusePlaceNumber,
    RefusePlaceRange,  // %2 the range
    RefuseEventTime,
    RefuseEventDate,
    RefuseEventEnd,
    RefuseEventStamp,
    // Remarks beside a kind's fields.
    NoteWpa3Only,
    NoteNotUtf8,  // %1 the code page
    // The content dialog.
    ContentButton,
    ContentDialogCaption,
    ContentKindCaption,
    ContentTextCaption,
    ShowPassword,
    ContentTextEdited,
    UseSuggestion,  // %1 the suggested value
    DialogOk,
    DialogCancel,
    ContentFieldLabel,  // %1 the field's caption
    // The output settings and batch dialogs.
    OutputSettingsButton,
    BatchButton,
    // The batch dialog: its captions, progress and summary, its checks
    // before any file is written (%1 the file, the column or the folder),
    // and a failed row's reason.
    BatchDialogCaption,
    BatchFileCaption,
    BatchBrowse,
    BatchLayoutCaption,
    BatchLayoutLines,
    BatchLayoutCsv,
    BatchLayoutTsv,
    BatchHeaderRow,
    BatchPreviewName,
    BatchContentCaption,
    BatchTextColumnCaption,
    BatchWholeLine,
    BatchColumnItem,       // %1 the column's number
    BatchNamedColumnItem,  // %1 the number, %2 the header's name
    BatchNameColumnCaption,
    BatchNoNameColumn,
    BatchTemplateCaption,
    BatchTemplateHint,
    BatchFolderCaption,
    BatchFormatCaption,
    BatchOptionsNote,
    BatchStart,
    BatchClose,
    BatchOpenFolder,
    BatchSaveReport,
    BatchProgressName,
    BatchReading,
    BatchProgressCounts,  // %1 done, %2 rows, %3 failed
    BatchTimeLeft,        // %1 a duration
    BatchCancelling,
    BatchSeconds,
    BatchMinutes,
    BatchHours,
    BatchSummary,           // %1 written, %2 failed, %3 the time
    BatchSummaryCancelled,  // %3 not made, %4 the time
    BatchFailedRowsCaption,
    BatchFailedRow,  // %1 the row, %2 the reason
    BatchMoreFailures,
    BatchReportSaved,
    BatchReportTitle,
    BatchReportRows,
    BatchReportFolder,
    BatchNoFile,
    BatchCannotRead,  // %2 the system's reason
    BatchNotText,
    BatchNoRows,
    BatchNoColumn,
    BatchNoColumnNumber,
    BatchColumnTwice,
    BatchColumnUnnamed,
    BatchNoFieldColumn,  // %1 the kind, %2 its fields
    BatchContentNeedsHeader,
    BatchQuoteNotClosed,
    BatchTextAfterQuote,
    BatchNoFolder,
    BatchFolderMissing,
    BatchFolderNotWritable,  // %2 the system's reason
    BatchTemplateSame,
    BatchTemplateWidth,
    BatchTemplateNeedsName,
    BatchTemplateNotPlain,
    BatchNamesClash,  // %1 the file, %2 the row
    BatchNoHeader,
    RowNameNotPlain,
    RowNameTooLong,
    RowTextTooLong,
    RowTextEmpty,
    RowTextNotUtf8,
    RowTextHasNul,
    RowDoesNotFit,    // %1 the level's letter
    RowSizeTooSmall,  // %1 modules, %2 dpi
    RowFolderNotMade,
    Count
};

constexpr std::size_t kTextCount = static_cast<std::size_t>(TText::Count);

// The text in the language; never empty.
std::u16string_view Text(TText Name, TLanguage Language);

// Pattern with %1, %2, ... replaced by the arguments in one pass, so that an
// argument holding "%2" stays as it is. A number without an argument stays.
std::u16string FormatText(std::u16string_view Pattern, std::initializer_list<std::u16string_view> Arguments);
std::u16string FormatText(std::u16string_view Pattern, const std::vector<std::u16string>& Arguments);

std::u16string FormatText(TText Name, TLanguage Language, std::initializer_list<std::u16string_view> Arguments);

std::u16string DecimalText(long long Value);

}  // namespace tasselgrid
