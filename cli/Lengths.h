// Lengths as the tool's options take them: a decimal number and mm or in
// ("30mm", "1.2in"), and page sizes ("A4", "Letter", "100x150mm").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// Micrometres; zero allowed only when AllowZero. Nothing when malformed or
// beyond 10 m. At most four decimals.
std::optional<int64_t> LengthMicrometres(const std::string& Text, bool AllowZero = false);

// A page's width and height in micrometres: A4, Letter (either case), or
// WxH with one unit for both ("100x150mm", "4x6in").
std::optional<std::pair<int64_t, int64_t>> PageSize(const std::string& Text);

// Micrometres in the PDF writer's units (ten-thousandths of a point), rounded.
int64_t MicrometresToPointUnits(int64_t Micrometres);
