#!/usr/bin/env python3
"""Writes the stand-in Fabric loader profile that the launcher embeds.

The Fabric loader's profile for fabric-loader-0.19.5-26.2 cannot be had here, so this script
writes a document of the same public format and shape: the same keys in Fabric's order, the
same argument lists, seven libraries with their four digests and sizes, the loader itself
last with only a name and an address, and addresses on the real repository. Library digests,
sizes and times are made up; nothing may depend on them.

The game's version document beside it, 26.2.json, is the publisher's own and is not made here.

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

FABRIC_MAVEN = "https://maven.fabricmc.net/"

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
    # Fabric writes compact JSON in its own key order, with no line break at the end.
    (HERE / f"{FABRIC_ID}.json").write_text(
        json.dumps(fabric_document(), separators=(",", ":")))


if __name__ == "__main__":
    main()
