// The output writers' reasons for refusing a picture, in the window's
// language. The writers (output/) report a failure as a value, its kind and
// numbers; the tool words it in English (Describe), the programs through
// here.
#pragma once

#include <string>

#include "output/OutputError.h"
#include "program/Texts.h"

namespace tasselgrid {

std::u16string OutputFailureText(const TOutputError& Error, TLanguage Language);

}  // namespace tasselgrid
