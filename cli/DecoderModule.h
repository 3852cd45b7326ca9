// The decoder module (Decoder.h), loaded on first use and kept for the run.
#pragma once

#include <string>

#include "cli/Decoder.h"

struct TDecoderModule {
    TDecodeFunction Decode = nullptr;
    TDecodedFreeFunction Free = nullptr;
    TReadPngFunction ReadPng = nullptr;
    std::string Problem;  // why it could not be loaded, when a function is missing

    bool Loaded() const { return Decode != nullptr && Free != nullptr && ReadPng != nullptr; }
};

// Beside the tool (the build tree), or in the library folder it is installed
// in, or wherever the dynamic loader finds it. Thread-safe.
const TDecoderModule& DecoderModule();
