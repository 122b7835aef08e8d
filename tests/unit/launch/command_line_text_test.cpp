#include "launch/command_line_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/system_values.h"

namespace velka {
namespace {

TEST(DisplayCommandLine, QuotesOnlyArgumentsWithABlank) {
  struct Case {
    std::string arg;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"-Xmx4096M", "-Xmx4096M"},
      {"", ""},
      {"a b", "\"a b\""},
      {" ", "\" \""},
      {"-DFabricMcEmu= net.minecraft.client.main.Main ",
       "\"-DFabricMcEmu= net.minecraft.client.main.Main \""},
      {"say \"hi\" there", "\"say \"hi\" there\""},  // nothing inside is escaped
      {"tab\there", "tab\there"},
      {"no-break\u00A0space", "no-break\u00A0space"},
  };
  for (const auto& c : cases) {
    LaunchSpec spec;
    spec.java_program = "java";
    spec.args = {c.arg};
    EXPECT_EQ(display_command_line(spec), "java " + c.shown) << c.arg;
  }
}

TEST(DisplayCommandLine, ShowsTheProgramAndEveryArgumentOnOneLine) {
  LaunchSpec spec;
  spec.java_program = "/opt/my java/bin/java";
  spec.args = {"-Xms2048M", "-DFabricMcEmu= net.minecraft.client.main.Main ", "--width", "1280"};
  EXPECT_EQ(display_command_line(spec),
            "\"/opt/my java/bin/java\" -Xms2048M "
            "\"-DFabricMcEmu= net.minecraft.client.main.Main \" --width 1280");

  spec.java_program = "/opt/tab\tjava/bin/java";
  spec.args.clear();
  EXPECT_EQ(display_command_line(spec), "/opt/tab\tjava/bin/java");

  spec.java_program = test::path_with_ill_formed_unit("/opt/", "/java");
  spec.args = {""};
  EXPECT_EQ(display_command_line(spec), "/opt/\uFFFD/java ");
}

}  // namespace
}  // namespace velka
