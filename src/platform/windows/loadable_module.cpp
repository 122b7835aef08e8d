#include "platform/loadable_module.h"

#include <system_error>

#include "platform/windows/wide_text.h"
#include "util/path_text.h"

namespace velka::platform {

// The module is never freed, as on every system.
Result<void*> load_module_symbol(const std::filesystem::path& library, const char* symbol) {
  HMODULE module = ::LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    const DWORD error = ::GetLastError();
    std::error_code ignored;
    if (error == ERROR_MOD_NOT_FOUND && !std::filesystem::exists(library, ignored)) {
      return fail("{} is not there", path_text(library));
    }
    return Error{system_error_text(error)};
  }
  FARPROC address = ::GetProcAddress(module, symbol);
  if (address == nullptr) return Error{last_error_text()};
  return reinterpret_cast<void*>(address);
}

}  // namespace velka::platform
