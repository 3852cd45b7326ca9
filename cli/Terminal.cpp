#include "Terminal.h"

#include <QString>
#include <algorithm>

namespace {

// Indexed by ink in the upper row + 2 * ink in the lower row.
constexpr char32_t kBlocks[4] = {U' ', U'\u2580', U'\u2584', U'\u2588'};

}  // namespace

std::string TerminalText(const TModuleMatrix& Symbol, bool Invert)
{
    const int side = Symbol.Size + 2 * kTerminalQuietZone;
    // The quiet zone is light; the half row below the last one, if any, is no ink at all.
    const auto ink = [&](int X, int Y) {
        if (Y >= side)
            return false;
        const int sx = X - kTerminalQuietZone, sy = Y - kTerminalQuietZone;
        const bool dark = sx >= 0 && sy >= 0 && sx < Symbol.Size && sy < Symbol.Size && Symbol.At(sx, sy);
        return dark != Invert;
    };
    std::u32string text;
    for (int y = 0; y < side; y += 2) {
        for (int x = 0; x < side; ++x)
            text += kBlocks[(ink(x, y) ? 1 : 0) + (ink(x, y + 1) ? 2 : 0)];
        text += U'\n';
    }
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

std::optional<TModuleMatrix> ParseTerminalText(std::string_view Text, bool Invert)
{
    const QString all = QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
    QStringList lines = all.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    qsizetype width = 0;
    for (const QString& line : lines)
        width = std::max(width, line.size());
    // A square grid, perhaps with the half row that pads an odd count.
    const qsizetype rows = 2 * lines.size();
    if (width == 0 || (rows != width && rows != width + 1))
        return std::nullopt;
    TModuleMatrix grid;
    grid.Size = static_cast<int>(width);
    grid.Dark.assign(static_cast<size_t>(width * width), false);
    for (qsizetype l = 0; l < lines.size(); ++l) {
        for (qsizetype x = 0; x < width; ++x) {
            // Trailing blanks may be lost on the way (a copy from the terminal): they are no ink.
            const char32_t c = x < lines[l].size() ? lines[l][x].unicode() : U' ';
            const auto found = std::find(std::begin(kBlocks), std::end(kBlocks), c);
            if (found == std::end(kBlocks))
                return std::nullopt;
            const int index = static_cast<int>(found - std::begin(kBlocks));
            for (int half = 0; half < 2; ++half) {
                const qsizetype y = 2 * l + half;
                if (y < width)
                    grid.Dark[static_cast<size_t>(y * width + x)] = ((index >> half & 1) != 0) != Invert;
            }
        }
    }
    return grid;
}
