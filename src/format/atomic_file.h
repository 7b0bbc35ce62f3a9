#pragma once

#include <string>
#include <string_view>

// Replaces the file at path with content, or leaves whatever was there
// untouched: the content goes to a temporary file in the same folder, which is
// renamed into place only once it is complete. A link to a file is followed
// and stays a link; a device or a pipe (/dev/null) is written as it is.
// Returns an empty text on success, otherwise the system's reason.
std::string writeFileAtomically(const std::string& path, std::string_view content);
