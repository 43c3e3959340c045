#pragma once
// Fixed settings of the main dialog's logic. Its texts are messages
// (text/Message.h), rendered in the window's language.

namespace ombrel {

// The name under which a conversion measures its JPEG size, in the current
// directory, when that name is free there.
inline constexpr const char* kScratchFileName = "1.JGP";

}  // namespace ombrel
