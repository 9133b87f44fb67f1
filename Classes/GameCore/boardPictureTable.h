#pragma once
// The board's 64 picture and skeleton names, and the rules that pick a goal icon and a
// flying picture from a code. Every lookup is bounds-checked: an index outside the table
// or outside a named range answers an empty name ("none"), never a read past the end.

#include <array>
#include <string>
#include <string_view>

inline constexpr std::array<std::string_view, 64> boardPictureTable{
    // 0-9: plain colours 0-5, colour bomb, coin, pea, egg
    "stone1_1.png", "stone2_1.png", "stone3_1.png", "stone4_1.png", "stone5_1.png",
    "stone6_1.png", "stone6.png", "yinbi.png", "wandoujia.png", "jidan.png",
    // 10-15: column-line specials of colour 0-5
    "stone1_3.png", "stone2_3.png", "stone3_3.png", "stone4_3.png", "stone5_3.png",
    "stone6_3.png",
    // 16-21: row-line specials
    "stone1_2.png", "stone2_2.png", "stone3_2.png", "stone4_2.png", "stone5_2.png",
    "stone6_2.png",
    // 22-27: area specials
    "stone1_4.png", "stone2_4.png", "stone3_4.png", "stone4_4.png", "stone5_4.png",
    "stone6_4.png",
    // 28-33: line special skeletons
    "gongnengzhu_1", "gongnengzhu_2", "gongnengzhu_3", "gongnengzhu_4", "gongnengzhu_5",
    "gongnengzhu_6",
    // 34-39: area special skeletons
    "baozhazhu_1", "baozhazhu_2", "baozhazhu_3", "baozhazhu_4", "baozhazhu_5", "baozhazhu_6",
    // 40-43: level buttons by checkpoint state 1-4
    "pic_img1.png", "pic_img2.png", "pic_img3.png", "pic_img4.png",
    // 44-46: ice codes 0-2
    "bing1.png", "bing2.png", "bing3.png",
    // 47-49: ice goal icons
    "bing3.png", "bing3.png", "bing3.png",
    // 50-60: over-cell obstacle modes 0-10
    "xue1.png", "xue2.png", "xue3.png", "xue4.png", "xue5.png", "jiwo.png", "jidan.png",
    "duye.png", "maoqiu1.png", "maoqiu2.png", "mofateng.png",
    // 61-63: edge codes 0-2
    "shensuo0.png", "shensuo.png", "chuansongmen.png",
};

// Entry of the whole table; empty outside 0-63.
constexpr std::string_view boardPicture(int index) {
    return index >= 0 && index < static_cast<int>(boardPictureTable.size())
               ? boardPictureTable[static_cast<size_t>(index)]
               : std::string_view{};
}

// A named slice of the table, indexed from 0. An index outside the slice answers empty,
// so a line skeleton asked for a non-colour piece (picture index 6-9) gives none rather
// than the neighbouring range's entry.
struct PictureRange {
    int base;
    int count;
    constexpr std::string_view operator[](int i) const {
        return i >= 0 && i < count ? boardPicture(base + i) : std::string_view{};
    }
};

inline constexpr PictureRange piecePictures{0, 10};
inline constexpr PictureRange columnSpecialPictures{10, 6};
inline constexpr PictureRange rowSpecialPictures{16, 6};
inline constexpr PictureRange areaSpecialPictures{22, 6};
inline constexpr PictureRange lineSpecialSpines{28, 6};
inline constexpr PictureRange areaSpecialSpines{34, 6};
inline constexpr PictureRange levelButtonPictures{40, 4};
inline constexpr PictureRange icePictures{44, 3};
inline constexpr PictureRange iceGoalIcons{47, 3};
inline constexpr PictureRange upObstaclePictures{50, 11};
inline constexpr PictureRange edgePictures{61, 3};

// Icon of a goal code, or empty when the icon widget is to stay as drawn.
// bossPicture is the picture name of the level's boss (its picStr), empty when the
// level's boss index is not a position in the boss list; it names goals 50-59.
std::string goalIconName(int goal, std::string_view bossPicture);

// Picture of a flight by its code; fileName is taken for code 203. Empty when the code
// has no picture: the caller then starts no flight.
std::string flyingPictureName(int code, std::string_view fileName);
