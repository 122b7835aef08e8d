/*
 * Checks the widget layer in two ways. The first is the pure geometry helpers (button and segment
 * widths, score bar fill, slider snapping, caret blink timing), run against tables that include
 * NaN and infinities. The second is the drawn widgets inside a headless ImGui frame. The fixture
 * tests draw each widget with a scripted pointer through HeadlessImGui. They then read back item
 * rectangles, the colours and positions of the vertices a widget adds to the window's draw list,
 * and what FakeUiContext recorded (fonts asked for, repaint delays). A click is three frames
 * (hover, press, release), and expectations are given per frame of that sequence.
 */
#include "ui/widgets.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ui/palette.h"
#include "ui/widgets_geometry.h"
#include "widgets_test_support.h"

namespace velka::ui {
namespace {

using test::FakeUiContext;
using test::HeadlessImGui;
using test::ItemRect;
using test::Pointer;

// A quiet NaN lets the tables below check how the width and fill helpers treat an input that is
// not a number.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The expected width is the larger of the minimum and the text width plus 28: 92 + 28 = 120 still
// equals the minimum, while 92.5 gives 120.5; a NaN text width falls back to the minimum, and a
// NaN minimum leaves just the text plus 28.
TEST(WidgetGeometry, ButtonGrowsWithItsTextAndKeepsItsMinimum) {
  struct Case {
    float min_width;
    float text_width;
    float expected;
  };
  const std::vector<Case> cases = {
      {120.f, 40.f, 120.f}, {120.f, 92.f, 120.f}, {120.f, 92.5f, 120.5f}, {120.f, 200.f, 228.f},
      {0.f, 0.f, 28.f},     {120.f, nan, 120.f},  {nan, 10.f, 38.f},
  };
  for (const auto& [min_width, text_width, expected] : cases) {
    EXPECT_EQ(button_width(min_width, text_width), expected) << min_width << ' ' << text_width;
  }
}

// Each segment gets a third of the hint or the widest label plus 26, whichever is larger: 150 + 26
// = 176 beats 300 / 3 = 100, and 74 + 26 lands exactly on 100. A zero or NaN hint leaves only the
// label term, NaN labels are skipped, and all-NaN labels give 100.
TEST(WidgetGeometry, SegmentsShareTheHintOrTheWidestLabel) {
  struct Case {
    float hint;
    std::array<float, 3> labels;
    float expected;
  };
  const std::vector<Case> cases = {
      {300.f, {20.f, 30.f, 40.f}, 100.f}, {300.f, {20.f, 150.f, 40.f}, 176.f},
      {300.f, {74.f, 74.f, 74.f}, 100.f}, {300.f, {74.5f, 10.f, 10.f}, 100.5f},
      {0.f, {10.f, 20.f, 5.f}, 46.f},     {nan, {10.f, 20.f, 5.f}, 46.f},
      {300.f, {nan, 200.f, nan}, 226.f},  {300.f, {nan, nan, nan}, 100.f},
  };
  for (const auto& [hint, labels, expected] : cases) {
    EXPECT_EQ(segment_width(hint, labels), expected)
        << hint << ' ' << labels[0] << ' ' << labels[1] << ' ' << labels[2];
  }
}

TEST(WidgetGeometry, ScoreBarFillIsClampedToTheBar) {
  // The fill fraction is held to 0..1, with NaN and negative infinity both giving 0 and positive
  // infinity giving 1.
  const std::vector<std::pair<float, float>> cases = {
      {-0.5f, 0.f}, {0.f, 0.f}, {0.25f, 0.25f},   {1.f, 1.f},
      {1.5f, 1.f},  {nan, 0.f}, {-INFINITY, 0.f}, {INFINITY, 1.f},
  };
  for (const auto& [fraction, expected] : cases) {
    EXPECT_EQ(score_bar_fill(fraction), expected) << fraction;
  }
}

TEST(WidgetGeometry, SliderValuesKeepToTheRangeAndTheStepGrid) {
  struct Case {
    double value, min, max, step, expected;
  };
  // A zero step only clamps; otherwise the value goes to the nearest step counted from min. So 14
  // in 5..95 step 10 becomes 15, and 99 in 5..96 becomes 95. Yet 100.5 ends at 96, the top of the
  // range, though 96 is off the grid. A half step rounds up (37.5 goes to 40), and a range given
  // as 10..0 still holds 12 to 10 and leaves 7 alone.
  const std::vector<Case> cases = {
      {37.0, 0, 100, 0, 37.0},   {37.0, 0, 100, 5, 35.0}, {37.5, 0, 100, 5, 40.0},
      {150.0, 0, 100, 5, 100.0}, {-3.0, 0, 100, 5, 0.0},  {14.0, 5, 95, 10, 15.0},
      {94.0, 5, 95, 10, 95.0},   {99.0, 5, 96, 10, 95.0}, {100.5, 5, 96, 10, 96.0},
      {0.3, 0, 1, 0.25, 0.25},   {7.0, 10, 0, 0, 7.0},    {12.0, 10, 0, 0, 10.0},
  };
  for (const auto& [value, min, max, step, expected] : cases) {
    EXPECT_DOUBLE_EQ(slider_value(value, min, max, step), expected)
        << value << " in " << min << ".." << max << " step " << step;
  }
}

TEST(WidgetGeometry, CaretBlinksHalfASecondOnAndHalfASecondOff) {
  struct Case {
    float blink_seconds;
    bool visible;
    float seconds_to_change;
  };
  // The caret runs a one-second cycle, on for the first half and off for the second, and
  // seconds_to_caret_change gives the time left in the current half. For example, 1.7 is 0.7 into
  // a cycle, so it is off for 0.3 more, and 60.2 is 0.2 in, so it is on for 0.3. A negative time
  // keeps the caret on until 0.5.
  const std::vector<Case> cases = {
      {-0.3f, true, 0.8f},  // just typed: on until half a second past zero
      {0.f, true, 0.5f},   {0.25f, true, 0.25f},  {0.499f, true, 0.001f},
      {0.5f, false, 0.5f}, {0.75f, false, 0.25f}, {0.999f, false, 0.001f},
      {1.f, true, 0.5f},   {1.7f, false, 0.3f},   {60.2f, true, 0.3f},
  };
  for (const auto& [blink_seconds, visible, seconds_to_change] : cases) {
    EXPECT_EQ(caret_visible(blink_seconds), visible) << blink_seconds;
    EXPECT_NEAR(seconds_to_caret_change(blink_seconds), seconds_to_change, 1e-4f) << blink_seconds;
  }
}

class Widgets : public ::testing::Test {
 protected:
  // Draws the widget once with the pointer away and returns where it landed.
  template <typename Body>
  ItemRect layout(Body body) {
    ItemRect rect;
    imgui_.frame({}, [&] {
      body();
      rect = ItemRect::last();
    });
    return rect;
  }

  // The colour of the first vertex the body adds to the window: the widget's first fill.
  template <typename Body>
  ImU32 first_fill(Pointer pointer, Body body) {
    // The body must add at least one vertex, because the vertex at start is read after it runs.
    ImU32 colour = 0;
    imgui_.frame(pointer, [&] {
      // The vertex count before the body marks where the widget's own vertices begin in the shared
      // window draw list.
      const int start = ImGui::GetWindowDrawList()->VtxBuffer.Size;
      body();
      colour = ImGui::GetWindowDrawList()->VtxBuffer[start].col;
    });
    return colour;
  }

  // A wrap width of 0 turns wrapping off, so this is the single-line width of the text in the
  // default font at the given size.
  float text_width(float size, const char* text) {
    return ImGui::GetIO().Fonts->Fonts[0]->CalcTextSizeA(size, FLT_MAX, 0.f, text).x;
  }

  HeadlessImGui imgui_;
  FakeUiContext ctx_;
};

TEST_F(Widgets, ButtonWidthFollowsItsSemiboldText) {
  const std::vector<std::pair<const char*, float>> cases = {
      {"OK", 120.f},
      {"A button whose text is far wider than its minimum", 60.f},
  };
  for (const auto& [text, min_width] : cases) {
    const ItemRect rect = layout([&] { sound_button(ctx_, text, min_width, 32.f); });
    // 28 is the padding the geometry test expects around the text; "OK" stays at its 120 minimum
    // while the long text pushes well past 60.
    EXPECT_FLOAT_EQ(rect.width(), std::max(min_width, text_width(14.f, text) + 28.f)) << text;
    EXPECT_FLOAT_EQ(rect.height(), 32.f) << text;
  }
  // Requests pile up over both cases; the first one is the button's text font.
  ASSERT_FALSE(ctx_.fonts_requested.empty());
  EXPECT_EQ(ctx_.fonts_requested.front().family, FontFamily::semibold);
  EXPECT_EQ(ctx_.fonts_requested.front().size, 14.f);
}

TEST_F(Widgets, ButtonReportsTheClickOnceOnRelease) {
  const ItemRect rect = layout([&] { sound_button(ctx_, "Play", 120.f, 32.f); });
  const auto results =
      imgui_.click(rect.centre(), [&] { return sound_button(ctx_, "Play", 120.f, 32.f); });
  // The three frames are hover, press and release; only the release frame reports a click.
  EXPECT_EQ(results, (std::vector<bool>{false, false, true}));
  // A later frame with the pointer still hovering and the button up must not report the click
  // again.
  imgui_.frame({rect.centre(), false},
               [&] { EXPECT_FALSE(sound_button(ctx_, "Play", 120.f, 32.f)); });
}

TEST_F(Widgets, ButtonLightsUpAndShowsTheHandWhileHovered) {
  const ItemRect rect = layout([&] { sound_button(ctx_, "Play", 120.f, 32.f); });
  const auto draw = [&] { sound_button(ctx_, "Play", 120.f, 32.f); };
  // With the pointer away the first fill is the plain widget colour; hovering switches it to the
  // hover colour within the same frame.
  EXPECT_EQ(first_fill({}, draw), palette::widget_fill);
  EXPECT_EQ(first_fill({rect.centre(), false}, draw), palette::widget_hover_fill);
  imgui_.frame({rect.centre(), false}, [&] {
    draw();
    // The cursor is read after the button is drawn, since the widget sets it while drawing.
    EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
  });
  imgui_.frame({}, [&] {
    draw();
    EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Arrow);
  });
}

TEST_F(Widgets, ToggleRowFlipsWhenClickedAnywhereOnIt) {
  bool value = false;
  const auto draw = [&] { return toggle_row(ctx_, "Show snow", value); };
  const ItemRect rect = layout(draw);
  EXPECT_FLOAT_EQ(rect.height(), 26.f);
  // The row spans the window's full content width: the 800 px display less the window padding on
  // both sides.
  EXPECT_FLOAT_EQ(rect.width(),
                  ImGui::GetIO().DisplaySize.x - 2 * ImGui::GetStyle().WindowPadding.x);

  for (const ImVec2 at : {ImVec2(rect.min.x + 10.f, rect.centre().y),     // the box
                          ImVec2(rect.min.x + 40.f, rect.centre().y),     // the label
                          ImVec2(rect.max.x - 5.f, rect.min.y + 2.f)}) {  // far right, top
    // Each click should flip the value once, so the next point starts from the other state.
    const bool before = value;
    EXPECT_EQ(imgui_.click(at, draw), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(value, !before);
  }
}

TEST_F(Widgets, ToggleBoxShowsTheValueTheFrameStartedWith) {
  bool value = false;
  const auto draw = [&] { toggle_row(ctx_, "Show snow", value); };
  const ItemRect rect = layout(draw);
  EXPECT_EQ(first_fill({}, draw), palette::widget_fill);
  // Hover, then press: the value does not change before the release frame.
  imgui_.frame({rect.centre(), false}, draw);
  imgui_.frame({rect.centre(), true}, draw);
  // The release frame is where the value flips, but the box is still painted from the value held
  // when that frame began.
  EXPECT_EQ(first_fill({rect.centre(), false}, draw), palette::widget_fill) << "click frame";
  EXPECT_TRUE(value);
  // Only the next frame paints the box in the accent colour.
  EXPECT_EQ(first_fill({}, draw), palette::accent);
}

TEST_F(Widgets, ShortSegmentsShareTheHintLongOnesWidenAllThree) {
  int index = 0;
  const ItemRect short_row = layout([&] {
    segmented_choice(ctx_, {"Low", "Mid", "High"}, index, 300.f);
  });
  // Three short labels fit in a third of the 300 hint, so the last segment is 100 wide and 36
  // high.
  EXPECT_FLOAT_EQ(short_row.width(), 100.f);
  EXPECT_FLOAT_EQ(short_row.height(), 36.f);

  const char* long_label = "A very long label for a segment";
  // This is 13 px text plus 26 of padding, as in the geometry test; the assertion makes sure this
  // label really outgrows the 100 share.
  const float expected = text_width(13.f, long_label) + 26.f;
  ASSERT_GT(expected, 100.f);
  std::vector<float> lefts;
  imgui_.frame({}, [&] {
    const float left = ImGui::GetCursorScreenPos().x;
    segmented_choice(ctx_, {"Low", long_label, "High"}, index, 300.f);
    const ItemRect last = ItemRect::last();
    EXPECT_FLOAT_EQ(last.width(), expected);
    // The third segment starts two widths from where the row began, so all three widen equally and
    // sit edge to edge with no spacing.
    EXPECT_FLOAT_EQ(last.min.x - left, 2 * expected);
  });
}

TEST_F(Widgets, SegmentClicksSelectOnlyAnotherSegment) {
  int index = 0;
  const auto draw = [&] { return segmented_choice(ctx_, {"Low", "Mid", "High"}, index, 300.f); };
  const ItemRect row = layout(draw);
  // The row rectangle is the last segment's, and the three segments together span 300, so the row
  // starts 300 left of its right edge and each centre lies 50 into a 100-wide segment.
  const float left = row.max.x - 300.f;
  const auto centre_of = [&](int segment) {
    return ImVec2(left + 100.f * static_cast<float>(segment) + 50.f, row.centre().y);
  };
  EXPECT_EQ(imgui_.click(centre_of(2), draw), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(index, 2);
  // Clicking the segment already chosen reports nothing and keeps the index.
  EXPECT_EQ(imgui_.click(centre_of(2), draw), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(imgui_.click(centre_of(1), draw), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(index, 1);
}

class Slider : public Widgets {
 protected:
  // Range 0..100 with step 10, so values set from the pointer land on multiples of 10.
  bool draw() { return labeled_slider(ctx_, "Volume", value_, 0.0, 100.0, 10.0); }
  // The slider's own frame: the item after the label.
  ItemRect track() {
    // layout keeps the last item's rectangle, which is the slider's track rather than its label.
    return layout([&] { draw(); });
  }
  static ImVec2 at(const ItemRect& rect, float x_offset) {
    return ImVec2(rect.min.x + x_offset, rect.centre().y);
  }
  double value_ = 0.0;
};

TEST_F(Slider, AValueOutsideTheRangeStaysUntilMovedThenLandsOnTheGrid) {
  value_ = 150.0;
  const ItemRect rect = track();
  // Hovering alone leaves a value outside the range as it is; the slider does not clamp what it
  // was given.
  imgui_.frame({rect.centre(), false}, [&] { EXPECT_FALSE(draw()); });
  EXPECT_EQ(value_, 150.0);
  value_ = 37.0;
  // Nor does being drawn snap an off-grid value onto the grid.
  imgui_.frame({rect.centre(), false}, [&] { EXPECT_FALSE(draw()); });
  EXPECT_EQ(value_, 37.0);

  // A press in the middle of the track sets 50 at once and reports it in the press frame, not on
  // release.
  EXPECT_EQ(imgui_.click(rect.centre(), [&] { return draw(); }),
            (std::vector<bool>{false, true, false}))
      << "a click on the track reports at once";
  EXPECT_EQ(value_, 50.0);
}

TEST_F(Slider, ADragWritesEveryFrameAndReportsOnceWhenItEnds) {
  value_ = 50.0;
  const ItemRect rect = track();
  const float usable = rect.width();
  std::vector<bool> results;
  std::vector<double> values;
  // Each step draws one frame and records both the result and the value that frame left, so
  // values[i] pairs with results[i].
  const auto step = [&](Pointer pointer) {
    imgui_.frame(pointer, [&] { results.push_back(draw()); });
    values.push_back(value_);
  };
  step({rect.centre(), false});
  step({rect.centre(), true});            // press where the value already is
  step({at(rect, usable * 0.6f), true});  // past the drag threshold
  step({at(rect, 1.f), true});            // to the left end
  step({at(rect, 1.f), false});           // release
  step({at(rect, 1.f), false});
  // During the drag every frame writes the value but returns false; only the release frame, index
  // 4, returns true.
  EXPECT_EQ(results, (std::vector<bool>{false, false, false, false, true, false}));
  // A press on the spot of the current value changes nothing yet.
  EXPECT_EQ(values[1], 50.0);
  EXPECT_GT(values[2], 50.0);
  // The dragged value lands on the step-10 grid.
  EXPECT_EQ(std::fmod(values[2], 10.0), 0.0) << values[2];
  // One pixel inside the left end maps to the bottom of the range, 0.
  EXPECT_EQ(values[3], 0.0);
  EXPECT_EQ(values[5], 0.0);
}

TEST_F(Slider, IsTheSliderWidthUnlessTheCallerPushedAnItemWidth) {
  // 240 is the width when no item width was pushed.
  EXPECT_FLOAT_EQ(track().width(), 240.f);
  const ItemRect pushed = layout([&] {
    ImGui::PushItemWidth(300.f);
    draw();
    ImGui::PopItemWidth();
  });
  EXPECT_FLOAT_EQ(pushed.width(), 300.f);
}

TEST_F(Slider, LabelUsesTheProportionalFamilyAt13) {
  track();
  ASSERT_FALSE(ctx_.fonts_requested.empty());
  EXPECT_EQ(ctx_.fonts_requested.front().family, FontFamily::proportional);
  EXPECT_EQ(ctx_.fonts_requested.front().size, 13.f);
}

TEST_F(Widgets, TextFieldTakesTheGivenWidthAndReportsEdits) {
  std::string text;
  const auto draw = [&] { return text_field(ctx_, text, 320.f, "Player name"); };
  const ItemRect rect = layout(draw);
  EXPECT_FLOAT_EQ(rect.width(), 320.f);
  // The click focuses the field, so characters queued afterwards go to it.
  imgui_.click(rect.centre(), draw);

  // The character is queued before the frame, so the field takes it in that frame and reports the
  // edit.
  ImGui::GetIO().AddInputCharacter('a');
  imgui_.frame({rect.centre(), false}, [&] { EXPECT_TRUE(draw()); });
  EXPECT_EQ(text, "a");
  // A frame with no new input reports no change.
  imgui_.frame({rect.centre(), false}, [&] { EXPECT_FALSE(draw()); });
}

// Keeps letters only, as a field for names might.
std::string letters_only(std::string_view typed) {
  std::string kept;
  for (const char c : typed) {
    // The cast keeps std::isalpha defined for chars with the high bit set; letters after the
    // eighth kept one are dropped.
    if (std::isalpha(static_cast<unsigned char>(c)) != 0 && kept.size() < 8) kept.push_back(c);
  }
  return kept;
}

// The text the field being edited shows: ImGui's own copy, which it draws from.
std::string shown_while_editing() {
  const ImGuiInputTextState& state = ImGui::GetCurrentContext()->InputTextState;
  // CurLenA bounds the copy, so only the current text is taken from ImGui's buffer.
  return std::string(state.TextA.Data, static_cast<std::size_t>(state.CurLenA));
}

TEST_F(Widgets, AFilteredFieldShowsOnlyWhatItKeepsAsItIsTyped) {
  struct Case {
    std::string start;
    std::string typed;
    std::string kept;
  };
  const std::vector<Case> cases = {
      {"", "Steve Miner!", "SteveMin"},  // blank and "!" dropped, then cut at 8
      {"Ab", "c1d", "Abcd"},
      {"Abcdefgh", "x", "Abcdefgh"},  // full: nothing more is taken
  };
  // A field of its own for each case, and each case's click a single one, not the second
  // of a double click that selects the text.
  std::vector<std::string> fields(cases.size());
  ImGui::GetIO().MouseDoubleClickTime = 0.f;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& [start, typed, kept] = cases[i];
    std::string& text = fields[i];
    text = start;
    const auto draw = [&] { return text_field(ctx_, text, 320.f, "", letters_only); };
    const ItemRect rect = layout(draw);
    imgui_.click(rect.centre(), draw);
    for (const char c : typed) {
      ImGui::GetIO().AddInputCharacter(static_cast<unsigned char>(c));
      imgui_.frame({rect.centre(), false}, [&] { draw(); });
      // After every character, the text ImGui draws from must equal the filtered string, so a
      // rejected character never shows, even for one frame.
      EXPECT_EQ(shown_while_editing(), text) << "the field shows what it holds: " << typed;
    }
    EXPECT_EQ(text, kept) << typed;
    // Clearing the active ID ends the edit, so the next case's field is clicked into fresh instead
    // of inheriting this one's edit state.
    imgui_.frame({}, [] { ImGui::ClearActiveID(); });
  }
}

TEST_F(Widgets, EscapeEndsAnEditAndKeepsTheTextAsTyped) {
  std::string text = "Velka";
  const auto draw = [&] { return text_field(ctx_, text, 320.f, ""); };
  const ItemRect rect = layout(draw);
  imgui_.click(rect.centre(), draw);
  ImGui::GetIO().AddInputCharacter('!');
  imgui_.frame({rect.centre(), false}, [&] { EXPECT_TRUE(draw()); });

  ImGuiIO& io = ImGui::GetIO();
  // Escape is pressed through the legacy key map: this index is mapped to ImGuiKey_Escape and held
  // down for one frame, then released.
  constexpr int escape_index = 41;
  io.KeyMap[ImGuiKey_Escape] = escape_index;
  io.KeysDown[escape_index] = true;
  bool changed = true;
  bool still_editing = true;
  imgui_.frame({rect.centre(), false}, [&] {
    changed = draw();
    // This is read right after drawing, while the last item is still the field.
    still_editing = ImGui::IsItemActive();
  });
  io.KeysDown[escape_index] = false;
  EXPECT_FALSE(still_editing);
  EXPECT_FALSE(changed);
  // Escape keeps what was typed: the text stays "Velka!" and the edit is not reported a second
  // time.
  EXPECT_EQ(text, "Velka!");
}

// The horizontal extent of the vertices of one colour that the body adds to the window.
struct Span {
  // The inverted start values let the first matching vertex set both edges; zero vertices means
  // the colour was never painted.
  int vertices = 0;
  float left = FLT_MAX;
  float right = -FLT_MAX;
};

template <typename Body>
Span painted_in(ImU32 colour, Body body) {
  ImDrawList* draw_list = ImGui::GetWindowDrawList();
  const int start = draw_list->VtxBuffer.Size;
  body();
  Span span;
  // Only vertices the body added, from start on, are scanned, and a colour must match exactly to
  // count.
  for (int i = start; i < draw_list->VtxBuffer.Size; ++i) {
    const ImDrawVert& vertex = draw_list->VtxBuffer[i];
    if (vertex.col != colour) continue;
    ++span.vertices;
    span.left = std::min(span.left, vertex.pos.x);
    span.right = std::max(span.right, vertex.pos.x);
  }
  return span;
}

class TextField : public Widgets {
 protected:
  bool draw() { return text_field(ctx_, text_, 320.f, "Player name"); }
  Span caret() {
    Span span;
    // The frame has the pointer away, so drawing never clicks and focuses the field by itself.
    imgui_.frame({}, [&] { span = painted_in(palette::text_cursor, [&] { draw(); }); });
    return span;
  }
  // Direct access to ImGui's edit state lets a test set the blink clock.
  static ImGuiInputTextState& edit_state() { return ImGui::GetCurrentContext()->InputTextState; }

  std::string text_ = "Velka";
};

TEST_F(TextField, ShowsNoCaretUntilFocused) {
  EXPECT_EQ(caret().vertices, 0);
}

TEST_F(TextField, CaretIsATwoPixelBarAfterTheTypedText) {
  const ItemRect rect = layout([&] { draw(); });
  imgui_.click(rect.centre(), [&] { return draw(); });
  ImGui::GetIO().AddInputCharacter('!');
  const Span bar = caret();
  ASSERT_EQ(text_, "Velka!");
  ASSERT_EQ(bar.vertices, 4) << "one filled rectangle";
  EXPECT_FLOAT_EQ(bar.right - bar.left, 2.f);
  // The stand-in context answers with ImGui's built-in face, whatever the size asked for.
  const float font_size = ImGui::GetIO().Fonts->Fonts[0]->FontSize;
  // The text is drawn 10 px inside the field's left edge, and the caret bar is centred on the
  // floored x just after the measured text.
  const float gap = std::floor(rect.min.x + 10.f + text_width(font_size, "Velka!"));
  EXPECT_FLOAT_EQ((bar.left + bar.right) / 2.f, gap) << "centred on the gap after the text";
}

TEST_F(TextField, CaretBlinksAndAsksForAFrameAtEachChange) {
  const ItemRect rect = layout([&] { draw(); });
  imgui_.click(rect.centre(), [&] { return draw(); });
  const float frame_seconds = ImGui::GetIO().DeltaTime;
  struct Case {
    float blink_seconds;  // when the frame has run
    bool visible;
    int repaint_ms;
  };
  for (const auto& [blink_seconds, visible, repaint_ms] :
       {Case{0.2f, true, 300}, Case{0.6f, false, 400}, Case{1.1f, true, 400}}) {
    // The frame adds its delta time to CursorAnim before the caret is drawn, so subtracting one
    // delta leaves the clock at blink_seconds when it is read.
    edit_state().CursorAnim = blink_seconds - frame_seconds;
    // Clearing the list means only this frame's repaint request is checked.
    ctx_.repaints_after.clear();
    EXPECT_EQ(caret().vertices > 0, visible) << blink_seconds;
    ASSERT_FALSE(ctx_.repaints_after.empty()) << blink_seconds;
    // The request is the time left in the current half second: 0.5 - 0.2 = 0.3 s, 1.0 - 0.6 = 0.4
    // s and 1.5 - 1.1 = 0.4 s, allowing 1 ms either way.
    EXPECT_NEAR(ctx_.repaints_after.back().count(), repaint_ms, 1) << blink_seconds;
  }
}

TEST_F(TextField, TextIsPaintedOnceInBrightText) {
  Span text;
  imgui_.frame({}, [&] { text = painted_in(palette::bright_text, [&] { draw(); }); });
  // Four corners for each of the five glyphs: ImGui's own copy of the text is transparent.
  EXPECT_EQ(text.vertices, 5 * 4);
}

TEST_F(Widgets, ScoreBarFillsItsShareOfTheWidth) {
  const std::vector<std::pair<float, float>> cases = {
      {0.25f, 160.f}, {-1.f, 0.f}, {2.f, 640.f}, {nan, 0.f}, {1.f, 640.f}};
  for (const auto& [fraction, filled] : cases) {
    imgui_.frame({}, [&] {
      ImDrawList* draw_list = ImGui::GetWindowDrawList();
      draw_score_bar(fraction, 640.f);
      const ItemRect rect = ItemRect::last();
      EXPECT_FLOAT_EQ(rect.width(), 640.f);
      EXPECT_FLOAT_EQ(rect.height(), 14.f);
      // The accent rectangle is the last thing drawn: four corners.
      const ImDrawVert* corners = &draw_list->VtxBuffer[draw_list->VtxBuffer.Size - 4];
      for (int i = 0; i < 4; ++i) EXPECT_EQ(corners[i].col, palette::accent);
      // An unrounded filled rectangle's corners come top-left, top-right, bottom-right,
      // bottom-left, so these differences are the fill width and the bar height.
      EXPECT_FLOAT_EQ(corners[1].pos.x - corners[0].pos.x, filled) << fraction;
      EXPECT_FLOAT_EQ(corners[2].pos.y - corners[0].pos.y, 14.f) << fraction;
    });
  }
}

}  // namespace
}  // namespace velka::ui
