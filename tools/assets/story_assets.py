#!/usr/bin/env python3
"""Writes the assets of the hero screen, the story dialogue and the tutorial overlay: the
screen files ZhuJue.csb with its bars ZhuJue_UP.csb and ZhuJue_Down.csb, juQing.csb with
its speech panels JuQingL.csb and JuQingR.csb, the tutorials XinShouYinDao.csb and
XinShouYinDao1.csb (each with a looping timeline); the skeletons of the hero screen's
effects; the increment font; the picture sizes (merged into assets/pictures.json).

Run from anywhere: python3 tools/assets/story_assets.py
"""

from battle_assets import PICTURES, button, image, pic, text
from board_assets import ASSETS, node, write_json, write_pictures, write_skeleton

CSD = ASSETS / "studioRes" / "UI" / "CSD"
HERO = CSD / "zhujue"
STORY = CSD / "juqing"
GUIDE = CSD / "xinshouyindao"
SPINES = ASSETS / "spineAnimation"
FONT = ASSETS / "res" / "font" / "fzcy.ttf"

WIDTH, HEIGHT = 750, 1334
TOP_BAR, BOTTOM_BAR = 100, 150


def screen(path, children, timeline=None):
    document = {"root": node("Node", path.stem, children=children)}
    if timeline is not None:
        document["timeline"] = timeline
    write_json(path, document)


def loop_timeline(frames):
    return {"frames": frames, "animations": [{"name": "loop", "start": 0, "end": frames, "loop": True}]}


# The three heroes' buttons along the bottom of the panel; the selected look sits on the button.
HERO_SLOTS = [("BL", "bul", 130), ("XF", "zudedoz", 375), ("LB", "zodiv", 620)]
HERO_ROW_Y = 330


def write_hero_screen():
    pic("btn_unpressed_zudedoz.png", 200, 200)
    pic("btn_unpressed_zodiv.png", 200, 200)
    heroes = []
    for code, name, x in HERO_SLOTS:
        heroes.append(button(f"btn_{code}", (x, HERO_ROW_Y), f"btn_normal_{name}.png", 200, 200))
        heroes.append(image(f"Image_{code}", (x, HERO_ROW_Y), f"btn_pressed_{name}.png", 200, 200))
    panel = node("Panel", "Panel_14", (0, 0), size=[WIDTH, HEIGHT], children=[
        image("Image_BG", (WIDTH / 2, HEIGHT / 2), "pic_juese_bg.png", WIDTH, HEIGHT),
        *heroes,
        image("Image_JSRW", (200, 760), "pic_juese_renwu.png", 300, 400),
        image("Image_SXBG", (560, 900), "pic_juese_shuxing.png", 330, 330),
        text("Text_LV1", (600, 1020), "1", 30),
        text("Text_GJL0", (600, 960), "0", 26),
        text("Text_GJL1", (680, 960), "", 26),
        text("Text_FSJC", (600, 900), "0.0%", 26),
        text("Text_JBJC", (600, 840), "0.0%", 26),
        text("Text_HHJS", (WIDTH / 2, 520), "", 24),
        # The level-up cost, above the bottom bar's button.
        image("Image_JBBG", (WIDTH / 2, 220), "pic_juese_jinbidi.png", 240, 50),
        image("Image_JB", (WIDTH / 2 - 80, 220), "icon_jinbi.png", 60, 60),
        node("BitmapText", "fnt_JB", (WIDTH / 2 + 20, 220), text="0"),
    ])
    # The bars' placeholders sit beside the panel, not in it: the cost widgets above share
    # their names with the top bar's gold widgets.
    screen(HERO / "ZhuJue.csb", [
        panel,
        node("Node", "ZhuJieMian_UP", (0, HEIGHT - TOP_BAR)),
        node("Node", "ZhuJieMian_Down", (0, 0)),
    ])
    screen(HERO / "ZhuJue_UP.csb", [node("Panel", "Panel_1", (0, 0), size=[WIDTH, TOP_BAR], children=[
        image("Image_DB", (WIDTH / 2, 50), "pic_dingbu.png", WIDTH, TOP_BAR),
        image("Image_JSBG", (120, 50), "pic_juese_biaoti.png", 200, 70),
        button("btn_JB", (360, 50), "btn_jinbi.png", 200, 70),
        image("Image_JB", (290, 50), "icon_jinbi.png", 60, 60),
        node("BitmapText", "fnt_JB", (380, 50), text="0"),
        button("btn_ZS", (600, 50), "btn_zuanshi.png", 200, 70),
        image("Image_ZS", (530, 50), "icon_zuanshi.png", 60, 60),
        node("BitmapText", "fnt_ZS", (620, 50), text="0"),
    ])])
    pic("btn_normal_anniu01.png", 200, 80)
    pic("btn_unpressed_dengjiyiman.png", 80, 30)
    screen(HERO / "ZhuJue_Down.csb", [node("Panel", "Panel_1", (0, 0), size=[WIDTH, BOTTOM_BAR], children=[
        image("Image_DB", (WIDTH / 2, 75), "pic_dibu.png", WIDTH, BOTTOM_BAR),
        button("btn_FH", (80, 75), "btn_fanhui.png", 120, 90),
        button("btn_SJ", (WIDTH / 2, 75), "btn_normal_anniu.png", 200, 80),
        image("Image_SJ", (WIDTH / 2, 75), "images/juese/font_shengji.png", 120, 40),
    ])])


def speech_panel(path, portrait_x, text_x):
    screen(path, [node("Panel", "Panel_1", (0, 0), size=[WIDTH, 300], children=[
        image("Image_BG", (WIDTH / 2, 110), "pic_juqing_duihuakuang.png", 700, 200),
        text("Text_10", (text_x, 110), "", 26),
        image("Image_RWBG", (portrait_x, 200), "pic_juqingtouxiangbg2.png", 180, 180),
        image("Image_RW", (portrait_x, 200), "use_1_head.png", 160, 160),
        image("Image_NBG", (portrait_x, 90), "pic_juqingtouxiangbg4.png", 160, 44),
        text("Text_Name", (portrait_x, 90), "", 24),
    ])])


def write_story():
    for n in range(1, 5):
        pic(f"pic_juqingtouxiangbg{n}.png", 180 if n in (1, 2) else 160, 180 if n in (1, 2) else 44)
    for n in range(1, 8):
        pic(f"use_{n}_head.png", 160, 160)
    screen(STORY / "juQing.csb", [
        node("Node", "Node_1", (0, 120)),
        node("Node", "Node_2", (0, 460)),
    ])
    speech_panel(STORY / "JuQingL.csb", 110, 440)
    speech_panel(STORY / "JuQingR.csb", WIDTH - 110, 310)


def tutorial(path, texts, frames):
    first = node("Panel", "Panel_1", (0, 0), size=[WIDTH, 700], children=[
        image("Image_YD", (WIDTH / 2, 520), "pic_xinshou_shou.png", 120, 140),
        *[text(f"Text_{k}", (WIDTH / 2, 300 - 50 * k), line, 28) for k, line in enumerate(texts)],
    ])
    second = node("Panel", "Panel_2", (0, 0), size=[WIDTH, 200], children=[
        image("Image_RW", (140, 120), "use_1_head.png", 160, 160),
        button("btn_SY", (600, 80), "btn_xinshou_zhidaole.png", 200, 80),
    ])
    screen(path, [first, second], loop_timeline(frames))


def write_tutorials():
    tutorial(GUIDE / "XinShouYinDao.csb", ["交换相邻的两个零食", "三个相同的连成一线即可消除"], 120)
    tutorial(GUIDE / "XinShouYinDao1.csb", ["冰块下的零食被消除时冰块会碎裂", "打碎所有冰块即可过关"], 90)


# name: (width, height, {animation: (seconds, loop)}); the level-up effect plays once.
SKELETONS = {
    "juguangdeng": (300, 700, {"animation": 2.0}),
    "nihongdeng": (200, 60, {"animation": 1.5}),
    "xuanzhongjuese": (200, 200, {"animation": 1.0}),
    "shengji-Add": (400, 400, {"animation": 1.0}),
}


def write_skeletons():
    for name, (width, height, animations) in SKELETONS.items():
        write_skeleton(SPINES, name, width, height,
                       {anim: {"duration": seconds} for anim, seconds in animations.items()})


def write_font():
    # Headless, a font is its name; the file only has to be found.
    FONT.parent.mkdir(parents=True, exist_ok=True)
    FONT.write_bytes(b"")


if __name__ == "__main__":
    write_hero_screen()
    write_story()
    write_tutorials()
    write_skeletons()
    write_font()
    write_pictures(PICTURES)
