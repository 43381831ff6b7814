// s3m-play's text and keys, from plain values: the view fits its terminal
// and shows the pattern's rows from 100 columns, the lines redraw in place,
// and the terminal's bytes become the keys (an arrow's sequence may come in
// pieces, a lone Esc is the Esc key).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/s3m_play/in_place.h"
#include "apps/s3m_play/keys.h"
#include "apps/s3m_play/status_view.h"

namespace s3m_play {
namespace {

PlayerView SixteenChannels() {
  PlayerView view;
  view.file = "songs/a.s3m";
  view.fileNumber = 2;
  view.fileCount = 3;
  view.title = "A\x01song";   // code page 437 bytes beyond ASCII show as '?'
  view.tracker = "Scream Tracker 3.20";
  view.channels = 16;
  view.order = 3, view.orders = 17, view.pattern = 5, view.row = 12, view.speed = 6, view.tempo = 125;
  view.elapsed = 75.25, view.total = 150.5;
  view.paused = true;
  for (int c = 0; c < 16; ++c) view.meters.push_back(MeterView{c != 15, c == 1, c == 0 ? 128 : 0});
  for (int row = 8; row <= 16; ++row) view.rows.push_back(RowView{row, std::vector<std::string>(16, "C-4 01 40 A06")});
  return view;
}

TEST(S3mPlayView, ShowsWhereTheSongIsAndFitsItsTerminal) {
  const PlayerView view = SixteenChannels();
  for (const int columns : {40, 80, 99, 100, 200}) {
    SCOPED_TRACE(columns);
    const std::vector<std::string> lines = ViewLines(view, columns);
    for (const std::string& line : lines) EXPECT_LT(int(line.size()), columns) << line;
    bool rowsShown = false;
    for (const std::string& line : lines) rowsShown |= line.starts_with("> 12 | C-4 01 40 A06");
    EXPECT_EQ(rowsShown, columns >= kRowsFromColumns);
  }
  const std::vector<std::string> lines = ViewLines(view, 200);
  EXPECT_EQ(lines[0], "Playing 2/3: songs/a.s3m");
  EXPECT_EQ(lines[1], "Title: A?song   Tracker: Scream Tracker 3.20   Channels: 16");
  EXPECT_EQ(lines[2], "Order 003/017   Pattern 05   Row 12/63   Speed 6   Tempo 125");
  EXPECT_EQ(lines[3], "01:15.2 / 02:30.5 [###############---------------]   Volume 100%   Paused");
  EXPECT_TRUE(lines[4].starts_with("01 ############  02 muted         03 ............")) << lines[4];
  EXPECT_NE(lines[5].find("16 off"), std::string::npos) << lines[5];
  EXPECT_EQ(FileLine(view), "Playing 2/3: songs/a.s3m: \"A?song\" (Scream Tracker 3.20, 16 channels, 02:30.5)");
}

TEST(S3mPlayView, CellsInTrackerNotation) {
  EXPECT_EQ(CellText(4 * 12 + 1, 1, 64, 'A', 6), "C#4 01 64 A06");
  EXPECT_EQ(CellText(-1, 0, -1, 0, 0), "... .. .. ...");
  EXPECT_EQ(CellText(-2, 0, 0, 'O', 0x80), "^^^ .. 00 O80");
}

TEST(S3mPlayView, RedrawsOverTheLinesDrawnLast) {
  InPlace screen;
  EXPECT_EQ(screen.Draw({"a", "b"}), "\ra\x1b[K\nb\x1b[K\n\x1b[J");
  EXPECT_EQ(screen.Draw({"c"}), "\r\x1b[2Ac\x1b[K\n\x1b[J");
  EXPECT_EQ(screen.Erase(), "\r\x1b[1A\x1b[J");
  EXPECT_EQ(screen.Erase(), "\r\x1b[J");
}

std::vector<KeyAction> Actions(const std::vector<Key>& keys) {
  std::vector<KeyAction> actions;
  for (const Key& key : keys) actions.push_back(key.action);
  return actions;
}

TEST(S3mPlayKeys, TheTerminalsBytesBecomeKeys) {
  KeyDecoder decoder;
  using A = KeyAction;
  EXPECT_EQ(Actions(decoder.Take(" pn+-=_qQx", true)),
            (std::vector{A::Pause, A::PreviousFile, A::NextFile, A::VolumeUp, A::VolumeDown, A::VolumeUp,
                         A::VolumeDown, A::Quit, A::Quit}));
  EXPECT_EQ(Actions(decoder.Take("\x1b[D\x1b[C\x1bOC\x1b[1;5D\x1b[A", true)),
            (std::vector{A::PreviousOrder, A::NextOrder, A::NextOrder, A::PreviousOrder}));
  // An arrow cut in two waits for its end; a lone Esc waits for the next bytes.
  EXPECT_TRUE(decoder.Take("\x1b[", false).empty());
  EXPECT_TRUE(decoder.Waiting());
  EXPECT_EQ(Actions(decoder.Take("C", false)), std::vector{A::NextOrder});
  EXPECT_TRUE(decoder.Take("\x1b", false).empty());
  EXPECT_EQ(Actions(decoder.Take("", true)), std::vector{A::Quit});
  const std::vector<Key> mutes = decoder.Take("190", true);
  ASSERT_EQ(mutes.size(), 2u);
  EXPECT_EQ(mutes[0].channel, 0);
  EXPECT_EQ(mutes[1].channel, 8);
}

}  // namespace
}  // namespace s3m_play
