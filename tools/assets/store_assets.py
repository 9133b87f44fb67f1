#!/usr/bin/env python3
"""Writes the assets the store and its dialogs load: the store's screen files and rows, the
purchase dialogs, the extra-moves offer, the gift package, their looping effects, and the
picture sizes they name (merged into assets/pictures.json). The top bar "ZhuJieMian_UP.csb",
the gift's content files "Tips_JLDJ1..5.csb" and the currency effects are the main menu's and
the reward screens' own.

Every panel here is left without touches, so the store's own listener sees every touch begin
and each dialog's swallowing listener keeps what lies beneath from reacting.

Run from anywhere: python3 tools/assets/store_assets.py
"""

from battle_assets import PICTURES, bitmap_text, button, image, node, panel, pic, text
from board_assets import ASSETS, write_json, write_pictures, write_skeleton

CSD = ASSETS / "studioRes" / "UI" / "CSD"
STORE = CSD / "Store"
TIPS = CSD / "Tips"
GIFT = CSD / "yiyuanLB"

def screen(folder, file_name, children, timeline=None):
    root = file_name.rsplit(".", 1)[0]
    out = {"root": {"kind": "Node", "name": root, "children": children}}
    if timeline:
        out["timeline"] = timeline
    write_json(folder / file_name, out)


def looping(folder, name, width, height, duration=1.0):
    write_skeleton(folder, name, width, height, {"animation": {"duration": duration}})


TAB_X = (135, 295, 455, 615)


def store_screens():
    tabs = []
    for (button_name, highlight), x in zip((("btn_LB", "Image_LB"), ("btn_DJ", "Image_DJ"),
                                            ("btn_JB", "Image_JB"), ("btn_ZS", "Image_ZS")), TAB_X):
        tabs.append(button(button_name, (x, 1110), f"btn_store_{button_name[4:].lower()}.png", 150, 70))
        tabs.append(image(highlight, (x, 1110), "pic_store_xuanzhong.png", 150, 70))
    screen(STORE, "Store_bg.csb", [
        panel((750, 1334), [
            image("Image_BG", (375, 667), "pic_store_bg.png", 750, 1334),
            *tabs,
            node("Node", "Store_Up", (0, 1234)),
            node("Node", "Store_Down", (0, 0)),
        ]),
    ])
    screen(STORE, "Store_Down.csb", [panel((750, 200), [
        image("Image_BG", (375, 100), "pic_store_xia.png", 750, 200),
        button("btn_FH", (90, 110), "btn_fanhui.png", 120, 90),
    ])])
    # The top bar "ZhuJieMian_UP.csb" is the main menu's (menu_assets.py); its plus buttons:
    pic("btn_jiahao.png", 44, 44)

    contents = []
    for k, count in enumerate(("fnt_SL", "fnt_SL_0", "fnt_SL_1")):
        contents.append(image(f"Image_DJ{k}", (230 + 90 * k, 70), "item_3.png", 90, 90, scale=0.7))
        contents.append(bitmap_text(count, (255 + 90 * k, 40)))
    screen(STORE, "Store_LB.csb", [panel((607, 170), [
        image("Image_BG", (80, 85), "pic_libao1.png", 140, 140),
        image("Image_TJ", (40, 140), "pic_hengfutuijian.png", 80, 40),
        *contents,
        text("Text_LBMZ", (300, 145), "", 28),
        text("Text_LBWZ", (300, 115), "", 20),
        text("Text_YJ", (520, 130), "0", 20),
        image("Image_HX", (520, 130), "pic_hengxian.png", 60, 4),
        text("Text_Q", (520, 60), "", 26),
        button("btn_NN", (520, 60), "btn_goumai_xiao.png", 140, 60),
        image("Image_XG", (560, 150), "pic_xiangou.png", 70, 30),
    ])])
    screen(STORE, "Store_DJ.csb", [panel((190, 235), [
        image("Image_DJBG0", (95, 130), "pic_daojubg.png", 170, 200),
        image("Image_DJ", (95, 150), "item_3.png", 90, 90),
        image("Image_TJ", (40, 215), "pic_hengfutuijian.png", 80, 40),
        text("Text_MC", (95, 80), "", 22),
        image("Image_JB", (60, 35), "icon_zuanshi.png", 60, 60, scale=0.5),
        text("Text_HFJB", (115, 35), "0", 22),
        bitmap_text("fnt_DJ", (140, 115)),
    ])])
    for file_name, icon in (("Store_JB.csb", "icon_jinbi1.png"), ("Store_ZS.csb", "icon_zuanshi1.png")):
        screen(STORE, file_name, [
            panel((592, 120), [
                image("Image_BG", (296, 60), "pic_store_tiao.png", 592, 120),
                image("Image_JB", (80, 60), icon, 90, 90),
                image("Image_TJ", (40, 100), "pic_hengfutuijian.png", 80, 40),
                bitmap_text("fnt_SL", (250, 60)),
                button("btn_NN", (500, 60), "btn_goumai_xiao.png", 140, 60),
            ]),
            text("Text_1", (500, 60), "", 26),
        ])
    for name in ("pic_hengfurenqi.png", "pic_hengfuxinpin.png"):
        pic(name, 80, 40)
    for n in (1, 2, 3):
        pic(f"pic_libao{n}.png", 140, 140)
    pic("tips_goumaiqian.png", 60, 60)
    # "zuanshichangtai" and "jinbichangtai" are the reward screens' (reward_assets.py).
    looping(STORE, "shangchengdeng_add", 600, 200, 2.0)
    looping(STORE, "chouti_add", 160, 120)


def dialogs():
    def dialog(file_name, extra):
        screen(TIPS, file_name, [panel((750, 1334), [
            image("Image_BG", (375, 667), "pic_goumai_di.png", 600, 500),
            *extra,
            button("btn_XZ0", (255, 640), "btn_jianhao.png", 60, 60),
            text("Text_SZY", (375, 640), "1", 30),
            button("btn_XZ1", (495, 640), "btn_jiahao.png", 44, 44),
            image("Image_ZS", (330, 560), "icon_zuanshi.png", 60, 60, scale=0.6),
            text("Text_HFJB", (400, 560), "0", 28),
            button("btn_SX", (375, 470), "btn_goumai.png", 220, 80),
            button("btn_FH", (640, 880), "btn_guanbi.png", 70, 70),
        ])])

    dialog("GMKey1.csb", [
        image("Image_YCBG", (375, 780), "item_3.png", 90, 90),
        text("Text_BT", (375, 870), "", 30),
        text("Text_YYSL", (375, 700), "", 22),
    ])
    dialog("GMKey.csb", [
        image("Image_YCBG", (375, 780), "item_17.png", 90, 90),
        text("Text_BT", (375, 870), "金钥匙", 30),
    ])


def moves_offer():
    screen(TIPS, "Tips_BS.csb", [panel((800, 800), [
        image("Image_BG", (400, 400), "pic_jiabu_di.png", 640, 700),
        text("Text_NR", (400, 680), "花费20钻石继续游戏，获得5步", 28),
        image("Image_D", (250, 560), "pic_daojishi_di.png", 110, 110),
        text("Text_Time", (250, 560), "15", 40),
        button("btn_JXYX", (400, 120), "btn_jixuyouxi.png", 240, 80),
        button("btn_FH", (700, 740), "btn_guanbi.png", 70, 70),
    ])])
    screen(TIPS, "Tips_BSN.csb", [panel((120, 120), [
        image("Image_1", (60, 70), "stone1_1.png", 78, 78),
        text("Text_1", (60, 15), "0/0", 22),
        image("Image_3", (100, 100), "pic_manzu.png", 36, 36),
    ], position=(-60, -60))])
    pic("pic_weimanzu.png", 36, 36)


def gift():
    screen(GIFT, "yiyuanLiBao.csb", [
        panel((750, 1334), [
            image("Image_BG", (375, 667), "pic_libao_di.png", 640, 800),
            image("Image_XS", (375, 960), "pic_xianshi.png", 300, 80),
            node("Node", "Node_2", (375, 820)),
            button("btn_SX", (375, 380), "btn_goumai.png", 220, 80),
            button("btn_FH", (650, 1020), "btn_guanbi.png", 70, 70),
        ]),
        node("Node", "Node_1", (375, 560)),
    ])
    # The content files "Tips_JLDJ1..5.csb" are the reward screens' (reward_assets.py).
    pic("beibao/pic_bb_kuang02.png", 100, 100)
    pic("icon_zuanshi.png", 60, 60)
    looping(GIFT, "liheguang", 400, 400, 2.0)
    looping(GIFT, "lihe", 240, 240)


if __name__ == "__main__":
    store_screens()
    dialogs()
    moves_offer()
    gift()
    write_pictures(PICTURES)
