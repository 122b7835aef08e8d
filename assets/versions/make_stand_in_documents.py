#!/usr/bin/env python3
"""Writes the stand-in Fabric loader profile that the launcher embeds.

The Fabric loader's profile for fabric-loader-0.19.5-26.2 cannot be had here, so this script
writes a document of the same public format and shape that states only what is known: the
keys in Fabric's order, the main class, the argument lists, and seven libraries with only
their names and the address of Fabric's repository, the loader itself last. The real profile
also gives each library but the loader a size and four digests; nothing here can know them,
so the stand-in gives none, and the installer checks those jars as it checks the loader's
(a whole zip archive) instead of holding them against invented figures.

Guesses, which the real profile may not share: the library versions (the ASM and Mixin
releases current for loader 0.19.5) and the release and file times.

The game's version document beside it, 26.2.json, is the publisher's own and is not made here.

The output is deterministic: running the script again gives the same bytes.
    python3 assets/versions/make_stand_in_documents.py
"""

import json
from pathlib import Path

HERE = Path(__file__).resolve().parent
GAME_VERSION = "26.2"
LOADER_VERSION = "0.19.5"
FABRIC_ID = f"fabric-loader-{LOADER_VERSION}-{GAME_VERSION}"

FABRIC_MAVEN = "https://maven.fabricmc.net/"

FABRIC_LIBRARIES = [
    "org.ow2.asm:asm:9.9",
    "org.ow2.asm:asm-analysis:9.9",
    "org.ow2.asm:asm-commons:9.9",
    "org.ow2.asm:asm-tree:9.9",
    "org.ow2.asm:asm-util:9.9",
    "net.fabricmc:sponge-mixin:0.16.5+mixin.0.8.7",
]


def fabric_library(name):
    return {"name": name, "url": FABRIC_MAVEN}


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
    # Fabric writes compact JSON in its own key order, with no line break at the end.
    (HERE / f"{FABRIC_ID}.json").write_text(
        json.dumps(fabric_document(), separators=(",", ":")))


if __name__ == "__main__":
    main()
