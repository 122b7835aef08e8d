#pragma once

#include <string>

namespace velka::test {

// options.txt as the tuning leaves a folder that had none, line by line in its order.
inline const std::string tuned_fresh_options =
    "exclusiveFullscreen:false\n"
    "cutoutLeaves:false\n"
    "renderDistance:6\n"
    "simulationDistance:5\n"
    "key_key.saveToolbarActivator:key.keyboard.unknown\n"
    "vignette:false\n"
    "menuBackgroundBlurriness:0\n"
    "chunkSectionFadeInTime:0.0\n"
    "improvedTransparency:false\n"
    "maxAnisotropyBit:1\n"
    "weatherRadius:5\n"
    "realmsNotifications:false\n"
    "maxFps:144\n"
    "enableVsync:false\n"
    "renderClouds:\"false\"\n"
    "entityShadows:false\n"
    "particles:1\n"
    "ao:false\n"
    "biomeBlendRadius:0\n";

}  // namespace velka::test
