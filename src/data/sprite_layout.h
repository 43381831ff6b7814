// Where every caption of the sprite sheet lies and which rectangles the
// scenes cut from the sheet. The sheet maker draws each caption's text inside
// its box; the scenes take their cuts by name (CutNamed); the sheet's tests
// check every cut against this table: a cut holds all of the captions it
// names and no pixel of any other.
#pragma once
#include <array>
#include <string_view>

namespace data {

struct Rect {
  int x, y, w, h;
};

struct Caption {
  std::string_view id;
  std::string_view text;
  Rect box;              // the caption's pixels lie inside this box
  int sizeGroup = 0;     // captions shown side by side share a group (0: none) and one size
  int widthPercent = 100;  // letter width against the face's own, to fill a tall box
};

// The captions, band by band from the top of the sheet.
inline constexpr Caption kCaptions[] = {
    // Rows 0..37: the logo beside the title and the subtitle.
    {"logo", "SNOW", {2, 0, 104, 37}, 0, 70},
    {"title-first", "WINTER", {111, 0, 98, 19}, 1},
    {"title-second", "NIGHT", {214, 0, 72, 19}, 1},
    {"subtitle", "A NEW YEAR INTRO", {111, 20, 147, 18}},
    // Rows 38..56: the season's greeting and the lead-in to the greetings.
    {"new-year", "HAPPY NEW YEAR 2027", {1, 39, 168, 17}},
    {"greetings", "GREETINGS", {180, 39, 80, 17}, 2},
    {"greetings-to", "TO", {263, 39, 41, 17}, 2},
    // Rows 57..113: the greeted groups, communities of the scene.
    {"group-1", "TRACKER MUSICIANS", {1, 58, 183, 18}, 3},
    {"group-2", "CODERS", {196, 58, 69, 18}, 3},
    {"group-3", "SYSOPS", {1, 77, 75, 17}, 3},
    {"group-4", "SWAPPERS", {90, 77, 77, 17}, 4},
    {"group-5", "PIXEL ARTISTS", {178, 77, 122, 17}, 4},
    {"group-6", "DJS", {1, 96, 42, 18}, 4},
    {"group-7", "ORGANISERS", {56, 96, 129, 18}, 5},
    {"group-8", "SCENERS", {199, 96, 86, 18}, 5},
    // Rows 114..152: the label of the greeted people and two lines of them.
    {"people-label", "TO OUR", {1, 115, 87, 17}},
    {"people-1", "FAMILIES AND FRIENDS", {93, 115, 185, 19}},
    {"people-2", "NEIGHBOURS, COLLEAGUES AND TEACHERS", {1, 134, 282, 19}},
    // Rows 153..178: the contact label and the last people.
    {"contact", "CONTACT: SEE README", {1, 156, 150, 22}, 6},
    {"people-3", "EVERYONE WATCHING", {158, 156, 130, 22}, 6},
};

struct Cut {
  std::string_view user;                 // the scene and what it shows
  Rect rect;
  std::array<std::string_view, 2> shows;  // the captions inside it ("" for none)
};

// The rectangles the scenes take from the sheet. A rectangle whose size
// changes while it is shown is given at its largest; scene C's panning
// window on the second people line is given as the area it sweeps.
inline constexpr Cut kCuts[] = {
    {"A logo", {0, 0, 106, 37}, {"logo", ""}},
    {"A first title word", {109, 0, 100, 19}, {"title-first", ""}},
    {"A subtitle", {109, 20, 151, 18}, {"subtitle", ""}},
    {"A second title word", {214, 0, 72, 19}, {"title-second", ""}},
    {"B heading", {180, 39, 124, 18}, {"greetings", "greetings-to"}},
    {"B group 1", {0, 58, 184, 18}, {"group-1", ""}},
    {"B group 2", {196, 58, 69, 18}, {"group-2", ""}},
    {"B group 3", {0, 77, 76, 17}, {"group-3", ""}},
    {"B group 4", {90, 77, 77, 17}, {"group-4", ""}},
    {"B group 5", {178, 77, 122, 17}, {"group-5", ""}},
    {"B group 6", {0, 96, 43, 18}, {"group-6", ""}},
    {"B group 7", {56, 96, 129, 18}, {"group-7", ""}},
    {"B group 8", {199, 96, 86, 18}, {"group-8", ""}},
    {"C greetings heading", {180, 39, 80, 17}, {"greetings", ""}},
    {"C people heading", {0, 115, 88, 17}, {"people-label", ""}},
    {"C first people line", {93, 115, 185, 19}, {"people-1", ""}},
    {"C second people line", {0, 134, 310, 22}, {"people-2", ""}},
    {"C third people line", {0, 156, 290, 22}, {"contact", "people-3"}},
    {"C new-year greeting", {0, 39, 169, 17}, {"new-year", ""}},
};

// The cut the scenes know by `user`; a name that is not in kCuts does not compile.
consteval const Cut& CutNamed(std::string_view user) {
  for (const Cut& cut : kCuts)
    if (cut.user == user) return cut;
  throw "no such cut";
}

}  // namespace data
