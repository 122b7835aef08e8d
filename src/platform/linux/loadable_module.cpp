#include "platform/loadable_module.h"

#include <dlfcn.h>

#include <string>

namespace velka::platform {
namespace {

std::string loader_error(const char* fallback) {
  const char* text = ::dlerror();
  return text != nullptr ? std::string(text) : std::string(fallback);
}

}  // namespace

Result<void*> load_module_symbol(const std::filesystem::path& library, const char* symbol) {
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) return Error{loader_error("the library cannot be loaded")};
  ::dlerror();
  void* address = ::dlsym(handle, symbol);
  if (address == nullptr) return Error{loader_error("the symbol is missing")};
  return address;
}

}  // namespace velka::platform
