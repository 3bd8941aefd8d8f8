// Replacing a file so that readers see either the old or the new contents,
// never a half-written file: the bytes go to a temporary file beside the
// target, which is then renamed over it.
#pragma once

#include <string>
#include <string_view>

namespace telvarin {

// Writes `bytes` to `path` atomically. When `path` is a symbolic link, the
// file it points to is replaced and the link stays. An existing file keeps
// its permission bits; a new one gets the usual ones (0666 less the umask).
// On failure the old file is untouched, no temporary file is left behind,
// and `error` (when given) says why.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Follows symbolic links from `path` to the file they finally name (which
// need not exist). Gives `path` itself when it is no link, and also after
// 40 links (a loop).
std::string ResolveSymlinks(const std::string& path);

}  // namespace telvarin
