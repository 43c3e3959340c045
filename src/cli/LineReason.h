#pragma once
// The reason after a file's name on a line of the command line, in the
// style of all its lines: a clause, lower case, without a full stop.
// The workflow's outcomes say a few failures with the window's texts,
// which are sentences of a message box of their own ("Memory allocation
// failed", "Error storing JPEG file"); those are said here as reasons,
// with what the window's box leaves out (the size that was too large).

#include "text/Message.h"

namespace ombrel::cli {

Message lineReason(const Message& reason);

}  // namespace ombrel::cli
