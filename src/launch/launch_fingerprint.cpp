/*
 * Hashes the program path and arguments of a launch, leaving out every argument that starts with
 * the marker-folder property.
 */
#include "launch/launch_fingerprint.h"

#include <string_view>

#include "util/path_text.h"
#include "util/sha1.h"
#include "util/unicode.h"

namespace velka {

namespace {
constexpr std::string_view preload_property = "-Dvkclient.preload=";
}  // namespace

std::string preload_fingerprint(const LaunchSpec& spec) {
  Sha1 digest;
  digest.update(path_text(spec.java_program));
  for (const std::string& arg : spec.args) {
    if (arg.starts_with(preload_property)) continue;
    digest.update(arg);
    // The zero byte keeps "ab","c" apart from "a","bc".
    digest.update(std::string_view("\0", 1));
  }
  return digest.finish();
}

}  // namespace velka
