// A content kind's text as the tool and the batch make it from fields given
// as options or columns: the program core's builder, its refusal in English
// naming the field as the user gave it (--ssid, the column 'ssid'), and its
// remarks as warnings. No value is ever put in a message: a refusal says
// which field and which rule, never what was typed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/content/ContentKinds.h"

struct TContentMade {
    std::optional<std::string> Text;                     // UTF-8; nothing when refused
    std::string Refusal;                                 // why not, naming the field; empty when Text is set
    std::optional<tasselgrid::TContentRefusal> Refused;  // the same as a value, the field by its name in the kind
    std::vector<std::string> Warnings;                   // remarks beside a text: WPA3 only, non-ASCII outside UTF-8
};

// How a message names a field, from the field's name in its kind ("ssid").
using TFieldNamer = std::function<std::string(std::string_view Field)>;

// The kind's text from Values. CodePage is the one the symbol holds the text
// in (936 with the Hanzi switch): any other than 65001 warns about non-ASCII
// characters, which phones read as UTF-8.
TContentMade MakeContentText(tasselgrid::TContentKind Kind, const tasselgrid::TFieldValues& Values,
                             const TFieldNamer& NameOf, int CodePage);

// The code page a symbol made with Options holds its text in: GBK (936)
// with the Hanzi switch, else the process's.
int SymbolCodePage(uint32_t Options);

// The kind's fields as English words: "ssid, security, password, hidden".
std::string FieldList(tasselgrid::TContentKind Kind);
