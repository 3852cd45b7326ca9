#include "output/PngDeflate.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>

#include "output/Checksums.h"
#include "output/PngRows.h"

namespace {

// A Huffman code as it goes into the stream: its bits in the order they are
// sent (the lowest first), and how many there are.
struct TCode {
    uint32_t Bits = 0;
    uint32_t Length = 0;
};

// Huffman codes are sent from their most significant bit.
constexpr uint32_t Reversed(uint32_t Code, uint32_t Length)
{
    uint32_t out = 0;
    for (uint32_t i = 0; i < Length; ++i)
        out |= ((Code >> i) & 1) << (Length - 1 - i);
    return out;
}

// The fixed code of a literal/length symbol (0..287).
constexpr TCode FixedCode(uint32_t Symbol)
{
    if (Symbol < 144)
        return {Reversed(0x30 + Symbol, 8), 8};
    if (Symbol < 256)
        return {Reversed(0x190 + Symbol - 144, 9), 9};
    if (Symbol < 280)
        return {Reversed(Symbol - 256, 7), 7};
    return {Reversed(0xC0 + Symbol - 280, 8), 8};
}

constexpr uint32_t kEndOfBlock = 256;
constexpr uint32_t kMinMatch = 3;
constexpr uint32_t kMaxMatch = 258;
constexpr uint32_t kWindow = 32768;

constexpr std::array<TCode, 256> kLiterals = [] {
    std::array<TCode, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
        table[i] = FixedCode(i);
    return table;
}();

// Match lengths 3..258: symbols 257..284 cover 8 lengths with no extra bits,
// then 4 symbols each with 1..5 extra bits; 258 has a symbol (285) of its own.
constexpr std::array<TCode, kMaxMatch + 1> kLengths = [] {
    std::array<TCode, kMaxMatch + 1> table{};
    uint32_t base = kMinMatch;
    for (uint32_t i = 0; i < 28; ++i) {
        const uint32_t extra = i < 8 ? 0 : i / 4 - 1;
        const TCode code = FixedCode(257 + i);
        for (uint32_t e = 0; e < (1u << extra) && base + e < kMaxMatch; ++e)
            table[base + e] = {code.Bits | e << code.Length, code.Length + extra};
        base += 1u << extra;
    }
    table[kMaxMatch] = FixedCode(285);
    return table;
}();

// Distances 1..32768: codes 0..3 with no extra bits, then 2 codes each with
// 1..13 extra bits; every distance code is 5 bits.
constexpr TCode DistanceCode(uint32_t Distance)
{
    uint32_t base = 1;
    for (uint32_t code = 0; code < 30; ++code) {
        const uint32_t extra = code < 4 ? 0 : code / 2 - 1;
        if (Distance < base + (1u << extra))
            return {Reversed(code, 5) | (Distance - base) << 5, 5 + extra};
        base += 1u << extra;
    }
    return {};
}

// About what Copies spends on Length bytes: 258 a match, each a length code
// of 8 bits and the distance's code.
constexpr uint64_t CopyBits(TCode Distance, uint64_t Length)
{
    return (Length + kMaxMatch - 1) / kMaxMatch * (8 + Distance.Length);
}

// About what a repeated row, filter byte 2 and zeros, costs sent on its own:
// two literals, then the zeros as copies at distance 1.
constexpr uint64_t RowOfZerosBits(uint64_t RowLength) { return 16 + CopyBits(DistanceCode(1), RowLength - 2); }

class TDeflater {
public:
    explicit TDeflater(TBytes& Out) : Out_(Out), At_(Out.size()) {}

    // Room for Bytes more bytes of output, and 8 for the bit buffer.
    void Reserve(uint64_t Bytes)
    {
        const uint64_t need = At_ + Bytes + 8;
        if (need > Out_.max_size())
            throw std::bad_alloc();
        if (need > Out_.size())
            Out_.resize(std::max<size_t>(static_cast<size_t>(need), Out_.size() * 2));
    }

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

    // Bytes sent as literals, or as the longest of three copies: a run of the
    // byte before at distance 1 (the byte before may be the previous row's
    // last); where Above is given, a stretch equal to Above, the same bytes
    // AboveDistance back (the last fresh row is often the same in places);
    // and the last place earlier in this row that began with the same three
    // bytes (modules of one size make the same few byte patterns along a row:
    // a fifth to a quarter off the file).
    void Runs(const uint8_t* Bytes, size_t Length, const uint8_t* Above = nullptr, TCode AboveDistance = {})
    {
        Reserve((Length * 9 + 7) / 8);  // 9 bits a literal at most; a copy costs less a byte
        for (size_t i = 0; i < Length;) {
            size_t run = 0;
            while (i + run < Length && Bytes[i + run] == Last_)
                ++run;
            size_t same = 0;
            if (Above != nullptr)
                while (i + same < Length && Bytes[i + same] == Above[i + same])
                    ++same;
            size_t earlier = 0, from = 0;
            if (run < kMinMatch && same < kMinMatch && i + kMinMatch <= Length) {
                const uint32_t key = (Bytes[i] | Bytes[i + 1] << 8 | Bytes[i + 2] << 16) * 2654435761u >> 22;
                from = Recent_[key];
                Recent_[key] = static_cast<uint32_t>(i);
                // A stale entry from another row is only a worse guess: the
                // bytes are compared here, in this row.
                if (from < i && i - from <= kWindow)
                    while (i + earlier < Length && Bytes[i + earlier] == Bytes[from + earlier])
                        ++earlier;
            }
            if (earlier >= kMinMatch) {
                Copies(DistanceCode(static_cast<uint32_t>(i - from)), earlier);
                i += earlier;
                Last_ = Bytes[i - 1];
            } else if (same > run && same >= kMinMatch) {
                Copies(AboveDistance, same);
                i += same;
                Last_ = Bytes[i - 1];
            } else if (run >= kMinMatch) {
                Copies(kDistanceOne, run);
                i += run;
            } else {
                const TCode code = kLiterals[Bytes[i]];
                Put(code.Bits, code.Length);
                Last_ = Bytes[i++];
            }
        }
    }

    // Length bytes (at least 3) copied from Distance back, in as few matches
    // as can be: 258 each, the last two split so that neither is under 3.
    void Copies(TCode Distance, uint64_t Length)
    {
        Reserve((Length / kMaxMatch + 2) * 4);  // 31 bits a match at most
        const TCode longest = kLengths[kMaxMatch];
        const uint32_t full = longest.Bits | Distance.Bits << longest.Length;
        const uint32_t fullLength = longest.Length + Distance.Length;
        for (; Length > kMaxMatch + kMinMatch - 1; Length -= kMaxMatch)
            Put(full, fullLength);
        if (Length > kMaxMatch) {  // 259 or 260: 256 or 257, then 3
            Match(Distance, static_cast<uint32_t>(Length - kMinMatch));
            Length = kMinMatch;
        }
        Match(Distance, static_cast<uint32_t>(Length));
    }

    void SetLast(uint8_t Byte) { Last_ = Byte; }

    // The end of the block, the stream padded to a whole byte; Out cut to
    // what was written.
    void Finish()
    {
        const TCode end = FixedCode(kEndOfBlock);
        Reserve(1);
        Put(end.Bits, end.Length);
        uint8_t* out = Out_.data() + At_;
        for (; Count_ > 0; Count_ = Count_ > 8 ? Count_ - 8 : 0, Bits_ >>= 8)
            *out++ = static_cast<uint8_t>(Bits_);
        At_ = static_cast<size_t>(out - Out_.data());
        Out_.resize(At_);
    }

    static constexpr TCode kDistanceOne = DistanceCode(1);

private:
    void Match(TCode Distance, uint32_t Length)
    {
        const TCode length = kLengths[Length];
        Put(length.Bits | Distance.Bits << length.Length, length.Length + Distance.Length);
    }

    TBytes& Out_;
    size_t At_;
    uint64_t Bits_ = 0;
    uint32_t Count_ = 0;
    int Last_ = -1;                        // the last byte sent; none before the first
    std::array<uint32_t, 1024> Recent_{};  // where three bytes last began in a row, by their hash
};

}  // namespace

void AppendPngZlibStream(const TRaster& Raster, TBytes& Out)
{
    const size_t rowLength = PngRowBytes(Raster) + 1;  // with the filter byte
    TBytes row(rowLength);
    TAdler32 adler;
    TDeflater deflater(Out);
    // zlib header: deflate with a 32 KiB window, no dictionary, the check
    // bits making it a multiple of 31. The block: final, fixed codes.
    deflater.Reserve(2);
    deflater.Put(0x78, 8);
    deflater.Put(0x01, 8);
    deflater.Put(1 | 1 << 1, 3);
    // A repeated row is its filter byte and zeros, the row before it the same
    // when it repeats too: then a copy at the distance of one row, the rows
    // of a run sent together as one long copy. The first row of a run copies
    // the last repeated row before it, and a fresh row the stretches it has in
    // common with the last fresh row, when they are within the window.
    const auto distance = [rowLength](int32_t Rows) -> std::optional<TCode> {
        const uint64_t bytes = static_cast<uint64_t>(Rows) * rowLength;
        if (bytes > kWindow)
            return std::nullopt;
        return DistanceCode(static_cast<uint32_t>(bytes));
    };
    const std::optional<TCode> rowDistance = distance(1);
    TBytes lastFresh(rowLength), upRow(rowLength);
    upRow[0] = kPngFilterUp;
    int32_t lastFreshY = -1, lastRepeatY = -1;
    for (int32_t y = 0; y < Raster.Height;) {
        if (!PngRowRepeats(Raster, y)) {
            PngFilterFreshRow(Raster, y, row.data());
            adler.Update(row.data(), rowLength);
            const std::optional<TCode> above = lastFreshY >= 0 ? distance(y - lastFreshY) : std::nullopt;
            deflater.Runs(row.data(), rowLength, above ? lastFresh.data() : nullptr, above.value_or(TCode{}));
            row.swap(lastFresh);
            lastFreshY = y++;
            continue;
        }
        int32_t count = 1;
        while (y + count < Raster.Height && PngRowRepeats(Raster, y + count))
            ++count;
        adler.UpdateLeadThenZeros(kPngFilterUp, rowLength, static_cast<uint64_t>(count));
        // A copy from far back pays for its distance's extra bits in every
        // match: for long rows the zeros at distance 1 are cheaper.
        const std::optional<TCode> earlier = lastRepeatY >= 0 ? distance(y - lastRepeatY) : std::nullopt;
        if (earlier && rowLength >= kMinMatch && CopyBits(*earlier, rowLength) < RowOfZerosBits(rowLength)) {
            deflater.Copies(*earlier, rowLength);
            deflater.SetLast(0);
        } else {
            deflater.Runs(upRow.data(), rowLength);
        }
        const uint64_t rest = static_cast<uint64_t>(count - 1) * rowLength;
        if (rowDistance && rest >= kMinMatch &&
            CopyBits(*rowDistance, rest) < static_cast<uint64_t>(count - 1) * RowOfZerosBits(rowLength)) {
            deflater.Copies(*rowDistance, rest);
            deflater.SetLast(0);
        } else {
            for (int32_t i = 1; i < count; ++i)
                deflater.Runs(upRow.data(), rowLength);
        }
        y += count;
        lastRepeatY = y - 1;
    }
    deflater.Finish();
    const uint32_t check = adler.Value();
    for (int shift = 24; shift >= 0; shift -= 8)
        Out.push_back(static_cast<uint8_t>(check >> shift));
}
