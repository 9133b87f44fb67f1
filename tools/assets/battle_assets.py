#!/usr/bin/env python3
"""Writes the assets the battle panels and popups load: their screen files, the hero and
boss skeletons "use_1".."use_7" with their animations, the panel effects, and the picture
sizes they name (merged into assets/pictures.json).

Run from anywhere: python3 tools/assets/battle_assets.py
"""

from board_assets import ASSETS, EFFECTS, SCREENS, node, write_json, write_pictures, write_skeleton

FIGURES = ASSETS / "studioRes" / "animation" / "juese"
HELP_SCREENS = ASSETS / "studioRes" / "UI" / "CSD" / "DaoJuSM"

PICTURES = {}


def pic(name, width, height):
    PICTURES[name] = [width, height]
    return name


def image(name, position, picture, width, height, **members):
    return node("Image", name, position, picture=pic(picture, width, height), **members)


def button(name, position, picture, width, height, **members):
    return node("Button", name, position, normal=pic(picture, width, height), **members)


def text(name, position, value="", size=24, **members):
    return node("Text", name, position, text=value, font={"size": size}, **members)


def bitmap_text(name, position, value="0"):
    return node("BitmapText", name, position, text=value)


def screen(folder, file_name, children):
    root = file_name.rsplit(".", 1)[0]
    write_json(folder / file_name, {"root": {"kind": "Node", "name": root, "children": children}})


def panel(size, children, position=(0, 0), **members):
    return node("Panel", "Panel_1", position, size=list(size), children=children, **members)


def modal_panel(children):
    # Full screen and touch enabled: nothing beneath takes a touch while it shows.
    return panel((750, 1334), children, touchEnabled=True, backgroundColor=[0, 0, 0], backgroundOpacity=150)


def top_panel():
    stars = []
    for k in range(3):
        stars.append(image(f"Image_XXH{k}", (300 + 60 * k, 285), "pic_xing_an.png", 36, 36))
        stars.append(image(f"Image_XX{k}", (300 + 60 * k, 285), "pic_xing_liang.png", 36, 36))
    screen(SCREENS, "ZhanDou_Up.csb", [
        panel((750, 330), [
            image("Image_BK", (375, 165), "pic_zhandou_shang.png", 750, 330),
            image("Image_TBK", (375, 300), "pic_zhandou_tiao.png", 750, 60),
            image("Image_DP", (58, 85), "pic_jineng_di.png", 110, 110),
            image("Image_D", (375, 40), "pic_zhandou_di.png", 750, 80),
            image("Image_XBK", (420, 250), "pic_jindu_di.png", 380, 30),
            image("Image_GK", (80, 300), "pic_guanka_di.png", 140, 50),
            image("Image_XXJD", (420, 250), "pic_jindu_kuang.png", 380, 30),
            text("Text_1", (60, 300), "关卡", 24),
            node("LoadingBar", "LoadingBar_XX", (420, 250), picture=pic("pic_jindutiao.png", 363, 20)),
            image("Image_FSBG", (240, 270), "pic_fenshu_di.png", 90, 32),
            text("Text_FS", (240, 270), "0", 22),
            text("Text_BS", (670, 300), "0", 36),
            bitmap_text("fnt_GK", (110, 300), "1"),
            image("Image_1", (375, 170), "pic_level_01.png", 750, 200),
            *stars,
            button("btn_ZT", (700, 240), "btn_zanting.png", 70, 70),
            button("btn_000", (515, 150), "btn_miaozhun.png", 70, 70),
            button("btn_001", (58, 85), "btn_jineng.png", 100, 100),
        ]),
        node("Node", "FileNode_2", (375, 40)),
    ])
    screen(SCREENS, "Tiaojian.csb", [panel((70, 70), [
        image("Image_TJ", (35, 40), "stone1_1.png", 78, 78, scale=0.7),
        bitmap_text("fnt_TJ", (55, 12), "0"),
    ], position=(-35, -35))])
    screen(SCREENS, "DJxiangqing1.csb", [panel((420, 130), [
        image("Image_BG", (210, 65), "pic_jineng_xiangqing.png", 420, 130),
        text("Text_NR", (210, 65), "", 22),
    ])])


def item_bar():
    screen(SCREENS, "ZhanDou_Down.csb", [panel((750, 160), [
        image("Image_BG", (375, 80), "pic_zhandou_xia.png", 750, 160),
        button("btn_DJSM", (55, 80), "btn_daojushuoming.png", 80, 80),
        image("Image_L", (108, 60), "pic_jiantou_zuo.png", 24, 40),
        image("Image_R", (642, 60), "pic_jiantou_you.png", 24, 40),
    ])])
    screen(SCREENS, "Tiaojian1.csb", [panel((110, 110), [
        button("btn_TJ", (55, 55), "pic_daoju_kuang.png", 104, 104),
        image("Image_TJ", (55, 58), "item_3.png", 90, 90),
        bitmap_text("fnt_TJ", (70, 20), "0"),
    ])])


def boss_bars():
    for file_name, bar in (("BossHP.csb", "pic_boss_xuetiao.png"), ("BossMP.csb", "pic_boss_nuqitiao.png")):
        screen(SCREENS, file_name, [panel((160, 14), [
            node("LoadingBar", "LoadingBar_1", (80, 7), picture=pic(bar, 156, 10)),
        ], position=(-80, -7))])


# Boss kind: the demo boss whose picture the description shows.
KIND_FIGURES = {1: "use_7", 2: "use_6", 3: "use_5", 4: "use_4"}


def banner_and_description():
    rows = []
    for k in range(1, 5):
        rows.append(image(f"Image_DJ{k}", (150 + 110 * (k - 1), 110), "stone1_1.png", 78, 78))
        rows.append(bitmap_text(f"fnt_DJ{k}", (150 + 110 * (k - 1), 45), "0"))
    screen(SCREENS, "Tips_X.csb", [panel((750, 220), [
        image("Image_BG", (375, 110), "pic_mubiao_di.png", 700, 220),
        text("Text_MB", (375, 190), "通关目标", 28),
        *rows,
    ], position=(0, 560))])
    for kind, figure in KIND_FIGURES.items():
        screen(SCREENS, f"Tips_Boss{kind}.csb", [modal_panel([
            image("Image_BG", (375, 667), "pic_boss_jieshao_di.png", 640, 760),
            image("Image_TX", (375, 880), f"{figure}_fight.png", 60, 60, scale=3),
            image("Image_MC", (375, 740), "pic_boss_mingcheng.png", 300, 50),
            image("Image_JJ", (170, 640), "pic_boss_jianjie.png", 100, 40),
            text("Text_JJ", (420, 640), "", 22),
            image("Image_JN", (170, 520), "pic_boss_jineng.png", 100, 40),
            text("Text_JN", (420, 520), "", 22),
            image("Image_XL", (170, 400), "pic_boss_xueliang.png", 100, 40),
            text("Text_XL", (420, 400), "", 24),
            button("btn_FH", (640, 1010), "btn_guanbi.png", 70, 70),
        ])])


def moves_offer():
    screen(SCREENS, "GouMaiDJ.csb", [modal_panel([
        image("Image_BG", (375, 667), "pic_goumai_di.png", 600, 500),
        text("Text_NR", (375, 800), "花费20钻石增加5步", 28),
        button("btn_DJ0_2", (375, 680), "pic_daojishi_di.png", 110, 110, touchEnabled=False),
        button("btn_KS_2", (375, 520), "btn_goumai.png", 220, 80),
        button("btn_FH", (640, 880), "btn_guanbi.png", 70, 70),
    ])])


def item_help():
    screen(HELP_SCREENS, "DaoJuSM.csb", [modal_panel([
        image("Image_BG1", (375, 640), "pic_daojusm_di.png", 700, 1100),
        button("btn_SX", (690, 1250), "btn_guanbi.png", 70, 70),
    ])])
    row_children = [
        image("Image_BG", (325, 125), "pic_daojusm_tiao.png", 650, 240),
        image("Image_DJ", (90, 130), "item_3.png", 90, 90),
        text("Text_MC", (330, 190), "", 28),
        text("Text_NR", (330, 110), "", 22),
    ]
    screen(HELP_SCREENS, "DaoJuSM_M.csb", [panel((650, 250), [
        *row_children,
        button("Button_1", (570, 125), "btn_yanshi.png", 110, 60),
    ])])
    screen(HELP_SCREENS, "DaoJuSM_M1.csb", [panel((650, 250), [
        *row_children,
        image("Image_XXT", (40, 220), "pic_xiaotishi.png", 40, 40),
        text("Text_NR1", (325, 125), "小提示：开局道具在进入战斗前购买，开局时生效", 22),
    ])])


def once(duration, events=None):
    out = {"duration": duration}
    if events:
        out["events"] = events
    return out


HERO_ANIMATIONS = {
    "action_1": once(1.2),   # greeting on the level-start popup and the defeat screen
    "action_2": once(1.2),   # skill wind-up
    "action_3": once(1.5),   # skill
    "action_4": once(1.0, [{"name": "losthp", "time": 0.45}]),  # attack; the boss shows the hit
    "action_5": once(1.0),   # cheer
    "action_9": once(2.0),   # idle
}
BOSS_ANIMATIONS = {
    "action_1": once(2.0),   # idle
    "action_2": once(1.5),   # skill
    "action_6": once(1.2),   # entrance
    "action_7": once(0.6),   # hit
    "action_8": once(1.5),   # death
    "action_9": once(2.0),   # after a hit
}


def figures():
    FIGURES.mkdir(parents=True, exist_ok=True)
    for n in (1, 2, 3):
        write_skeleton(FIGURES, f"use_{n}", 180, 220, HERO_ANIMATIONS)
    for n in (4, 5, 6, 7):
        write_skeleton(FIGURES, f"use_{n}", 240, 260, BOSS_ANIMATIONS)
        pic(f"use_{n}_fight.png", 60, 60)
    EFFECTS.mkdir(parents=True, exist_ok=True)
    for name, (width, height, duration) in {
        "nengliaoqiu_add": (120, 120, 1.0),
        "nnegliangtiao_add": (180, 30, 1.0),
        "jiantoufaguang": (40, 60, 1.0),
    }.items():
        write_skeleton(EFFECTS, name, width, height, {"animation": once(duration)})
    write_skeleton(EFFECTS, "daojuyindao", 300, 300, {f"animation{k}": once(2.0) for k in range(1, 9)})


def loose_pictures():
    pic("icon_jineng01.png", 100, 100)
    pic("pic_yilingqugou.png", 40, 40)
    pic("pic_yinyingbg.png", 140, 40)
    for n in range(1, 19):
        pic(f"item_{n}.png", 90, 90)
    for n in range(1, 15):
        pic(f"pic_level_{n:02d}.png", 750, 200)


if __name__ == "__main__":
    top_panel()
    item_bar()
    boss_bars()
    banner_and_description()
    moves_offer()
    item_help()
    figures()
    loose_pictures()
    write_pictures(PICTURES)
