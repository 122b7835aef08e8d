#!/usr/bin/env python3
"""Builds the launcher's two stand-in companion mods beside this script.

vkclient-1.0.0+mc26.2.jar and velkavisuals-1.0.0+mc26.2.jar are valid Fabric mod archives:
a fabric.mod.json, a manifest, a language file and a short text, and no classes. Standard
library only. Every zip entry has a fixed timestamp, fixed attributes and a fixed order, so
running the script again gives the same bytes.
"""
import json
import zipfile
from pathlib import Path

FIXED_TIME = (1980, 1, 1, 0, 0, 0)
VERSION = "1.0.0+mc26.2"

MODS = [
    {
        "id": "vkclient",
        "name": "Velka Client",
        "description": "Game side of the Velka Client launcher (stand-in without code).",
    },
    {
        "id": "velkavisuals",
        "name": "Velka Visuals",
        "description": "Visual touches of the Velka Client launcher (stand-in without code).",
    },
]


def fabric_mod_json(mod):
    return {
        "schemaVersion": 1,
        "id": mod["id"],
        "version": VERSION,
        "name": mod["name"],
        "description": mod["description"],
        "authors": ["Velka Client"],
        "license": "All-Rights-Reserved",
        "environment": "client",
        "depends": {"fabricloader": ">=0.19.5", "minecraft": "26.2"},
    }


def as_json_bytes(value):
    return json.dumps(value, indent=2, ensure_ascii=False).encode() + b"\n"


def add_entry(archive, name, data):
    entry = zipfile.ZipInfo(name, date_time=FIXED_TIME)
    entry.compress_type = zipfile.ZIP_DEFLATED
    entry.create_system = 3  # Unix, whatever system runs the script
    entry.external_attr = 0o100644 << 16
    archive.writestr(entry, data, compresslevel=9)


def write_jar(mod):
    out = Path(__file__).with_name(f"{mod['id']}-{VERSION}.jar")
    manifest = b"Manifest-Version: 1.0\r\nCreated-By: make_companion_mods.py\r\n\r\n"
    language = {f"modmenu.nameTranslation.{mod['id']}": mod["name"]}
    readme = f"{mod['name']} {VERSION}\n{mod['description']}\n".encode()
    with zipfile.ZipFile(out, "w") as archive:
        add_entry(archive, "META-INF/MANIFEST.MF", manifest)
        add_entry(archive, "fabric.mod.json", as_json_bytes(fabric_mod_json(mod)))
        add_entry(archive, f"assets/{mod['id']}/lang/en_us.json", as_json_bytes(language))
        add_entry(archive, f"assets/{mod['id']}/README.txt", readme)


def main():
    for mod in MODS:
        write_jar(mod)


if __name__ == "__main__":
    main()
