#!/usr/bin/env python3
"""Writes the assets of the items and skills on the board: the target overlay itemUse.csb
(the item's picture as its close button, the item's name and description) and the
one-shot effects of the boss placements. The item pictures keep the size the item bar
gave them.

Run from anywhere: python3 tools/assets/item_assets.py
"""

from board_assets import CELL, EFFECTS, SCREENS, node, write_json, write_pictures, write_skeleton

ITEM = 90  # the item pictures' size across every screen

PICTURES = {f"item_{n}.png": [ITEM, ITEM] for n in range(3, 11)}
PICTURES["pic_daojusm_tiao.png"] = [650, 240]

# The boss placements' effects play once over the cell.
PLACEMENTS = ("gouwuchechuxian", "guodongchuxian", "huimaoqiuchuxian", "huamaoqiuchuxian")


def overlay():
    # The panel takes no touches: the battle layer's swallowing listener on the overlay
    # decides which touches reach the board.
    write_json(SCREENS / "itemUse.csb", {"root": {"kind": "Node", "name": "itemUse", "children": [
        node("Panel", "Panel_1", (0, 0), size=[750, 1334], children=[
            node("Image", "Image_BG", (375, 1010), picture="pic_daojusm_tiao.png"),
            node("Button", "Button_1", (120, 1010), normal="item_3.png"),
            node("Text", "Text_Name", (420, 1060), text="", font={"size": 28}),
            node("Text", "Text_NR", (420, 990), text="", font={"size": 22}),
        ]),
    ]}})


def effects():
    for name in PLACEMENTS:
        write_skeleton(EFFECTS, name, CELL + 40, CELL + 40, {"animation": {"duration": 0.6}})


if __name__ == "__main__":
    overlay()
    effects()
    write_pictures(PICTURES)
