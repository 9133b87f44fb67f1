#!/usr/bin/env python3
"""Writes the assets of the battle's rounds: the combo texts, the bonus-time banner
JSTime.csb with its timeline, the venom's crossing effects, the fur ball's walk and the
reshuffle effect.

Run from anywhere: python3 tools/assets/round_assets.py
"""

from board_assets import EFFECTS, SCREENS, node, write_json, write_skeleton

# name: (width, height, {animation: duration in seconds})
SKELETONS = {
    "Good": (400, 200, {"animation": 1.0}),
    "Great": (400, 200, {"animation": 1.0}),
    "incredible": (400, 200, {"animation": 1.2}),
    "perfect": (400, 200, {"animation": 1.2}),
    "wonderful": (400, 200, {"animation": 1.4}),
    "hengguodong": (160, 80, {"animation": 0.5}),
    "shuguodong": (80, 160, {"animation": 0.5}),
    "huamaoqiu": (90, 90, {"animation": 0.3}),
    "chongxizhupan": (500, 500, {"animation": 0.5, "animation2": 1.5}),
}


def write_skeletons():
    for name, (width, height, animations) in SKELETONS.items():
        write_skeleton(EFFECTS, name, width, height,
                       {anim: {"duration": seconds} for anim, seconds in animations.items()})


def write_banner():
    # Placed at the layer's origin; the text sweeps across the screen over 1.5 s.
    write_json(SCREENS / "JSTime.csb", {
        "root": node("Node", "JSTime", children=[
            node("Text", "Text_JSTime", [375, 667], text="Bonus Time", font={"size": 64}),
        ]),
        "timeline": {"frames": 90, "animations": [{"name": "in", "start": 0, "end": 90, "loop": False}]},
    })


if __name__ == "__main__":
    write_skeletons()
    write_banner()
