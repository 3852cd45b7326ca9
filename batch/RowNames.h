// The file names of a batch's rows, from the -o template.
#pragma once

#include <optional>
#include <string>

#include "batch/BatchFile.h"
#include "batch/Failure.h"

// The file name for a row from the template: {n} the row's number, {n:0W}
// the same with zeros to W digits, {name} the row's name. Nothing, with Error
// set, when the name is not a plain file name (a path separator, "..", a
// leading dot, a control or direction character, longer than a file name
// may be, or nothing at all). Kind, when given, is set to the failure's kind.
std::optional<std::string> RowFileName(const std::string& Template, const TBatchRow& Row, std::string* Error,
                                       TFailureKind* Kind = nullptr);

// Checks a template before any row is read: it must name each row apart,
// its widths must be one or two digits, and {name} needs a name column.
bool CheckTemplate(const std::string& Template, bool NameColumn, std::string* Error);
