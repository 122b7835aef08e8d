#include "harness/gui_fixture.h"

#include <exception>

namespace velka::test {

void GuiTest::SetUp() {
  try {
    display_ = std::make_unique<XDisplay>();
  } catch (const std::exception& error) {
    FAIL() << "cannot start a private X display: " << error.what()
           << "\n(scripts/setup.sh installs xvfb and openbox)";
  }
}

}  // namespace velka::test
