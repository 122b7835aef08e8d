#include "platform/windows_command_line.h"

#include <gtest/gtest.h>

namespace velka::platform {
namespace {

struct QuotingCase {
  std::string argument;
  std::string quoted;  // as a Windows program's CommandLineToArgvW reads back `argument`
};

TEST(WindowsCommandLine, QuotesOnlyWhatASplitWouldChange) {
  const QuotingCase cases[] = {
      {"plain", "plain"},
      {"-Dvkclient.preload=C:\\Users\\me\\.handoff", "-Dvkclient.preload=C:\\Users\\me\\.handoff"},
      {"C:\\trailing\\", "C:\\trailing\\"},
      {"a;b;c", "a;b;c"},
      {"", "\"\""},
      {"two words", "\"two words\""},
      {"tab\there", "\"tab\there\""},
      {"line\nbreak", "\"line\nbreak\""},
      {"vertical\vtab", "\"vertical\vtab\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"\"", "\"\\\"\""},
      {"C:\\my folder\\", "\"C:\\my folder\\\\\""},
      {"C:\\my folder\\\\", "\"C:\\my folder\\\\\\\\\""},
      {"back\\\"quote", "\"back\\\\\\\"quote\""},
      {"inner \\\\ pair", "\"inner \\\\ pair\""},
      {"ünïcödé név", "\"ünïcödé név\""},
  };
  for (const QuotingCase& c : cases) {
    EXPECT_EQ(quote_windows_argument(c.argument), c.quoted) << c.argument;
  }
}

TEST(WindowsCommandLine, ProgramIsAlwaysQuotedAndArgumentsFollowWithOneBlank) {
  EXPECT_EQ(windows_command_line("C:\\Program Files\\Java\\bin\\javaw.exe",
                                 {"-cp", "a.jar;b c.jar", "", "end\\"}),
            "\"C:\\Program Files\\Java\\bin\\javaw.exe\" -cp \"a.jar;b c.jar\" \"\" end\\");
  EXPECT_EQ(windows_command_line("game.exe", {}), "\"game.exe\"");
}

}  // namespace
}  // namespace velka::platform
