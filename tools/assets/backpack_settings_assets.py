#!/usr/bin/env python3
"""Writes the assets the stamina popup, the backpack, the settings popup with its head
picker and customer-service popup, and the battle pause panel load: their nine screen files,
the cell selection effect "daojuxuanzhong", and the picture sizes they name (merged into
assets/pictures.json; a picture another script names keeps that script's size).

No panel here takes touches: each screen's own swallowing listener decides, and the
backpack's listener must see where every touch on its cells ends. The customer-service
popup, which has no listener of its own, is the exception: its panel is modal.

Run from anywhere: python3 tools/assets/backpack_settings_assets.py
"""

import json

from battle_assets import PICTURES, bitmap_text, button, image, node, panel, pic, screen, text
from board_assets import ASSETS, write_pictures, write_skeleton

CSD = ASSETS / "studioRes" / "UI" / "CSD"
STORE = CSD / "Store"
BACKPACK = CSD / "beibao"
SETTINGS = CSD / "shezhi"
TIPS = CSD / "Tips"

# The screen's panel spans the design resolution around a root placed at the centre.
CENTRED = (-375, -667)

# Contact lines of the customer-service popup: the maker's own.
CONTACT_LINES = (
    "客服邮箱: service@bulamo.example",
    "客服QQ群: 10000000",
    "工作时间: 周一至周五 9:00-18:00",
)


def check_box(name, position):
    return node("CheckBox", name, position, background=pic("pic_shezhi_kuang.png", 60, 60),
                cross=pic("pic_shezhi_gou.png", 50, 50))


# The two item slots: item, x, and the names of its icon, count, price, diamond mark,
# button and its "use" and "buy" captions.
ITEM_SLOTS = (
    ("item_1", 200, "Image_DJBG1", "Text_YJ", "Text_XX1", "5", "Image_ZS2", "btn_SYAN", "Image_SY", "Image_GM1"),
    ("item_2", 375, "Image_DJBG2", "Text_YJ1", "Text_XX", "20", "Image_ZS1", "btn_GM", "Image_SY1", "Image_GM"),
)


def item_slots():
    out = []
    for item, x, icon, count, price, cost, diamond, use, use_caption, buy_caption in ITEM_SLOTS:
        out += [
            image(icon, (x, 740), f"{item}.png", 90, 90),
            text(count, (x + 40, 700), "0", 22),
            text(price, (x + 30, 640), cost, 22),
            image(diamond, (x - 10, 640), "icon_zuanshi.png", 60, 60, scale=0.5),
            button(use, (x, 580), "btn_goumai_xiao.png", 140, 60),
            image(use_caption, (x, 580), "pic_shiyong.png", 80, 36),
            image(buy_caption, (x, 580), "pic_goumaizi.png", 80, 36),
        ]
    return out


def stamina_popup():
    screen(STORE, "GouMaiTiLi.csb", [panel((750, 1334), [
        image("Image_BG", (375, 667), "pic_goumai_di.png", 600, 500),
        text("Text_1", (375, 880), "30/30", 30),
        text("Text_Time", (375, 840), "00:00:00", 24),
        *item_slots(),
        # the full refill for diamonds
        image("Image_ZS", (520, 640), "icon_zuanshi.png", 60, 60, scale=0.5),
        bitmap_text("fnt_JXYX", (560, 640), "20"),
        button("btn_JXYX", (550, 580), "btn_goumai_xiao.png", 140, 60),
        # the one-time raise of the maximum
        text("Text_SJ", (300, 480), "体力上限+5", 24),
        bitmap_text("fnt_SJQ", (430, 480), ""),
        button("btn_GM11", (375, 430), "btn_goumai_xiao.png", 140, 60),
        image("Image_YGMZ", (375, 430), "pic_yigoumai.png", 120, 50),
        image("Image_YGML", (500, 480), "pic_yigoumai_biao.png", 60, 30),
        button("btn_FH", (650, 900), "btn_guanbi.png", 70, 70),
    ], position=CENTRED)])


def slot_position(i):
    """Bottom-left corner of slot i: rows of four, top down."""
    return (70 + 160 * (i % 4), 960 - 175 * (i // 4))


def backpack():
    slots = [image(f"Image_{i}", slot_position(i), "beibao/pic_bb_kuang01.png", 140, 140, anchor=[0, 0])
             for i in range(15)]
    screen(BACKPACK, "beibao.csb", [panel((750, 1334), [
        image("Image_BG", (375, 667), "beibao/pic_bb_di.png", 700, 1100),
        *slots,
        button("btn_FH", (660, 1160), "btn_guanbi.png", 70, 70),
    ], position=CENTRED)])
    screen(BACKPACK, "BBdaoju.csb", [panel((152, 152), [
        image("Image_2", (0, 0), "beibao/pic_bb_xuanzhong.png", 152, 152, anchor=[0, 0]),
        image("Image_DJ", (76, 86), "item_3.png", 90, 90),
        bitmap_text("fnt_DJ", (120, 30)),
        text("Text_DJ", (76, 14), "", 20),
        image("Image_DJ1", (130, 130), "beibao/pic_bb_keyong.png", 30, 30),
        image("Image_1", (130, 130), "beibao/pic_bb_bukeyong.png", 30, 30),
        button("btn_DJ", (76, 76), "beibao/pic_bb_touming.png", 152, 152),
    ])])
    screen(BACKPACK, "DJxiangqing.csb", [panel((300, 220), [
        image("Image_BGS", (150, 110), "beibao/pic_bb_qipao.png", 300, 220),
        text("Text_MC", (150, 190), "", 26),
        text("Text_NR", (150, 130), "", 20),
        button("btn_SY", (150, 50), "btn_goumai_xiao.png", 140, 60),
        image("Image_SY", (150, 50), "pic_shiyong.png", 80, 36),
    ])])
    write_skeleton(BACKPACK, "daojuxuanzhong", 152, 152, {"animation": {"duration": 1.0}})


def settings_popup():
    screen(SETTINGS, "SheZhi1.csb", [panel((750, 1334), [
        image("Image_BG", (375, 667), "pic_shezhi_di.png", 640, 900),
        button("btn_JSTX", (180, 960), "pic_touxiang01.png", 110, 110),
        text("Text_JX", (420, 1000), "", 24),
        node("TextField", "TextField_1", (400, 940), placeholder="请输入昵称", maxLength=15,
             font={"size": 26}, size=[260, 40]),
        button("btn_GM", (600, 940), "btn_queding.png", 100, 50),
        check_box("CheckBox_SY", (250, 800)),
        check_box("CheckBox_YY", (500, 800)),
        button("btn_TS", (375, 680), "btn_normal_xiaoxituisong.png", 240, 70),
        button("btn_KF", (200, 540), "btn_kefu.png", 200, 70),
        button("btn_GL", (375, 430), "btn_gonglue.png", 200, 70),
        button("btn_ZC", (550, 540), "btn_zhuce.png", 200, 70),
        button("btn_TC", (660, 1080), "btn_guanbi.png", 70, 70),
    ], position=CENTRED)])
    pic("btn_pressed1_xiaoxituisong.png", 240, 70)
    screen(SETTINGS, "SheZhi2.csb", [panel((450, 460), [
        image("Image_BG", (225, 230), "pic_touxiang_di.png", 450, 460),
    ], position=(100, 500))])
    screen(SETTINGS, "TouXiang.csb", [panel((120, 120), [
        button("Button_1", (60, 60), "pic_touxiang01.png", 110, 110),
    ], position=(-60, -60))])
    for n in (2, 3):
        pic(f"pic_touxiang0{n}.png", 110, 110)


def pause_panel():
    screen(SETTINGS, "SheZhi.csb", [panel((750, 560), [
        image("Image_BG", (375, 280), "pic_zanting_di.png", 600, 540),
        check_box("CheckBox_SY", (260, 440)),
        check_box("CheckBox_YY", (490, 440)),
        button("btn_JX", (375, 320), "btn_jixuyouxi.png", 240, 80),
        button("btn_CW", (375, 210), "btn_chongwan.png", 180, 90),
        button("btn_TC", (375, 100), "btn_tuichu.png", 240, 80),
    ])])


def customer_service():
    lines = [text(f"Text_{k + 1}", (375, 780 - 60 * k), line, 24) for k, line in enumerate(CONTACT_LINES)]
    screen(TIPS, "Tips_ad.csb", [panel((750, 1334), [
        image("Image_BG", (375, 700), "pic_goumai_di.png", 600, 500),
        text("Text_BT", (375, 880), "联系客服", 30),
        *lines,
        button("btn_FH", (640, 910), "btn_guanbi.png", 70, 70),
    ], touchEnabled=True)])


def check_sizes():
    """A picture has one size across every script."""
    manifest = ASSETS / "pictures.json"
    known = json.loads(manifest.read_text(encoding="utf-8")) if manifest.exists() else {}
    for name, size in PICTURES.items():
        if name in known and known[name] != size:
            raise SystemExit(f"{name}: {size} here, {known[name]} in pictures.json")


if __name__ == "__main__":
    stamina_popup()
    backpack()
    settings_popup()
    pause_panel()
    customer_service()
    check_sizes()
    write_pictures(PICTURES)
