// Control identifiers of the main window, in the form's declared order.
#pragma once

enum TControlId : int {
    IdCkBox1 = 101,
    IdCkBox2,
    IdComboBox1,
    IdLabel1,
    IdEdit4,
    IdEdit4Label,
    IdCkBox3,
    IdClBox1,
    IdButton1,
    IdLabel2,
    IdMemo1,
    IdComboBox2,
    IdLabel3,
    IdButton2,
    IdButton3,
    IdEdit6,
    IdEdit6Label,
    IdScrBox,
    IdLabel17,
    IdLabel21,
    IdLabel20,
    IdLabel18,
    IdLabel19,
    IdButton4,
    IdComboBox3,
    IdLabel4,
    IdComboBox4,
    IdLabel5,
    IdPreview,
    IdOutOfDateMark,
    IdReplacedNote,   // in the invitation's place while the code page lacks characters
    IdMemo1Label,     // the text field's name for screen readers, never shown
    IdContentButton,  // "Content…", the first added button
    IdOutputSettingsButton,
    IdBatchButton,
    IdOutputSizeNote,  // what the files will measure, under the link
    IdContrastNote,    // the colours' warning, under it while there is one
};

// Control identifiers of the content dialog; OK and Cancel are IDOK and
// IDCANCEL. A kind's field number i has the three identifiers from
// IdContentFields + 3 * i: its label, its control, and a secret's "Show".
enum TContentControlId : int {
    IdContentEdited = 201,  // the remark that the text field was changed by hand
    IdContentKindLabel,
    IdContentKind,
    IdContentViewLabel,
    IdContentView,
    IdContentStatus,  // the refusal, or the remarks
    IdContentSuggestion,
    IdContentFields = 300,
};

// Control identifiers of the output settings dialog, in the order of Tab;
// OK and Cancel are IDOK and IDCANCEL.
enum TOutputSettingsControlId : int {
    IdSettingsQuietZoneLabel = 401,
    IdSettingsQuietZone,
    IdSettingsQuietZoneNote,
    IdSettingsBackgroundLabel,
    IdSettingsBackground,  // as designed, a colour, transparent
    IdSettingsColourLabel,
    IdSettingsColour,
    IdSettingsTransparentNote,
    IdSettingsSizeLabel,
    IdSettingsSize,
    IdSettingsSizeNote,
    IdSettingsOutputSize,  // what the files will measure
    IdSettingsWarning,     // the colours' warning
};

// Control identifiers of the batch dialog, in the order of Tab; Start is
// IDOK, Cancel and Close IDCANCEL.
enum TBatchControlId : int {
    IdBatchFileLabel = 501,
    IdBatchFile,
    IdBatchChooseFile,
    IdBatchLayoutLabel,
    IdBatchLayout,
    IdBatchHeader,
    IdBatchRowsLabel,
    IdBatchRows,
    IdBatchPreviewMessage,  // why the file shows no rows
    IdBatchContentLabel,
    IdBatchContent,
    IdBatchFormatLabel,
    IdBatchFormat,
    IdBatchTextLabel,
    IdBatchText,
    IdBatchNameLabel,
    IdBatchName,
    IdBatchTemplateLabel,
    IdBatchTemplate,
    IdBatchTemplateHint,
    IdBatchFolderLabel,
    IdBatchFolder,
    IdBatchChooseFolder,
    IdBatchOptionsNote,
    IdBatchProgressLabel,  // the bar's name for screen readers, never shown
    IdBatchProgress,
    IdBatchStatus,  // the progress, then the summary
    IdBatchFailedLabel,
    IdBatchFailed,
    IdBatchOpenFolder,
    IdBatchSaveReport,
};
