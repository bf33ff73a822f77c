#pragma once
// The presentation formats the engine opens, known by their extensions.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace slidewell {

// Lower case, without the dot; the first two are the ones the program began with.
inline constexpr std::array<std::string_view, 8> kPresentationExtensions = {"ppt", "pps", "pptx", "ppsx",
                                                                          "pptm", "odp", "otp", "fodp"};

// Length of the name's extension with its dot when it is one of ours, in
// any letter case; 0 otherwise.
std::size_t PresentationExtensionLength(std::string_view fileName);

// The extensions as "*.ppt *.pps ..." in lower and upper case, for file dialogs.
std::string PresentationPatterns();

// The extensions as ".ppt .pps ...", for messages and help texts.
std::string PresentationExtensionList();

} // namespace slidewell
