#include "output/PngDeflate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "output/Checksums.h"
#include "output/PngBlockCodes.h"
#include "output/PngRows.h"

namespace {

constexpr uint32_t kMinMatch = 3;
constexpr uint32_t kMaxMatch = 258;
constexpr uint32_t kWindow = 32768;
constexpr uint32_t kEndOfBlock = 256;
// 0..255 literals, 256 the end, 257..285 lengths; 286 and 287 take part in
// the fixed code but are never sent.
constexpr size_t kLiteralLengthSymbols = 288;
constexpr size_t kDistanceSymbols = 30;
constexpr size_t kCodeLengthSymbols = 19;  // 0..15 a length, 16..18 runs of lengths

// --- the alphabets ------------------------------------------------------------

// A range of match lengths or distances behind one symbol: its first value
// and how many extra bits tell where in the range a value lies.
struct TRange {
    uint32_t Base;
    uint32_t Extra;
};

// Lengths 3..258 (symbols 257..285): 8 lengths with no extra bits, then 4
// symbols each with 1..5 extra bits; 258 has a symbol of its own.
constexpr std::array<TRange, 29> kLengthRanges = [] {
    std::array<TRange, 29> ranges{};
    uint32_t base = kMinMatch;
    for (uint32_t i = 0; i < 28; ++i) {
        const uint32_t extra = i < 8 ? 0 : i / 4 - 1;
        ranges[i] = {base, extra};
        base += 1u << extra;
    }
    ranges[28] = {kMaxMatch, 0};
    return ranges;
}();

// Distances 1..32768: 4 with no extra bits, then 2 symbols each with 1..13.
constexpr std::array<TRange, kDistanceSymbols> kDistanceRanges = [] {
    std::array<TRange, kDistanceSymbols> ranges{};
    uint32_t base = 1;
    for (uint32_t i = 0; i < kDistanceSymbols; ++i) {
        const uint32_t extra = i < 4 ? 0 : i / 2 - 1;
        ranges[i] = {base, extra};
        base += 1u << extra;
    }
    return ranges;
}();

// The length symbol (less 257) of each match length.
constexpr std::array<uint8_t, kMaxMatch + 1> kLengthSymbol = [] {
    std::array<uint8_t, kMaxMatch + 1> table{};
    for (uint8_t s = 0; s < 29; ++s)
        for (uint32_t n = 0; n < (1u << kLengthRanges[s].Extra) && kLengthRanges[s].Base + n <= kMaxMatch; ++n)
            table[kLengthRanges[s].Base + n] = s;
    return table;
}();

// The distance symbol of Distance - 1 below 256, and of (Distance - 1) >> 7
// at 256 on: a distance from 257 on has at least 7 extra bits.
constexpr std::array<uint8_t, 512> kDistanceSymbol = [] {
    std::array<uint8_t, 512> table{};
    for (uint8_t s = 0; s < kDistanceSymbols; ++s)
        for (uint32_t d = kDistanceRanges[s].Base; d < kDistanceRanges[s].Base + (1u << kDistanceRanges[s].Extra); ++d)
            table[d <= 256 ? d - 1 : 256 + ((d - 1) >> 7)] = s;
    return table;
}();

constexpr uint32_t DistanceSymbol(uint32_t Distance)
{
    return Distance <= 256 ? kDistanceSymbol[Distance - 1] : kDistanceSymbol[256 + ((Distance - 1) >> 7)];
}

// The fixed code's length of each literal/length symbol.
constexpr uint32_t FixedLength(size_t Symbol) { return Symbol < 144 ? 8 : Symbol < 256 ? 9 : Symbol < 280 ? 7 : 8; }

// The order in which a block's header gives the code lengths' own code.
constexpr std::array<uint8_t, kCodeLengthSymbols> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                      11, 4,  12, 3, 13, 2, 14, 1, 15};

// One symbol of the code-length alphabet and the value of its extra bits.
struct TLengthRun {
    uint8_t Symbol;
    uint8_t Extra;
};

constexpr uint32_t RunExtraBits(uint32_t Symbol) { return Symbol == 16 ? 2 : Symbol == 17 ? 3 : Symbol == 18 ? 7 : 0; }

// Lengths as the code-length alphabet sends them: 16 repeats the length
// before 3..6 times, 17 and 18 give 3..10 and 11..138 zeros.
void AppendLengthRuns(const uint8_t* Lengths, size_t Count, std::vector<TLengthRun>& Out)
{
    for (size_t i = 0; i < Count;) {
        const uint8_t length = Lengths[i];
        size_t run = 1;
        while (i + run < Count && Lengths[i + run] == length)
            ++run;
        i += run;
        if (length == 0) {
            for (; run >= 11; run -= std::min<size_t>(run, 138))
                Out.push_back({18, static_cast<uint8_t>(std::min<size_t>(run, 138) - 11)});
            if (run >= 3) {
                Out.push_back({17, static_cast<uint8_t>(run - 3)});
                run = 0;
            }
        } else {
            Out.push_back({length, 0});
            for (--run; run >= 3; run -= std::min<size_t>(run, 6))
                Out.push_back({16, static_cast<uint8_t>(std::min<size_t>(run, 6) - 3)});
        }
        for (; run > 0; --run)
            Out.push_back({length, 0});
    }
}

// --- blocks -------------------------------------------------------------------

// What the parse found, a literal or a match, kept until its block is sent.
// A match holds its symbols and extra bits: the length's symbol less 257
// (bits 23..27) and extra bits (18..22), the distance's symbol (13..17) and
// extra bits (0..12), and bit 31 set; a literal is its byte.
constexpr uint32_t kMatchFlag = 1u << 31;

// The output's bits, and the blocks of a stream: the parse's literals and
// matches are counted and kept, and sent as a block when there are
// kBlockTokens or the stream ends, each with the codes that suit its own
// counts (or the fixed codes, when those cost fewer bits).
class TBlocks {
public:
    explicit TBlocks(TBytes& Out) : Out_(Out), At_(Out.size()) { Tokens_.reserve(kBlockTokens); }

    // Room for Bytes more bytes of output, and 8 for the bit buffer.
    void Reserve(uint64_t Bytes)
    {
        const uint64_t need = At_ + Bytes + 8;
        if (need > Out_.max_size())
            throw std::bad_alloc();
        if (need > Out_.size())
            Out_.resize(std::max<size_t>(static_cast<size_t>(need), Out_.size() * 2));
    }

    // Length bits (at most 32) of Bits, the lowest first, into room reserved.
    void Put(uint32_t Bits, uint32_t Length)
    {
        Bits_ |= uint64_t{Bits} << Count_;
        Count_ += Length;
        if (Count_ >= 32) {
            uint8_t* out = Out_.data() + At_;
            for (int i = 0; i < 4; ++i)
                out[i] = static_cast<uint8_t>(Bits_ >> (8 * i));
            At_ += 4;
            Bits_ >>= 32;
            Count_ -= 32;
        }
    }

    void Literal(uint8_t Byte)
    {
        ++LiteralCounts_[Byte];
        Keep(Byte);
    }

    void Match(uint32_t Length, uint32_t Distance)
    {
        const uint32_t length = kLengthSymbol[Length], distance = DistanceSymbol(Distance);
        ++LiteralCounts_[257 + length];
        ++DistanceCounts_[distance];
        Keep(kMatchFlag | length << 23 | (Length - kLengthRanges[length].Base) << 18 | distance << 13 |
             (Distance - kDistanceRanges[distance].Base));
    }

    // Length bytes (at least 3) copied from Distance back, in as few matches
    // as can be: 258 each, the last two split so that neither is under 3.
    void Copies(uint32_t Distance, uint64_t Length)
    {
        for (; Length > kMaxMatch + kMinMatch - 1; Length -= kMaxMatch)
            Match(kMaxMatch, Distance);
        if (Length > kMaxMatch) {  // 259 or 260: 256 or 257, then 3
            Match(static_cast<uint32_t>(Length - kMinMatch), Distance);
            Length = kMinMatch;
        }
        Match(static_cast<uint32_t>(Length), Distance);
    }

    // The last block, the stream padded to a whole byte; Out cut to what was
    // written.
    void Finish()
    {
        Send(true);
        Reserve(1);
        uint8_t* out = Out_.data() + At_;
        for (; Count_ > 0; Count_ = Count_ > 8 ? Count_ - 8 : 0, Bits_ >>= 8)
            *out++ = static_cast<uint8_t>(Bits_);
        At_ = static_cast<size_t>(out - Out_.data());
        Out_.resize(At_);
    }

private:
    // Enough that a block's header (some tens of bytes) is a small share of
    // it; a fixed amount of memory whatever the picture.
    static constexpr size_t kBlockTokens = 16384;

    void Keep(uint32_t Token)
    {
        Tokens_.push_back(Token);
        if (Tokens_.size() == kBlockTokens)
            Send(false);
    }

    void Send(bool Last)
    {
        LiteralCounts_[kEndOfBlock] = 1;
        uint64_t extraBits = 0;  // the same under either code
        for (size_t s = 0; s < 29; ++s)
            extraBits += uint64_t{LiteralCounts_[257 + s]} * kLengthRanges[s].Extra;
        for (size_t s = 0; s < kDistanceSymbols; ++s)
            extraBits += uint64_t{DistanceCounts_[s]} * kDistanceRanges[s].Extra;

        // This block's own codes, and the header that describes them.
        const std::array<uint8_t, kLiteralLengthSymbols> literalLengths =
            PngCodeLengths(LiteralCounts_, kMaxCodeLength);
        const std::array<uint8_t, kDistanceSymbols> distanceLengths = PngCodeLengths(DistanceCounts_, kMaxCodeLength);
        size_t literalsSent = kLiteralLengthSymbols, distancesSent = kDistanceSymbols;
        while (literalLengths[literalsSent - 1] == 0)
            --literalsSent;
        while (distanceLengths[distancesSent - 1] == 0)
            --distancesSent;
        Runs_.clear();
        AppendLengthRuns(literalLengths.data(), literalsSent, Runs_);
        AppendLengthRuns(distanceLengths.data(), distancesSent, Runs_);
        std::array<uint32_t, kCodeLengthSymbols> runCounts{};
        for (const TLengthRun run : Runs_)
            ++runCounts[run.Symbol];
        const std::array<uint8_t, kCodeLengthSymbols> runLengths = PngCodeLengths(runCounts, kMaxCodeLengthCodeLength);
        size_t runLengthsSent = kCodeLengthSymbols;
        while (runLengthsSent > 4 && runLengths[kCodeLengthOrder[runLengthsSent - 1]] == 0)
            --runLengthsSent;

        uint64_t dynamicBits = 3 + 5 + 5 + 4 + 3 * runLengthsSent + extraBits, fixedBits = 3 + extraBits;
        for (const TLengthRun run : Runs_)
            dynamicBits += runLengths[run.Symbol] + RunExtraBits(run.Symbol);
        for (size_t s = 0; s < kLiteralLengthSymbols; ++s) {
            dynamicBits += uint64_t{LiteralCounts_[s]} * literalLengths[s];
            fixedBits += uint64_t{LiteralCounts_[s]} * FixedLength(s);
        }
        for (size_t s = 0; s < kDistanceSymbols; ++s) {
            dynamicBits += uint64_t{DistanceCounts_[s]} * distanceLengths[s];
            fixedBits += uint64_t{DistanceCounts_[s]} * 5;
        }

        const bool fixed = fixedBits <= dynamicBits;
        Reserve((std::min(fixedBits, dynamicBits) + 7) / 8 + 8);
        Put((Last ? 1 : 0) | (fixed ? 1 : 2) << 1, 3);
        std::array<uint8_t, kLiteralLengthSymbols> literalBits;
        std::array<uint8_t, kDistanceSymbols> distanceBits;
        if (fixed) {
            for (size_t s = 0; s < kLiteralLengthSymbols; ++s)
                literalBits[s] = static_cast<uint8_t>(FixedLength(s));
            distanceBits.fill(5);
        } else {
            literalBits = literalLengths;
            distanceBits = distanceLengths;
            Put(static_cast<uint32_t>(literalsSent - 257), 5);
            Put(static_cast<uint32_t>(distancesSent - 1), 5);
            Put(static_cast<uint32_t>(runLengthsSent - 4), 4);
            for (size_t i = 0; i < runLengthsSent; ++i)
                Put(runLengths[kCodeLengthOrder[i]], 3);
            const std::array<uint16_t, kCodeLengthSymbols> runCodes = PngCanonicalCodes(runLengths);
            for (const TLengthRun run : Runs_) {
                Put(runCodes[run.Symbol], runLengths[run.Symbol]);
                Put(run.Extra, RunExtraBits(run.Symbol));
            }
        }
        const std::array<uint16_t, kLiteralLengthSymbols> literalCodes = PngCanonicalCodes(literalBits);
        const std::array<uint16_t, kDistanceSymbols> distanceCodes = PngCanonicalCodes(distanceBits);
        for (const uint32_t token : Tokens_) {
            if ((token & kMatchFlag) == 0) {
                Put(literalCodes[token], literalBits[token]);
                continue;
            }
            const uint32_t length = token >> 23 & 31, distance = token >> 13 & 31;
            Put(literalCodes[257 + length], literalBits[257 + length]);
            Put(token >> 18 & 31, kLengthRanges[length].Extra);
            Put(distanceCodes[distance], distanceBits[distance]);
            Put(token & 0x1FFF, kDistanceRanges[distance].Extra);
        }
        Put(literalCodes[kEndOfBlock], literalBits[kEndOfBlock]);
        Tokens_.clear();
        LiteralCounts_.fill(0);
        DistanceCounts_.fill(0);
    }

    TBytes& Out_;
    size_t At_;
    uint64_t Bits_ = 0;
    uint32_t Count_ = 0;
    std::vector<uint32_t> Tokens_;
    std::array<uint32_t, kLiteralLengthSymbols> LiteralCounts_{};
    std::array<uint32_t, kDistanceSymbols> DistanceCounts_{};
    std::vector<TLengthRun> Runs_;
};

// --- the filtered rows as one stream --------------------------------------------

class TFilteredRows {
public:
    explicit TFilteredRows(const TRaster& Raster)
        : Raster_(Raster), RowLength_(PngRowBytes(Raster) + 1), Repeats_(static_cast<size_t>(Raster.Height))
    {
        for (int32_t y = 0; y < Raster.Height; ++y) {
            Repeats_[static_cast<size_t>(y)] = PngRowRepeats(Raster, y);
            FreshBytes_ += Repeats_[static_cast<size_t>(y)] != 0 ? 0 : RowLength_;
        }
    }

    size_t RowLength() const { return RowLength_; }
    uint64_t FreshBytes() const { return FreshBytes_; }
    uint64_t Size() const { return uint64_t{RowLength_} * static_cast<uint64_t>(Raster_.Height); }
    int32_t Height() const { return Raster_.Height; }
    bool Repeats(int32_t Y) const { return Repeats_[static_cast<size_t>(Y)] != 0; }
    const uint8_t* Row(int32_t Y) const { return Raster_.Row(Y); }

    // Bytes From..From + Length of the stream.
    void Copy(uint64_t From, size_t Length, uint8_t* Out) const
    {
        int32_t y = static_cast<int32_t>(From / RowLength_);
        size_t x = static_cast<size_t>(From % RowLength_);
        while (Length > 0) {
            const size_t n = std::min(Length, RowLength_ - x);
            const bool repeats = Repeats(y);
            size_t done = 0;
            if (x == 0) {
                Out[done++] = repeats ? kPngFilterUp : kPngFilterNone;
                ++x;
            }
            if (repeats)
                std::memset(Out + done, 0, n - done);
            else
                std::memcpy(Out + done, Raster_.Row(y) + (x - 1), n - done);
            Out += n;
            Length -= n;
            x = 0;
            ++y;
        }
    }

private:
    const TRaster& Raster_;
    size_t RowLength_;
    std::vector<uint8_t> Repeats_;
    uint64_t FreshBytes_ = 0;
};

// --- the parse ------------------------------------------------------------------

struct TMatch {
    uint32_t Length = 0;
    uint32_t Distance = 0;
};

// Lazy matching over a 32 KiB window of the stream, as zlib does at its best
// level, with a few distances tried before the hash chain: a run (1), the row
// above, the last match's, the same place in the last few fresh rows, and in
// the repeated run before (a picture of modules repeats at those). Only fresh
// rows go into the hash: a repeated row is its filter byte and zeros, found
// at those distances. Where a match spans rows (rows of 258 bytes or less),
// a repeated run past its first row is sent as copies of the row above
// without looking at it, all but its last bytes, which may match on into the
// next row. Longer rows are cheaper as zero runs at distance 1, which the
// parse finds first, a match at a time.
class TParser {
public:
    TParser(const TFilteredRows& Rows, TBlocks& Blocks)
        : Rows_(Rows), Blocks_(Blocks), RowLength_(Rows.RowLength()), Size_(Rows.Size()),
          Capacity_(static_cast<size_t>(std::min<uint64_t>(Size_, kCapacity))),
          Window_(std::make_unique_for_overwrite<uint8_t[]>(Capacity_))
    {
        // The chains need hold no more places than the window has fresh
        // bytes, and few places want few hash values.
        const uint64_t places = std::min<uint64_t>(Rows.FreshBytes(), kWindow);
        uint32_t bits = 8;
        while (bits < 15 && (uint64_t{1} << bits) < places)
            ++bits;
        ChainMask_ = (uint32_t{1} << bits) - 1;
        HashShift_ = 32 - std::min<uint32_t>(bits, 14);
        Head_.resize(size_t{1} << (32 - HashShift_));
        Chain_ = std::make_unique_for_overwrite<TLink[]>(size_t{ChainMask_} + 1);
    }

    void Run()
    {
        TMatch pending;  // a match found one byte back, kept while this byte's is looked at
        for (uint64_t at = 0; at < Size_;) {
            MoveTo(at);
            if (pending.Length == 0 && RowLength_ <= kMaxMatch && Rows_.Repeats(Row_) && Rows_.Repeats(Row_ - 1) &&
                RunEnd_ - at > kMaxMatch + kMinMatch) {
                const uint64_t length = RunEnd_ - kMaxMatch - at;
                Blocks_.Copies(static_cast<uint32_t>(RowLength_), length);
                LastDistance_ = static_cast<uint32_t>(RowLength_);
                at += length;
                continue;
            }
            Reach(at);
            Insert(at);
            TMatch found = Longest(at, pending.Length);
            if (found.Length == kMinMatch && found.Distance > kTooFar)
                found = {};
            if (pending.Length > 0) {
                if (found.Length > pending.Length) {
                    Blocks_.Literal(Byte(at - 1));
                    pending = found;
                    ++at;
                } else {
                    Send(pending);
                    at += pending.Length - 1;
                    pending = {};
                }
            } else if (found.Length >= kMaxMatch) {
                Send(found);
                at += found.Length;
            } else if (found.Length >= kMinMatch) {
                pending = found;
                ++at;
            } else {
                Blocks_.Literal(Byte(at));
                ++at;
            }
        }
    }

private:
    static constexpr uint32_t kLookahead = 2 * kMaxMatch + 2;
    static constexpr uint64_t kCapacity = 2 * uint64_t{kWindow} + kLookahead;
    // How far along a hash chain to look, and a quarter of that once a match
    // of kGood is in hand: further finds little in a picture of modules.
    static constexpr uint32_t kMaxChain = 64;
    static constexpr uint32_t kFreshTried = 4;  // earlier fresh rows, the same place in each
    static constexpr uint32_t kFreshRows = 8;   // kept: this one and the earlier ones
    static constexpr uint32_t kGood = 8;

    static constexpr uint32_t kTooFar = 4096;  // a 3-byte match further back costs more than its literals

    // A place in a hash chain: where it is in the stream (its low 32 bits),
    // and the number of the place before it with the same hash.
    struct TLink {
        uint32_t Place;
        uint32_t Before;
    };

    void Send(TMatch Match)
    {
        Blocks_.Match(Match.Length, Match.Distance);
        LastDistance_ = Match.Distance;
    }

    uint8_t Byte(uint64_t At) const { return Window_[static_cast<size_t>(At - Base_)]; }

    // The row of At, where its repeated run ends, and the rows a picture of
    // modules repeats: the last fresh rows, the repeated run before the last.
    // At only moves on.
    void MoveTo(uint64_t At)
    {
        while (At >= RowEnd_) {
            ++Row_;
            RowEnd_ += RowLength_;
            if (!Rows_.Repeats(Row_)) {
                Fresh_[FreshCount_++ % kFreshRows] = Row_;
            } else if (!Rows_.Repeats(Row_ - 1)) {  // row 0 never repeats
                EarlierRun_ = LastRun_;
                LastRun_ = Row_;
                int32_t end = Row_ + 1;
                while (end < Rows_.Height() && Rows_.Repeats(end))
                    ++end;
                RunEnd_ = uint64_t{RowLength_} * static_cast<uint64_t>(end);
            }
        }
    }

    // The window holds the kWindow bytes before At (as far as the stream
    // has them) and kLookahead from At on.
    void Reach(uint64_t At)
    {
        const uint64_t need = std::min(Size_, At + kLookahead);
        if (End_ >= need)
            return;
        if (need > Base_ + Capacity_) {  // then At is more than 2 kWindow on from Base_
            const uint64_t base = At - kWindow;
            if (base < End_)
                std::memmove(Window_.get(), Window_.get() + (base - Base_), static_cast<size_t>(End_ - base));
            else
                End_ = base;
            Base_ = base;
        }
        const uint64_t end = std::min(Size_, Base_ + Capacity_);
        Rows_.Copy(End_, static_cast<size_t>(end - End_), Window_.get() + (End_ - Base_));
        End_ = end;
    }

    uint32_t Hash(uint64_t At) const
    {
        const uint8_t* p = Window_.get() + (At - Base_);
        return (p[0] | p[1] << 8 | p[2] << 16) * 2654435761u >> HashShift_;
    }

    // Every place of a fresh row before At into the hash chains.
    void Insert(uint64_t At)
    {
        const uint64_t last = std::min(At, End_ - std::min<uint64_t>(End_, 2));
        Inserted_ = std::max(Inserted_, Base_);
        while (Inserted_ < last) {
            const int32_t y = static_cast<int32_t>(Inserted_ / RowLength_);
            const uint64_t rowEnd = uint64_t{RowLength_} * static_cast<uint64_t>(y + 1), end = std::min(last, rowEnd);
            if (Rows_.Repeats(y)) {
                Inserted_ = end;
                continue;
            }
            for (; Inserted_ < end; ++Inserted_) {
                const uint32_t hash = Hash(Inserted_);
                Chain_[Links_ & ChainMask_] = {static_cast<uint32_t>(Inserted_), Head_[hash]};
                Head_[hash] = ++Links_;  // numbered from 1: 0 is none
            }
        }
    }

    // The longest match at At longer than Shorter, the nearest of equals.
    TMatch Longest(uint64_t At, uint32_t Shorter) const
    {
        const uint32_t most = static_cast<uint32_t>(std::min<uint64_t>(kMaxMatch, End_ - At));
        if (most < kMinMatch || most <= Shorter)
            return {};
        const uint32_t farthest = static_cast<uint32_t>(std::min<uint64_t>(kWindow, At - Base_));
        const uint8_t* here = Window_.get() + (At - Base_);
        TMatch best{std::max(Shorter, kMinMatch - 1), 0};
        const auto consider = [&](uint32_t Distance) {
            if (Distance == 0 || Distance > farthest || best.Length >= most ||
                (here - Distance)[best.Length] != here[best.Length])
                return;
            const uint32_t length = MatchLength(here - Distance, here, most);
            if (length > best.Length)
                best = {length, Distance};
        };
        const auto rowsBack = [this](int32_t Rows) {
            return static_cast<uint32_t>(
                std::min<uint64_t>(uint64_t{RowLength_} * static_cast<uint64_t>(Rows), kWindow + 1));
        };
        consider(1);
        consider(rowsBack(1));
        consider(LastDistance_);
        if (Rows_.Repeats(Row_)) {
            if (EarlierRun_ >= 0)
                consider(rowsBack(LastRun_ - EarlierRun_));
        } else {
            for (uint32_t i = 1; i <= kFreshTried && i < FreshCount_; ++i)
                consider(rowsBack(Row_ - Fresh_[(FreshCount_ - 1 - i) % kFreshRows]));
        }
        // The places before with the same hash, nearest first, while their
        // links have not been taken by later places.
        const uint32_t position = static_cast<uint32_t>(At);
        for (uint32_t link = Head_[Hash(At)], chain = best.Length >= kGood ? kMaxChain / 4 : kMaxChain;
             link != 0 && Links_ - link <= ChainMask_ && chain > 0 && best.Length < most; --chain) {
            const TLink& place = Chain_[(link - 1) & ChainMask_];
            const uint32_t distance = position - place.Place;
            if (distance > farthest)
                break;
            consider(distance);
            link = place.Before;
        }
        return best.Distance == 0 ? TMatch{} : best;
    }

    static uint32_t MatchLength(const uint8_t* A, const uint8_t* B, uint32_t Most)
    {
        uint32_t n = 0;
        for (; n + 8 <= Most; n += 8) {
            uint64_t a, b;
            std::memcpy(&a, A + n, 8);
            std::memcpy(&b, B + n, 8);
            if (a != b)
                return n + static_cast<uint32_t>(__builtin_ctzll(a ^ b) / 8);
        }
        while (n < Most && A[n] == B[n])
            ++n;
        return n;
    }

    const TFilteredRows& Rows_;
    TBlocks& Blocks_;
    size_t RowLength_;
    uint64_t Size_;
    size_t Capacity_;
    std::unique_ptr<uint8_t[]> Window_;  // the stream from Base_ to End_
    uint64_t Base_ = 0, End_ = 0;
    uint32_t HashShift_ = 0, ChainMask_ = 0;
    std::vector<uint32_t> Head_;      // by hash, the number of the last place with it
    std::unique_ptr<TLink[]> Chain_;  // by number modulo its size
    uint32_t Links_ = 0;              // places put into the chains
    uint64_t Inserted_ = 0;           // places before it are in the chains, if fresh
    int32_t Row_ = -1;
    uint64_t RowEnd_ = 0, RunEnd_ = 0;
    std::array<int32_t, kFreshRows> Fresh_{};  // the last fresh rows, by their count modulo kFreshRows
    uint32_t FreshCount_ = 0;
    int32_t LastRun_ = -1, EarlierRun_ = -1;
    uint32_t LastDistance_ = 0;
};

}  // namespace

void AppendPngZlibStream(const TRaster& Raster, TBytes& Out)
{
    const TFilteredRows rows(Raster);
    TBlocks blocks(Out);
    // zlib header: deflate with a 32 KiB window, no dictionary, the check
    // bits making it a multiple of 31.
    blocks.Reserve(2);
    blocks.Put(0x78, 8);
    blocks.Put(0x01, 8);
    TParser(rows, blocks).Run();
    blocks.Finish();
    TAdler32 adler;
    for (int32_t y = 0; y < Raster.Height;) {
        if (!rows.Repeats(y)) {
            const uint8_t filter = kPngFilterNone;
            adler.Update(&filter, 1);
            adler.Update(rows.Row(y), rows.RowLength() - 1);
            ++y;
            continue;
        }
        int32_t count = 1;
        while (y + count < Raster.Height && rows.Repeats(y + count))
            ++count;
        adler.UpdateLeadThenZeros(kPngFilterUp, rows.RowLength(), static_cast<uint64_t>(count));
        y += count;
    }
    const uint32_t check = adler.Value();
    for (int shift = 24; shift >= 0; shift -= 8)
        Out.push_back(static_cast<uint8_t>(check >> shift));
}
