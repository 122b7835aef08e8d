#include "launch/launch_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "harness/links.h"
#include "harness/processor_affinity.h"
#include "harness/realworld.h"
#include "harness/system_values.h"
#include "harness/temp_dir.h"
#include "harness/whole_file.h"
#include "install/java_runtime.h"
#include "install/library_items.h"
#include "install/version_documents.h"
#include "platform/system_facts.h"
#include "util/path_text.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// The leading and trailing spaces are part of the one argument, and tests use it as the boundary
// before the extra JVM words.
const std::string fabric_argument = "-DFabricMcEmu= net.minecraft.client.main.Main ";
// The first argument that comes from the documents; launcher_options cuts the list here.
const std::string first_document_argument = "--sun-misc-unsafe-memory-access=allow";
// Appears in the expected command only for windows.
const std::string heap_dump_argument =
    "-XX:HeapDumpPath=MojangTricksIntelDriversForPerformance_javaw.exe_minecraft.exe.heapdump";

// Binary mode writes "\r\n" exactly as given, which the options.txt tests need.
void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Separators go only between paths, and path_text gives the same form the builder writes.
std::string join(const std::vector<fs::path>& paths, char separator) {
  std::string text;
  for (const auto& path : paths)
    text += (text.empty() ? "" : std::string(1, separator)) + path_text(path);
  return text;
}

// Under wine the current folder and the temporary folder are on different drives, and no
// relative path leads from one to the other.
std::optional<std::string> no_relative_path_reason(const fs::path& relative) {
  // fs::relative gives an empty path when none exists, so only then is a reason returned to skip
  // or leave out a case.
  if (!relative.empty()) return std::nullopt;
  return "no relative path leads from the current folder to the temporary folder";
}

bool contains(const Args& args, const std::string& arg) {
  return std::ranges::find(args, arg) != args.end();
}

// The arguments that begin with `prefix`, in order.
Args starting_with(const Args& args, std::string_view prefix) {
  Args found;
  std::ranges::copy_if(args, std::back_inserter(found),
                       [&](const std::string& arg) { return arg.starts_with(prefix); });
  return found;
}

// The arguments after the first `from` and before the first `to` that follows it.
Args between(const Args& args, const std::string& from, const std::string& to) {
  // Without `from` the result is empty; without a later `to` it runs to the end of the list.
  const auto begin = std::ranges::find(args, from);
  if (begin == args.end()) return {};
  return {begin + 1, std::find(begin + 1, args.end(), to)};
}

class LaunchBuilderTest : public ::testing::Test {
 protected:
  // The own runtime's program is a shell script, and the release file says 25.0.1, so by default
  // the runtime exists and counts as Java 25.
  void SetUp() override {
    write_file(javaw_path(layout().runtime_dir()), "#!/bin/sh\n");
    set_runtime_version("\"25.0.1\"");
  }

  // The space in the folder name puts a space into every path of the command.
  fs::path root() const { return dir_.path() / "data folder"; }
  DataLayout layout() const { return DataLayout(root()); }
  fs::path release_file() const { return layout().runtime_dir() / "release"; }

  void set_runtime_version(const std::string& value) {
    // The value goes in as given, so tests can write it quoted, unquoted or malformed.
    write_file(release_file(), "IMPLEMENTOR=\"x\"\nJAVA_VERSION=" + value + "\n");
  }

  // 12 processors are fixed here so the expected processor option is predictable; os_name picks
  // which document rules match.
  LaunchContext context(std::string_view os_name = "linux") const {
    return {.layout = layout(),
            .version_document = embedded_version_json_text(),
            .fabric_document = embedded_fabric_json_text(),
            .logical_processors = 12,
            .rules_os_name = os_name};
  }

  Result<LaunchSpec> build(const Config& config,
                           const std::optional<fs::path>& preload_dir = std::nullopt) const {
    // Reads the member context_, so a test changes the next build by assigning to it.
    return build_launch_spec(config, identity_, preload_dir, context_);
  }

  Args args_of(const Config& config, const std::optional<fs::path>& preload_dir = std::nullopt) {
    const auto spec = build(config, preload_dir);
    EXPECT_TRUE(spec) << spec.error();
    // A failed build records the error and gives an empty list, so the comparison that follows
    // also fails.
    return spec ? spec->args : Args{};
  }

  // The options the launcher chooses itself, before the documents' arguments.
  Args launcher_options(const Config& config) {
    const auto args = args_of(config);
    // Everything before the first document argument; if that argument is missing, the whole list.
    return {args.begin(), std::ranges::find(args, first_document_argument)};
  }

  // The arguments of the default settings, a runtime of version 25, 12 processors and the
  // marker folder, with the documents in the context.
  Args expected_default_command(std::string_view os_name) const {
    // Parses the same documents the context holds, so a change of context_ changes the expectation
    // too.
    const auto version = parse_version_document(context_.version_document);
    const auto fabric = parse_version_document(context_.fabric_document);
    EXPECT_TRUE(version && fabric);
    if (!version || !fabric) return {};
    const auto libraries = library_list(*version, *fabric, layout(), os_name);
    EXPECT_TRUE(libraries) << libraries.error();
    if (!libraries) return {};
    const std::string r = path_text(root());
    const std::string natives = path_text(root() / "natives");
    // Only ActiveProcessorCount depends on the context: 8 is its 12 processors less the default
    // reserve of 4. Without the marker folder the preload property would be absent.
    Args args = {"-Xms2048M",
                 "-Xmx4096M",
                 "-XX:+UnlockExperimentalVMOptions",
                 "-XX:+UseG1GC",
                 "-XX:G1NewSizePercent=20",
                 "-XX:G1ReservePercent=20",
                 "-XX:MaxGCPauseMillis=50",
                 "-XX:G1HeapRegionSize=32M",
                 "-XX:-UsePerfData",
                 "-Dfile.encoding=UTF-8",
                 "-Dstdout.encoding=UTF-8",
                 "-Dstderr.encoding=UTF-8",
                 "-Dlog4j2.formatMsgNoLookups=true",
                 "-XX:+UseCompactObjectHeaders",
                 "-XX:ActiveProcessorCount=8",
                 "-Dvkclient.fullscreen=true",
                 "-Dvkclient.preload=" + path_text(root() / ".handoff")};
    // Each of windows and osx adds one argument between the launcher's options and the documents'
    // arguments.
    if (os_name == "windows") args.push_back(heap_dump_argument);
    if (os_name == "osx") args.push_back("-XstartOnFirstThread");
    // The empty string after "--xuid" is a real argument, since the default identity has no xuid.
    args.insert(args.end(), {"--sun-misc-unsafe-memory-access=allow",
                             "--enable-native-access=ALL-UNNAMED",
                             "-Djava.library.path=" + natives + "/java",
                             "-Djna.tmpdir=" + natives + "/jna",
                             "-Dorg.lwjgl.system.SharedLibraryExtractPath=" + natives + "/lwjgl",
                             "-Dio.netty.native.workdir=" + natives + "/netty",
                             "-Dminecraft.launcher.brand=Velka Client",
                             "-Dminecraft.launcher.version=1.0.0",
                             "-cp",
                             join(*libraries, test::system_values().class_path_separator),
                             fabric_argument,
                             "net.fabricmc.loader.impl.launch.knot.KnotClient",
                             "--username",
                             "Steve",
                             "--version",
                             "26.2",
                             "--gameDir",
                             r,
                             "--assetsDir",
                             path_text(root() / "assets"),
                             "--assetIndex",
                             "32",
                             "--uuid",
                             "5641298d75e465879e665c2dbb7aba44",
                             "--accessToken",
                             "access-token",
                             "--clientId",
                             "VktDbGllbnQ=",
                             "--xuid",
                             "",
                             "--versionType",
                             "release",
                             "--width",
                             "1280",
                             "--height",
                             "720"});
    return args;
  }

  test::TempDir dir_;
  // In order: name, uuid, access token, user type, xuid.
  LaunchIdentity identity_{"Steve", "5641298d75e465879e665c2dbb7aba44", "access-token", "legacy",
                           ""};
  // dir_ is declared before this member, so the temporary folder exists when context() reads
  // layout().
  LaunchContext context_ = context();
};

TEST_F(LaunchBuilderTest, BuildsTheCompleteCommandInItsOrder) {
  // Built with the marker folder, so the preload property is in the list and preload_dir equals
  // it.
  for (const auto* os_name : {"linux", "windows"}) {
    context_ = context(os_name);
    const auto spec = build(default_config(), layout().handoff_dir());
    ASSERT_TRUE(spec) << spec.error();
    EXPECT_EQ(spec->args, expected_default_command(os_name)) << os_name;
    EXPECT_EQ(spec->java_program, javaw_path(layout().runtime_dir()));
    EXPECT_EQ(spec->working_dir, root());
    EXPECT_EQ(spec->log_file, root() / "logs" / "vkclient-latest.log");
    EXPECT_EQ(spec->preload_dir, layout().handoff_dir());
    // Without quick_join or auto_join_last there is no server to join.
    EXPECT_EQ(spec->join_server, std::nullopt);
  }
}

TEST_F(LaunchBuilderTest, FillsEveryPlaceholder) {
  // Every placeholder appears once in the game list, so the result shows what each one is replaced
  // with.
  const std::string version = R"({"assetIndex": {"id": "17"}, "arguments": {"game": [
      "${natives_directory}", "${launcher_name}", "${launcher_version}", "${classpath}",
      "${auth_player_name}", "${version_name}", "${game_directory}", "${assets_root}",
      "${assets_index_name}", "${auth_uuid}", "${auth_access_token}", "${clientid}",
      "${auth_xuid}", "${user_type}", "${version_type}", "${resolution_width}"]}})";
  const std::string fabric = R"({"libraries": [{"name": "g:a:1"}, {"name": "g:b:2"}]})";
  context_.version_document = version;
  context_.fabric_document = fabric;
  identity_ = {"Alex", "uuid-text", "token-text", "msa", "xuid-text"};
  // The Fabric library names map to g/a/1/a-1.jar and g/b/2/b-2.jar under libraries, followed by
  // the version jar. The window size comes after the document's game list.
  const Args expected = {
      kDefaultMainClass.data(),
      path_text(root() / "natives"),
      "Velka Client",
      "1.0.0",
      join({root() / "libraries" / "g/a/1/a-1.jar", root() / "libraries" / "g/b/2/b-2.jar",
            root() / "versions" / "26.2" / "26.2.jar"},
           test::system_values().class_path_separator),
      "Alex",
      "26.2",
      path_text(root()),
      path_text(root() / "assets"),
      "17",
      "uuid-text",
      "token-text",
      "VktDbGllbnQ=",
      "xuid-text",
      "msa",
      "release",
      "${resolution_width}",  // not a placeholder this launcher fills
      "--width",
      "1280",
      "--height",
      "720",
  };
  const auto args = args_of(default_config());
  // Compares from the main class to the end of the list.
  EXPECT_EQ(Args(std::ranges::find(args, expected.front()), args.end()), expected);
}

TEST_F(LaunchBuilderTest, TakesTheAssetIndexNameFromTheVersionDocument) {
  struct Case {
    std::string version;
    std::string name;
  };
  // Only a string id is taken; any other shape falls back to "32", the index in the default
  // command.
  const std::vector<Case> cases = {
      {R"({"assetIndex": {"id": "29"}})", "29"},
      {R"({"assetIndex": {"id": 29}})", "32"},
      {R"({"assetIndex": "29"})", "32"},
      {R"({})", "32"},
  };
  for (const auto& c : cases) {
    auto document = nlohmann::json::parse(c.version);
    // The game list is replaced so the index name is the only argument between the main class and
    // --width.
    document["arguments"]["game"] = {"${assets_index_name}"};
    const std::string version = document.dump();
    context_.version_document = version;
    const auto args = args_of(default_config());
    EXPECT_EQ(between(args, kDefaultMainClass.data(), "--width"), Args{c.name}) << c.version;
  }
}

// A value is never searched for placeholders: a name or a folder holding a placeholder's
// text cannot pull the access token into another argument.
TEST_F(LaunchBuilderTest, APlaceholderInsideAValueStaysItself) {
  // Each name spells a placeholder, yet it reaches --username untouched, and the token stays only
  // in its own slot.
  for (const std::string name : {"${auth_uuid}", "${auth_access_token}", "${classpath}"}) {
    identity_.name = name;
    const auto args = args_of(default_config());
    EXPECT_EQ(between(args, "--username", "--version"), Args{name});
    EXPECT_EQ(between(args, "--accessToken", "--clientId"), Args{"access-token"});
  }

  // The data folder's path itself contains placeholder text, and a runtime is written there so the
  // build succeeds.
  const fs::path root = dir_.path() / "${auth_access_token}" / "data";
  write_file(javaw_path(DataLayout(root).runtime_dir()), "#!/bin/sh\n");
  context_.layout = DataLayout(root);
  const auto args = args_of(default_config());
  EXPECT_TRUE(contains(args, "-Djava.library.path=" + path_text(root / "natives") + "/java"));
  EXPECT_EQ(between(args, "--gameDir", "--assetsDir"), Args{path_text(root)});
  // The token appears exactly once in the whole command.
  EXPECT_EQ(std::ranges::count_if(args,
                                  [](const std::string& arg) {
                                    return arg.find("access-token") != std::string::npos;
                                  }),
            1);
}

// After the class path value come the Fabric document's jvm list, then the main class. The jvm
// list is used only when it is an array, a non-string mainClass falls back to kDefaultMainClass,
// and the Fabric game list is never used.
TEST_F(LaunchBuilderTest, ReadsTheMainClassAndOnlyTheGameListOfTheDocumentsItShould) {
  struct Case {
    std::string fabric;
    std::string main_class;
    Args fabric_jvm;
  };
  const std::vector<Case> cases = {
      {R"({"mainClass": "my.Main", "arguments": {"jvm": ["-Done", "-Dtwo"], "game": ["--g"]}})",
       "my.Main",
       {"-Done", "-Dtwo"}},
      {R"({"mainClass": 5, "arguments": {"jvm": "-Dnot-a-list"}})", kDefaultMainClass.data(), {}},
      {R"({})", kDefaultMainClass.data(), {}},
  };
  for (const auto& c : cases) {
    context_.fabric_document = c.fabric;
    const auto args = args_of(default_config());
    Args expected = c.fabric_jvm;
    expected.push_back(c.main_class);
    EXPECT_EQ(Args(std::ranges::find(args, "-cp") + 2, std::ranges::find(args, "--username")),
              expected)
        << c.fabric;
    EXPECT_FALSE(contains(args, "--g")) << c.fabric;
  }
}

TEST_F(LaunchBuilderTest, SizesTheHeapFromTheSetting) {
  struct Case {
    std::uint32_t ram_mb;
    Args memory;
  };
  // The maximum is the setting clamped to 1024–16384, and the minimum is half of it, rounded down.
  // For 3001 that gives -Xmx3001M and -Xms1500M, and for 20000 it gives 16384 and 8192.
  const std::vector<Case> cases = {
      {0, {"-Xms512M", "-Xmx1024M"}},       {512, {"-Xms512M", "-Xmx1024M"}},
      {1024, {"-Xms512M", "-Xmx1024M"}},    {3001, {"-Xms1500M", "-Xmx3001M"}},
      {4096, {"-Xms2048M", "-Xmx4096M"}},   {16384, {"-Xms8192M", "-Xmx16384M"}},
      {20000, {"-Xms8192M", "-Xmx16384M"}},
  };
  for (const auto& c : cases) {
    Config config = default_config();
    config.ram_mb = c.ram_mb;
    const auto options = launcher_options(config);
    ASSERT_GE(options.size(), 2u);
    EXPECT_EQ(Args(options.begin(), options.begin() + 2), c.memory) << c.ram_mb;
  }
}

TEST_F(LaunchBuilderTest, ChoosesTheGarbageCollectorByItsExactName) {
  const Args g1 = {"-XX:+UseG1GC", "-XX:G1NewSizePercent=20", "-XX:G1ReservePercent=20",
                   "-XX:MaxGCPauseMillis=50", "-XX:G1HeapRegionSize=32M"};
  struct Case {
    std::string gc;
    Args options;
  };
  // Only the exact lowercase names "parallel" and "zgc" choose those collectors; anything else,
  // including "ZGC" and empty, gives G1 with its four tuning options.
  const std::vector<Case> cases = {
      {"parallel", {"-XX:+UseParallelGC"}},
      {"zgc", {"-XX:+UseZGC"}},
      {"g1", g1},
      {"ZGC", g1},
      {"Parallel", g1},
      {"", g1},
  };
  for (const auto& c : cases) {
    Config config = default_config();
    config.gc = c.gc;
    EXPECT_EQ(
        between(launcher_options(config), "-XX:+UnlockExperimentalVMOptions", "-XX:-UsePerfData"),
        c.options)
        << c.gc;
  }
}

TEST_F(LaunchBuilderTest, LeavesTheReservedProcessorsToTheMachine) {
  struct Case {
    unsigned processors;
    std::uint32_t cpu_reserve;
    Args option;
  };
  // The option is added only when a reserve is set and at least 4 processors remain. 12 less 4
  // gives 8, 7 less 4 gives none, and a reserve of 0 gives none. A reserve above the count gives
  // none instead of wrapping round.
  const std::vector<Case> cases = {
      {12, 4, {"-XX:ActiveProcessorCount=8"}},
      {8, 4, {"-XX:ActiveProcessorCount=4"}},
      {9, 5, {"-XX:ActiveProcessorCount=4"}},
      {7, 4, {}},
      {8, 5, {}},
      {12, 0, {}},
      {0, 4, {}},
      {64, 16, {"-XX:ActiveProcessorCount=48"}},
      {16, 4294967295u, {}},
  };
  for (const auto& c : cases) {
    context_.logical_processors = c.processors;
    Config config = default_config();
    config.cpu_reserve = c.cpu_reserve;
    EXPECT_EQ(starting_with(launcher_options(config), "-XX:ActiveProcessorCount"), c.option)
        << c.processors << " processors, " << c.cpu_reserve << " reserved";
  }
}

// A launcher pinned to some processors, by the player or a tool, still counts the machine's:
// the reserve is left to the rest of the machine, not taken from the launcher's share.
TEST(LaunchContext, CountsTheMachinesProcessorsWhateverTheLauncherRunsOn) {
  // Compares against the machine count while the process is pinned to a single processor.
  const std::uint64_t machine = platform::logical_processor_count();
  if (machine < 2) GTEST_SKIP() << "with one processor, pinned and unpinned look the same";
  const test::OneProcessorAffinity pinned;
  ASSERT_TRUE(pinned.applied());
  test::TempDir dir;
  EXPECT_EQ(launch_context(DataLayout(dir.path())).logical_processors, machine);
}

TEST_F(LaunchBuilderTest, UsesCompactHeadersWhenTheLaunchersOwnRuntimeIsJava25) {
  write_file(dir_.path() / "custom" / "java", "#!/bin/sh\n");
  const std::string custom = (dir_.path() / "custom" / "java").string();
  struct Case {
    std::string java_path;
    std::optional<std::string> runtime_version;  // none: no release file
    bool compact;
  };
  // An empty java_path means the own runtime, which always gets the option, even at 21 or without
  // a release file. For a custom path, the JAVA_VERSION text must be a major number of at least
  // 25, quoted or not and with an optional single '+'. Text such as "25-ea", "++25", " 25", an
  // overflowing number, an empty value or a missing file leaves it out.
  const std::vector<Case> cases = {
      {"", "\"25.0.1\"", true},     {"", "\"21.0.2\"", true},
      {"", std::nullopt, true},     {custom, "\"21.0.2\"", false},
      {custom, "\"25.0.1\"", true}, {custom, "25", true},
      {custom, "\"+26\"", true},    {custom, "\"1.8.0_401\"", false},
      {custom, "\"25-ea\"", false}, {custom, "\"++25\"", false},
      {custom, "\" 25\"", false},   {custom, "\"4294967296.0\"", false},
      {custom, "\"\"", false},      {custom, std::nullopt, false},
  };
  for (const auto& c : cases) {
    if (c.runtime_version) {
      set_runtime_version(*c.runtime_version);
    } else {
      // Removing the file gives the "no release file" cases.
      fs::remove(release_file());
    }
    Config config = default_config();
    config.java_path = c.java_path;
    EXPECT_EQ(contains(launcher_options(config), "-XX:+UseCompactObjectHeaders"), c.compact)
        << c.java_path << " with " << c.runtime_version.value_or("no release file");
  }
}

TEST_F(LaunchBuilderTest, PassesTheClientModSettingsAsProperties) {
  struct Case {
    bool fullscreen, priority_drop, loading_anim;
    bool marker_folder;
    Args properties;
  };
  const std::string preload = "-Dvkclient.preload=" + (root() / ".handoff").string();
  // fullscreen=true appears only when fullscreen is on, and priority=false and anim=false only
  // when those settings are off. preload appears only with a marker folder, and the order shown is
  // kept.
  const std::vector<Case> cases = {
      {true, true, true, false, {"-Dvkclient.fullscreen=true"}},
      {false, true, true, false, {}},
      {false, false, false, false, {"-Dvkclient.priority=false", "-Dvkclient.anim=false"}},
      {true,
       false,
       false,
       true,
       {"-Dvkclient.fullscreen=true", "-Dvkclient.priority=false", "-Dvkclient.anim=false",
        preload}},
      {false, true, true, true, {preload}},
  };
  for (const auto& c : cases) {
    Config config = default_config();
    config.fullscreen = c.fullscreen;
    config.priority_drop = c.priority_drop;
    config.loading_anim = c.loading_anim;
    const auto args =
        args_of(config, c.marker_folder ? std::optional(layout().handoff_dir()) : std::nullopt);
    EXPECT_EQ(starting_with(args, "-Dvkclient."), c.properties)
        << c.fullscreen << c.priority_drop << c.loading_anim << c.marker_folder;
    // They come right before the documents' arguments.
    if (!c.properties.empty()) {
      // The first document argument follows the last property directly.
      EXPECT_EQ(between(args, c.properties.back(), "--enable-native-access=ALL-UNNAMED"),
                Args{first_document_argument});
    }
  }
}

TEST_F(LaunchBuilderTest, AppendsTheExtraJvmWordsAfterTheFabricArgument) {
  struct Case {
    std::string extra_jvm;
    Args words;
  };
  // Words split on spaces, tabs, newlines and the ideographic space U+3000. Quotes are not
  // honoured, so "x y" becomes two words.
  const std::vector<Case> cases = {
      {"", {}},
      {" \t ", {}},
      {"-Dsolo", {"-Dsolo"}},
      {"  -Da=1\t\t-Db=2   -Dc=\"x y\" \u3000-XX:+Foo\n",
       {"-Da=1", "-Db=2", "-Dc=\"x", "y\"", "-XX:+Foo"}},
  };
  for (const auto& c : cases) {
    Config config = default_config();
    config.extra_jvm = c.extra_jvm;
    // The words sit between the Fabric argument and the main class.
    EXPECT_EQ(between(args_of(config), fabric_argument, kDefaultMainClass.data()), c.words)
        << c.extra_jvm;
  }
}

TEST_F(LaunchBuilderTest, AddsTheWindowSizeOnlyWhenBothAreLargeEnough) {
  struct Case {
    std::uint32_t width, height;
    Args size;
  };
  // Both sides must be at least 320 by 240, or neither size is passed.
  const std::vector<Case> cases = {
      {1280, 720, {"--width", "1280", "--height", "720"}},
      {320, 240, {"--width", "320", "--height", "240"}},
      {319, 720, {}},
      {1280, 239, {}},
      {0, 0, {}},
  };
  for (const auto& c : cases) {
    Config config = default_config();
    config.width = c.width;
    config.height = c.height;
    const auto args = args_of(config);
    // The size arguments are the last ones, after "release" in the game list.
    EXPECT_EQ(Args(std::ranges::find(args, "release") + 1, args.end()), c.size)
        << c.width << "x" << c.height;
  }
}

TEST_F(LaunchBuilderTest, ChoosesTheJavaProgram) {
  const fs::path custom = dir_.path() / "custom jdk" / "bin" / "java";
  write_file(custom, "#!/bin/sh\n");
  const fs::path link = dir_.path() / "java-link";
  const fs::path own = javaw_path(layout().runtime_dir());
  struct Case {
    std::string java_path;
    fs::path program;
  };
  // The path is trimmed of whitespace, including the no-break space. A blank path gives the own
  // runtime, while a link is kept as given rather than resolved.
  std::vector<Case> cases = {
      {"", own},
      {"  ", own},
      {"\u00A0\t", own},
      {custom.string(), custom},
      {"  " + custom.string() + " \t", custom},
  };
  if (!test::case_needs_missing_links("a link to the program")) {
    test::make_link(custom, link);
    cases.push_back({link.string(), link});
  }
  // A relative path is taken from the launcher's folder, not from the game folder.
  const fs::path relative = fs::relative(custom);
  if (!test::case_left_out("a relative path", no_relative_path_reason(relative))) {
    cases.push_back({relative.string(), fs::absolute(relative)});
  }
  for (const auto& c : cases) {
    Config config = default_config();
    config.java_path = c.java_path;
    const auto spec = build(config);
    ASSERT_TRUE(spec) << c.java_path << ": " << spec.error();
    EXPECT_EQ(spec->java_program, c.program) << c.java_path;
  }
}

TEST_F(LaunchBuilderTest, FailsWithoutAJavaProgramAndLeavesTheOptionsFileAlone) {
  const std::string options = "fullscreen:true\r\n\r\nlang:de_de\r\n";
  write_file(layout().options_txt_path(), options);
  fs::create_directories(dir_.path() / "a folder");
  if (!test::links_unavailable_reason()) {
    test::make_folder_link(dir_.path() / "a folder", dir_.path() / "folder-link");
    test::make_link(dir_.path() / "nowhere", dir_.path() / "dangling-link");
  }
  const std::string custom_missing = "the Java path in Options does not exist";
  const std::string runtime_missing = "Java runtime missing, open Options and run Verify files";
  struct Case {
    std::string name;
    std::string java_path;
    bool remove_runtime;
    std::string error;
    bool makes_links = false;
  };
  // Any configured path that is not a usable file gives custom_missing, even when the own runtime
  // is also gone, so the custom path is checked first. Only a blank path reports the runtime.
  const std::vector<Case> cases = {
      {"configured path names nothing", (dir_.path() / "missing").string(), false, custom_missing},
      {"configured path is a folder", (dir_.path() / "a folder").string(), false, custom_missing},
      {"configured link to a folder", (dir_.path() / "folder-link").string(), false, custom_missing,
       true},
      {"configured dangling link", (dir_.path() / "dangling-link").string(), false, custom_missing,
       true},
      {"configured path missing even with the runtime gone", "/no/such/java", true, custom_missing},
      {"own runtime missing", "", true, runtime_missing},
      {"own runtime missing, blank path", " ", true, runtime_missing},
  };
  for (const auto& c : cases) {
    if (c.makes_links && test::case_needs_missing_links(c.name)) continue;
    // Once a case removes the runtime it stays removed, so the order of cases matters.
    if (c.remove_runtime) fs::remove(javaw_path(layout().runtime_dir()));
    Config config = default_config();
    config.java_path = c.java_path;
    const auto spec = build(config);
    ASSERT_FALSE(spec) << c.name;
    EXPECT_EQ(spec.error(), c.error) << c.name;
    // A failed build leaves options.txt byte for byte as it was.
    EXPECT_EQ(read_whole_file(layout().options_txt_path()), options) << c.name;
  }
  // A folder where the own program should be is also reported as missing.
  fs::create_directories(javaw_path(layout().runtime_dir()));
  const auto spec = build(default_config());
  ASSERT_FALSE(spec);
  EXPECT_EQ(spec.error(), runtime_missing) << "own runtime is a folder";
}

// The parser's own text comes through unchanged. options.txt is never created, so the documents
// are parsed before that file is written.
TEST_F(LaunchBuilderTest, FailsWithTheParsersTextForADocumentThatDoesNotParse) {
  const std::string broken = R"({"arguments": )";
  const auto parser_error = parse_version_document(broken);
  ASSERT_FALSE(parser_error);
  for (const bool fabric_broken : {false, true}) {
    // Resetting the context keeps only one of the two documents broken each round.
    context_ = context();
    (fabric_broken ? context_.fabric_document : context_.version_document) = broken;
    const auto spec = build(default_config());
    ASSERT_FALSE(spec);
    EXPECT_EQ(spec.error(), parser_error.error());
    EXPECT_FALSE(fs::exists(layout().options_txt_path()));
  }
}

TEST_F(LaunchBuilderTest, TurnsTheGamesOwnFullScreenFlagsOff) {
  struct Case {
    std::optional<std::string> before;
    std::string after;
  };
  // Both fullscreen lines are set to false, replaced where they stand or appended when missing.
  // Blank lines are dropped and every line ends in LF, and a missing file is created.
  const std::vector<Case> cases = {
      {std::nullopt, "fullscreen:false\nexclusiveFullscreen:false\n"},
      {"lang:de_de\r\nfullscreen:true\r\n\r\nexclusiveFullscreen:true\r\nmaxFps:144\r\n",
       "lang:de_de\nfullscreen:false\nexclusiveFullscreen:false\nmaxFps:144\n"},
      {"maxFps:144", "maxFps:144\nfullscreen:false\nexclusiveFullscreen:false\n"},
  };
  for (const auto& c : cases) {
    if (c.before) {
      write_file(layout().options_txt_path(), *c.before);
    } else {
      fs::remove(layout().options_txt_path());
    }
    Config config = default_config();
    // Runs with the client's own fullscreen on.
    ASSERT_TRUE(config.fullscreen);
    ASSERT_TRUE(build(config));
    EXPECT_EQ(read_whole_file(layout().options_txt_path()), c.after);
  }
}

TEST_F(LaunchBuilderTest, ChoosesTheServerToJoin) {
  write_file(layout().logs_dir() / "2024-05-01-1.log",
             "[10:00:00] menu\n[10:01:00] Connecting to Old.Example, 25565\n");
  write_file(layout().logs_dir() / "latest.log",
             "[11:00:00] menu\n[11:01:00] Connecting to Mc.Example.Org, 25565\n"
             "[11:30:00] Disconnected\n[11:31:00] Connecting to , 1\n");
  struct Case {
    std::string name;
    std::string quick_join;
    bool auto_join_last;
    std::optional<std::string> server;
  };
  // A configured server is trimmed with its case kept, and it wins over the logs. With auto join,
  // latest.log's last named server is taken: the empty ", 1" host is passed over and the name is
  // lowercased.
  const std::vector<Case> cases = {
      {"configured server, trimmed, case kept", "  Play.Example.ORG:25566\t", false,
       "Play.Example.ORG:25566"},
      {"configured server wins over the logs", "play.example", true, "play.example"},
      {"blank and no auto join", " ", false, std::nullopt},
      {"the last server of the logs", "", true, "mc.example.org"},
  };
  for (const auto& c : cases) {
    Config config = default_config();
    config.quick_join = c.quick_join;
    config.auto_join_last = c.auto_join_last;

    const auto plain = build(config);
    ASSERT_TRUE(plain) << c.name;
    EXPECT_EQ(plain->join_server, std::nullopt) << c.name;
    const Args quick_play = c.server ? Args{"--quickPlayMultiplayer", *c.server} : Args{};
    // Without a marker folder the server goes into --quickPlayMultiplayer after the window size,
    // and join_server stays empty.
    EXPECT_EQ(Args(std::ranges::find(plain->args, "720") + 1, plain->args.end()), quick_play)
        << c.name;

    const auto handoff = build(config, layout().handoff_dir());
    ASSERT_TRUE(handoff) << c.name;
    // With a marker folder the server goes into join_server for the hand-off line instead of the
    // command.
    EXPECT_EQ(handoff->join_server, c.server) << c.name;
    EXPECT_FALSE(contains(handoff->args, "--quickPlayMultiplayer")) << c.name;
  }
}

TEST_F(LaunchBuilderTest, AutoJoinSkipsVisitsThatEndedInTheMenu) {
  write_file(layout().logs_dir() / "2024-05-01-1.log", "Connecting to older.example, 1\n");
  write_file(layout().logs_dir() / "2024-05-02-1.log", "Connecting to last.example, 1\n");
  write_file(layout().logs_dir() / "latest.log", "[09:00:00] in the menu only\n");
  const auto at = [](int day) {
    const std::chrono::sys_seconds midnight{
        std::chrono::sys_days{std::chrono::year{2024} / 5 / day}};
    return std::chrono::file_clock::from_sys(midnight);
  };
  // The write times make the second dated log the newest, so when latest.log names no server, that
  // log gives last.example.
  fs::last_write_time(layout().logs_dir() / "2024-05-01-1.log", at(1));
  fs::last_write_time(layout().logs_dir() / "2024-05-02-1.log", at(2));
  fs::last_write_time(layout().logs_dir() / "latest.log", at(3));
  Config config = default_config();
  config.auto_join_last = true;
  const auto spec = build(config, layout().handoff_dir());
  ASSERT_TRUE(spec) << spec.error();
  EXPECT_EQ(spec->join_server, "last.example");

  fs::remove_all(layout().logs_dir());
  // Without a logs folder auto join finds nothing and the build still succeeds.
  const auto without_logs = build(config, layout().handoff_dir());
  ASSERT_TRUE(without_logs) << without_logs.error();
  EXPECT_EQ(without_logs->join_server, std::nullopt);
}

TEST_F(LaunchBuilderTest, GivesTheGameAbsolutePathsForARelativeDataFolder) {
  const fs::path relative = fs::relative(root());
  VELKA_SKIP_WHEN(no_relative_path_reason(relative));
  // The data folder is given relative to the current folder, yet every path handed to the game
  // comes out absolute.
  context_.layout = DataLayout(relative);
  ASSERT_TRUE(context_.layout.root().is_relative());
  const auto spec = build(default_config());
  ASSERT_TRUE(spec) << spec.error();
  EXPECT_TRUE(spec->working_dir.is_absolute());
  EXPECT_TRUE(fs::equivalent(spec->working_dir, root()));
  EXPECT_TRUE(spec->java_program.is_absolute());
  EXPECT_TRUE(spec->log_file.is_absolute());
  const auto game_dir = between(spec->args, "--gameDir", "--assetsDir");
  ASSERT_EQ(game_dir.size(), 1u);
  // --gameDir carries the same absolute text as the working folder.
  EXPECT_EQ(game_dir[0], path_text(spec->working_dir));
  for (const auto& arg : starting_with(spec->args, "-Djava.library.path="))
    EXPECT_TRUE(fs::path(arg.substr(arg.find('=') + 1)).is_absolute()) << arg;
}

// The publisher's real version document: what its argument lists give on each system.
class RealVersionDocumentLaunch : public LaunchBuilderTest {
 protected:
  void SetUp() override {
    LaunchBuilderTest::SetUp();
    // The real document is read from outside the repository. Under CI its absence fails the test;
    // elsewhere it skips.
    const auto path = test::realworld_dir() / "26.2.json";
    if (!fs::exists(path)) {
      if (test::running_in_ci()) FAIL() << "missing " << path << " (required when CI=true)";
      GTEST_SKIP() << "the real documents are not beside the repository: " << path;
    }
    auto text = read_whole_file(path);
    ASSERT_TRUE(text) << path;
    document_ = std::move(*text);
  }

  std::string document_;
};

TEST_F(RealVersionDocumentLaunch, KeepsTheArgumentsOfTheSystemItRunsOn) {
  // On each system the real document's rules give exactly the default command, including the
  // argument added only for windows or osx.
  for (const auto* os_name : {"linux", "windows", "osx"}) {
    context_ = context(os_name);
    context_.version_document = document_;
    const auto args = args_of(default_config(), layout().handoff_dir());
    EXPECT_EQ(args, expected_default_command(os_name)) << os_name;
  }
}

}  // namespace
}  // namespace velka
