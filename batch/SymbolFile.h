// One symbol's file, as a single run of the tool and every row of a batch
// make it: encoded, laid out, written whole by output/, and told in one line.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Tarnwick.h"
#include "batch/Report.h"
#include "output/OutputFile.h"
#include "program/ReplacedCharacters.h"

// The screen the module size is measured on: the program's usual 96 dpi.
inline constexpr int kScreenDpi = 96;

// The program records metafiles against its screen; the tool has none, so it
// declares a 96-dpi device of its own (1920 pixels on 508 mm).
inline constexpr TReferenceDevice kToolReference{1920, 1080, 508, 286};

// Everything but the text: the form's options and the file's.
struct TSymbolSettings {
    uint32_t Options = 0;         // QRPackOptions's word
    uint32_t Level = QR_LEVEL_L;  // the level in Options, named in messages
    int32_t ModuleSize = 6;       // screen pixels at kScreenDpi
    int Dpi = 300;
    COLORREF Color = 0;                                 // 0x00BBGGRR
    int32_t QuietZone = -1;                             // modules; negative: the programs' 8-pixel margin
    std::optional<COLORREF> Background = std::nullopt;  // none chosen: white, a metafile none
    bool Transparent = false;
    // The symbol's width (its modules, not the margin) in micrometres: the
    // largest whole-pixel module at Dpi that does not exceed it, in place of
    // ModuleSize. 0: ModuleSize applies.
    int64_t SizeMicrometres = 0;
    TFileFormat Format = TFileFormat::Png;
    TReferenceDevice Reference = kToolReference;  // a metafile's reference device
};

// A look at the file once it is written (the tool's --verify): its exit status.
using TCheckWritten = std::function<int(TReport& Out, const std::string& Path, const std::u16string& Text)>;

// A symbol made of Text at the settings, laid out at their resolution.
struct TMadeSymbol {
    TOutputSymbol Symbol;
    TOutputPicture Picture;
};

// Encodes Text at the settings (the module size from SizeMicrometres when
// given). Nothing, with the failure told and its status in Status, when the
// text makes no symbol or the size is too small for it.
std::optional<TMadeSymbol> MakeSymbolPicture(TReport& Out, const TSymbolSettings& Settings, const std::u16string& Text,
                                             int* Status);

// Encodes Text, writes Path whole or not at all, says the summary line and,
// with Check, checks the file. Returns the exit status: kNoSymbol when the
// text does not fit or the picture cannot be made, kFileError when the file
// cannot be written, else Check's or kWritten.
int MakeSymbolFile(TReport& Out, const TSymbolSettings& Settings, const std::u16string& Text, const std::string& Path,
                   const TCheckWritten& Check = {});

// "version 2, mask 5, level M, 25 x 25 modules, 40.2 x 40.2 mm at 300 dpi":
// the size the symbol's modules take in a file at this resolution, ModulePixels
// pixels each.
std::string SymbolSummary(const TSymbolSettings& Settings, uint32_t Result, int Modules, int32_t ModulePixels);
std::string SymbolSummary(const TSymbolSettings& Settings, const TOutputLayout& Layout);

// What the settings' colours warn of: nothing, or one line.
std::optional<std::string> ColourWarning(const TSymbolSettings& Settings);

// Why the text makes no symbol at the settings' level.
std::string CapacityExplanation(uint32_t Level);

// One line: the symbol is made all the same, as the programs make it.
std::string ReplacedWarning(const tasselgrid::TReplacedCharacters& Replaced);
