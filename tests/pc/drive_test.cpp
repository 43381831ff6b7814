// The emulated drive: names resolve without regard to case inside the drive's
// directory and nothing outside it can be opened; open, read, seek and close.

#include <filesystem>
#include <fstream>

#include "rt/runtime.h"
#include "support/dos_machine.h"
#include "support/scratch_dir.h"

namespace {

using namespace pc_dos_test;
namespace fs = std::filesystem;

// The stream is a temporary, so the file is flushed and closed when the statement ends. Binary
// mode keeps the bytes as given.
void WriteFile(const fs::path& path, std::string_view contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

// outside/secret.txt next to the drive, links leading out of it and one in.
class DriveTest : public testing::Test {
 protected:
  // The host names are in mixed case so that lookups in other cases have something to resolve.
  // Link targets count from the link's own directory: ../secret.txt is the file beside the drive,
  // and dir_out is the directory holding both.
  void SetUp() override {
    drive_ = base_ / "drive";
    fs::create_directories(drive_ / "Sub");
    WriteFile(base_ / "secret.txt", "SECRET");
    WriteFile(drive_ / "Music.S3M", "0123456789");
    WriteFile(drive_ / "Sub" / "Inner.txt", "inner");
    fs::create_symlink("../secret.txt", drive_ / "link_out");
    fs::create_symlink("..", drive_ / "dir_out");
    fs::create_symlink("Music.S3M", drive_ / "link_in");
    pc::Config config;
    config.drive = drive_;
    pc::Boot(config);
  }

  static pc::Regs Open(std::string_view name, uint8_t access = 0) {
    return Dos(WithName(name, uint16_t(0x3D00 | access)));
  }
  // AX is the number of bytes read, and the string is cut to it because the buffer keeps bytes of
  // earlier reads. A read at the end of the file therefore gives an empty string.
  static std::string Read(uint16_t handle, uint16_t count) {
    pc::Regs r;
    r.ax = 0x3F00;
    r.bx = handle;
    r.cx = count;
    r.ds = kScratchSegment;
    r.dx = 0x1000;
    r = Dos(r);
    EXPECT_FALSE(r.carry());
    return std::string(reinterpret_cast<const char*>(pc::Ptr(kScratchSegment, 0x1000)), r.ax);
  }
  // The signed distance travels as two halves in CX:DX, so -3 becomes FFFFh:FFFDh. Origin 0 counts
  // from the start, 1 from the current position and 2 from the end; the new position comes back in
  // DX:AX.
  static pc::Regs Seek(uint16_t handle, uint8_t origin, int32_t distance) {
    const uint32_t d = uint32_t(distance);
    return DosAx(uint16_t(0x4200 | origin), handle, uint16_t(d >> 16), uint16_t(d & 0xFFFF));
  }

  support::ScratchDir base_{"pc_drive"};   // the drive and what lies beside it
  fs::path drive_;
};

struct Refusal {
  const char* name;
  uint16_t error;
};

TEST_F(DriveTest, NamesLeadingOutOfTheDriveAreRefused) {
  // Error 5 is for names that leave the drive or name a directory, 3 for a missing directory on
  // the way or another drive, and 2 for a missing last part. The secret file does exist, so its 5
  // is a real refusal. MU*.S3M would match Music.S3M if wildcards were expanded.
  const Refusal refusals[] = {
      {"..\\secret.txt", 5},
      {"C:\\..\\secret.txt", 5},
      {"SUB\\..\\..\\secret.txt", 5},
      {"sub/../../secret.txt", 5},
      {"link_out", 5},
      {"DIR_OUT\\secret.txt", 5},
      {"/etc/passwd", 3},   // the drive's root has no ETC
      {"D:\\MUSIC.S3M", 3},
      {"missing.s3m", 2},
      {"NOPE\\MUSIC.S3M", 3},
      {"SUB", 5},
      {"MU*.S3M", 2},
      {"", 2},
  };
  for (const Refusal& refusal : refusals) {
    pc::Regs r = Open(refusal.name);
    EXPECT_TRUE(r.carry()) << refusal.name;
    EXPECT_EQ(r.ax, refusal.error) << refusal.name;
  }
}

TEST_F(DriveTest, NamesResolveWithoutRegardToCase) {
  const std::pair<const char*, const char*> opens[] = {
      {"music.s3m", "0123"},          {"C:\\MUSIC.S3M", "0123"},       {"c:music.S3m", "0123"},
      {"\\Music.s3m", "0123"},        {"sub/inner.TXT", "inne"},       {"SUB\\.\\INNER.TXT", "inne"},
      {"SUB\\..\\MUSIC.S3M", "0123"}, {"LINK_IN", "0123"},
  };
  for (const auto& [name, start] : opens) {
    pc::Regs r = Open(name);
    ASSERT_FALSE(r.carry()) << name << " error " << r.ax;
    EXPECT_EQ(Read(r.ax, 4), start) << name;
    EXPECT_FALSE(DosAx(0x3E00, r.ax).carry());
  }
}

TEST_F(DriveTest, ReadSeekAndCloseFollowTheFilePosition) {
  pc::Regs opened = Open("MUSIC.S3M");
  ASSERT_FALSE(opened.carry());
  const uint16_t handle = opened.ax;
  EXPECT_EQ(Read(handle, 4), "0123");

  pc::Regs at = Seek(handle, 1, 2);
  ASSERT_FALSE(at.carry());
  EXPECT_EQ(at.dx << 16 | at.ax, 6);
  EXPECT_EQ(Read(handle, 100), "6789");   // past the end: what is there
  EXPECT_EQ(Read(handle, 100), "");

  // The file has ten bytes, so three back from the end is 7.
  at = Seek(handle, 2, -3);
  EXPECT_EQ(at.dx << 16 | at.ax, 7);
  EXPECT_EQ(Read(handle, 2), "78");
  // Seeking past the end is allowed and reports the full position, 12345h as DX 1 and AX 2345h;
  // only the read there finds nothing.
  at = Seek(handle, 0, 0x12345);
  EXPECT_EQ(at.dx, 0x1);
  EXPECT_EQ(at.ax, 0x2345);
  EXPECT_EQ(Read(handle, 1), "");

  // The position is still 12345h, and 20000h back from it would lie before the start of the file:
  // error 25. Origin 3 does not exist and gives error 1.
  pc::Regs before = Seek(handle, 1, -0x20000);
  EXPECT_TRUE(before.carry());
  EXPECT_EQ(before.ax, 25);
  EXPECT_EQ(Seek(handle, 3, 0).ax, 1);

  EXPECT_FALSE(DosAx(0x3E00, handle).carry());
  for (uint16_t ax : {uint16_t(0x3E00), uint16_t(0x3F00), uint16_t(0x4200)}) {
    pc::Regs closed = DosAx(ax, handle, 1);
    EXPECT_TRUE(closed.carry());
    EXPECT_EQ(closed.ax, 6);
  }
}

TEST_F(DriveTest, AReadWrapsWithinItsSegment) {
  const uint16_t handle = Open("MUSIC.S3M").ax;
  pc::Regs r;
  r.ax = 0x3F00;
  r.bx = handle;
  r.cx = 4;
  r.ds = kScratchSegment;
  // Only two bytes fit before the end of the segment. The 16-bit offset wraps, so the other two
  // land at 0000h and 0001h of the same segment.
  r.dx = 0xFFFE;
  r = Dos(r);
  ASSERT_FALSE(r.carry());
  EXPECT_EQ(pc::PeekB(kScratchSegment, 0xFFFE), '0');
  EXPECT_EQ(pc::PeekB(kScratchSegment, 0xFFFF), '1');
  EXPECT_EQ(pc::PeekB(kScratchSegment, 0x0000), '2');
  EXPECT_EQ(pc::PeekB(kScratchSegment, 0x0001), '3');
}

TEST_F(DriveTest, TheDriveIsReadOnlyAndHasFifteenHandles) {
  for (uint8_t access : {uint8_t(1), uint8_t(2)}) {
    pc::Regs r = Open("MUSIC.S3M", access);
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.ax, 5);
  }
  for (int i = 0; i < 15; ++i) ASSERT_FALSE(Open("MUSIC.S3M").carry()) << i;
  // The sixteenth open finds no free handle, error 4.
  pc::Regs full = Open("MUSIC.S3M");
  EXPECT_TRUE(full.carry());
  EXPECT_EQ(full.ax, 4);
  // A new machine starts with every handle free.
  pc::Config config;
  config.drive = drive_;
  pc::Boot(config);
  // Handles 0 to 4 are DOS's standard devices, so the first file opened gets 5.
  EXPECT_EQ(Open("MUSIC.S3M").ax, 5);
}

TEST_F(DriveTest, TheRunTimeReadsFilesThroughDos) {
  rt::File file;
  EXPECT_FALSE(rt::FileOpenRead(file, "nothing.s3m"));
  // The view covers all 14 bytes, including the NUL in the middle. DOS ends a name at the NUL and
  // would open MUSIC.S3M, so the run-time has to refuse the name itself.
  EXPECT_FALSE(rt::FileOpenRead(file, std::string_view("MUSIC.S3M\0.TXT", 14)));
  ASSERT_TRUE(rt::FileOpenRead(file, "music.s3m"));
  ASSERT_TRUE(rt::FileSeek(file, 8));
  // From position 8 of ten bytes only two are left, and the count says so. After the close the
  // result is -1, which keeps a failure apart from an end of file.
  EXPECT_EQ(rt::BlockRead(file, pc::Far(kScratchSegment, 0), 16), 2);
  EXPECT_EQ(pc::PeekB(kScratchSegment, 0), '8');
  rt::FileClose(file);
  EXPECT_FALSE(file.open);
  EXPECT_EQ(rt::BlockRead(file, pc::Far(kScratchSegment, 0), 16), -1);
}

TEST(DriveMissing, EveryNameIsAPathNotFound) {
  pc::Config config;
  config.drive = "/nonexistent/drive/for/pc_dos";
  pc::Boot(config);
  // Booting without the directory works; opening reports error 3, path not found, and not 2, since
  // the root itself is missing.
  pc::Regs r = Dos(WithName("MUSIC.S3M", 0x3D00));
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, 3);
}

}  // namespace
