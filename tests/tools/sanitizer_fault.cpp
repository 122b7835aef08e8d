// A program with one fault of a kind the sanitizers find, to test that their reports fail
// the test that ran it.
//
//   velka_sanitizer_fault overflow|leak|undefined

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// Volatile, so the compiler neither sees the fault nor removes it.
volatile int past_the_end = 4;
volatile int largest = INT_MAX;
void* volatile kept = nullptr;

int read_past_the_end() {
  auto* bytes = static_cast<volatile char*>(std::malloc(4));
  const int value = bytes[past_the_end];
  std::free(const_cast<char*>(bytes));
  return value;
}

void lose_memory() {
  kept = std::malloc(64);
  kept = nullptr;
}

int overflow_an_int() {
  return largest + 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view fault = argc == 2 ? argv[1] : "";
  if (fault == "overflow") {
    std::printf("%d\n", read_past_the_end());
  } else if (fault == "leak") {
    lose_memory();
  } else if (fault == "undefined") {
    std::printf("%d\n", overflow_an_int());
  } else {
    std::fputs("usage: velka_sanitizer_fault overflow|leak|undefined\n", stderr);
    return 2;
  }
  return 0;
}
