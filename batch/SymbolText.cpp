/*
 * Turns raw UTF-8 bytes into the UTF-16 text the library takes. It checks in turn for a byte order
 * mark, the size limit, malformed bytes, a NUL and emptiness, and writes the first failure found
 * into the caller's TTextProblem, which must not be null.
 */
#include "batch/SymbolText.h"

#include "batch/Text.h"

std::string TooLongMessage()
{
    return "the text is longer than " + std::to_string(kMaxTextBytes) +
           " bytes of UTF-8: no QR Code symbol holds that much";
}

std::optional<std::u16string> DecodeText(std::string_view Bytes, TTextProblem* Problem)
{
    // Stripped before the size check, so the mark does not count toward kMaxTextBytes, and bytes
    // holding only the mark are reported as empty.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (Bytes.starts_with(kByteOrderMark))
        Bytes.remove_prefix(kByteOrderMark.size());
    if (Bytes.size() > kMaxTextBytes) {
        *Problem = {1, TooLongMessage(), TFailureKind::TextTooLong};
        return std::nullopt;
    }
    std::optional<std::u16string> text = unicode::Utf8ToUtf16(Bytes);
    if (!text) {
        *Problem = {2, "the text is not UTF-8", TFailureKind::TextNotUtf8};
        return std::nullopt;
    }
    if (text->find(u'\0') != std::u16string::npos) {
        *Problem = {2, "the text contains a NUL character, which cannot be encoded", TFailureKind::TextHasNul};
        return std::nullopt;
    }
    if (text->empty()) {
        *Problem = {1, "the text is empty: there is nothing to encode", TFailureKind::TextEmpty};
        return std::nullopt;
    }
    return text;
}
