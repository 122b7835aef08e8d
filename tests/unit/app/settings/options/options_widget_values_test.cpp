#include "app/settings/options/options_widget_values.h"

#include <gtest/gtest.h>

namespace velka {
namespace {

TEST(OptionsWidgetValues, SwitchesAndSegmentsShowTheStoredValueAtAnAddressThatStays) {
  OptionsWidgetValues values;
  bool& vsync = values.switch_value("enableVsync", true);
  EXPECT_TRUE(vsync);
  bool& shadows = values.switch_value("entityShadows", false);
  EXPECT_NE(&vsync, &shadows) << "each row edits a value of its own";
  vsync = false;  // the row flipped it
  EXPECT_EQ(&values.switch_value("enableVsync", true), &vsync);
  EXPECT_TRUE(vsync) << "each frame starts from what the row shows";

  int& clouds = values.segment_value("renderClouds", 2);
  EXPECT_EQ(clouds, 2);
  EXPECT_EQ(&values.segment_value("renderClouds", 1), &clouds);
  EXPECT_EQ(clouds, 1);
}

// A drag moves the value over many frames and is reported when the pointer is released, in
// a frame where the slider itself no longer moves: the value dragged to has to last until
// then, while the label keeps showing the stored value.
TEST(OptionsWidgetValues, ASliderKeepsItsDraggedValueOnlyWhileHeld) {
  OptionsWidgetValues values;
  double& fov = values.slider_value("fov", 70);
  EXPECT_EQ(fov, 70);
  values.set_slider_held("fov", true);
  fov = 95;  // moved during the drag
  EXPECT_EQ(values.slider_value("fov", 70), 95) << "held: the stored value does not reset it";
  EXPECT_EQ(values.slider_value("fov", 70), 95);
  values.set_slider_held("fov", false);
  EXPECT_EQ(values.slider_value("fov", 80), 80) << "released: the stored value again";
  EXPECT_EQ(&values.slider_value("fov", 80), &fov);

  EXPECT_EQ(values.slider_value("gamma", 50), 50) << "rows are held apart";
}

}  // namespace
}  // namespace velka
