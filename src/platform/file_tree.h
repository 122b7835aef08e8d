#pragma once

#include <filesystem>

#include "util/result.h"

namespace velka::platform {

// Removes `path` and everything below it without ever following a link (is_link): a link
// inside goes itself, never what it names. A missing path is no error; the error is the
// system's text with the path that could not be removed.
Status remove_tree(const std::filesystem::path& path);

}  // namespace velka::platform
