// Names in save dialogs, so that a file's contents always match its name. A
// save dialog offers a list of formats, each known by its extension (lower
// case ASCII, no dot), in the order of its filters; the first is its default.
// Both programs' save dialogs follow these rules, whatever formats they offer.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tasselgrid {

using TSaveFormats = std::span<const std::u16string_view>;

// What follows the last dot of the name's last component ('/' and '\\' both
// separate components); empty when that component has no dot or ends in one.
std::u16string_view FileExtension(std::u16string_view Name);

// A file to write and the index of its format among the dialog's.
struct TSaveName {
    std::u16string Name;
    std::size_t Format = 0;
};

// Where and how the dialog's answer is written. A name whose extension is one
// of Formats (in any case) keeps it and picks that format. Any other name,
// without an extension or with one of another kind ("a.png" in a vector
// dialog), gets the chosen filter's extension added and takes its format.
// A chosen filter out of range counts as the first; no formats leave the
// name as it is.
TSaveName ChooseSaveFormat(std::u16string_view Name, TSaveFormats Formats, std::size_t ChosenFilter);

// What a dialog offers, from the last name chosen in any save dialog: a name
// of one of Formats as it is, with its filter chosen; a name of another kind
// with its extension replaced by the first format's (added where it has
// none), so that no dialog offers a name its writers would not fill;
// nothing, with the first filter, before the first save.
TSaveName OfferedSaveName(std::u16string_view Previous, TSaveFormats Formats);

}  // namespace tasselgrid
