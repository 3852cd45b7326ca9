/*
 * Turns what a batch reports into text for the window. TBatchLog collects the listener's calls
 * under one mutex on the batch's thread, and the window reads copies from it. The free functions
 * format progress, durations, failures, the summary and the report in the window's language.
 * FailureText is the common path that FailedRowText, SummaryText and ReportText all reach. The
 * report is converted to UTF-8 with the caller's line end.
 */
#include "program/batch/BatchOutcome.h"

#include <cmath>
#include <cstdio>

#include "batch/Text.h"
#include "program/OutputFailures.h"
#include "unicode/Utf.h"

namespace tasselgrid {

namespace {

std::u16string Shown(const std::string& Text) { return unicode::Utf8ToUtf16(Escaped(Text)).value_or(u"?"); }

std::u16string Number(size_t Value) { return DecimalText(static_cast<long long>(Value)); }

std::u16string Say(TText Name, TLanguage Language, std::initializer_list<std::u16string_view> Arguments = {})
{
    return FormatText(Name, Language, Arguments);
}

// Below this many seconds, or before this many rows, the pace says little.
constexpr double kPaceSeconds = 0.5;
constexpr size_t kPaceRows = 8;

}  // namespace

// Rows is not kept; only the fact that the batch has started is recorded, and HasStarted reads it
// back.
void TBatchLog::Started(size_t Rows)
{
    (void)Rows;
    const std::lock_guard<std::mutex> hold(Lock_);
    Started_ = true;
}

// The engine's own lines are not kept.
void TBatchLog::Told(const std::string& Lines) { (void)Lines; }

// Failures past kKeptFailures are dropped here. The batch's result still counts them, and
// FailedRowLines uses that count for its last line.
void TBatchLog::RowFailed(const TRowFailure& Failure)
{
    const std::lock_guard<std::mutex> hold(Lock_);
    if (Failures_.size() < kKeptFailures)
        Failures_.push_back(Failure);
}

void TBatchLog::Stopped(const TFailure& Why)
{
    const std::lock_guard<std::mutex> hold(Lock_);
    Stop_ = Why;
}

// Returns a copy made under the lock, so the window can read it while the batch's thread keeps
// appending.
std::vector<TRowFailure> TBatchLog::Failures() const
{
    const std::lock_guard<std::mutex> hold(Lock_);
    return Failures_;
}

std::optional<TFailure> TBatchLog::Stop() const
{
    const std::lock_guard<std::mutex> hold(Lock_);
    return Stop_;
}

bool TBatchLog::HasStarted() const
{
    const std::lock_guard<std::mutex> hold(Lock_);
    return Started_;
}

std::optional<double> SecondsLeft(size_t Done, size_t Rows, double Seconds)
{
    // There is no estimate before kPaceRows rows or kPaceSeconds seconds, or when Done exceeds
    // Rows, where Rows - Done would wrap.
    if (Done < kPaceRows || Seconds < kPaceSeconds || Done > Rows)
        return std::nullopt;
    // The time left is the average time per row times the rows left: 10 of 100 rows done in 2 s
    // gives 2 / 10 * 90 = 18 s.
    return Seconds / static_cast<double>(Done) * static_cast<double>(Rows - Done);
}

std::u16string DurationText(double Seconds, TLanguage Language)
{
    // The negated test also turns NaN into 0, because NaN >= 0 is false.
    if (!(Seconds >= 0))
        Seconds = 0;
    if (Seconds < 10) {
        char tenths[16];
        std::snprintf(tenths, sizeof tenths, "%.1f", Seconds);
        return Say(TText::BatchSeconds, Language, {unicode::Utf8ToUtf16(tenths).value_or(u"0")});
    }
    // Rounded to whole seconds first: 125 s shows as 2 min 5 s, and 3725 s as 1 h 2 min, since the
    // hours form drops the seconds.
    const long long whole = std::llround(Seconds);
    if (whole < 60)
        return Say(TText::BatchSeconds, Language, {DecimalText(whole)});
    if (whole < 3600)
        return Say(TText::BatchMinutes, Language, {DecimalText(whole / 60), DecimalText(whole % 60)});
    return Say(TText::BatchHours, Language, {DecimalText(whole / 3600), DecimalText(whole / 60 % 60)});
}

std::u16string ProgressText(size_t Done, size_t Rows, size_t Failed, double Seconds, bool Started, TLanguage Language)
{
    if (!Started)
        return Say(TText::BatchReading, Language);
    std::u16string text = Say(TText::BatchProgressCounts, Language, {Number(Done), Number(Rows), Number(Failed)});
    // The time left is left out once every row is done.
    if (const std::optional<double> left = SecondsLeft(Done, Rows, Seconds); left && Done < Rows)
        text += Say(TText::BatchTimeLeft, Language, {DurationText(*left, Language)});
    return text;
}

std::u16string FailureText(const TFailure& Why, TLanguage Language)
{
    const std::u16string subject = Shown(Why.Subject);
    const std::u16string reason = Shown(Why.Reason);
    switch (Why.Kind) {
    case TFailureKind::Other:
        break;
    case TFailureKind::NameNotPlain:
        return Say(TText::RowNameNotPlain, Language, {subject});
    case TFailureKind::NameTooLong:
        return Say(TText::RowNameTooLong, Language, {subject});
    case TFailureKind::TextTooLong:
        return Say(TText::RowTextTooLong, Language);
    case TFailureKind::TextEmpty:
        return Say(TText::RowTextEmpty, Language);
    case TFailureKind::TextNotUtf8:
        return Say(TText::RowTextNotUtf8, Language);
    case TFailureKind::TextHasNul:
        return Say(TText::RowTextHasNul, Language);
    case TFailureKind::ContentRefused:
        // A refusal missing its content kind or its reason falls through to the engine's message.
        if (Why.Content && Why.Refusal)
            return RefusalText(*Why.Content, *Why.Refusal, Language);
        break;
    case TFailureKind::FolderNotMade:
        return Say(TText::RowFolderNotMade, Language, {subject, reason});
    case TFailureKind::DoesNotFit:
        // The letter is picked from "LMQH" by Level's low two bits, so any Level maps to one of
        // the four letters.
        return Say(TText::RowDoesNotFit, Language, {std::u16string(1, u"LMQH"[Why.Level & 3])});
    case TFailureKind::SizeTooSmall:
        return Say(TText::RowSizeTooSmall, Language, {Number(Why.Number), DecimalText(Why.Dpi)});
    case TFailureKind::OutputFailed:
        return OutputFailureText(Why.Output, Language);
    case TFailureKind::FileNotWritten:
        return Say(TText::CannotWriteFile, Language, {subject, reason});
    case TFailureKind::InputUnreadable:
        return Say(TText::BatchCannotRead, Language, {subject, reason});
    case TFailureKind::NoHeader:
        return Say(TText::BatchNoHeader, Language);
    case TFailureKind::NoColumn:
        return Say(TText::BatchNoColumn, Language, {subject});
    case TFailureKind::ColumnTwice:
        return Say(TText::BatchColumnTwice, Language, {subject});
    case TFailureKind::NoFieldColumn:
        if (Why.Content) {
            const TContentKindInfo& kind = KindInfo(*Why.Content);
            std::u16string fields;
            for (const TContentField& field : kind.Fields)
                fields += (fields.empty() ? u"" : u", ") + Shown(std::string(field.Name));
            return Say(TText::BatchNoFieldColumn, Language, {Text(kind.Caption, Language), fields});
        }
        break;
    case TFailureKind::QuoteNotClosed:
        return Say(TText::BatchQuoteNotClosed, Language, {Number(Why.Number)});
    case TFailureKind::TextAfterQuote:
        return Say(TText::BatchTextAfterQuote, Language, {Number(Why.Number)});
    case TFailureKind::NamesClash:
        return Say(TText::BatchNamesClash, Language, {subject, Number(Why.Number)});
    }
    // Only the engine's words: a check's or a rule no front end reaches.
    return Shown(Why.Message);
}

std::u16string FailedRowText(const TRowFailure& Failure, TLanguage Language)
{
    return Say(TText::BatchFailedRow, Language, {Number(Failure.Row), FailureText(Failure.Why, Language)});
}

std::u16string SummaryText(const TBatchOutcome& Outcome, TLanguage Language)
{
    const TBatchResult& result = Outcome.Result;
    // When the batch never started, the stop reason alone is the summary, since there are no
    // counts to give.
    if (!result.Started && Outcome.Stop)
        return FailureText(*Outcome.Stop, Language);
    const std::u16string time = DurationText(Outcome.Seconds, Language);
    std::u16string text =
        Outcome.Cancelled ? Say(TText::BatchSummaryCancelled, Language,
                                {Number(result.Written), Number(result.Failed), Number(result.NotMade), time})
                          : Say(TText::BatchSummary, Language, {Number(result.Written), Number(result.Failed), time});
    // Reading stopped part of the way: said after the counts.
    if (result.Started && Outcome.Stop)
        text += u"\n" + FailureText(*Outcome.Stop, Language);
    return text;
}

std::vector<std::u16string> FailedRowLines(const TBatchOutcome& Outcome, size_t Lines, TLanguage Language)
{
    std::vector<std::u16string> lines;
    const size_t shown = std::min(Lines, Outcome.Failures.size());
    for (size_t i = 0; i < shown; ++i)
        lines.push_back(FailedRowText(Outcome.Failures[i], Language));
    // Result.Failed counts every failure, while Failures holds at most kKeptFailures, so a last
    // line gives the rest: 120 failed with 100 shown gives a line for 20 more.
    if (Outcome.Result.Failed > shown)
        lines.push_back(Say(TText::BatchMoreFailures, Language, {Number(Outcome.Result.Failed - shown)}));
    return lines;
}

std::string ReportText(const TBatchOutcome& Outcome, const std::string& Input, const std::string& Folder,
                       TLanguage Language, const std::string& LineEnd)
{
    std::string text;
    const auto line = [&](const std::u16string& Line) {
        // The summary's own line breaks become the report's.
        std::string utf8 = unicode::Utf16ToUtf8(Line);
        // The next search starts at at + LineEnd.size(), past the inserted line end, so with
        // "\r\n" its own '\n' is not found and replaced again.
        for (size_t at = utf8.find('\n'); at != std::string::npos; at = utf8.find('\n', at + LineEnd.size()))
            utf8.replace(at, 1, LineEnd);
        text += utf8 + LineEnd;
    };
    line(Say(TText::BatchReportTitle, Language));
    line(Say(TText::BatchReportRows, Language, {Shown(Input)}));
    line(Say(TText::BatchReportFolder, Language, {Shown(Folder)}));
    line(SummaryText(Outcome, Language));
    // A report without failures ends after the summary, with no caption.
    if (Outcome.Result.Failed == 0)
        return text;
    line(Say(TText::BatchFailedRowsCaption, Language));
    // Passing kKeptFailures as Lines lists every kept failure, and the extra line appears only
    // when failures went past that cap.
    for (const std::u16string& failed : FailedRowLines(Outcome, kKeptFailures, Language))
        line(failed);
    return text;
}

}  // namespace tasselgrid
