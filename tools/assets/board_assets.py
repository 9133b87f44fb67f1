#!/usr/bin/env python3
"""Writes the assets the board elements and the battle layer load: picture sizes into
assets/pictures.json (merged with the entries already there), the skeletons as .json/.atlas
pairs, the score labels SH_0.csb .. SH_5.csb, the nest counter Node.csb, the battle
background bg.csb and the sparkles of the flights.

Run from anywhere: python3 tools/assets/board_assets.py
"""

import json
from pathlib import Path

ASSETS = Path(__file__).resolve().parents[2] / "assets"
LOOKS = ASSETS / "spineAnimation"  # looks that stay on a piece or obstacle
EFFECTS = ASSETS / "effect"  # one-shot effects on the effect layer
SCREENS = ASSETS / "studioRes" / "UI" / "CSD" / "zhandou"

CELL = 78  # the width of "stone1_1.png" is the board's cell size

PICTURES = {}
for colour in range(1, 7):
    for variant in (1, 2, 3, 4):
        PICTURES[f"stone{colour}_{variant}.png"] = [CELL, CELL]
for name in ("stone6.png", "yinbi.png", "wandoujia.png", "jidan.png",
             "xue1.png", "xue2.png", "xue3.png", "xue4.png", "xue5.png",
             "jiwo.png", "duye.png", "maoqiu1.png", "maoqiu2.png", "mofateng.png"):
    PICTURES[name] = [CELL, CELL]
for name in ("bing1.png", "bing2.png", "bing3.png"):
    PICTURES[name] = [CELL + 2, CELL + 2]
# Placed at the cell centre; the wall itself is drawn past the cell's edge.
PICTURES["shensuo0.png"] = [80, 96]
PICTURES["shensuo.png"] = [96, 80]
PICTURES["chuansongmen.png"] = [80, 96]
# Ground tiles span a cell and its gap; strips are thin.
PICTURES.update({
    "pic_groundn1.png": [86, 86],
    "pic_groundn2.png": [80, 80],
    "pic_groundn5.png": [80, 6],
    "pic_groundn6.png": [66, 6],
    "pic_groundn7.png": [80, 80],
    "pic_groundn8.png": [80, 6],
    "pic_groundn9.png": [80, 80],
    "pic_ground1.png": [80, 80],
    "pic_ground2.png": [86, 80],
})

# Light dots, their streak textures and the gold picture of the flights.
PICTURES.update({
    "hongguangdian.png": [40, 40],
    "languangdian.png": [40, 40],
    "strek_0.png": [32, 32],
    "strek_1.png": [32, 32],
    "icon_jinbi.png": [60, 60],
})

# The battle background fills the design screen.
PICTURES["zhandou_bg.png"] = [750, 1334]

# name: (folder, width, height, duration of "animation" in seconds)
SKELETONS = {
    **{f"gongnengzhu_{c}": (LOOKS, CELL, CELL, 1.0) for c in range(1, 7)},
    **{f"baozhazhu_{c}": (LOOKS, CELL, CELL, 1.2) for c in range(1, 7)},
    "jingzhihuasezhu": (LOOKS, CELL, CELL, 1.5),
    "xiaogou": (LOOKS, CELL, CELL, 1.0),
    "jiantou": (LOOKS, 60, 30, 0.8),
    "jingzhiguodong": (LOOKS, CELL, CELL, 1.0),
    "hengshuxiaochu": (EFFECTS, 720, 80, 0.5),
    "nengliangzhubaozha": (EFFECTS, 400, 400, 0.6),
    "shifanghuasezhu_add": (EFFECTS, 750, 750, 1.0),
    "xuecengzhakai": (EFFECTS, 120, 120, 0.5),
    "dangexiaochu-1": (EFFECTS, 100, 100, 0.4),
    "bingzhakai": (EFFECTS, 120, 120, 0.5),
    # Portal ends and pea exits loop on the battle's effect layer; the boss aiming plays once.
    "chuansongmenshang_add": (EFFECTS, 100, 60, 1.0),
    "chuansongmenxia_add": (EFFECTS, 100, 60, 1.0),
    "zuidijiantou": (EFFECTS, 60, 60, 0.8),
    "miaozhun": (EFFECTS, 200, 200, 1.0),
}


def write_json(path, value):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(value, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")


def node(kind, name, position=None, **members):
    """A node of a screen file."""
    out = {"kind": kind, "name": name}
    if position is not None:
        out["position"] = list(position)
    out.update(members)
    return out


def write_pictures(pictures=None):
    manifest = ASSETS / "pictures.json"
    entries = json.loads(manifest.read_text(encoding="utf-8")) if manifest.exists() else {}
    entries.update(PICTURES if pictures is None else pictures)
    lines = [f"  {json.dumps(name)}: [{w}, {h}]" for name, (w, h) in sorted(entries.items())]
    manifest.write_text("{\n" + ",\n".join(lines) + "\n}\n", encoding="utf-8")


def write_skeleton(folder, name, width, height, animations):
    """animations: {name: {"duration": seconds, "events": [...]}} in play order."""
    write_json(folder / f"{name}.json", {
        "skeleton": {"width": width, "height": height},
        "animations": animations,
    })
    (folder / f"{name}.atlas").write_text(
        f"{name}.png\nsize: {width},{height}\nformat: RGBA8888\n", encoding="utf-8")


def write_skeletons():
    for name, (folder, width, height, duration) in SKELETONS.items():
        write_skeleton(folder, name, width, height, {"animation": {"duration": duration}})


def write_screens():
    for colour in range(6):
        write_json(SCREENS / f"SH_{colour}.csb", {"root": {
            "kind": "Node", "name": f"SH_{colour}", "children": [{
                "kind": "Panel", "name": "Panel_1", "position": [-60, -20], "size": [120, 40],
                "children": [{"kind": "BitmapText", "name": "fnt_SH", "position": [60, 20], "text": "0"}],
            }],
        }})
    # The nest: drawn around (40, 40) of a node placed at (-40, -40) in the obstacle.
    write_json(SCREENS / "Node.csb", {"root": {
        "kind": "Node", "name": "Node", "children": [
            {"kind": "Sprite", "name": "Sprite_1", "picture": "jiwo.png", "position": [40, 40]},
            {"kind": "Text", "name": "Text_1", "position": [62, 18], "text": "0",
             "textColor": [255, 255, 255], "font": {"size": 22}},
        ],
    }})
    write_json(SCREENS / "bg.csb", {"root": {
        "kind": "Node", "name": "bg", "children": [
            {"kind": "Sprite", "name": "Sprite_bg", "picture": "zhandou_bg.png", "position": [375, 667]},
        ],
    }})


# The burst left along a flight each frame; the manager sets its duration to 0.5 s.
SPARKLES = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>duration</key>
    <real>-1</real>
    <key>maxParticles</key>
    <integer>12</integer>
    <key>particleLifespan</key>
    <real>0.3</real>
    <key>positionType</key>
    <integer>0</integer>
    <key>textureFileName</key>
    <string>blade_sparkle.png</string>
</dict>
</plist>
"""


def write_particles():
    EFFECTS.mkdir(parents=True, exist_ok=True)
    (EFFECTS / "blade_sparkle.plist").write_text(SPARKLES, encoding="utf-8")


if __name__ == "__main__":
    write_pictures()
    write_skeletons()
    write_screens()
    write_particles()
