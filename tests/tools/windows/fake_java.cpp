// Stands in for a Java runtime's bin\java.exe and bin\javaw.exe, as fake_java.sh does on
// Linux. With -Xshare:dump it writes the class-data archive where a Windows runtime keeps it
// (bin\server\classes.jsa, beside the JVM library), adding one line with its arguments per
// run, so a test can count the runs and see what they were given.

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

fs::path runtime_folder() {
  std::wstring own(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = ::GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size()));
    if (length < own.size()) {
      own.resize(length);
      return fs::path(own).parent_path().parent_path();
    }
    own.resize(own.size() * 2);
  }
}

bool dump_class_data(const std::string& arguments) {
  const fs::path folder = runtime_folder() / "bin" / "server";
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return false;
  std::ofstream archive(folder / "classes.jsa", std::ios::binary | std::ios::app);
  archive << arguments << '\n';
  return static_cast<bool>(archive);
}

}  // namespace

int main(int argc, char** argv) {
  std::string arguments;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) arguments += ' ';
    arguments += argv[i];
  }
  if (argc > 1 && std::string_view(argv[1]) == "-Xshare:dump" && !dump_class_data(arguments)) {
    return 1;
  }
  std::cout << "fake java " << arguments << '\n';
  std::cerr << "fake java diagnostics\n";
  return 0;
}
