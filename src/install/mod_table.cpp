#include "install/mod_table.h"

#include <array>

#include "embedded/embedded_files.h"

namespace velka {
namespace {

constexpr std::string_view modrinth_file_host = "https://cdn.modrinth.com";

ModCondition always() {
  return {ModCondition::Kind::always, {}};
}
ModCondition shaders() {
  return {ModCondition::Kind::shaders, {}};
}
ModCondition setting(std::string id) {
  return {ModCondition::Kind::setting, std::move(id)};
}

ModEntry row(ModCondition condition, std::string slug, std::string name, std::string file,
             std::uint64_t size, std::string_view project_id, std::string_view version_id,
             std::string sha1) {
  std::string url = modrinth_file_url(project_id, version_id, file);
  return {std::move(condition),
          std::move(slug),
          std::move(name),
          std::move(file),
          std::move(url),
          std::move(sha1),
          size};
}

std::vector<ModEntry> build_mod_table() {
  return {
      row(always(), "fabric-api", "Fabric API", "fabric-api-0.161.0+26.2.jar", 2'566'123,
          "P7dR8mSH", "ewUK83HI", "332da34ebb72171e603a0c538de17f4c54ea9e29"),
      row(always(), "sodium", "Sodium", "sodium-fabric-0.9.2+mc26.2.jar", 1'885'572, "AANobbMI",
          "xJZxADzI", "62a70961a5b3e06938e06ab5f2dc4c5a51cf3323"),
      row(always(), "lithium", "Lithium", "lithium-fabric-0.25.3+mc26.2.jar", 912'850, "gvQqBUqZ",
          "f7vZ0VWU", "435ad0289209bb72195e7a423756a03f5dfa5a9a"),
      row(always(), "ferritecore", "FerriteCore", "ferritecore-9.0.0-fabric.jar", 72'677,
          "uXXizFIs", "d5ddUdiB", "eac76ff0f3753422c61b2c44487d0d195d88d4bc"),
      row(always(), "immediatelyfast", "ImmediatelyFast", "ImmediatelyFast-Fabric-1.16.5+26.2.jar",
          100'500, "5ZwdcRci", "pMWERcSu", "0286260261591fe77ba0d332d5d5a2d2e868c2c6"),
      row(always(), "entityculling", "Entity Culling", "entityculling-fabric-1.11.3-mc26.2.jar",
          1'508'596, "NNAgCjsB", "uXe0pIaz", "a2210d12bdeac78daf7bb2fdc6b5d85448642cdf"),
      row(always(), "krypton", "Krypton", "krypton-0.3.1.jar", 268'842, "fQEb0iXm", "5WeL0Nkz",
          "c83ed92c0f9f8523d7e6096151e74222fea91e96"),
      row(setting("dynamic-fps"), "dynamic-fps", "Dynamic FPS",
          "dynamic-fps-3.11.9+minecraft-26.2.0-fabric.jar", 188'740, "LQ3K71Q1", "pC2JjFw1",
          "e8cd9e4fbc6d42091faffc873b0801f1189ed6a5"),
      row(always(), "badoptimizations", "BadOptimizations",
          "BadOptimizations-2.4.1-26.2-fabric.jar", 60'709, "g96Z4WVZ", "JmPs4Wie",
          "b36b001f869d04245523807d9ccb26a085f243b4"),
      row(always(), "ksyxis", "Ksyxis", "Ksyxis-1.4.6.jar", 23'873, "2ecVyZ49", "kzLBJQLn",
          "6de6271329e0c83e3ccc0512a0d3cfcc3e790d3f"),
      row(always(), "fadeless", "Fadeless", "fadeless-2.0.8-26.2.jar", 70'758, "ncKjyGm3",
          "GfYzYdx8", "85c07f43ea75a5237001fd4dba54f9a6b8c88969"),
      row(always(), "forcecloseloadingscreen", "Force Close Loading Screen",
          "forcecloseloadingscreen-2.3.6.jar", 120'931, "blWBX5n1", "KpFKKs8P",
          "19629eb45c00005a8f71c831df4e5d59b4dda54d"),
      row(always(), "fast-ip-ping", "Fast IP Ping", "fast-ip-ping-v1.0.12-mc26.2.jar", 11'320,
          "9mtu0sUO", "uA3MAgMy", "94fd6ea5f9f70bd385b2f0174e3856ca688b519f"),
      row(always(), "modmenu", "Mod Menu", "modmenu-20.0.3.jar", 616'919, "mOgUt4GM", "iRo7AZXf",
          "9fc381627b471c18d67156e846228f51ff2ea5b4"),
      row(always(), "placeholder-api", "Placeholder API", "placeholder-api-3.1.0-beta.1+26.2.jar",
          254'973, "eXts2L7r", "NDqH16LT", "99b57ccc1d4323c4ef71887828dac25ce4ce2103"),
      row(always(), "sodium-extra", "Sodium Extra", "sodium-extra-fabric-0.9.4+mc26.2.jar", 484'469,
          "PtjYWJkn", "kGXOsmfx", "e1a6d6af9081898d79eae0921098f8da2fc4f14a"),
      row(always(), "reeses-sodium-options", "Reese's Sodium Options",
          "reeses-sodium-options-fabric-2.2.4+mc26.2.jar", 257'483, "Bh37bMuy", "nnz8j4Hu",
          "2afa030032453550d89ccdf1f235f85c0166568d"),
      row(setting("ias"), "ias", "In-Game Account Switcher", "IAS-9.0.8+26.2-fabric.jar", 323'128,
          "cudtvDnd", "GseYYTDa", "1ae6cbc2599472659b6d31e7f4ce962b33849374"),
      row(always(), "cloth-config", "Cloth Config", "cloth-config-26.2.155.jar", 1'135'186,
          "9s6osm5g", "Nv3xnWXd", "babcf16dbd15e09d326e21ffe85ab3f7d843ef9e"),
      row(setting("moreculling"), "moreculling", "More Culling",
          "moreculling-fabric-26.2-1.8.1.jar", 363'646, "51shyZVL", "D5oVCouK",
          "189d90ef598883df8197ea18b510dba21e69bac4"),
      row(setting("nvidium"), "nvidium", "Nvidium", "nvidium-0.4.4-beta6-26.2.jar", 166'469,
          "SfMw2IZN", "2VTUVLLs", "108723a7ebe97fcf0dbc16e154358c7f0553496e"),
      row(setting("voicechat"), "voicechat", "Simple Voice Chat",
          "voicechat-fabric-2.6.22+26.2.jar", 5'576'838, "9eGKb6K1", "DKSq5wO6",
          "f36fca7d4d091421e55f2a22d4e3cd0f462082b9"),
      row(always(), "fabric-language-kotlin", "Fabric Language Kotlin",
          "fabric-language-kotlin-1.14.4+kotlin.2.5.0.jar", 8'344'584, "Ha28R6CL", "5gm6MHc3",
          "0f6486d270a42d8004139b593fee2367756a3b2b"),
      row(always(), "yacl", "YetAnotherConfigLib",
          "yet_another_config_lib_v3-3.9.7+26.2-fabric.jar", 1'125'271, "1eAoo2KR", "DoR7RYgi",
          "79c8ee7f8a0e775190dfff59be1e505e2f432998"),
      row(always(), "zoomify", "Zoomify", "zoomify-2.17.1+mc26.2-universal.jar", 580'468,
          "w7ThoJFB", "INgItMa5", "fb904de1ba33ed1382bf72b1c00c08aec96c89cc"),
      row(shaders(), "iris", "Iris Shaders", "iris-fabric-1.11.4+mc26.2.jar", 2'821'616, "YL57xq9U",
          "gxZWWnKH", "bd0b24731a94b8fe164531e6345718d30ab08ed2")};
}

// Each mod switch of Config by the id that names it.
bool setting_switch(const Config& config, std::string_view id) {
  if (id == "ias") return config.mod_ias;
  if (id == "nvidium") return config.mod_nvidium;
  if (id == "voicechat") return config.mod_voicechat;
  if (id == "moreculling") return config.mod_moreculling;
  if (id == "dynamic-fps") return config.mod_dynamicfps;
  return false;
}

}  // namespace

const std::vector<ModEntry>& mod_table() {
  static const std::vector<ModEntry> table = build_mod_table();
  return table;
}

std::string modrinth_file_url(std::string_view project_id, std::string_view version_id,
                              std::string_view file) {
  std::string url = std::string(modrinth_file_host) + "/data/" + std::string(project_id) +
                    "/versions/" + std::string(version_id) + "/";
  for (const char c : file) {
    if (c == '+') {
      url += "%2B";
    } else {
      url += c;
    }
  }
  return url;
}

std::span<const ModAlias> mod_aliases() {
  static constexpr std::array<ModAlias, 3> aliases = {{
      {"zoomify-", "zoomify"},
      {"fabric-language-kotlin-", "fabric-language-kotlin"},
      {"yet_another_config_lib_v3-", "yacl"},
  }};
  return aliases;
}

std::span<const EmbeddedJar> embedded_jars() {
  static const std::array<EmbeddedJar, 2> jars = {{
      {"vkclient-1.0.0+mc26.2.jar", embedded::vkclient_jar(), "vkclient-"},
      {"velkavisuals-1.0.0+mc26.2.jar", embedded::velkavisuals_jar(), "velkavisuals-"},
  }};
  return jars;
}

bool mod_selected(const Config& config, const ModEntry& entry) {
  switch (entry.condition.kind) {
    case ModCondition::Kind::always:
      return true;
    case ModCondition::Kind::shaders:
      return config.shaders;
    case ModCondition::Kind::setting:
      return setting_switch(config, entry.condition.setting);
  }
  return false;
}

std::vector<ModEntry> selected_mods(const Config& config, std::span<const ModEntry> table) {
  std::vector<ModEntry> selected;
  for (const auto& entry : table) {
    if (mod_selected(config, entry)) selected.push_back(entry);
  }
  return selected;
}

}  // namespace velka
