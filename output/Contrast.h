// Whether a symbol's colours leave it readable: scanners look for dark
// modules on a lighter background, with enough contrast between them. Judged
// by WCAG 2's contrast ratio; a warning, never a refusal.
#pragma once

#include "Tarnwick.h"

// WCAG 2's contrast ratio of two colours (0x00BBGGRR): from 1 (the same) to 21.
double ContrastRatio(COLORREF A, COLORREF B);

enum class TContrast {
    Good,
    DarkLighter,  // the modules are lighter than the background: many scanners read nothing
    Low,          // below 3:1
};

TContrast JudgeContrast(COLORREF Dark, COLORREF Background);
