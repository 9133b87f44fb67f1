#!/usr/bin/env python3
"""Writes the assets the chest screen and the friends screens load: their screen files,
the chest screen's key, unlock and renewal effects (short, so tests run them out quickly),
and the picture sizes they name (merged into assets/pictures.json). The opening effects
and the reward popup are the reward screens' (reward_assets.py).

Run from anywhere: python3 tools/assets/chest_friend_assets.py
"""

from battle_assets import PICTURES, button, image, panel, pic, screen, text
from board_assets import ASSETS, EFFECTS, node, write_json, write_pictures, write_skeleton

CHEST_SCREENS = ASSETS / "studioRes" / "UI" / "CSD" / "baoxiang"
FRIEND_SCREENS = ASSETS / "studioRes" / "UI" / "CSD" / "HaoYou"

CHEST_SIZE = 150
GOLD_SLOTS = (6, 7, 8)
CENTRE = 4


def slot_corner(i):
    """Bottom-left corner of chest slot i: three columns, three rows, top down."""
    return (110 + 190 * (i % 3), 850 - 190 * (i // 3))


def chest_look(i):
    return "hei" if i == CENTRE else "jin" if i in GOLD_SLOTS else "yin"


def chest_screen():
    children = []
    for i in range(9):
        corner = slot_corner(i)
        look = chest_look(i)
        # Anchored at the corner: the screen measures its effects from there.
        children.append(image(f"Image_BXW{i}", corner, f"pic_baoxiang_{look}.png", CHEST_SIZE, CHEST_SIZE,
                              anchor=[0, 0]))
        children.append(image(f"Image_BXW0_{i}", corner, f"pic_baoxiang_{look}_kai.png", CHEST_SIZE, CHEST_SIZE,
                              anchor=[0, 0], visible=False))
        children.append(button(f"btn_BX{i}", corner, f"btn_baoxiang_{look}.png", CHEST_SIZE, CHEST_SIZE,
                               anchor=[0, 0]))
    x, y = slot_corner(CENTRE)
    children.append(image("Image_BXW0_4_0", (x + CHEST_SIZE / 2, y + CHEST_SIZE / 2), "pic_baoxiang_suo.png", 80, 90))
    children += [
        image("Image_YC", (160, 1100), "icon_jinyaoshi.png", 60, 60),
        text("Text_YCS", (220, 1100), "0", 26),
        image("Image_YC_0", (420, 1100), "icon_yinyaoshi.png", 60, 60),
        text("Text_YCS_0", (480, 1100), "0", 26),
        button("btn_ZJ", (280, 1100), "btn_jia.png", 50, 50),
        button("btn_ZJ1", (540, 1100), "btn_jia.png", 50, 50),
        text("Text_004", (300, 330), "距离刷新:", 24),
        text("Text_TM", (450, 330), "00:00:00", 24),
        button("btn_SX", (375, 240), "btn_normal_anniu.png", 200, 80),
        button("btn_FH", (660, 1180), "btn_guanbi.png", 70, 70),
        text("Text_1", (375, 1180), "0/0", 24),
    ]
    # Sized as the design screen, so that anchoring it at its centre keeps the positions
    # in screen coordinates.
    write_json(CHEST_SCREENS / "BXJM.csb", {"root": {
        "kind": "Node", "name": "BXJM", "size": [750, 1334],
        "children": [panel((750, 1334), [image("Image_BG", (375, 667), "pic_baoxiang_di.png", 700, 1100), *children])],
    }})


def row_widgets(extra):
    return [panel((570, 118), [
        image("Image_BG", (285, 59), "pic_haoyou_tiao.png", 570, 118),
        image("Image_MCBG", (50, 59), "haoyou/icon_huangguan1.png", 50, 44),
        text("Text_PM", (50, 59), "0", 26),
        image("Image_TX", (140, 59), "images/install/pic_touxiang01.png", 64, 64),
        text("Text_Name", (280, 80), "", 24),
        text("Text_GQ", (280, 36), "0", 20),
        *extra,
    ])]


def friend_screens():
    tab_items = [
        ("FSYQ", (140, 250)), ("HYXX", (375, 250)), ("SCHY", (610, 250)),
        ("QDSC", (250, 250)), ("QXSC", (500, 250)),
        ("YJZS", (250, 250)), ("YJJS", (500, 250)),
    ]
    children = [
        image("Image_PMBG", (375, 730), "pic_haoyou_di.png", 620, 700),
        button("btn_FH", (680, 1200), "btn_guanbi.png", 70, 70),
        button("btn_QQ", (220, 1120), "btn_haoyou_yeqian.png", 200, 70),
        button("btn_QQ_0", (530, 1120), "btn_haoyou_yeqian.png", 200, 70),
        image("Image_QQ0", (220, 1120), "pic_haoyou_yeqian.png", 200, 70),
        image("Image_QQ0_0", (530, 1120), "pic_haoyou_yeqian.png", 200, 70),
        image("Image_QQT", (220, 1120), "pic_haoyou_yeqianzi.png", 120, 40),
        image("Image_QQT_0", (530, 1120), "pic_haoyou_yeqianzi.png", 120, 40),
        image("Image_YJ", (320, 1150), "pic_hongdian.png", 36, 36),
        text("Text_YJ", (320, 1150), "0", 20),
    ]
    for name, position in tab_items:
        children.append(button(f"btn_{name}", position, "btn_normal_anniu.png", 200, 80))
        children.append(image(f"Image_{name}", position, f"pic_haoyou_{name.lower()}.png", 120, 40))
    screen(FRIEND_SCREENS, "HaoYou.csb", [panel((750, 1334), children)])
    screen(FRIEND_SCREENS, "HaoYou_M3.csb", [text("Text_KB", (280, 200), "您还没有好友", 30)])
    screen(FRIEND_SCREENS, "HaoYou_M1.csb", row_widgets([text("Text_XXFS", (470, 59), "0", 24)]))
    screen(FRIEND_SCREENS, "HaoYou_M.csb", row_widgets([
        button("btn_ZS", (430, 59), "btn_haoyou_zengsong.png", 90, 60),
        button("btn_JS", (520, 59), "btn_haoyou_jieshou.png", 90, 60),
    ]))
    screen(FRIEND_SCREENS, "HaoYou_M2.csb", row_widgets([
        node("CheckBox", "CheckBox_1", (500, 59), background=pic("pic_haoyou_kuang.png", 50, 50),
             cross=pic("pic_haoyou_gou.png", 40, 40)),
    ]))
    for k in (2, 3):
        pic(f"haoyou/icon_huangguan{k}.png", 50, 44)
    screen(FRIEND_SCREENS, "HaoYou_0.csb", [panel((500, 420), [
        image("Image_BG", (250, 210), "pic_haoyou_yaoqing.png", 500, 420),
        button("btn_FH", (470, 390), "btn_guanbi.png", 70, 70),
        text("Text_WDZHID", (250, 320), "", 26),
        node("TextField", "TextField_1", (250, 210), size=[300, 50], placeholder="请输入好友账号",
             font={"size": 26}),
        button("btn_FSYQ", (250, 80), "btn_normal_anniu.png", 200, 80),
    ], position=(125, 457))])


def effects():
    EFFECTS.mkdir(parents=True, exist_ok=True)
    for name, (width, height, duration) in {
        # the keys fly to the chest while they play
        "yinyaoshi": (60, 90, 0.5),
        "jinyaoshi": (60, 90, 0.6),
        "heiyaoshijiesuo": (120, 120, 0.5),
        "baoxiangshuaxin": (500, 500, 0.5),
    }.items():
        write_skeleton(EFFECTS, name, width, height, {"animation": {"duration": duration}})


if __name__ == "__main__":
    chest_screen()
    friend_screens()
    effects()
    write_pictures(PICTURES)
