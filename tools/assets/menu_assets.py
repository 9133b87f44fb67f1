#!/usr/bin/env python3
"""Writes the assets of the loading screen and the main menu: the screen files DengLu.csb,
ZhuJieMian.csb with its four bars, the seven map pages GK_0.csb .. GK_6.csb and the
portrait ZhuJue_UP_0.csb; the skeletons of the logo, the map's decorations, the leaves and
the bar glows (each animation of finite length, so that a leaf played once ends); the
picture sizes (merged into assets/pictures.json) and the length of the opening video
(assets/videos.json).

Run from anywhere: python3 tools/assets/menu_assets.py
"""

import json
import math

from board_assets import ASSETS, node, write_json, write_pictures, write_skeleton

CSD = ASSETS / "studioRes" / "UI" / "CSD"
LOGIN = CSD / "DengLu"
MENU = CSD / "zhujiemian"
PAGES = MENU / "Guanka"
SPINES = ASSETS / "spineAnimation"

WIDTH, HEIGHT = 750, 1334
PAGE_HEIGHT = 2048
BUTTON = 110  # the level buttons' pictures
STAR = 36
STAR_ROW = 62  # the stars' centres sit this far below their level button's centre
STAR_DROP = STAR_ROW + STAR / 2
ROW_GAP = 140  # between the rows of level buttons

# Level index ranges of the seven pages (index = level - 1), as the menu reads them, and
# where the menu puts each page's root in its map.
PAGE_LEVELS = [(0, 16), (17, 31), (32, 44), (45, 61), (62, 80), (81, 107), (108, 124)]
PAGE_Y = [0, 2047, 4095, 6143, 8191, 10239, 12287]
MAP_HEIGHT = 14335
# Where the menu opens the map when the page's level of index i is the open one, in pages
# from the bottom, as the menu computes it: up to `flat` the page itself, then
# page + share * (i - offset) / divisor.
SCROLL = [(10, 1.5, 8, 16), (25, 1.5, 24, 15), (42, 0.15, 42, 13), (55, 1.5, 53, 16), (71, 1.5, 71, 16),
          (95, 1.5, 95, 26), (124, 0, 0, 1)]
# The map shows between the bottom bar and the lowest of the top bars.
BOTTOM_BAR = 150
TOP_BARS_FROM = HEIGHT - 340
# Decoration anchors of each page: (name, x, y, under the page root rather than the panel).
ANCHORS = {
    0: [("Node_2", 375, 1500, True)],
    1: [("Node_3", 200, 400, False), ("Node_4", 520, 700, False), ("Node_5", 600, 1100, False),
        ("Node_6", 300, 1500, False)],
    2: [("Node_9", 375, 200, False), ("Node_10", 150, 900, False), ("Node_11", 600, 1300, False),
        ("Node_12", 560, 1350, False)],
    3: [("Node_13", 300, 1000, False)],
    4: [("Node_14", 200, 1700, False), ("Node_15", 500, 600, False), ("Node_16", 620, 1400, False)],
}

PICTURES = {
    "pic_denglubg.png": [WIDTH, HEIGHT],
    "pic_logo.png": [530, 354],
    "btn_kaishi.png": [300, 110],
    "pic_kaishi.png": [260, 80],
    "btn_shipin.png": [90, 90],
    "pic_jindutiaobg.png": [560, 30],
    "pic_jiazaitiao.png": [552, 22],
    "pic_jindutiaotou.png": [40, 40],
    "pic_dian.png": [16, 16],
    "pic_xuanchuan4.png": [WIDTH, HEIGHT],
    "pic_xuanchuan5.png": [WIDTH, HEIGHT],
    "pic_ditu.png": [WIDTH, PAGE_HEIGHT],
    "pic_xingxing.png": [STAR, STAR],
    "pic_xingxinghui.png": [STAR, STAR],
    "pic_dingbu.png": [WIDTH, 100],
    "pic_dibu.png": [WIDTH, 150],
    "btn_tili.png": [180, 70],
    "btn_jinbi.png": [200, 70],
    "btn_zuanshi.png": [200, 70],
    "icon_tili.png": [60, 60],
    "icon_zuanshi.png": [60, 60],
    "btn_shezhi.png": [80, 80],
    "btn_youjian.png": [80, 80],
    "btn_xiaoxi.png": [80, 80],
    "pic_hongdian.png": [32, 32],
    "btn_baoxiang.png": [110, 110],
    "btn_qiandao.png": [110, 110],
    "btn_juese.png": [150, 130],
    "btn_haoyou.png": [150, 130],
    "btn_beibao.png": [150, 130],
    "btn_shangdian.png": [150, 130],
    "pic_touxiangkuang.png": [90, 100],
    **{f"pic_img{state}.png": [BUTTON, BUTTON] for state in range(1, 5)},
    **{f"pic_jindutouxiang{n}.png": [80, 80] for n in range(1, 4)},
}

# name: (width, height, {animation: seconds})
LOOP = {"animation": 1.0}
TWO = {"animation": 1.0, "animation2": 1.2}
SKELETONS = {
    "logo_add": (530, 354, {"animation": 2.0}),
    "bowen": (150, 150, LOOP),
    "bingxiang-Add": (200, 260, LOOP),
    **{f"xiaohe{n}": (120, 120, LOOP) for n in range(1, 6)},
    "penquan": (240, 300, LOOP),
    "honglvdeng": (60, 120, LOOP),
    "chaoshipai-Add": (160, 90, TWO),
    "cheguang-Add": (220, 120, TWO),
    "penqi": (120, 200, TWO),
    "tianxianguangdian-Add": (100, 100, LOOP),
    "lizi_add": (200, 200, LOOP),
    "guihuo_add": (80, 120, LOOP),
    "ludeng": (80, 80, LOOP),
    "yanjing": (90, 60, LOOP),
    "guangmang": (180, 180, LOOP),
    "keqiandao": (120, 40, LOOP),
    "kedakaibaoxiang": (140, 40, LOOP),
    # Played once each: a leaf is removed shortly after its animation ends.
    "shuyepiaodong": (60, 60, {"animation": 3.0, "animation2": 3.5}),
    "fengyepiaodong": (60, 60, {"animation": 3.0, "animation2": 3.5}),
}

VIDEOS = {"kaichang.mp4": 4.5}


def screen(root_name, children, timeline=None):
    document = {"root": node("Node", root_name, children=children)}
    if timeline is not None:
        document["timeline"] = timeline
    return document


def loop_timeline(frames):
    return {"frames": frames, "animations": [{"name": "loop", "start": 0, "end": frames, "loop": True}]}


def write_login():
    bar_x, bar_y, bar_width = 375, 200, PICTURES["pic_jindutiaobg.png"][0]
    panel = node("Panel", "Panel_1", (0, 0), size=[WIDTH, HEIGHT], children=[
        node("Image", "Image_BG", (WIDTH / 2, HEIGHT / 2), picture="pic_denglubg.png"),
        node("Image", "Image_LOGO", (375, 1000), picture="pic_logo.png"),
        node("Button", "btn_KS_0", (375, 330), normal="btn_kaishi.png"),
        node("Image", "Image_KS_0", (375, 330), picture="pic_kaishi.png"),
        node("Button", "btn_KS", (660, 1250), normal="btn_shipin.png"),
        node("Image", "Image_LDBG", (bar_x, bar_y), picture="pic_jindutiaobg.png"),
        node("LoadingBar", "LoadingBar_1", (bar_x, bar_y), picture="pic_jiazaitiao.png", percent=0),
        node("Image", "Image_LDXT", (bar_x - bar_width / 2, bar_y), picture="pic_jindutiaotou.png"),
        *[node("Image", f"Image_D{n}", (340 + 35 * n, 150), picture="pic_dian.png") for n in range(3)],
    ])
    write_json(LOGIN / "DengLu.csb", screen("DengLu", [panel], loop_timeline(60)))


def write_menu():
    # The placeholders are direct children of the root: the menu adds each bar to its own.
    write_json(MENU / "ZhuJieMian.csb", screen("ZhuJieMian", [
        node("Panel", "Panel_14", (0, 0), size=[WIDTH, HEIGHT], children=[
            node("Image", "Image_BG0", (WIDTH / 2, HEIGHT / 2), picture="pic_xuanchuan4.png"),
        ]),
        node("Node", "ZhuJieMian_UP", (0, HEIGHT - 100)),
        node("Node", "ZhuJieMian_UP1", (0, HEIGHT - 200)),
        node("Node", "ZhuJieMian_UP2", (0, TOP_BARS_FROM), z=5),
        node("Node", "ZhuJieMian_Down", (0, 0)),
    ]))

    def bar(file, height, children, timeline=None):
        write_json(MENU / file, screen(file[:-4], [
            node("Panel", "Panel_1", (0, 0), size=[WIDTH, height], children=children)], timeline))

    bar("ZhuJieMian_UP.csb", 100, [
        node("Image", "Image_DB", (WIDTH / 2, 50), picture="pic_dingbu.png"),
        node("Button", "btn_TL", (120, 50), normal="btn_tili.png"),
        node("Image", "Image_TL", (60, 50), picture="icon_tili.png"),
        node("Text", "Text_1", (140, 50), text="30/30", font={"size": 26}),
        node("Button", "btn_JB", (360, 50), normal="btn_jinbi.png"),
        node("Image", "Image_JB", (290, 50), picture="icon_jinbi.png"),
        node("BitmapText", "fnt_JB", (380, 50), text="0"),
        node("Button", "btn_ZS", (600, 50), normal="btn_zuanshi.png"),
        node("Image", "Image_ZS", (530, 50), picture="icon_zuanshi.png"),
        node("BitmapText", "fnt_ZS", (620, 50), text="0"),
    ], loop_timeline(40))
    bar("ZhuJieMian_UP1.csb", 100, [
        node("Button", "btn_SZ", (60, 50), normal="btn_shezhi.png"),
        node("Button", "btn_YJ", (160, 50), normal="btn_youjian.png"),
        node("Image", "Image_YJ", (190, 80), picture="pic_hongdian.png"),
        node("Text", "Text_YJ", (190, 80), text="0", font={"size": 20}),
        node("Button", "btn_XX", (260, 50), normal="btn_xiaoxi.png"),
    ])
    bar("ZhuJieMian_UP2.csb", 140, [
        node("Button", "btn_QD", (520, 70), normal="btn_qiandao.png"),
        node("Button", "btn_BX", (650, 70), normal="btn_baoxiang.png"),
    ])
    bar("ZhuJieMian_Down.csb", BOTTOM_BAR, [
        node("Image", "Image_DB", (WIDTH / 2, 75), picture="pic_dibu.png"),
        *[node("Button", name, (94 + 187 * n, 75), normal=picture) for n, (name, picture) in enumerate(
            [("btn_JS", "btn_juese.png"), ("btn_HY", "btn_haoyou.png"), ("btn_BB", "btn_beibao.png"),
             ("btn_SD", "btn_shangdian.png")])],
    ])

    write_json(MENU / "ZhuJue_UP_0.csb", screen("ZhuJue_UP_0", [
        node("Panel", "Panel_1", (-45, -50), size=[90, 100], children=[
            node("Image", "Image_BK", (45, 50), picture="pic_touxiangkuang.png"),
            node("Image", "Image_YH", (45, 55), picture="pic_jindutouxiang1.png"),
        ]),
    ]))


def level_widgets(index, x, y):
    widgets = [
        node("Button", f"btn_GK{index}", (x, y), normal="pic_img1.png"),
        node("Text", f"Text_{index}", (x, y + 4), text=str(index + 1), font={"size": 34}),
    ]
    # Positions 0, 1, 2 left to right under the button; lit and dark stars share a place.
    for position in range(3):
        spot = (x - 38 + 38 * position, y - STAR_ROW + (8 if position == 1 else 0))
        widgets.append(node("Image", f"Image_XX{position}_{index}", spot, picture="pic_xingxing.png"))
        widgets.append(node("Image", f"Image_AX{position}_{index}", spot, picture="pic_xingxinghui.png"))
    return widgets


def shown_band(index):
    """The heights of the map (from its bottom) at which the button of level `index`, its
    stars under it, shows between the bars when the menu opens the map for it."""
    page = next(k for k, (first, last) in enumerate(PAGE_LEVELS) if first <= index <= last)
    flat, share, offset, divisor = SCROLL[page]
    target = page if index <= flat else page + share * (index - offset) / divisor
    bottom = (MAP_HEIGHT - HEIGHT) * target / len(PAGE_LEVELS)
    margin = 4
    return bottom + BOTTOM_BAR + STAR_DROP + margin, bottom + TOP_BARS_FROM - BUTTON / 2 - margin


def level_places():
    """Map height and x of every level: a path winding up the map, five to a row, each
    level as low as the rows before it allow and high enough to show when it is the open
    one (the menu's targets run slower than the pages, so a level may sit below its page)."""
    columns = [95 + 140 * c for c in range(5)]
    places, row, in_row, rows = [], None, 0, 0
    for index in range(PAGE_LEVELS[-1][1] + 1):
        low, high = shown_band(index)
        if row is None or in_row == len(columns) or row < low:
            row = math.ceil(low if row is None else max(row + ROW_GAP, low))
            in_row, rows = 0, rows + 1
        assert row <= high, f"level {index + 1} cannot show between the bars"
        places.append(((columns if rows % 2 else columns[::-1])[in_row], row))
        in_row += 1
    return places


def write_pages():
    places = level_places()
    for page, (first, last) in enumerate(PAGE_LEVELS):
        children = [node("Image", "Image_DT", (WIDTH / 2, PAGE_HEIGHT / 2), picture="pic_ditu.png")]
        for index in range(first, last + 1):
            x, y = places[index]
            children.extend(level_widgets(index, x, y - PAGE_Y[page]))
        root_children = [node("Panel", "Panel_14", (0, 0), size=[WIDTH, PAGE_HEIGHT], children=children)]
        for name, x, y, under_root in ANCHORS.get(page, []):
            anchor = node("Node", name, (x, y))
            if under_root:
                root_children.append(anchor)
            else:
                children.append(anchor)
        write_json(PAGES / f"GK_{page}.csb", screen(f"GK_{page}", root_children))


def write_skeletons():
    for name, (width, height, animations) in SKELETONS.items():
        write_skeleton(SPINES, name, width, height,
                       {anim: {"duration": seconds} for anim, seconds in animations.items()})


def write_videos():
    manifest = ASSETS / "videos.json"
    entries = json.loads(manifest.read_text(encoding="utf-8")) if manifest.exists() else {}
    entries.update(VIDEOS)
    write_json(manifest, entries)
    # Headless, a video is its manifest entry; the file only has to be found.
    folder = ASSETS / "Video"
    folder.mkdir(parents=True, exist_ok=True)
    for name in VIDEOS:
        (folder / name).write_bytes(b"")


if __name__ == "__main__":
    write_pictures(PICTURES)
    write_login()
    write_menu()
    write_pages()
    write_skeletons()
    write_videos()
