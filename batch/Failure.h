// Why a row made no file, or why a batch stopped, as a value: its kind and
// what a message about it names. The tool prints the English lines the batch
// tells; a program words the same failure in its window's language from
// this, so that nobody reads a sentence back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "output/OutputError.h"
#include "program/content/ContentKinds.h"

enum class TFailureKind {
    Other,  // only Message says it
    // A row's.
    NameNotPlain,    // Subject: the name
    NameTooLong,     // Subject: the name's first 40 bytes
    TextTooLong,     // the text or a field is longer than any symbol holds
    TextEmpty,       //
    TextNotUtf8,     //
    TextHasNul,      //
    ContentRefused,  // Content and Refusal
    FolderNotMade,   // Subject: the folder; Reason
    DoesNotFit,      // Level: the level it does not fit at
    SizeTooSmall,    // Number: the symbol's modules; Dpi
    OutputFailed,    // Output
    FileNotWritten,  // Subject: the file; Reason
    // A batch's, before any file is written.
    InputUnreadable,  // Subject: the file of rows; Reason
    NoHeader,         // the file of rows is empty
    NoColumn,         // Subject: the column the header lacks
    ColumnTwice,      // Subject: the column the header names twice
    NoFieldColumn,    // Content: the kind none of whose fields the header names
    QuoteNotClosed,   // Number: the line the quote opens on
    TextAfterQuote,   // Number: the line
    NamesClash,       // Subject: the file; Number: the later row naming it
};

struct TFailure {
    TFailureKind Kind = TFailureKind::Other;
    std::string Message;  // in English, as the tool tells it (without "row N: ")
    std::string Subject;  // UTF-8 or the system's bytes, as given
    std::string Reason;   // the system's words (strerror, the saver's reason)
    size_t Number = 0;
    uint32_t Level = 0;
    int Dpi = 0;
    std::optional<tasselgrid::TContentKind> Content;
    std::optional<tasselgrid::TContentRefusal> Refusal;
    TOutputError Output;
};

// A failed row: its number ({n}) and why.
struct TRowFailure {
    size_t Row = 0;
    TFailure Why;
};

// A failure of that kind, the rest to be filled in.
inline TFailure FailureOf(TFailureKind Kind)
{
    TFailure failure;
    failure.Kind = Kind;
    return failure;
}
