// --batch: one symbol a row of a file of texts, written in parallel.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Options.h"

struct TBatchRow {
    size_t Number = 0;  // 1-based among the data rows
    std::string Text;   // UTF-8, still undecoded
    std::string Name;   // the name column's value, when there is one
};

// The rows of a batch file: lines, or with Column the named column of a CSV
// (RFC 4180; a quoted line break is kept as CR LF) or a TSV. A leading byte
// order mark is dropped; blank lines are skipped and not counted. Nothing,
// with Error set, when a named column is missing or the quoting is broken.
std::optional<std::vector<TBatchRow>> ParseBatch(std::string_view Input, const std::string& Column,
                                                 const std::string& NameColumn, bool Tsv, std::string* Error);

// The file name for a row from the template: {n} the row's number, {n:0W}
// the same with zeros to W digits, {name} the row's name. Nothing, with Error
// set, when the name is not a plain file name (a path separator, "..", a
// leading dot, a control character, or nothing at all).
std::optional<std::string> RowFileName(const std::string& Template, const TBatchRow& Row, std::string* Error);

// Checks a template before any row is made: it must name each row apart.
bool TemplateNamesRows(const std::string& Template, std::string* Error);

// Runs the whole batch; returns the exit status.
int RunBatch(const TCommandLine& Line);
