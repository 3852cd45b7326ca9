// The platform's conversion between UTF-16 and a Windows code page, as the
// library does it: iconv away from Windows, the system's own tables on
// Windows. Used by the count of replaced characters only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "program/Language.h"

namespace tasselgrid {

// The process's code page, as the library takes it: GetACP() on Windows,
// the environment's rule (ReplacedCharacters.h) elsewhere.
int ProcessCodePage();

class TCodePageConversion {
public:
    // A code page the platform cannot convert to leaves Converts() false:
    // the library then converts as UTF-8, which holds every character.
    explicit TCodePageConversion(int CodePage);
    ~TCodePageConversion();
    TCodePageConversion(const TCodePageConversion&) = delete;
    TCodePageConversion& operator=(const TCodePageConversion&) = delete;

    bool Converts() const;
    // Text in the code page with the library's own flags (none on Windows,
    // whose best fit then applies); nothing when a character has no
    // mapping at all (iconv without transliteration). Text holds no
    // unpaired surrogate.
    std::optional<std::string> Encode(std::u16string_view Text);
    std::u16string Decode(std::string_view Bytes);

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

}  // namespace tasselgrid
