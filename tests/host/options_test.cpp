// The command line: what each option sets, and a clear one-line refusal with
// exit code 2 for anything wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "host/run/options.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

// Lets a test write its arguments as a braced list. The views own no text, so whatever they point
// at must outlive the call; string literals do, and so does the local name in the help test.
ParsedCommandLine Parse(std::vector<std::string_view> args) { return ParseCommandLine(args); }

TEST(Options, DefaultsWithoutArguments) {
  const ParsedCommandLine p = Parse({});
  // An unset exitCode means the command line was accepted and the run may go on; help and refusals
  // set it.
  ASSERT_FALSE(p.exitCode);
  const Options& o = p.options;
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.aspect, Aspect::FourThree);
  // The parser refuses 0 as a value for --scale, so 0 here can only mean that no scale was given.
  EXPECT_EQ(o.scale, 0);
  EXPECT_TRUE(o.machine.ems);
  EXPECT_EQ(o.machine.emsPages, 256);
  EXPECT_EQ(o.machine.emsVersion, 0x40);
  EXPECT_FALSE(o.machine.stopAt);
  EXPECT_FALSE(o.drive);
}

TEST(Options, EachOptionSetsItsField) {
  // Both spellings appear, the value as the next argument and after an equals sign. In
  // --shot=70=b.png the first sign ends the option name and the second parts the time from the
  // file.
  const ParsedCommandLine p =
      Parse({"--quiet", "--scale", "3", "--fullscreen", "--aspect=square", "--mute", "--dpmi",
             "--keys", "F1,@4.5:ESC", "--keys=2", "--shot", "1.5=a.png", "--shot=70=b.png",
             "--text-shot", "0=t.txt", "--wav", "out.wav", "--video", "show.mp4", "--until", "12.25",
             "--no-ems", "--ems-pages", "2048", "--ems-version", "3.2", "--drive", "."});
  ASSERT_FALSE(p.exitCode) << p.message;
  const Options& o = p.options;
  EXPECT_TRUE(o.quiet && o.fullscreen && o.mute && o.machine.pretendDpmi && !o.machine.ems);
  EXPECT_EQ(o.scale, 3);
  EXPECT_EQ(o.aspect, Aspect::Square);
  // The first --keys brings F1 and the timed ESC, the second appends 2, so index 1 holds the 4.5 s
  // time and index 2 the code 0x03. ASSERT stops the test before a short list is indexed.
  ASSERT_EQ(o.keys.size(), 3u) << "--keys adds to the script";
  EXPECT_EQ(o.keys[1].at, 4'500'000'000);
  EXPECT_EQ(o.keys[2].key.code, 0x03);
  ASSERT_EQ(o.shots.size(), 2u);
  EXPECT_EQ(o.shots[0].at, 1'500'000'000);
  EXPECT_EQ(o.shots[0].file, "a.png");
  EXPECT_EQ(o.shots[1].at, 70 * pc::kSecond);
  ASSERT_EQ(o.textShots.size(), 1u);
  EXPECT_EQ(o.textShots[0].at, 0);
  EXPECT_EQ(o.wav, "out.wav");
  EXPECT_EQ(o.video, "show.mp4");
  EXPECT_EQ(o.machine.stopAt, 12'250'000'000);
  EXPECT_EQ(o.machine.emsPages, 2048);
  // The version packs major and minor into one nibble each: 3.2 becomes 0x32, as the default 0x40
  // stands for 4.0.
  EXPECT_EQ(o.machine.emsVersion, 0x32);
  EXPECT_EQ(o.drive, ".");

  // The drive comes from the third argument and not from the option, which still holds ".", so the
  // caller has to settle on a folder before it builds the config.
  const pc::Config c = MakeConfig(o, pc::Pacing::Headless, "/music");
  EXPECT_EQ(c.pacing, pc::Pacing::Headless);
  EXPECT_EQ(c.drive, "/music");
  EXPECT_TRUE(c.pretendDpmi);
  EXPECT_FALSE(c.ems);
  EXPECT_EQ(c.emsPages, 2048);
  EXPECT_EQ(c.emsVersion, 0x32);
  EXPECT_EQ(c.stopAt, 12'250'000'000);
}

TEST(Options, BadCommandLinesExitTwoWithOneLineNamingTheProblem) {
  const struct {
    std::vector<std::string_view> args;
    const char* says;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--", "--mute"}, "unexpected argument '--mute'"},
      {{"music.s3m"}, "unexpected argument 'music.s3m'"},
      {{"--scale"}, "--scale needs a value"},
      {{"--scale", "0"}, "bad value '0' for --scale"},
      {{"--scale", "17"}, "bad value '17' for --scale"},
      {{"--scale", "2x"}, "bad value '2x' for --scale"},
      {{"--aspect", "16:9"}, "bad value '16:9' for --aspect"},
      {{"--ems-pages", "-1"}, "bad value '-1' for --ems-pages"},
      {{"--ems-pages", "2049"}, "bad value '2049' for --ems-pages"},
      {{"--ems-version", "4"}, "bad value '4' for --ems-version"},
      {{"--until", "soon"}, "bad value 'soon' for --until"},
      {{"--shot", "1.png"}, "bad value '1.png' for --shot"},
      {{"--shot", "x=1.png"}, "bad value 'x=1.png' for --shot"},
      {{"--text-shot", "3="}, "bad value '3=' for --text-shot"},
      {{"--video", "show"}, "bad value 'show' for --video"},
      {{"--wav="}, "bad value '' for --wav"},
      {{"--wav", "/no/such/dir/a.wav"}, "bad value '/no/such/dir/a.wav' for --wav: expected a file in a folder"},
      {{"--shot", "1=/no/such/dir/a.png"}, "bad value '1=/no/such/dir/a.png' for --shot"},
      {{"--video", "/no/such/dir/a.mp4"}, "bad value '/no/such/dir/a.mp4' for --video"},
      {{"--wav", "/tmp/"}, "bad value '/tmp/' for --wav"},
      {{"--drive", "/no/such/dir"}, "bad value '/no/such/dir' for --drive"},
      {{"--keys", "1,,2"}, "bad key script for --keys: key 2 is empty"},
      {{"--mute=yes"}, "--mute takes no value"},
      {{"--scale", "2", "--scale", "3"}, "--scale is given twice"},
      {{"--wav", "a.wav", "--wav=b.wav"}, "--wav is given twice"},
      {{"--until", "1", "--until", "1"}, "--until is given twice"},
      {{"--shot", "5=/tmp"}, "bad value '5=/tmp' for --shot: '/tmp' is a directory"},
      {{"--text-shot", "5=/tmp"}, "'/tmp' is a directory"},
      {{"--shot", "5=a.jpg"}, "a shot is written as PNG, and only to a name ending in .png"},
      {{"--shot", "5=png"}, "a shot is written as PNG"},
      {{"--until", "2e6"}, "bad value '2e6' for --until: longer than the longest time, 1000000 s"},
      {{"--until", "soon"}, "not a number of seconds; expected a time in seconds up to 1000000, such as"},
  };
  for (const auto& c : cases) {
    const ParsedCommandLine p = ParseCommandLine(c.args);
    ASSERT_TRUE(p.exitCode) << c.says;
    EXPECT_EQ(*p.exitCode, 2) << c.says;
    EXPECT_EQ(p.message.rfind("intro: ", 0), 0u) << p.message;
    EXPECT_NE(p.message.find(c.says), std::string::npos) << p.message;
    // The first newline must also be the last character, so the message ends its line and has no
    // break inside it.
    EXPECT_EQ(p.message.find('\n'), p.message.size() - 1) << "one line: " << p.message;
  }
}

TEST(Options, TimesTakeExponentsAndShotsAnyCaseOfPng) {
  // Times may use exponents: 1e5 is 100000 s and stays under the 1000000 s limit that refuses 2e6,
  // 2.5e1 is 25 s, and .5 needs no digit before the point.
  const ParsedCommandLine p = Parse({"--until", "1e5", "--shot", "2.5e1=A.PNG", "--text-shot", ".5=t.txt"});
  ASSERT_FALSE(p.exitCode) << p.message;
  EXPECT_EQ(p.options.machine.stopAt, 100'000 * pc::kSecond);
  ASSERT_EQ(p.options.shots.size(), 1u);
  EXPECT_EQ(p.options.shots[0].at, 25 * pc::kSecond);
  EXPECT_EQ(p.options.textShots[0].at, pc::kSecond / 2);
}

TEST(Options, HelpAndVersionExitZero) {
  const ParsedCommandLine help = Parse({"--mute", "--help"});
  // An empty optional does not equal 0, so this also proves that --help asks for an exit and does
  // not merely parse.
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.message.find("--text-shot"), std::string::npos);
  const ParsedCommandLine version = Parse({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.message.rfind("intro ", 0), 0u);
  EXPECT_EQ(Parse({"--help", "--bogus"}).exitCode, 2) << "a bad option is not hidden by --help";
}

TEST(Options, TheCardAndItsBlasterVariable) {
  const ParsedCommandLine defaults = Parse({});
  EXPECT_EQ(defaults.options.machine.soundCard.type, pc::SoundCardType::Sb16);
  EXPECT_EQ(defaults.options.machine.soundCard.port, 0x220);
  EXPECT_EQ(defaults.options.machine.soundCard.irq, 7);
  EXPECT_EQ(defaults.options.machine.soundCard.dma8, 1);
  EXPECT_EQ(defaults.options.machine.soundCard.dma16, 5);
  // Leaving out --blaster keeps the optional unset, while --blaster none further down fills it, so
  // later code can tell the two apart.
  EXPECT_FALSE(defaults.options.machine.blaster);

  // Ports are read as hexadecimal with or without a closing h: 240h gives 0x240 and 2A0 gives
  // 0x2A0, while a lone h is refused. The --blaster text reaches the config as written and is not
  // rebuilt from the card options.
  const ParsedCommandLine p = Parse({"--card", "sbpro", "--card-port", "240h", "--card-irq=5", "--card-dma", "3",
                                     "--card-hdma", "7", "--blaster", "A240 I5 D3 T4"});
  ASSERT_FALSE(p.exitCode) << p.message;
  const pc::Config c = MakeConfig(p.options, pc::Pacing::Headless, "/music");
  EXPECT_EQ(c.soundCard.type, pc::SoundCardType::SbPro);
  EXPECT_EQ(c.soundCard.port, 0x240);
  EXPECT_EQ(c.soundCard.irq, 5);
  EXPECT_EQ(c.soundCard.dma8, 3);
  EXPECT_EQ(c.soundCard.dma16, 7);
  EXPECT_EQ(c.blaster, "A240 I5 D3 T4");
  EXPECT_EQ(Parse({"--blaster", "none"}).options.machine.blaster, "") << "no variable at all";
  EXPECT_EQ(Parse({"--card-port", "2A0"}).options.machine.soundCard.port, 0x2A0);

  for (const auto& [args, says] : std::vector<std::pair<std::vector<std::string_view>, std::string>>{
           {{"--card", "gus"}, "bad value 'gus' for --card: expected none, sb1, sb2, sbpro or sb16"},
           {{"--card-port", "225"}, "bad value '225' for --card-port"},
           {{"--card-port", "300"}, "bad value '300' for --card-port"},
           {{"--card-port", "h"}, "bad value 'h' for --card-port"},
           {{"--card-irq", "1"}, "bad value '1' for --card-irq"},
           {{"--card-dma", "4"}, "bad value '4' for --card-dma"},
           {{"--card-hdma", "4"}, "bad value '4' for --card-hdma"},
           {{"--blaster"}, "--blaster needs a value"}}) {
    const ParsedCommandLine bad = Parse(args);
    EXPECT_EQ(bad.exitCode, 2) << says;
    EXPECT_EQ(bad.message.find("intro: " + says), 0u) << bad.message;
    EXPECT_EQ(bad.message.find('\n'), bad.message.size() - 1) << "one line";
  }
}

// Help and parser read one table: every option the help names is one the
// parser knows, and each is named once.
TEST(Options, EveryOptionInTheHelpIsParsed) {
  std::istringstream help(IntroHelpText());
  std::set<std::string> seen;
  for (std::string line; std::getline(help, line);) {
    // A line counts as an option entry only if two spaces and two dashes open it, so headings and
    // more deeply indented lines are passed over.
    if (line.rfind("  --", 0) != 0) continue;
    // Cuts from the dashes to the next space: in "  --mute ..." that space is at index 8, so six
    // characters are taken. Without a space the length is huge and substr stops at the end of the
    // line.
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    EXPECT_TRUE(seen.insert(name).second) << name << " twice";
    // The option is given alone, so one that takes a value is refused for lacking it. That does no
    // harm here, as only an unknown name fails the check.
    const ParsedCommandLine p = Parse({name});
    EXPECT_EQ(p.message.find("unknown option"), std::string::npos) << p.message;
  }
  // Guards against a change in the help's layout, after which the loop might match no line and
  // pass without checking anything.
  EXPECT_TRUE(seen.count("--text-shot") && seen.count("--version")) << "the help lists the options";
}

TEST(Options, DriveDefaultsToAFolderHoldingTheModuleInAnyCase) {
  const support::ScratchDir scratch("drive_choice");
  const std::filesystem::path dir = scratch.path();
  std::filesystem::create_directories(dir / "with");
  std::filesystem::create_directories(dir / "without");
  // The unnamed stream is closed at the end of the statement, so the file is written before
  // ChooseDrive looks for it.
  std::ofstream(dir / "with" / "KELM_M12.S3M") << "x";
  std::ofstream(dir / "without" / "other.s3m") << "x";
  // nullopt stands for no --drive. The upper-case file name makes this folder count, while the
  // folder with some other module falls back to the shipped one.
  EXPECT_EQ(ChooseDrive(std::nullopt, dir / "with", "/shipped"), dir / "with");
  EXPECT_EQ(ChooseDrive(std::nullopt, dir / "without", "/shipped"), "/shipped");
  EXPECT_EQ(ChooseDrive(std::filesystem::path("/given"), dir / "with", "/shipped"), "/given");
}

TEST(Options, TheTraceAndItsFilters) {
  EXPECT_FALSE(Parse({}).options.trace);
  // --trace-no-poll comes before --trace and is still accepted, so the need for --trace can be
  // judged only once all arguments are read.
  const ParsedCommandLine p = Parse({"--trace-no-poll", "--trace", "run.tsv", "--trace-ports", "20-21,3DA",
                                     "--trace-ports=220-22F", "--trace-from", "1.5", "--trace-until=3"});
  ASSERT_FALSE(p.exitCode) << p.message;
  ASSERT_TRUE(p.options.trace);
  const TraceRequest& t = *p.options.trace;
  EXPECT_EQ(t.file, "run.tsv");
  // Port numbers are hexadecimal without a prefix, and a single port becomes a range whose two
  // ends are equal: 3DA gives {0x3DA, 0x3DA}.
  EXPECT_EQ(t.ports, (std::vector<PortRange>{{0x20, 0x21}, {0x3DA, 0x3DA}, {0x220, 0x22F}}))
      << "--trace-ports adds to the ranges";
  EXPECT_EQ(t.from, 1'500'000'000);
  EXPECT_EQ(t.until, 3 * pc::kSecond);
  EXPECT_TRUE(t.foldPolls);

  // A port range may not run backwards, and the two trace times may not be equal: from 2 until 2
  // is refused as well.
  const struct {
    std::vector<std::string_view> args;
    const char* says;
  } refused[] = {
      {{"--trace-ports", "20"}, "--trace-ports needs --trace FILE"},
      {{"--trace-no-poll"}, "--trace-no-poll needs --trace FILE"},
      {{"--trace", "/no/such/dir/t.tsv"}, "bad value '/no/such/dir/t.tsv' for --trace"},
      {{"--trace", "t.tsv", "--trace-ports", "22F-220"}, "bad value '22F-220' for --trace-ports"},
      {{"--trace", "t.tsv", "--trace-from", "-1"}, "bad value '-1' for --trace-from"},
      {{"--trace", "t.tsv", "--trace-from", "2", "--trace-until", "2"}, "--trace-until must come after --trace-from"},
  };
  for (const auto& c : refused) {
    const ParsedCommandLine bad = Parse(c.args);
    EXPECT_EQ(bad.exitCode, 2) << c.says;
    EXPECT_NE(bad.message.find(c.says), std::string::npos) << bad.message;
  }
}

TEST(Options, TheVideosSizeAndRate) {
  const ParsedCommandLine defaults = Parse({"--video", "show.mp4"});
  EXPECT_EQ(defaults.options.videoWidth, 960);
  EXPECT_EQ(defaults.options.videoHeight, 720);
  EXPECT_EQ(defaults.options.videoRate, 70);
  const ParsedCommandLine p = Parse({"--video", "show.mp4", "--video-size=1440x1080", "--video-rate", "60"});
  ASSERT_FALSE(p.exitCode) << p.message;
  EXPECT_EQ(p.options.videoWidth, 1440);
  EXPECT_EQ(p.options.videoHeight, 1080);
  EXPECT_EQ(p.options.videoRate, 60);
  EXPECT_FALSE(Parse({"--video", "raw.y4m", "--video-size", "640x400", "--video-rate", "35"}).exitCode)
      << "a raw video has the VGA's size, and any rate";

  // A .y4m video refuses 960x720 when it is asked for, although that is the default size and a
  // .y4m without --video-size parses, so the check has to tell a given size from the default. A
  // rate of 71, one above the default, is refused.
  const struct {
    std::vector<std::string_view> args;
    const char* says;
  } refused[] = {
      {{"--video-rate", "60"}, "--video-rate needs --video FILE"},
      {{"--video-size", "960x720"}, "--video-size needs --video FILE"},
      {{"--video", "raw.y4m", "--video-size", "960x720"}, "a .y4m file is the VGA's own 640x400"},
      {{"--video", "v.mp4", "--video-size", "961x720"}, "bad value '961x720' for --video-size"},
      {{"--video", "v.mp4", "--video-size", "960"}, "bad value '960' for --video-size"},
      {{"--video", "v.mp4", "--video-size", "318x200"}, "bad value '318x200' for --video-size"},
      {{"--video", "v.mp4", "--video-size", "960x720x2"}, "bad value '960x720x2' for --video-size"},
      {{"--video", "v.mp4", "--video-rate", "71"}, "bad value '71' for --video-rate"},
  };
  for (const auto& c : refused) {
    const ParsedCommandLine bad = Parse(c.args);
    EXPECT_EQ(bad.exitCode, 2) << c.says;
    EXPECT_NE(bad.message.find(c.says), std::string::npos) << bad.message;
  }
}

}  // namespace
}  // namespace host
