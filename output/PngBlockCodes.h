// The Huffman codes of a deflate block: code lengths from the counts of the
// block's own symbols, no longer than deflate allows, and the codes that
// those lengths stand for.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kMaxCodeLength = 15;           // literal/length and distance codes
inline constexpr uint32_t kMaxCodeLengthCodeLength = 7;  // the code that sends the code lengths

// Code lengths for symbols seen Counts times, none longer than Limit, 0 for
// a symbol not seen. A Huffman code; when it is too deep, its deepest leaves
// go up to Limit and leaves above are pushed down one at a time until the
// lengths fill the code space exactly again; the most frequent symbols keep
// the shortest lengths. At least two symbols get a code, so that every code
// is complete, as every inflater takes it. 1 << Limit must be at least N.
template <size_t N>
std::array<uint8_t, N> PngCodeLengths(const std::array<uint32_t, N>& Counts, uint32_t Limit)
{
    std::array<uint8_t, N> lengths{};
    std::array<uint16_t, N> symbols;  // the symbols seen, rarest first
    size_t n = 0;
    for (size_t s = 0; s < N; ++s)
        if (Counts[s] > 0)
            symbols[n++] = static_cast<uint16_t>(s);
    if (n < 2) {
        if (n == 1)
            lengths[symbols[0]] = 1;
        for (size_t s = 0, coded = n; coded < 2; ++s)
            if (lengths[s] == 0) {
                lengths[s] = 1;
                ++coded;
            }
        return lengths;
    }
    std::stable_sort(symbols.begin(), symbols.begin() + n,
                     [&Counts](uint16_t A, uint16_t B) { return Counts[A] < Counts[B]; });

    // Leaves 0..n-1 in that order, then the joined nodes as they are made,
    // which come out lightest first: two queues in order instead of a heap.
    std::array<uint64_t, 2 * N> weight{};
    std::array<uint16_t, 2 * N> parent{};
    for (size_t i = 0; i < n; ++i)
        weight[i] = Counts[symbols[i]];
    size_t leaf = 0, node = n;
    const auto lightest = [&](size_t Made) {
        return leaf < n && (node == Made || weight[leaf] <= weight[node]) ? leaf++ : node++;
    };
    for (size_t made = n; made < 2 * n - 1; ++made) {
        const size_t a = lightest(made), b = lightest(made);
        weight[made] = weight[a] + weight[b];
        parent[a] = parent[b] = static_cast<uint16_t>(made);
    }
    std::array<uint16_t, 2 * N> depth{};
    std::array<uint32_t, N + 1> atDepth{};  // leaves at each depth
    for (size_t i = 2 * n - 2; i-- > 0;) {
        depth[i] = static_cast<uint16_t>(depth[parent[i]] + 1);
        if (i < n)
            ++atDepth[depth[i]];
    }
    uint32_t deepest = N;
    while (atDepth[deepest] == 0)
        --deepest;
    if (deepest > Limit) {
        for (uint32_t d = Limit + 1; d <= deepest; ++d) {
            atDepth[Limit] += atDepth[d];
            atDepth[d] = 0;
        }
        // The code space the leaves take, in units of a leaf at Limit.
        uint64_t space = 0;
        for (uint32_t d = 1; d <= Limit; ++d)
            space += uint64_t{atDepth[d]} << (Limit - d);
        for (; space > (uint64_t{1} << Limit); --space) {
            // One leaf from Limit moves below a shallower leaf, which then
            // takes half the space it did.
            --atDepth[Limit];
            for (uint32_t d = Limit - 1; d > 0; --d)
                if (atDepth[d] > 0) {
                    --atDepth[d];
                    atDepth[d + 1] += 2;
                    break;
                }
        }
        deepest = Limit;
    }
    size_t next = 0;
    for (uint32_t d = deepest; d > 0; --d)
        for (uint32_t i = 0; i < atDepth[d]; ++i)
            lengths[symbols[next++]] = static_cast<uint8_t>(d);
    return lengths;
}

// The canonical codes of the lengths, bit-reversed: a Huffman code is sent
// from its most significant bit, the stream's bits from the lowest.
template <size_t N>
std::array<uint16_t, N> PngCanonicalCodes(const std::array<uint8_t, N>& Lengths)
{
    std::array<uint32_t, kMaxCodeLength + 2> count{}, next{};
    for (const uint8_t length : Lengths)
        ++count[length];
    count[0] = 0;
    for (uint32_t bits = 1; bits <= kMaxCodeLength; ++bits)
        next[bits + 1] = (next[bits] + count[bits]) << 1;
    std::array<uint16_t, N> codes{};
    for (size_t s = 0; s < N; ++s) {
        const uint32_t length = Lengths[s];
        if (length == 0)
            continue;
        uint32_t code = next[length]++, reversed = 0;
        for (uint32_t i = 0; i < length; ++i, code >>= 1)
            reversed = reversed << 1 | (code & 1);
        codes[s] = static_cast<uint16_t>(reversed);
    }
    return codes;
}
