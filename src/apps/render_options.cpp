// The card's rate and the song's repeats, one row each for every tool.
#include "apps/render_options.h"

namespace apps {
namespace {

constexpr int kLowestRate = 4000;
constexpr int kHighestRate = 65535;
constexpr int kMostLoops = 1000;

}  // namespace

host::OptionRow CardRateOption(RenderRequest& r, std::string_view group) {
  return {"--rate", "HZ", group,
          "rate asked of the card, 4000..65535 (default 45454); the\n"
          "card lowers it to one it can play",
          [&r](std::string_view n, std::string_view v) {
            r.rate = uint16_t(host::WholeNumber(n, v, kLowestRate, kHighestRate));
          }};
}

host::OptionRow LoopOption(RenderRequest& r, std::string_view group, std::string_view help) {
  return {"--loop", "N", group, help,
          [&r](std::string_view n, std::string_view v) { r.loops = host::WholeNumber(n, v, 0, kMostLoops); }};
}

}  // namespace apps
