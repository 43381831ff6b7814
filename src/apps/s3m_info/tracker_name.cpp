// The tracker that wrote an S3M file, by its tracker word.
#include "apps/s3m_info/tracker_name.h"

#include <chrono>
#include <cstdio>

namespace s3m_info {
namespace {

// The low twelve bits as a version, x.yy from xyyh: 320h gives "3.20".
std::string Version(uint16_t cwtv) {
  char text[16];
  std::snprintf(text, sizeof text, "%X.%02X", (cwtv >> 8) & 15, cwtv & 0xFF);
  return text;
}

// Schism Tracker counts its builds after 0.50 in days since 2009-10-31.
std::string SchismVersion(uint16_t cwtv) {
  constexpr unsigned kLastNumbered = 0x050;
  constexpr unsigned kDateInReservedWord = 0xFFF;
  const unsigned low = cwtv & 0xFFF;
  if (low <= kLastNumbered) return Version(cwtv);
  if (low == kDateInReservedWord) return "of a build after 2020";
  using namespace std::chrono;
  const year_month_day built{sys_days{year{2009} / October / 31} + days{low - kLastNumbered}};
  char text[32];
  std::snprintf(text, sizeof text, "of %04d-%02u-%02u", int(built.year()), unsigned(built.month()),
                unsigned(built.day()));
  return text;
}

}  // namespace

std::string TrackerName(uint16_t cwtv) {
  switch (cwtv >> 12) {
    case 1:
      return "Scream Tracker " + Version(cwtv);
    case 2:
      return "Imago Orpheus " + Version(cwtv);
    case 3:
      return "Impulse Tracker " + Version(cwtv);
    case 4:
      return "Schism Tracker " + SchismVersion(cwtv);
    case 5:
      // OpenMPT carried on from ModPlug Tracker's last version, 1.16.
      return ((cwtv & 0xFFF) < 0x117 ? "ModPlug Tracker " : "OpenMPT ") + Version(cwtv);
    default:
      return {};
  }
}

}  // namespace s3m_info
