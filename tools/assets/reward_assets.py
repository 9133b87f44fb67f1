#!/usr/bin/env python3
"""Writes the assets the check-in calendar, the reward popups and the mailbox load: their
screen files, the effects they play (short, so tests run them out quickly), and the picture
sizes they name (merged into assets/pictures.json).

Run from anywhere: python3 tools/assets/reward_assets.py
"""

from battle_assets import PICTURES, bitmap_text, button, image, node, panel, pic, screen, text
from board_assets import ASSETS, EFFECTS, write_json, write_pictures, write_skeleton

MENU_SCREENS = ASSETS / "studioRes" / "UI" / "CSD" / "zhujiemian"
TIP_SCREENS = ASSETS / "studioRes" / "UI" / "CSD" / "Tips"

DAYS = 31
# Reward places of the popup's content files, one file per reward count.
MAX_POPUP_REWARDS = 6
DETAIL_PLACES = 4


def sized_screen(folder, file_name, children, size):
    write_json(folder / file_name, {"root": {
        "kind": "Node", "name": file_name.rsplit(".", 1)[0], "size": list(size), "children": children}})


def cell_position(i):
    """Bottom-left corner of day cell i (from 0): seven columns, five rows, top down."""
    return (48 + 96 * (i % 7), 930 - 100 * (i // 7))


def calendar():
    # Sized as the design screen, so that anchoring it at its centre keeps cell positions
    # in screen coordinates.
    sized_screen(MENU_SCREENS, "QianDao.csb", [
        panel((750, 1334), [
            image("Image_BG", (375, 760), "pic_qiandao_di.png", 700, 900),
            bitmap_text("fnt_Y", (300, 1130), "1"),
            bitmap_text("fnt_DJS", (560, 1130), "0"),
            button("btn_FH", (690, 1180), "btn_guanbi.png", 70, 70),
            button("btn_SX", (375, 400), "btn_qiandao.png", 240, 90),
            image("Image_SXT", (375, 400), "btn_normal_qiandao.png", 80, 30),
        ]),
        *[node("Node", f"FileNode_{i + 1}", cell_position(i)) for i in range(DAYS)],
    ], (750, 1334))
    screen(MENU_SCREENS, "QianDaoNei.csb", [panel((84, 84), [
        image("Image_BG", (42, 42), "pic_qiandaogezi02.png", 84, 84),
        button("btn_1", (42, 42), "pic_qiandaogezi_anniu.png", 84, 84),
        image("Image_DJ", (42, 48), "item_3.png", 90, 90, scale=0.4),
        image("Image_G", (62, 24), "pic_qiandao_gou.png", 36, 30, visible=False),
        text("Text_DJS", (42, 12), "0", 18),
    ])])
    pic("pic_qiandaogezi01.png", 84, 84)
    pic("pic_qiandaogezi03.png", 84, 84)
    pic("btn_unpressed_jinriyiqiandao.png", 80, 30)
    # One size for a picture across every script: the store shows these too.
    for name in ("icon_zuanshi1.png", "icon_jinbi1.png"):
        pic(name, 90, 90)
    for look in ("", "01", "02"):
        pic(f"icon_baoxiang{look}.png", 50, 50)
        pic(f"icon_baoxiang{look}_1.png", 50, 50)

    places = [node("Node", f"FileNode_{k}", (-165 + 110 * (k - 1), 0)) for k in range(1, DETAIL_PLACES + 1)]
    screen(MENU_SCREENS, "QianDaoNeiT.csb", [
        panel((460, 180), [image("Image_BG", (230, 90), "pic_qiandao_xiangqing.png", 460, 180)],
              position=(-230, -90)),
        *places,
    ])
    screen(MENU_SCREENS, "QianDaoNeiTips.csb", [panel((100, 140), [
        image("Image_DJ", (50, 80), "item_3.png", 90, 90),
        text("Text_Num", (50, 16), "0", 20),
    ], position=(-50, -70))])


def reward_popup():
    # Centred on the popup node: the calendar places it at (375, 677), the chest screen at
    # the middle of the screen.
    screen(TIP_SCREENS, "Tips_HDJL.csb", [
        panel((520, 420), [
            image("Image_BG", (260, 210), "pic_huodejiangli_di.png", 520, 420),
            image("Image_BT", (260, 380), "pic_huodejiangli.png", 260, 60),
        ], position=(-260, -210)),
        node("Node", "FileNode_1", (0, -20)),
    ])
    for n in range(1, MAX_POPUP_REWARDS + 1):
        width = 110 * n
        rewards = []
        for k in range(1, n + 1):
            x = 55 + 110 * (k - 1)
            rewards.append(image(f"Image_{k}", (x, 90), "item_3.png", 90, 90))
            rewards.append(bitmap_text(f"fnt_DJ{k}", (x, 24), "0"))
        screen(TIP_SCREENS, f"Tips_JLDJ{n}.csb", [panel((width, 150), rewards, position=(-width / 2, -75))])
    pic("icon_zuanshi.png", 60, 60)
    pic("icon_jinbi.png", 60, 60)


def mailbox():
    screen(MENU_SCREENS, "YouJian.csb", [panel((750, 1334), [
        image("Image_BG", (375, 667), "pic_youjian_di.png", 750, 1334),
        button("btn_FH", (690, 1260), "btn_guanbi.png", 70, 70),
        button("btn_HY", (125, 90), "btn_normal_anniu.png", 200, 80),
        button("btn_SC", (375, 90), "btn_normal_anniu.png", 200, 80),
        button("btn_DQ", (625, 90), "btn_normal_anniu.png", 200, 80),
        image("Image_YJ", (140, 1260), "pic_hongdian.png", 36, 36),
        text("Text_YJ", (140, 1260), "0", 20),
    ])])
    pic("btn_normal_anniu01.png", 200, 80)
    screen(MENU_SCREENS, "YouJianNei.csb", [panel((690, 170), [
        image("Image_BG", (345, 85), "pic_youjian_tiao.png", 690, 170),
        image("Image_YJ", (80, 85), "pic_xinfeng02.png", 100, 80),
        text("Text_YJBT", (330, 120), "", 28),
        text("Text_YJBT_0", (330, 60), "", 22),
        image("Image_DJ1", (600, 85), "pic_daoju_kuang.png", 104, 104),
        image("Image_DJ", (600, 85), "item_3.png", 90, 90),
        bitmap_text("fnt_DJ", (630, 40), "0"),
    ], position=(0, 5))])
    pic("pic_xinfeng01.png", 100, 80)


def loop(duration):
    return {"animation": {"duration": duration}}


def effects():
    EFFECTS.mkdir(parents=True, exist_ok=True)
    for name, (width, height, duration) in {
        # idle looks of unsigned days
        "zuanshichangtai": (40, 40, 1.0),
        "jinbichangtai": (40, 40, 1.0),
        "yinbaoxiang_add": (60, 60, 1.0),
        "jinbaoxiang_add": (60, 60, 1.0),
        "heiyaoshibaoxiang_add": (60, 60, 1.0),
        # a chest opening on the calendar after a sign-in
        "yinbaoxiangdakai": (200, 200, 1.0),
        "jinbaoxiangdakai": (200, 200, 1.0),
        "heiyaoshidakai": (200, 200, 1.0),
        # the reward popup's lights and fireworks
        "liuguang": (520, 420, 1.0),
        "dingguang": (400, 300, 1.5),
        "yanhua_add": (300, 300, 1.0),
        # the highlight of a tapped chest day
        "qiandaoxuanzhong_add": (96, 96, 1.0),
    }.items():
        write_skeleton(EFFECTS, name, width, height, loop(duration))



if __name__ == "__main__":
    calendar()
    reward_popup()
    mailbox()
    effects()
    # "font/fzcy.ttf" is the hero screen's stand-in (story_assets.py).
    write_pictures(PICTURES)
