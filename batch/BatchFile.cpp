/*
 * Reads a batch's input, either one text a line or a CSV or TSV record by record, through its own
 * buffer over Source, copying every byte it reads to Copy when one is given. ReadHeader finds the
 * text, name and field columns by header name, or by number when there is no header row, and
 * stores their indices; Next, ReadFieldRecord and NextFields then read records using those
 * indices. ReadRecord is the shared parser: it asks a Sink callback where each field goes, cuts
 * values at a byte limit and lets a Done callback reject a field. Problems carry status 2 for a
 * malformed file and 4 for a failed read.
 */
#include "batch/BatchFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>
#include <utility>

#include "batch/Text.h"

namespace {

// A header column that holds no field.
constexpr size_t kNoField = static_cast<size_t>(-1);
// Header names kept for the message that leaves them out.
constexpr size_t kShownHeader = 64;

}  // namespace

TBatchFile::TBatchFile(std::FILE* Source, std::string Column, std::string NameColumn, bool Tsv, std::FILE* Copy,
                       std::vector<std::string> Fields, bool Header)
    : Source_(Source), Copy_(Copy), Column_(std::move(Column)), NameColumn_(std::move(NameColumn)), Tsv_(Tsv),
      Header_(Header), Fields_(std::move(Fields))
{
}

// Returns the next byte without taking it, as 0 to 255 or EOF, refilling the buffer once it is
// used up.
int TBatchFile::Peek()
{
    while (At_ == Filled_) {
        Filled_ = std::fread(Buffer_, 1, sizeof Buffer_, Source_);
        At_ = 0;
        if (Filled_ == 0)
            return EOF;
        // The copy gets the raw bytes as read, so a UTF-8 byte-order mark that is skipped below is
        // still copied.
        if (Copy_ != nullptr)
            std::fwrite(Buffer_, 1, Filled_, Copy_);
        // The first read holds the whole mark unless the file is shorter.
        if (!Started_ && Filled_ >= 3 && std::memcmp(Buffer_, "\xEF\xBB\xBF", 3) == 0)
            At_ = 3;
        Started_ = true;
    }
    // The cast keeps bytes of 0x80 and above positive, so none can equal EOF.
    return static_cast<unsigned char>(Buffer_[At_]);
}

int TBatchFile::Get()
{
    const int c = Peek();
    if (c != EOF)
        ++At_;
    return c;
}

// Tells a read error from a plain end of file by the stream's error flag, reporting errno's text
// with status 4.
bool TBatchFile::Failed(TBatchProblem* Problem)
{
    if (!std::ferror(Source_))
        return false;
    *Problem = {4, std::strerror(errno), TFailureKind::InputUnreadable};
    return true;
}

// Reads one line as a row's text, ended by LF, CR or CR LF, or by the end of a file whose last
// line has no break. Bytes past kMaxFieldBytes are dropped and TextCut is set.
TBatchFile::TRead TBatchFile::ReadLine(TBatchRow& Row, TBatchProblem* Problem)
{
    bool any = false, blank = true;
    for (;;) {
        const int c = Get();
        if (c == EOF) {
            if (Failed(Problem))
                return TRead::Failed;
            if (!any)
                return TRead::End;
            break;
        }
        any = true;
        if (c == '\r' || c == '\n') {
            if (c == '\r' && Peek() == '\n')
                Get();
            ++Line_;
            break;
        }
        blank = blank && (c == ' ' || c == '\t');
        if (Row.Text.size() < kMaxFieldBytes)
            Row.Text += static_cast<char>(c);
        else
            Row.TextCut = true;
    }
    // A line of only spaces and tabs, or of nothing, is Blank because blank starts true.
    return blank ? TRead::Blank : TRead::Record;
}

// Parses one CSV or TSV record. Sink(i) gives where field i goes. Done(i) runs as each field ends,
// the last one included, and a false from it fails the read with an empty message that the caller
// fills in.
TBatchFile::TRead TBatchFile::ReadRecord(const std::function<TSink(size_t)>& Sink,
                                         const std::function<bool(size_t)>& Done, TBatchProblem* Problem)
{
    size_t index = 0, length = 0, quoteLine = 0;
    TSink sink = Sink(0);
    bool quoted = false, wasQuoted = false, any = false;
    // length counts every byte of the field, kept or not, so ignored columns still count for the
    // opening-quote and blank-line checks.
    const auto put = [&](char c) {
        ++length;
        if (sink.Into == nullptr)
            return;
        if (sink.Into->size() < sink.Keep)
            *sink.Into += c;
        else if (sink.Cut != nullptr)
            *sink.Cut = true;
    };
    for (;;) {
        const int c = Get();
        if (c == EOF) {
            if (Failed(Problem))
                return TRead::Failed;
            if (quoted) {
                // Named where it opens: the file's last line says nothing.
                *Problem = {2,
                            "line " + std::to_string(quoteLine) + ": a quote is never closed",
                            TFailureKind::QuoteNotClosed,
                            {},
                            quoteLine};
                return TRead::Failed;
            }
            if (!any)
                return TRead::End;
            break;
        }
        any = true;
        // Inside quotes a doubled quote stands for one quote and a single quote closes the field.
        if (quoted) {
            if (c == '"') {
                if (Peek() == '"') {
                    Get();
                    put('"');
                } else {
                    quoted = false;
                }
            } else if (c == '\r' || c == '\n') {
                // A line break inside quotes is kept, as CR LF whatever the file uses.
                if (c == '\r' && Peek() == '\n')
                    Get();
                put('\r');
                put('\n');
                ++Line_;
            } else {
                put(static_cast<char>(c));
            }
            continue;
        }
        // A quote opens a field only as its first byte and only once, and only in CSV. In TSV, or
        // in the middle of a field such as a"b, it is kept as text.
        if (c == '"' && !Tsv_ && length == 0 && !wasQuoted) {
            quoted = wasQuoted = true;
            quoteLine = Line_;
        } else if (c == (Tsv_ ? '\t' : ',')) {
            if (!Done(index)) {
                *Problem = {2, ""};
                return TRead::Failed;
            }
            sink = Sink(++index);
            length = 0;
            wasQuoted = false;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && Peek() == '\n')
                Get();
            ++Line_;
            break;
        } else if (wasQuoted && !Tsv_) {
            *Problem = {2,
                        "line " + std::to_string(Line_) + ": text after a closing quote",
                        TFailureKind::TextAfterQuote,
                        {},
                        Line_};
            return TRead::Failed;
        } else {
            put(static_cast<char>(c));
        }
    }
    // A line with nothing on it is a blank line, not a record of one empty field.
    if (index == 0 && length == 0 && !wasQuoted)
        return TRead::Blank;
    if (!Done(index)) {
        *Problem = {2, ""};
        return TRead::Failed;
    }
    return TRead::Record;
}

// Line mode needs no header row.
bool TBatchFile::ReadHeader(TBatchProblem* Problem)
{
    if (Column_.empty() && Fields_.empty())
        return true;
    if (!Header_)
        return NumberColumns(Problem);
    // Each header field is kept only as far as it can equal a wanted one, or
    // be shown as one left out.
    std::string field;
    // Keeping one byte more than the longest wanted name is enough to compare: with Column "text",
    // keep is 5, and "textual" is stored as "textu", which differs.
    size_t keep = std::max(Column_.size(), NameColumn_.size()) + 1;
    if (!Fields_.empty())
        keep = std::max(keep, kShownHeader + 1);
    size_t fieldsFound = 0;
    bool textFound = false, nameFound = false;
    std::string twice;
    const auto sink = [&](size_t) {
        field.clear();
        return TSink{&field, keep, nullptr};
    };
    // Called as each header field ends. It records where the text and name columns are, and a
    // header that names either twice stops the read through twice.
    const auto done = [&](size_t Index) {
        for (auto [wanted, found, at] :
             {std::tuple{&Column_, &textFound, &TextIndex_}, std::tuple{&NameColumn_, &nameFound, &NameIndex_}}) {
            if (wanted->empty() || field != *wanted)
                continue;
            if (*found) {
                twice = *wanted;
                return false;
            }
            *found = true;
            *at = Index;
        }
        if (Fields_.empty())
            return true;
        // FieldAt_ gets an entry for every column up to this one, kNoField unless a field matches
        // it.
        FieldAt_.resize(Index + 1, kNoField);
        for (size_t j = 0; j < Fields_.size(); ++j) {
            if (field != Fields_[j])
                continue;
            // A field already mapped to an earlier column means the header names it twice.
            if (std::find(FieldAt_.begin(), FieldAt_.end(), j) != FieldAt_.end()) {
                twice = Fields_[j];
                return false;
            }
            FieldAt_[Index] = j;
            ++fieldsFound;
            return true;
        }
        // Columns that are neither a field nor the name column are kept, cut to 64 bytes with
        // "...", for a message that lists them.
        if (!field.empty() && !(nameFound && NameIndex_ == Index))
            Ignored_.push_back(field.size() > kShownHeader ? field.substr(0, kShownHeader) + "..." : field);
        return true;
    };
    TRead read;
    // Blank lines before the header row are skipped.
    while ((read = ReadRecord(sink, done, Problem)) == TRead::Blank) {}
    if (read == TRead::Failed) {
        // A Done failure leaves an empty message, replaced here by the column named twice; a parse
        // failure keeps its own message.
        if (!twice.empty())
            *Problem = {2, "the header row names the column '" + Escaped(twice) + "' twice", TFailureKind::ColumnTwice,
                        twice};
        return false;
    }
    if (read == TRead::End) {
        *Problem = {2, "the file has no header row", TFailureKind::NoHeader};
        return false;
    }
    for (const auto& [wanted, found] : {std::pair{&Column_, textFound}, std::pair{&NameColumn_, nameFound}})
        if (!wanted->empty() && !found) {
            *Problem = {2, "the header row has no column '" + Escaped(*wanted) + "'", TFailureKind::NoColumn, *wanted};
            return false;
        }
    // One field column is enough; fields the header lacks are filled from Fields.
    if (!Fields_.empty() && fieldsFound == 0) {
        std::string names;
        for (const std::string& name : Fields_)
            names += (names.empty() ? "" : ", ") + name;
        *Problem = {
            2, "the header row names no field of the content: its columns are named after the fields (" + names + ")",
            TFailureKind::NoFieldColumn};
        return false;
    }
    return true;
}

// Problem is reset first, so a nullopt with Problem left at its default means the file ended
// cleanly.
std::optional<TBatchRow> TBatchFile::Next(TBatchProblem* Problem)
{
    *Problem = {};
    for (;;) {
        TBatchRow row;
        TRead read;
        if (!Fields_.empty()) {
            read = ReadFieldRecord(row, Problem);
        } else if (Column_.empty()) {
            read = ReadLine(row, Problem);
        } else {
            const bool named = !NameColumn_.empty();
            const auto sink = [&](size_t Index) {
                if (Index == TextIndex_)
                    return TSink{&row.Text, kMaxFieldBytes, &row.TextCut};
                if (named && Index == NameIndex_)
                    return TSink{&row.Name, kMaxNameBytes, nullptr};
                return TSink{};
            };
            // Duplicates matter only in the header, so every data field is accepted.
            read = ReadRecord(
                sink, [](size_t) { return true; }, Problem);
            // The same column for both: the name is the text's start.
            if (named && NameIndex_ == TextIndex_)
                row.Name = row.Text.substr(0, kMaxNameBytes);
        }
        if (read == TRead::Failed || read == TRead::End)
            return std::nullopt;
        if (read == TRead::Blank)
            continue;
        // Rows are numbered from 1, counting only records that were not blank.
        row.Number = ++Rows_;
        return row;
    }
}

// Every field gets an entry, left empty when the header lacks its column or the row ends before
// it. FieldCut is shared by all fields.
TBatchFile::TRead TBatchFile::ReadFieldRecord(TBatchRow& Row, TBatchProblem* Problem)
{
    Row.Fields.assign(Fields_.size(), std::string());
    const bool named = !NameColumn_.empty();
    const auto field = [&](size_t Index) { return Index < FieldAt_.size() ? FieldAt_[Index] : kNoField; };
    const auto sink = [&](size_t Index) {
        if (const size_t j = field(Index); j != kNoField)
            return TSink{&Row.Fields[j], kMaxFieldBytes, &Row.FieldCut};
        if (named && Index == NameIndex_)
            return TSink{&Row.Name, kMaxNameBytes, nullptr};
        return TSink{};
    };
    const TRead read = ReadRecord(
        sink, [](size_t) { return true; }, Problem);
    // A field's column may name the files too.
    if (const size_t j = field(NameIndex_); named && j != kNoField)
        Row.Name = Row.Fields[j].substr(0, kMaxNameBytes);
    return read;
}

// Turns Column and NameColumn into zero-based indices: "2" becomes 1.
bool TBatchFile::NumberColumns(TBatchProblem* Problem)
{
    // A number from 1 to a count no file reaches; anything else names no column.
    const auto index = [](const std::string& Column, size_t* Index) {
        // At most nine digits keeps stoul in range, and "0", signs and other characters name no
        // column.
        if (Column.empty() || Column.size() > 9 || Column.find_first_not_of("0123456789") != std::string::npos ||
            std::stoul(Column) == 0)
            return false;
        *Index = std::stoul(Column) - 1;
        return true;
    };
    if (!Fields_.empty()) {
        *Problem = {2, "the fields of a content are taken from the columns a header row names", TFailureKind::NoHeader};
        return false;
    }
    for (auto [wanted, at] : {std::pair{&Column_, &TextIndex_}, std::pair{&NameColumn_, &NameIndex_}})
        if (!wanted->empty() && !index(*wanted, at)) {
            *Problem = {2,
                        "without a header row columns are numbered from 1, and '" + Escaped(*wanted) + "' is not one",
                        TFailureKind::NoColumn, *wanted};
            return false;
        }
    return true;
}

// Reads the next non-blank record with every field kept up to Keep bytes. It returns false at the
// end of the file or on a failure, and only a failure sets Problem.
bool TBatchFile::NextFields(std::vector<std::string>* Fields, size_t Keep, TBatchProblem* Problem)
{
    *Problem = {};
    for (;;) {
        Fields->clear();
        const auto sink = [&](size_t) {
            Fields->emplace_back();
            return TSink{&Fields->back(), Keep, nullptr};
        };
        const TRead read = ReadRecord(
            sink, [](size_t) { return true; }, Problem);
        if (read == TRead::Blank)
            continue;
        return read == TRead::Record;
    }
}
