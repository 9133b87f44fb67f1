#pragma once
// What the battle screens share: putting a popup on the running scene, reading the
// numbers that notifications carry as "%d" texts, and filling the "%d" of a display text.
// Main thread only.

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "UI/ScreenFactory.h"

namespace eng {
class Node;
class Ref;
}  // namespace eng

// Adds `popup` to the running scene at `z`; null (logged) without a running scene or popup.
eng::Node* addToRunningScene(eng::Node* popup, int z);
// Shows or hides the descendant of `root` with that name, when there is one.
void showDescendant(eng::Node* root, const std::string& name, bool visible);
// A listener of `owner` that claims and swallows every touch reaching it: the screen's
// widgets, in front of it, still take theirs; nothing behind the screen sees any.
void takeEveryTouch(eng::Node* owner);
// Makes the named screen through the factory and adds it to the running scene at `z`.
eng::Node* openOnRunningScene(const std::string& name, int z, const ScreenArgs& args = {});
// The z-order of a popup that must be seen over whatever the running scene shows: one
// above its highest screen, at least `least` (`least` without a running scene).
int zAboveRunningScene(int least);

// A text that is a whole decimal number of the int range ("12", "-7"); nothing for any
// other text (blanks, a sign "+", a fraction, trailing characters).
std::optional<int> wholeNumber(const std::string& text);
// The whole decimal text a notification carries; nothing for no object, another kind of
// object, or a text that is not a number of the int range.
std::optional<int> notifiedNumber(eng::Ref* object);
// The text a notification carries for a number ("%d").
std::string numberText(long long value);

// `text` with each "%d", in order, replaced by the next number (missing ones by 0).
std::string fillNumbers(const std::string& text, std::initializer_list<int> numbers);
// Entry i of a server table, 0 when the table is shorter.
int entryOr0(const std::vector<int>& table, size_t i);
