#!/usr/bin/env python3
"""Writes the stand-in version documents that the launcher embeds.

The game publisher's version document for 26.2 and the Fabric loader's profile cannot be
committed here, so this script writes documents of the same public formats and shape:
the same keys, the same argument lists, the same numbers of libraries under each os rule,
native-code classifiers for windows, linux and osx, and addresses on the real hosts.
Library versions, digests, sizes and times are made up; nothing may depend on them.

The output is deterministic: running the script again gives the same bytes.
    python3 assets/versions/make_stand_in_documents.py
"""

import hashlib
import json
from pathlib import Path

HERE = Path(__file__).resolve().parent
GAME_VERSION = "26.2"
LOADER_VERSION = "0.19.5"
FABRIC_ID = f"fabric-loader-{LOADER_VERSION}-{GAME_VERSION}"

LIBRARY_HOST = "https://libraries.minecraft.net/"
DATA_HOST = "https://piston-data.mojang.com/v1/objects/"
META_HOST = "https://piston-meta.mojang.com/v1/packages/"
FABRIC_MAVEN = "https://maven.fabricmc.net/"

LWJGL = "3.4.0"
NETTY = "4.2.9.Final"
JTRACY = "1.0.36"
# The LWJGL modules with native code on every system; Vulkan's natives exist for osx only.
LWJGL_NATIVE_MODULES = ["lwjgl", "lwjgl-freetype", "lwjgl-glfw", "lwjgl-jemalloc", "lwjgl-openal",
                        "lwjgl-opengl", "lwjgl-shaderc", "lwjgl-spvc", "lwjgl-stb", "lwjgl-tinyfd",
                        "lwjgl-vma"]

PLAIN_LIBRARIES = [
    "at.yawk.lz4:lz4-java:1.10.0",
    "com.azure:azure-json:1.3.0",
    "com.github.oshi:oshi-core:6.8.2",
    "com.google.code.gson:gson:2.13.1",
    "com.google.guava:failureaccess:1.0.3",
    "com.google.guava:guava:33.4.8-jre",
    "com.ibm.icu:icu4j:77.1",
    "com.microsoft.azure:msal4j:1.21.0",
    "com.mojang:authlib:9.0.70",
    "com.mojang:blocklist:1.0.10",
    "com.mojang:brigadier:1.3.10",
    "com.mojang:datafixerupper:10.0.19",
    f"com.mojang:jtracy:{JTRACY}",
    "com.mojang:logging:1.7.10",
    "com.mojang:patchy:2.2.10",
    "com.mojang:text2speech:1.19.10",
    "commons-codec:commons-codec:1.19.0",
    "commons-io:commons-io:2.19.0",
    f"io.netty:netty-buffer:{NETTY}",
    f"io.netty:netty-codec-base:{NETTY}",
    f"io.netty:netty-codec-compression:{NETTY}",
    f"io.netty:netty-codec-http:{NETTY}",
    f"io.netty:netty-common:{NETTY}",
    f"io.netty:netty-handler:{NETTY}",
    f"io.netty:netty-resolver:{NETTY}",
    f"io.netty:netty-transport-classes-epoll:{NETTY}",
    f"io.netty:netty-transport-classes-kqueue:{NETTY}",
    f"io.netty:netty-transport-native-unix-common:{NETTY}",
    f"io.netty:netty-transport:{NETTY}",
    "it.unimi.dsi:fastutil:8.5.16",
    "net.java.dev.jna:jna-platform:5.17.0",
    "net.java.dev.jna:jna:5.17.0",
    "net.sf.jopt-simple:jopt-simple:5.0.4",
    "org.apache.commons:commons-compress:1.27.1",
    "org.apache.commons:commons-lang3:3.18.0",
    "org.apache.logging.log4j:log4j-api:2.25.1",
    "org.apache.logging.log4j:log4j-core:2.25.1",
    "org.apache.logging.log4j:log4j-slf4j2-impl:2.25.1",
    "org.jcraft:jorbis:0.0.17",
    "org.joml:joml:1.10.8",
    "org.jspecify:jspecify:1.0.0",
    *[f"org.lwjgl:{module}:{LWJGL}" for module in LWJGL_NATIVE_MODULES + ["lwjgl-vulkan"]],
    "org.slf4j:slf4j-api:2.0.17",
]

FABRIC_LIBRARIES = [
    "org.ow2.asm:asm:9.9",
    "org.ow2.asm:asm-analysis:9.9",
    "org.ow2.asm:asm-commons:9.9",
    "org.ow2.asm:asm-tree:9.9",
    "org.ow2.asm:asm-util:9.9",
    "net.fabricmc:sponge-mixin:0.16.5+mixin.0.8.7",
]


def digest(algorithm, seed):
    return hashlib.new(algorithm, f"velka stand-in {seed}".encode()).hexdigest()


def made_up_size(seed, low, high):
    return low + int(digest("sha1", "size " + seed), 16) % (high - low)


def maven_path(name):
    group, artifact, version, *rest = name.split(":")
    suffix = f"-{rest[0]}" if rest else ""
    return f"{group.replace('.', '/')}/{artifact}/{version}/{artifact}-{version}{suffix}.jar"


def library(name, os_name=None):
    path = maven_path(name)
    entry = {
        "downloads": {"artifact": {"path": path, "sha1": digest("sha1", name),
                                   "size": made_up_size(name, 900, 9_000_000),
                                   "url": LIBRARY_HOST + path}},
        "name": name,
    }
    if os_name:
        entry["rules"] = [{"action": "allow", "os": {"name": os_name}}]
    return entry


def game_libraries():
    entries = [library(name) for name in PLAIN_LIBRARIES]
    entries.append(library("ca.weblite:java-objc-bridge:1.1", "osx"))
    entries += [library(f"com.mojang:jtracy:{JTRACY}:natives-{system}", os_name)
                for system, os_name in [("linux", "linux"), ("macos", "osx"),
                                        ("macos-arm64", "osx"), ("windows", "windows")]]
    entries += [library(f"io.netty:netty-transport-native-epoll:{NETTY}:linux-{cpu}", "linux")
                for cpu in ["aarch_64", "x86_64"]]
    entries += [library(f"io.netty:netty-transport-native-kqueue:{NETTY}:osx-{cpu}", "osx")
                for cpu in ["aarch_64", "x86_64"]]
    for module in LWJGL_NATIVE_MODULES:
        entries.append(library(f"org.lwjgl:{module}:{LWJGL}:natives-linux", "linux"))
        for variant in ["windows", "windows-arm64", "windows-x86"]:
            entries.append(library(f"org.lwjgl:{module}:{LWJGL}:natives-{variant}", "windows"))
    for module in LWJGL_NATIVE_MODULES + ["lwjgl-vulkan"]:
        for variant in ["macos", "macos-arm64"]:
            entries.append(library(f"org.lwjgl:{module}:{LWJGL}:natives-{variant}", "osx"))
    return sorted(entries, key=lambda entry: entry["name"])


def feature_argument(feature, value):
    return {"rules": [{"action": "allow", "features": {feature: True}}], "value": value}


def os_argument(os, value):
    return {"rules": [{"action": "allow", "os": os}], "value": value}


def arguments():
    game = []
    for option, placeholder in [("username", "auth_player_name"), ("version", "version_name"),
                                ("gameDir", "game_directory"), ("assetsDir", "assets_root"),
                                ("assetIndex", "assets_index_name"), ("uuid", "auth_uuid"),
                                ("accessToken", "auth_access_token"), ("clientId", "clientid"),
                                ("xuid", "auth_xuid"), ("versionType", "version_type")]:
        game += [f"--{option}", "${" + placeholder + "}"]
    game += [
        feature_argument("is_demo_user", "--demo"),
        feature_argument("has_custom_resolution", ["--width", "${resolution_width}",
                                                   "--height", "${resolution_height}"]),
        feature_argument("has_quick_plays_support", ["--quickPlayPath", "${quickPlayPath}"]),
    ] + [feature_argument(f"is_quick_play_{kind.lower()}",
                          [f"--quickPlay{kind}", "${quickPlay" + kind + "}"])
         for kind in ["Singleplayer", "Multiplayer", "Realms"]]
    jvm = [
        os_argument({"name": "osx"}, ["-XstartOnFirstThread"]),
        os_argument({"name": "windows"},
                    "-XX:HeapDumpPath=MojangTricksIntelDriversForPerformance_javaw.exe_minecraft.exe.heapdump"),
        os_argument({"arch": "x86"}, "-Xss1M"),
        "--sun-misc-unsafe-memory-access=allow",
        "--enable-native-access=ALL-UNNAMED",
        "-Djava.library.path=${natives_directory}/java",
        "-Djna.tmpdir=${natives_directory}/jna",
        "-Dorg.lwjgl.system.SharedLibraryExtractPath=${natives_directory}/lwjgl",
        "-Dio.netty.native.workdir=${natives_directory}/netty",
        "-Dminecraft.launcher.brand=${launcher_name}",
        "-Dminecraft.launcher.version=${launcher_version}",
        "-cp",
        "${classpath}",
    ]
    default_user_jvm = [
        {"value": ["-Xms2G", "-Xmx4G", "-XX:+UseCompactObjectHeaders"]},
        {"rules": [{"action": "allow", "os": {"name": "linux"}},
                   {"action": "allow", "os": {"name": "osx"}},
                   {"action": "allow", "os": {"name": "windows", "versionRange": {"min": "10.0.17134"}}}],
         "value": ["-XX:+UseZGC"]},
        {"rules": [{"action": "allow", "os": {"name": "windows", "versionRange": {"max": "10.0.17134"}}}],
         "value": ["-XX:+UseG1GC"]},
    ]
    return {"default-user-jvm": default_user_jvm, "game": game, "jvm": jvm}


def download(seed, file_name, size):
    sha1 = digest("sha1", seed)
    return {"sha1": sha1, "size": size, "url": f"{DATA_HOST}{sha1}/{file_name}"}


def game_document():
    index_sha1 = digest("sha1", "asset index 32")
    log_config = "client-1.21.2.xml"
    return {
        "arguments": arguments(),
        "assetIndex": {"id": "32", "sha1": index_sha1, "size": 581_204, "totalSize": 471_336_902,
                       "url": f"{META_HOST}{index_sha1}/32.json"},
        "assets": "32",
        "complianceLevel": 1,
        "downloads": {"client": download("client jar", "client.jar", 38_412_776),
                      "server": download("server jar", "server.jar", 59_870_143)},
        "id": GAME_VERSION,
        "javaVersion": {"component": "java-runtime-epsilon", "majorVersion": 25},
        "libraries": game_libraries(),
        "logging": {"client": {"argument": "-Dlog4j.configurationFile=${path}",
                               "file": {"id": log_config, **download(log_config, log_config, 1_071)},
                               "type": "log4j2-xml"}},
        "mainClass": "net.minecraft.client.main.Main",
        "minimumLauncherVersion": 21,
        "releaseTime": "2026-06-16T09:30:00+00:00",
        "time": "2026-06-16T09:30:00+00:00",
        "type": "release",
    }


def fabric_library(name):
    entry = {"name": name, "url": FABRIC_MAVEN}
    for algorithm in ["md5", "sha1", "sha256", "sha512"]:
        entry[algorithm] = digest(algorithm, name)
    entry["size"] = made_up_size(name, 30_000, 1_600_000)
    return entry


def fabric_document():
    return {
        "id": FABRIC_ID,
        "inheritsFrom": GAME_VERSION,
        "releaseTime": "2026-06-20T14:05:12+0000",
        "time": "2026-06-20T14:05:12+0000",
        "type": "release",
        "mainClass": "net.fabricmc.loader.impl.launch.knot.KnotClient",
        "arguments": {"game": [], "jvm": ["-DFabricMcEmu= net.minecraft.client.main.Main "]},
        "libraries": [fabric_library(name) for name in FABRIC_LIBRARIES]
                     + [{"name": f"net.fabricmc:fabric-loader:{LOADER_VERSION}", "url": FABRIC_MAVEN}],
    }


def main():
    # The publisher writes sorted keys with the default separators; Fabric writes compact
    # JSON in its own key order. Neither ends in a line break.
    (HERE / f"{GAME_VERSION}.json").write_text(json.dumps(game_document(), sort_keys=True))
    (HERE / f"{FABRIC_ID}.json").write_text(
        json.dumps(fabric_document(), separators=(",", ":")))


if __name__ == "__main__":
    main()
