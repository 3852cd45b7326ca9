#include "cli/Terminal.h"

#include <algorithm>
#include <vector>

namespace {

// Indexed by ink in the upper row + 2 * ink in the lower row, as UTF-8.
constexpr std::string_view kBlocks[4] = {" ", "\u2580", "\u2584", "\u2588"};

}  // namespace

std::string TerminalText(const TModuleMatrix& Symbol, bool Invert, int QuietZone)
{
    const int side = Symbol.Size + 2 * QuietZone;
    // The quiet zone is light; the half row below the last one, if any, is no ink at all.
    const auto ink = [&](int X, int Y) {
        if (Y >= side)
            return false;
        const int sx = X - QuietZone, sy = Y - QuietZone;
        const bool dark = sx >= 0 && sy >= 0 && sx < Symbol.Size && sy < Symbol.Size && Symbol.At(sx, sy);
        return dark != Invert;
    };
    std::string text;
    text.reserve(static_cast<size_t>((side + 1) / 2) * (static_cast<size_t>(side) * 3 + 1));
    for (int y = 0; y < side; y += 2) {
        for (int x = 0; x < side; ++x)
            text += kBlocks[(ink(x, y) ? 1 : 0) + (ink(x, y + 1) ? 2 : 0)];
        text += '\n';
    }
    return text;
}

std::optional<TModuleMatrix> ParseTerminalText(std::string_view Text, bool Invert)
{
    // Each line as indexes into the blocks.
    std::vector<std::vector<int>> lines(1);
    for (size_t at = 0; at < Text.size();) {
        if (Text[at] == '\n') {
            lines.emplace_back();
            ++at;
            continue;
        }
        int found = -1;
        for (int i = 0; i < 4; ++i)
            if (Text.substr(at).starts_with(kBlocks[i])) {
                found = i;
                break;
            }
        if (found < 0)
            return std::nullopt;
        lines.back().push_back(found);
        at += kBlocks[found].size();
    }
    if (lines.back().empty())
        lines.pop_back();
    size_t width = 0;
    for (const auto& line : lines)
        width = std::max(width, line.size());
    // A square grid, perhaps with the half row that pads an odd count.
    const size_t rows = 2 * lines.size();
    if (width == 0 || (rows != width && rows != width + 1))
        return std::nullopt;
    TModuleMatrix grid;
    grid.Size = static_cast<int>(width);
    grid.Dark.assign(width * width, false);
    for (size_t l = 0; l < lines.size(); ++l) {
        for (size_t x = 0; x < width; ++x) {
            // Trailing blanks may be lost on the way (a copy from the terminal): they are no ink.
            const int index = x < lines[l].size() ? lines[l][x] : 0;
            for (int half = 0; half < 2; ++half) {
                const size_t y = 2 * l + static_cast<size_t>(half);
                if (y < width)
                    grid.Dark[y * width + x] = ((index >> half & 1) != 0) != Invert;
            }
        }
    }
    return grid;
}
