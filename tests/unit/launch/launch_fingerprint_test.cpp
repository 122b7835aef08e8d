/*
 * Checks that preload_fingerprint returns a 40-character digest of the Java program path and the
 * launch arguments, leaving out the preload marker argument. Each test builds a spec from
 * example() or start_of() and compares digests. The table test expects changes to the working
 * folder, log file, join server or marker folder to keep the digest, and changes to the program or
 * the other arguments to alter it.
 */
#include "launch/launch_fingerprint.h"

#include <gtest/gtest.h>

#include "harness/system_values.h"

namespace velka {
namespace {

// Sets only the program and arguments; every other spec field keeps its default.
LaunchSpec start_of(std::filesystem::path program, std::vector<std::string> args) {
  LaunchSpec spec;
  spec.java_program = std::move(program);
  spec.args = std::move(args);
  return spec;
}

// The cases below index into these arguments: index 1 is the marker argument, whose folder matches
// preload_dir, and index 5 is the access token.
LaunchSpec example() {
  LaunchSpec spec =
      start_of("/opt/java/bin/java", {"-Xmx4096M", "-Dvkclient.preload=/data/.handoff",
                                      "--username", "Steve", "--accessToken", "secret"});
  spec.working_dir = "/data";
  spec.log_file = "/data/logs/vkclient-latest.log";
  spec.preload_dir = "/data/.handoff";
  spec.join_server = "mc.example.net";
  return spec;
}

TEST(LaunchFingerprint, DigestOfProgramAndArgumentsButTheMarkerFolder) {
  // sha1("/opt/java/bin/java" "-Xmx4096M\0--username\0Steve\0--accessToken\0secret\0")
  EXPECT_EQ(preload_fingerprint(example()), "061b80aaf5d2294645bb6673c525ff33299e1674");
  // sha1("/opt/java/bin/java"): the program path has no separator after it.
  EXPECT_EQ(preload_fingerprint(start_of("/opt/java/bin/java", {})),
            "b40d420080615992036350826e4b46960e867f9e");
  // sha1("/opt/\xEF\xBF\xBDjava" "-Xmx4096M\0"): a path that is not well-formed is taken
  // lossily.
  EXPECT_EQ(preload_fingerprint(
                start_of(test::path_with_ill_formed_unit("/opt/", "java"), {"-Xmx4096M"})),
            "3f6ec2993cf1f013bfad079dfcd1d7674c2369c4");
}

TEST(LaunchFingerprint, CoversWhatTheGameIsStartedWithOnly) {
  const std::string base = preload_fingerprint(example());
  struct Case {
    std::string name;
    void (*change)(LaunchSpec&);
    bool same;
  };
  const std::vector<Case> cases = {
      {"join server", [](LaunchSpec& s) { s.join_server = "other.example"; }, true},
      {"no join server", [](LaunchSpec& s) { s.join_server.reset(); }, true},
      {"working folder and log",
       [](LaunchSpec& s) {
         s.working_dir = "/elsewhere";
         s.log_file = "/elsewhere/log";
       },
       true},
      {"another marker folder",
       [](LaunchSpec& s) {
         // The marker argument and preload_dir are changed together, so the digest is expected to
         // skip that argument whatever folder it names.
         s.args[1] = "-Dvkclient.preload=/other/.handoff";
         s.preload_dir = "/other/.handoff";
       },
       true},
      {"built without a marker folder",
       [](LaunchSpec& s) {
         // Erasing index 1 leaves the same hashed arguments in the same order as example(), so the
         // digest must not change.
         s.args.erase(s.args.begin() + 1);
         s.preload_dir.reset();
         s.join_server.reset();
       },
       true},
      {"access token", [](LaunchSpec& s) { s.args[5] = "other-secret"; }, false},
      {"program", [](LaunchSpec& s) { s.java_program = "/usr/bin/java"; }, false},
      {"argument order", [](LaunchSpec& s) { std::swap(s.args[2], s.args[4]); }, false},
      {"argument boundary",
       [](LaunchSpec& s) {
         // Joined without separators this would read "--usernameSteve", the same as example(); the
         // terminator after each argument keeps the two apart.
         s.args[2] = "--usernameS";
         s.args[3] = "teve";
       },
       false},
      {"an empty argument added", [](LaunchSpec& s) { s.args.push_back(""); }, false},
  };
  for (const Case& test : cases) {
    LaunchSpec changed = example();
    test.change(changed);
    const std::string fingerprint = preload_fingerprint(changed);
    // 40 hex characters is the length of a 20-byte SHA-1 digest.
    EXPECT_EQ(fingerprint.size(), 40u) << test.name;
    EXPECT_EQ(fingerprint == base, test.same) << test.name;
  }
}

}  // namespace
}  // namespace velka
