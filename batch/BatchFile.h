// The rows of a --batch file, read a row at a time, so that memory does not
// grow with the file or its lines.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "batch/Failure.h"
#include "batch/SymbolText.h"

// A field is kept up to this many bytes: a text's limit, a byte order mark on
// top, and one byte more, which tells that it is over the limit.
inline constexpr size_t kMaxFieldBytes = kMaxTextBytes + 3 + 1;
// No file name is longer (NAME_MAX), so a longer name is kept no further.
inline constexpr size_t kMaxNameBytes = 255 + 1;

struct TBatchRow {
    size_t Number = 0;     // 1-based among the data rows
    std::string Text;      // UTF-8, still undecoded; cut after kMaxFieldBytes
    std::string Name;      // the name column's value, when there is one; cut after kMaxNameBytes
    bool TextCut = false;  // the text went on past kMaxFieldBytes
    // With field columns: each field's value, in the order they were asked
    // for, empty where the header has no such column; each cut after
    // kMaxFieldBytes, FieldCut set when one went on past it.
    std::vector<std::string> Fields;
    bool FieldCut = false;
};

// Why reading stopped early: the file's form (exit status 2) or reading it (4).
struct TBatchProblem {
    TBatchProblem() = default;
    TBatchProblem(int Status, std::string Message, TFailureKind Kind = TFailureKind::Other, std::string Subject = {},
                  size_t Number = 0)
        : Status(Status), Message(std::move(Message)), Kind(Kind), Subject(std::move(Subject)), Number(Number)
    {
    }
    int Status = 0;
    std::string Message;
    TFailureKind Kind = TFailureKind::Other;  // InputUnreadable, NoHeader, NoColumn, ColumnTwice, ...
    std::string Subject;                      // the column
    size_t Number = 0;                        // the line
};

// Lines, or with a column the named column of a CSV (RFC 4180; a quoted line
// break is kept as CR LF) or a TSV (fields split at tabs, no quoting). Lines
// end at CR, LF or CR LF. A leading byte order mark is dropped; blank lines
// are skipped and not counted. Every byte read is also written to Copy when
// one is given (standard input, kept for a second reading).
//
// With Fields (and no Column), a CSV or TSV whose columns are named after
// some of Fields: each row's Fields hold their values. Other columns are
// left out (IgnoredColumns names them).
//
// Without Header, a CSV or TSV has no header row: Column and NameColumn are
// then column numbers from 1 ("2"), and Fields are not taken.
class TBatchFile {
public:
    TBatchFile(std::FILE* Source, std::string Column, std::string NameColumn, bool Tsv, std::FILE* Copy = nullptr,
               std::vector<std::string> Fields = {}, bool Header = true);

    // The header row of a CSV or TSV (nothing to do for lines). False, with
    // Problem set, when the file is empty, a column is missing or named twice,
    // names none of Fields, or the quoting is broken.
    bool ReadHeader(TBatchProblem* Problem);

    // The header's columns that are neither a field nor the name column
    // (nor unnamed), each cut to 64 bytes.
    const std::vector<std::string>& IgnoredColumns() const { return Ignored_; }

    // The next row; nothing at the end of the file, or with Problem set when
    // the quoting is broken or the file cannot be read.
    std::optional<TBatchRow> Next(TBatchProblem* Problem);

    // The next record of a CSV or TSV as all its fields, each cut after
    // Keep bytes, blank lines skipped, the header no different from a row
    // (for showing a file's first rows as they will be read); false at the
    // end of the file, or with Problem set when the quoting is broken or the
    // file cannot be read.
    bool NextFields(std::vector<std::string>* Fields, size_t Keep, TBatchProblem* Problem);

private:
    // Where a field's bytes go: Into, at most Keep of them, Cut set when more came.
    struct TSink {
        std::string* Into = nullptr;
        size_t Keep = 0;
        bool* Cut = nullptr;
    };
    enum class TRead { Record, Blank, End, Failed };
    // One line, or one record of a CSV or TSV whose field I goes to Sink(I);
    // Done(I) is called once field I is complete.
    TRead ReadLine(TBatchRow& Row, TBatchProblem* Problem);
    // One record of field columns into Row.Fields (and its name).
    TRead ReadFieldRecord(TBatchRow& Row, TBatchProblem* Problem);
    TRead ReadRecord(const std::function<TSink(size_t)>& Sink, const std::function<bool(size_t)>& Done,
                     TBatchProblem* Problem);
    int Peek();
    int Get();
    bool Failed(TBatchProblem* Problem);
    // Without a header row: the columns' numbers.
    bool NumberColumns(TBatchProblem* Problem);

    std::FILE* Source_;
    std::FILE* Copy_;
    std::string Column_, NameColumn_;
    bool Tsv_;
    bool Header_;
    std::vector<std::string> Fields_;
    std::vector<size_t> FieldAt_;  // the header's column I holds field FieldAt_[I]; kNoField: none
    std::vector<std::string> Ignored_;
    size_t TextIndex_ = 0, NameIndex_ = 0;
    size_t Line_ = 1;
    size_t Rows_ = 0;
    bool Started_ = false;
    char Buffer_[65536];
    size_t At_ = 0, Filled_ = 0;
};
