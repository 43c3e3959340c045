#pragma once
// Fixed settings of the main dialog's logic. Its texts are messages
// (text/Message.h), rendered in the window's language.

namespace ombrel {

// Without the dot: a name typed in the save dialog without an extension
// gets this one.
inline constexpr const char* kSaveDefaultExtension = "jpg";

// The name under which a conversion measures its JPEG size, in the current
// directory, when that name is free there.
inline constexpr const char* kScratchFileName = "1.JGP";

}  // namespace ombrel
