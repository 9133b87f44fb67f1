#!/usr/bin/env python3
"""Writes the screen files of the level design tools: the level jump "gotoGuanka.csb", the
board editor "zhupan.csb" and the level parameter editor "guakabianji.csb", and the picture
sizes they name (merged into assets/pictures.json).

Run from anywhere: python3 tools/assets/tools_assets.py
"""

from battle_assets import PICTURES, node, pic
from board_assets import ASSETS, write_json, write_pictures

SCREENS = ASSETS / "studioRes" / "UI" / "CSD" / "bianjiqi"

CELL = 70  # a board cell button of the editor
PALETTE_COLUMNS = 10
PALETTE_STEP = 72


def button(name, position, label="", picture="pic_bianji_btn.png", width=64, height=64):
    return node("Button", name, position, normal=pic(picture, width, height), text=label, font={"size": 20})


def field(name, position, placeholder="", width=120, max_length=12, height=40):
    return node("TextField", name, position, size=[width, height], placeholder=placeholder,
                font={"size": 24}, maxLength=max_length)


def label(name, position, value, size=22):
    return node("Text", name, position, text=value, font={"size": size})


def screen(file_name, children):
    root = file_name.rsplit(".", 1)[0]
    write_json(SCREENS / file_name, {"root": {"kind": "Node", "name": root, "children": children}})


def level_jump():
    # The tool's panel is the top of the screen: a touch that ends below it closes the tool.
    screen("gotoGuanka.csb", [
        node("Panel", "Panel_1", (0, 834), size=[750, 500], backgroundColor=[0, 0, 0], backgroundOpacity=180,
             children=[
                 label("Text_1", (375, 400), "跳转关卡", 32),
                 field("TextField_1", (300, 250), "关卡", 200),
                 button("Button_1", (560, 250), "OK", "pic_bianji_ok.png", 160, 64),
             ]),
    ])


def palette():
    # Brushes 0-74 in rows of ten from the top; 66 clears the board; 55 is the nest with
    # its egg count typed into its own field.
    buttons = []
    for t in range(75):
        row, column = divmod(t, PALETTE_COLUMNS)
        position = (45 + PALETTE_STEP * column, 1290 - PALETTE_STEP * row)
        entry = button(f"Button_{t}", position, "清空" if t == 66 else str(t))
        if t == 55:
            # In the button's top strip, clear of its centre, where a tap chooses the brush.
            entry["children"] = [field("TextField_1", (32, 54), "1", 60, 2, 20)]
        buttons.append(entry)
    return buttons


def board_editor():
    commands = [
        button("Button_OK", (90, 740), "应用", "pic_bianji_ok.png", 160, 64),
        button("btn_FS", (270, 740), "上传", "pic_bianji_ok.png", 160, 64),
        button("btn_ZK", (450, 740), "橡皮", "pic_bianji_ok.png", 160, 64),
        button("btn_HY", (630, 740), "还原", "pic_bianji_ok.png", 160, 64),
        label("Text_GK", (560, 690), "关卡", 22),
        field("TextField_2", (660, 690), "关卡", 120),
    ]
    # Cell k at row k // 9 and column k % 9, row 0 at the bottom.
    cells = []
    for k in range(81):
        row, column = divmod(k, 9)
        cells.append(button(f"Button_Pan_{k}", (CELL * column + CELL // 2, CELL * row + CELL // 2), "",
                            "pic_bianji_cell.png", CELL, CELL))
    screen("zhupan.csb", [
        # Full screen and touch enabled: the battle beneath takes no touch while the editor shows.
        node("Panel", "Panel_1", (0, 0), size=[750, 1334], touchEnabled=True, backgroundColor=[0, 0, 0],
             backgroundOpacity=200, children=palette() + commands),
        node("Panel", "Panel_2", (60, 20), size=[CELL * 9, CELL * 9], children=cells),
    ])
    for mark in ("dropMark.png", "mark.png", "noMark.png"):
        pic(mark, 78, 78)


def parameter_editor():
    rows = [
        ("关卡", ["TextField_2"]),
        ("步数", ["TextField_2_1"]),
        ("星级分数", ["TextField_2_0", "TextField_2_2", "TextField_2_3"]),
        ("推荐英雄 / 开启", ["TextField_2_15", "TextField_2_15_0"]),
        ("Boss", ["TextField_2_11_0"]),
        ("目标 1", ["TextField_2_4", "TextField_2_5"]),
        ("目标 2", ["TextField_2_6", "TextField_2_7"]),
        ("目标 3", ["TextField_2_8", "TextField_2_9"]),
        ("目标 4", ["TextField_2_10", "TextField_2_11"]),
        ("道具 1", ["TextField_2_12", "TextField_2_12_0"]),
        ("道具 2", ["TextField_2_13", "TextField_2_13_0"]),
        ("道具 3", ["TextField_2_14", "TextField_2_14_0"]),
        ("奖励 金币 / 钻石", ["TextField_GKJLJB", "TextField_GKJLZS"]),
        ("奖励道具 / 数量", ["TextField_GKJLDJID", "TextField_GKJLDJ"]),
    ]
    children = []
    for n, (title, names) in enumerate(rows):
        y = 1250 - 62 * n
        children.append(label(f"Text_R{n}", (130, y), title))
        for k, name in enumerate(names):
            children.append(field(name, (330 + 140 * k, y), "", 130))
    # Box k stands for piece colour k, 0 to 5.
    boxes = ["CheckBox_1"] + [f"CheckBox_1_{k}" for k in range(5)]
    y = 1250 - 62 * len(rows)
    children.append(label("Text_TYPE", (130, y), "颜色 0-5"))
    for colour, name in enumerate(boxes):
        children.append(node("CheckBox", name, (300 + 70 * colour, y),
                             background=pic("pic_bianji_box.png", 48, 48),
                             cross=pic("pic_bianji_tick.png", 48, 48)))
        children.append(label(f"Text_C{colour}", (300 + 70 * colour, y - 40), str(colour), 20))
    y -= 120
    children += [
        button("btn_KS", (200, y), "上传", "pic_bianji_ok.png", 160, 64),
        label("Text_LOAD", (400, y), "读取关卡", 22),
        field("TextField_2_15_0_0", (520, y), "关卡", 100),
        button("btn_KS_0", (660, y), "读取", "pic_bianji_ok.png", 160, 64),
    ]
    screen("guakabianji.csb", [
        node("Panel", "Panel_1", (0, 0), size=[750, 1334], touchEnabled=True, backgroundColor=[0, 0, 0],
             backgroundOpacity=200, children=children),
    ])


if __name__ == "__main__":
    level_jump()
    board_editor()
    parameter_editor()
    write_pictures(PICTURES)
