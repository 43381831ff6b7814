// The module inspector's parts: its command line, the trackers it names, the
// causes it finds for a file that cannot be opened, and its words for the
// player's error codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "apps/s3m_info/command_line.h"
#include "apps/s3m_info/error_meaning.h"
#include "apps/s3m_info/open_failure.h"
#include "apps/s3m_info/tracker_name.h"
#include "support/case_name.h"
#include "support/scratch_dir.h"

namespace s3m_info {
namespace {

namespace fs = std::filesystem;

// One row of the table: the arguments to parse and what the parser has to return for them. The
// views in args point at string literals, which last for the whole run, so a row can be copied
// freely.
struct CommandLineCase {
  std::string name;
  std::vector<std::string_view> args;
  std::optional<int> exitCode;   // unset: the run goes on
  std::string message;           // what the message holds
  int emsPages = 256;
  std::string file;
};

class InfoCommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(InfoCommandLineTest, ParsesOrRefusesInOneLine) {
  const CommandLineCase& c = GetParam();
  const InfoCommandLine parsed = ParseInfoCommandLine(c.args);
  EXPECT_EQ(parsed.exitCode, c.exitCode);
  // A substring match, so a row gives only the telling part, such as "unknown option '--loud'",
  // without the program prefix or the line end.
  EXPECT_NE(parsed.message.find(c.message), std::string::npos) << parsed.message;
  // An unset exit code compares unequal to kUsageExitCode, so runs that go on skip this block, and
  // so do help and version, which exit with 0 and may print several lines.
  if (parsed.exitCode == kUsageExitCode) {
    EXPECT_EQ(parsed.message.rfind("s3m-info: ", 0), 0u) << parsed.message;
    // The first line break has to be the last character, so there is exactly one. An empty message
    // would pass here, as both sides become npos, but the prefix check above fails it.
    EXPECT_EQ(parsed.message.find('\n'), parsed.message.size() - 1) << "a usage error is one line";
  }
  // Options are compared only when the run goes on, so the 256 and the file in a row that exits
  // are fillers.
  if (!parsed.exitCode) {
    EXPECT_EQ(parsed.options.machine.emsPages, c.emsPages);
    EXPECT_EQ(parsed.options.file, fs::path(c.file));
  }
}

// The accepted rows show that an option may follow the file and that "--" turns "-a.s3m" into a
// file name. In the refused ones, "-1" after --ticks is read as its value rather than as another
// option, and 2049 is one past the largest page count.
INSTANTIATE_TEST_SUITE_P(
    Cases, InfoCommandLineTest,
    testing::Values(
        CommandLineCase{"ValueAfterEquals", {"--ems-pages=12", "a.s3m"}, std::nullopt, "", 12, "a.s3m"},
        CommandLineCase{"ValueAsNextArgument", {"a.s3m", "--ems-pages", "0"}, std::nullopt, "", 0, "a.s3m"},
        CommandLineCase{"DashesEndTheOptions", {"--", "-a.s3m"}, std::nullopt, "", 256, "-a.s3m"},
        CommandLineCase{"Help", {"--help"}, 0, "Usage: s3m-info [options] FILE\n", 256, ""},
        CommandLineCase{"Version", {"--version"}, 0, "s3m-info ", 256, ""},
        CommandLineCase{"NoFile", {}, kUsageExitCode, "give the FILE to load", 256, ""},
        CommandLineCase{"TwoFiles", {"a.s3m", "b.s3m"}, kUsageExitCode, "give one FILE, not also 'b.s3m'", 256, ""},
        CommandLineCase{"UnknownOption", {"--loud", "a.s3m"}, kUsageExitCode, "unknown option '--loud'", 256, ""},
        CommandLineCase{"FlagGivenAValue", {"--no-ems=1", "a.s3m"}, kUsageExitCode, "--no-ems takes no value", 256,
                        ""},
        CommandLineCase{"MissingValue", {"a.s3m", "--ems-pages"}, kUsageExitCode, "--ems-pages needs a value", 256,
                        ""},
        CommandLineCase{"RateWithoutTicks", {"--rate=8000", "a.s3m"}, kUsageExitCode,
                        "--rate and --loop go with --ticks", 256, ""},
        CommandLineCase{"TicksOutOfRange", {"--ticks", "-1", "a.s3m"}, kUsageExitCode,
                        "bad value '-1' for --ticks", 256, ""},
        CommandLineCase{"PagesOutOfRange", {"--ems-pages=2049", "a.s3m"}, kUsageExitCode,
                        "expected a whole number from 0 to 2048", 256, ""}),
    support::NameOfCase<CommandLineCase>);

struct TrackerCase {
  std::string name;
  uint16_t cwtv;
  std::string tracker;
};

class TrackerNameTest : public testing::TestWithParam<TrackerCase> {};

TEST_P(TrackerNameTest, NamesTheTrackerByItsVersionWord) {
  EXPECT_EQ(TrackerName(GetParam().cwtv), GetParam().tracker);
}

// The top hex digit picks the tracker and the other three are mostly its version: 0x3215 is
// tracker 3, version 2.15. Tracker 4 changes meaning between 0x4050, still a number, and 0x4051,
// the first word read as a date; tracker 5 changes its name between 0x5116 and 0x5117.
INSTANTIATE_TEST_SUITE_P(
    Words, TrackerNameTest,
    testing::Values(TrackerCase{"ScreamTracker", 0x1320, "Scream Tracker 3.20"},
                    TrackerCase{"ImagoOrpheus", 0x2104, "Imago Orpheus 1.04"},
                    TrackerCase{"ImpulseTracker", 0x3215, "Impulse Tracker 2.15"},
                    TrackerCase{"SchismNumbered", 0x4050, "Schism Tracker 0.50"},
                    TrackerCase{"SchismByDate", 0x4051, "Schism Tracker of 2009-11-01"},
                    TrackerCase{"SchismDateElsewhere", 0x4FFF, "Schism Tracker of a build after 2020"},
                    TrackerCase{"ModPlug", 0x5116, "ModPlug Tracker 1.16"},
                    TrackerCase{"OpenMpt", 0x5117, "OpenMPT 1.17"},
                    TrackerCase{"Unknown", 0x6000, ""}),
    support::NameOfCase<TrackerCase>);

// A folder as a drive, with a module, a folder, and links in and out of it.
class OpenFailureTest : public testing::Test {
 protected:
  // The old tree goes first because create_symlink throws when the link's name is already taken.
  void SetUp() override {
    fs::remove_all(root_);
    fs::create_directories(drive_ / "folder.s3m");
    fs::create_directories(root_ / "elsewhere");
    // The temporary stream closes at the end of the statement, so the byte is in the file before a
    // test looks at it.
    std::ofstream(drive_ / "song.s3m") << "x";
    std::ofstream(root_ / "elsewhere" / "far.s3m") << "x";
    // A relative target is resolved from the link's own folder, so this one stays inside drive_.
    fs::create_symlink("song.s3m", drive_ / "near.s3m");
    fs::create_symlink(root_ / "elsewhere" / "far.s3m", drive_ / "far.s3m");
    // Creating a link does not check its target; gone.s3m is never made.
    fs::create_symlink("gone.s3m", drive_ / "dangling.s3m");
  }
  std::string Cause(const std::string& name) const { return OpenFailureCause(drive_ / name, drive_); }

  // One folder per test, as ctest runs them side by side.
  const fs::path root_ = support::ProcessScratch() /
                         ("s3m_info_open_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
  // Built from root_, so it must stay declared after it: members are initialised in order of
  // declaration.
  const fs::path drive_ = root_ / "drive";
};

TEST_F(OpenFailureTest, TellsWhatTheHostSees) {
  EXPECT_EQ(Cause("missing.s3m"), "no such file");
  EXPECT_EQ(Cause("folder.s3m"), "is a directory");
  EXPECT_EQ(Cause("dangling.s3m"), "a link to no file");
  // Only the start is compared, since the rest depends on where the scratch folder lies.
  EXPECT_EQ(Cause("far.s3m").rfind("outside the drive: a link to ", 0), 0u) << Cause("far.s3m");
  EXPECT_EQ(Cause("near.s3m"), "") << "a link within the drive is followed";
  EXPECT_EQ(Cause("song.s3m"), "");
}

TEST_F(OpenFailureTest, AFileNoOneMayReadIsPermissionDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  fs::permissions(drive_ / "song.s3m", fs::perms::none);
  EXPECT_EQ(Cause("song.s3m"), "permission denied");
}

TEST(ErrorMeaning, EveryCodeOfThePlayerHasItsOwnWords) {
  // One below the last code checked, -12, so this is the answer for a number without words of its
  // own.
  const std::string unused = ErrorMeaning(-13);
  std::set<std::string> seen;
  for (player::PlayerError code = 0; code >= -12; --code) {
    const std::string meaning = ErrorMeaning(code);
    EXPECT_NE(meaning, unused) << code;
    // insert reports false in second when the text is already in the set, which catches two codes
    // sharing one meaning.
    EXPECT_TRUE(seen.insert(meaning).second) << code << " says what another code says: " << meaning;
  }
}

}  // namespace
}  // namespace s3m_info
