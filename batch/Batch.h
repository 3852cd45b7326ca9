// A batch: one symbol file a row of a file of texts, the rows made in
// parallel. No toolkit: the tool runs it, and a program can run it on a
// worker thread and show its progress.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "batch/Failure.h"
#include "batch/SymbolFile.h"
#include "program/content/ContentKinds.h"

// What to make: where the rows come from, how their files are named, and
// the options every row gets.
struct TBatchRequest {
    std::string Input;       // the file of texts; "-": standard input
    std::string Column;      // the header of the text column of a CSV or TSV; empty: a text a line
    std::string NameColumn;  // the header of the column that names the files, or empty
    bool Tsv = false;        // tab-separated rather than CSV
    // False: a CSV or TSV without a header row; Column and NameColumn are
    // then column numbers from 1 ("2"), and Content is not taken.
    bool Header = true;
    std::string Template;    // the files' names (RowFileName); its folders are made as rows need them
    TSymbolSettings Symbol;  // every row's
    TCheckWritten Check;     // when set, each row's file is checked once written
    // A content kind: each row's text is built from the kind's fields, a CSV
    // or TSV whose header names columns after them (Column stays empty).
    // Fields fill the fields whose column a row leaves empty or the header
    // lacks; FieldOptions names them in messages ("--ssid"; by default "--"
    // and the field's name), a column is named as the column.
    std::optional<tasselgrid::TContentKind> Content;
    tasselgrid::TFieldValues Fields;
    std::map<std::string, std::string, std::less<>> FieldOptions;
    // One share of the rows, for running a batch on several machines: only
    // the rows numbered n with (n - 1) mod Shards = Shard - 1 are made, under
    // the names and numbers they have in the whole batch, so that Shards runs
    // make every file once. Every row's name is still checked against every
    // other's. 1 <= Shard <= Shards.
    size_t Shard = 1, Shards = 1;
};

// How far a running batch has come: written by the batch, read by a front
// end from any thread without ever making the batch wait. A front end stops
// the batch by setting Stop, from any thread, or from a signal handler (a
// lock-free atomic store is safe there).
struct TBatchProgress {
    std::atomic<size_t> Rows{0};     // the rows to make (a shard's), counted before the first file is written
    std::atomic<size_t> Done{0};     // rows made or failed so far
    std::atomic<size_t> Failed{0};   // of those, the failed
    std::atomic<size_t> Current{0};  // the number of the row last begun (its {n}); 0 before the first
    // Asked to stop: the rows already begun are finished, each file whole,
    // and no other row is begun.
    std::atomic<bool> Stop{false};
};

// What a running batch tells, from the thread that runs it and in the
// file's order. Lines end in "\n" and name no program.
class TBatchListener {
public:
    virtual ~TBatchListener() = default;
    // The rows are counted and their names found apart: files come next.
    virtual void Started(size_t Rows) = 0;
    // The failed rows of a block ("row 7: ..."), or why the batch stopped.
    virtual void Told(const std::string& Lines) = 0;
    // The same as values, for a front end that words them itself: each
    // failed row, in the file's order, before the block's Told; and why the
    // batch stopped, before that Told (before Started when nothing was
    // written, or after the rows when the file could not be read on).
    virtual void RowFailed(const TRowFailure& Failure) { (void)Failure; }
    virtual void Stopped(const TFailure& Why) { (void)Why; }
};

struct TBatchResult {
    int Status = 0;        // kWritten when every row was written, else the highest status of a failure
    bool Started = false;  // false: stopped before any file was written (the reason told)
    size_t Written = 0, Failed = 0;
    size_t NotMade = 0;  // rows left unmade because Stop was set
};

// Runs the whole batch. Nothing is written when the template, the file's
// header or quoting, or two rows naming one file stop it first; a row that
// fails does not stop the others; a file that cannot be read on stops the
// batch after the rows already read. Stop, once set, ends the batch after the
// rows already begun; the files written are whole and no temporary file is
// left (each file is saved whole before the next row is taken).
TBatchResult RunBatch(const TBatchRequest& Request, TBatchListener& Listener, TBatchProgress& Progress);
