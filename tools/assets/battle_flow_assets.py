#!/usr/bin/env python3
"""Writes the assets of the level-start popup, the result and defeat screens and their
ranking page: the two-page scroller KaiShi.csb, the level panel and its item cell, the
ranking panel and row, the result panels, the skeletons they play and the picture sizes
they name (merged into assets/pictures.json).

Run from anywhere: python3 tools/assets/battle_flow_assets.py
"""

from battle_assets import PICTURES, bitmap_text, button, image, node, panel, pic, screen, text
from board_assets import ASSETS, EFFECTS, write_pictures, write_skeleton

LEVEL_SCREENS = ASSETS / "studioRes" / "UI" / "CSD" / "zhujiemian" / "Guanka"
RESULT_SCREENS = ASSETS / "studioRes" / "UI" / "CSD" / "jiesuan"

# Head pictures of ranking rows: headIndex 0-4.
HEADS = 5


def pages():
    # Two pages side by side; the scroller shows the first one.
    screen(LEVEL_SCREENS, "KaiShi.csb", [
        node("ScrollView", "ScrollView_1", (0, 0), size=[750, 1334], innerSize=[1500, 1334],
             direction="horizontal", bounce=True, children=[
                 node("Panel", "XuanGuan_M", (0, 0), size=[750, 1334]),
                 node("Panel", "PaiHangBang", (750, 0), size=[750, 1334]),
             ]),
    ])


def level_panel():
    screen(LEVEL_SCREENS, "XuanGuan_M.csb", [
        panel((750, 920), [
            image("Image_BG", (375, 460), "pic_xuanguan_di.png", 700, 900),
            text("Text_GK1", (375, 860), "1", 36),
            text("Text_MB1", (300, 790), "推荐英雄", 24),
            text("Text_MB2", (440, 790), "", 24),
            button("btn_XZ0", (150, 420), "btn_zuo.png", 70, 90),
            button("btn_XZ1", (600, 420), "btn_you.png", 70, 90),
            image("Image_JSTP", (385, 350), "pic_juese_di.png", 200, 240),
            text("Text_MZ1", (300, 560), "", 26),
            text("Text_MZ3", (460, 560), "1", 26),
            button("btn_DJSM", (660, 230), "btn_daojushuoming.png", 80, 80),
            button("btn_FH", (690, 870), "btn_guanbi.png", 70, 70),
            button("btn_KS", (375, 90), "btn_kaishi.png", 300, 110),
            image("Image_KS", (330, 90), "pic_kaishi_zi.png", 120, 50),
            image("Image_TL", (420, 90), "icon_xin.png", 48, 44),
            bitmap_text("fnt_TL", (460, 90), "5"),
        ]),
        node("Node", "FileNode_2", (375, 690)),
        node("Node", "FileNode_4", (375, 210)),
    ])
    screen(LEVEL_SCREENS, "DaoJu1.csb", [panel((130, 150), [
        image("Image_DJ0", (65, 90), "pic_daoju_kuang.png", 104, 104),
        image("Image_DJ", (65, 90), "item_3.png", 90, 90),
        bitmap_text("fnt_DJ", (100, 60), "0"),
        text("Text_JB", (80, 20), "0", 22),
        image("Image_JB", (40, 20), "icon_jinbi.png", 60, 60, scale=0.5),
        image("Image_XZ", (100, 120), "pic_xuanzhong.png", 40, 40),
        button("btn_DJ0", (65, 90), "pic_daoju_touming.png", 104, 104),
    ], position=(-65, -75))])
    # The top bar that no screen builds.
    screen(LEVEL_SCREENS, "XuanGuan_Up.csb", [panel((750, 100), [
        button("btn_TL", (120, 50), "btn_tili.png", 180, 70),
        text("Text_1", (130, 50), "30/30", 32),
        button("btn_JB", (375, 50), "btn_jinbi.png", 200, 70),
        bitmap_text("fnt_JB", (385, 50), "0"),
        button("btn_ZS", (630, 50), "btn_zuanshi.png", 200, 70),
        bitmap_text("fnt_ZS", (640, 50), "0"),
    ], position=(0, 1234))])


def ranking():
    screen(LEVEL_SCREENS, "PaiHangBang.csb", [
        panel((700, 1000), [
            image("Image_PMBG", (350, 500), "pic_paihang_di.png", 680, 960),
            text("Text_BT", (350, 960), "排行榜", 30),
        ], position=(25, 200)),
        node("Node", "FileNode_1", (0, 0)),
    ])
    screen(LEVEL_SCREENS, "PaiHangBang_M.csb", [panel((575, 76), [
        image("Image_BG", (287, 38), "pic_paihang_tiao.png", 575, 76),
        text("Text_MC", (40, 38), "0", 28),
        image("Image_MCBG", (40, 38), "icon_huangguan1.png", 50, 44, visible=False),
        image("Image_TX", (120, 38), "images/install/pic_touxiang01.png", 64, 64),
        text("Text_Name", (280, 38), "", 24),
        text("Text_DF", (480, 38), "0", 24),
    ])])
    for n in (1, 2, 3):
        pic(f"icon_huangguan{n}.png", 50, 44)
        pic(f"haoyou/icon_huangguan{n}.png", 50, 44)
    for n in range(1, HEADS + 1):
        pic(f"images/install/pic_touxiang0{n}.png", 64, 64)


def stars(prefix, picture, y):
    return [image(f"{prefix}{k}", (255 + 120 * k, y + (30 if k == 1 else 0)), picture, 100, 96) for k in range(3)]


def result_panels():
    screen(RESULT_SCREENS, "JieSuan.csb", [
        panel((750, 1334), [
            image("Image_BG", (375, 667), "pic_jiesuan_di.png", 700, 1000),
            bitmap_text("fnt_GK", (375, 1080), "1"),
            *stars("Image_AX", "pic_xing_kong.png", 930),
            *stars("Image_XX", "pic_xing_da.png", 930),
            image("Image_JSTP", (375, 640), "pic_juese_di.png", 200, 240),
            text("Text_FS", (375, 800), "0", 36),
            button("btn_SX", (170, 260), "btn_chongwan.png", 180, 90),
            button("btn_GN", (580, 260), "btn_ditu.png", 180, 90),
            button("btn_KS", (375, 160), "btn_xiayiguan.png", 260, 100),
            image("Image_KS", (375, 160), "pic_xiayiguan_zi.png", 140, 50),
        ]),
        node("Node", "FileNode_4", (375, 420)),
    ])
    screen(RESULT_SCREENS, "JieSuan1.csb", [
        panel((750, 1334), [
            image("Image_BG", (375, 667), "pic_shibai_di.png", 700, 1000),
            bitmap_text("fnt_GK", (375, 1080), "1"),
            *stars("Image_XX", "pic_xing_da.png", 930),
            image("Image_JSTP", (400, 300), "pic_juese_di.png", 200, 240),
            button("btn_KS", (375, 160), "btn_chongshi.png", 260, 100),
            image("Image_KS", (375, 160), "pic_chongshi_zi.png", 140, 50),
        ]),
    ])
    pic("icon_zuanshi.png", 60, 60)
    pic("icon_jinbi.png", 60, 60)


def once(duration):
    return {"duration": duration}


def skeletons():
    EFFECTS.mkdir(parents=True, exist_ok=True)
    # "zuanshichangtai" and "jinbichangtai" are the reward screens' own (reward_assets.py).
    for name, (width, height, duration) in {
        "kaishianniu": (280, 120, 1.0),
        "shouzhidianji": (80, 100, 1.0),
        "shengliguangmang": (400, 400, 2.0),
        "xingxing": (120, 120, 1.0),
        "tilianniu": (200, 60, 1.0),
    }.items():
        write_skeleton(EFFECTS, name, width, height, {"animation": once(duration)})
    # The burst that fills a star, then a second, smaller one.
    write_skeleton(EFFECTS, "huodexingxing", 200, 200, {"animation": once(0.5), "animation2": once(0.5)})
    write_skeleton(EFFECTS, "piaoxiazhipian", 30, 30, {f"animation{k}": once(1.0) for k in (1, 2, 3)})


if __name__ == "__main__":
    PICTURES.clear()
    pages()
    level_panel()
    ranking()
    result_panels()
    skeletons()
    write_pictures(PICTURES)
