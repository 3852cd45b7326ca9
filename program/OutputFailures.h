// The output writers' reasons for refusing a picture, in the window's
// language. The writers (output/) speak English, as the command-line tool
// does; the programs show those reasons through here. A reason not
// recognised is kept as it is, inside the general message.
#pragma once

#include <string>
#include <string_view>

#include "Texts.h"

namespace tasselgrid {

std::u16string OutputFailureText(std::string_view Reason, TLanguage Language);

}  // namespace tasselgrid
