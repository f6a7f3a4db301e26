#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace devicefile {

// The MAC string of a file named as the program names it, "<MAC>.dev" with six upper-case
// hexadecimal pairs joined by "-"; nothing for any other name. Folders before the name, with
// either kind of slash, are passed over.
std::optional<std::string> MacFromFileName(std::string_view path);

}  // namespace devicefile
