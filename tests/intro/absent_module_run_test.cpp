// The show loads a module whose patterns and sample data are all absent while
// the key script has run out: the loader tests for ESC after every item, and
// checking between pieces of work is no key wait, so the run goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/run/key_script.h"
#include "host/run/machine_host.h"
#include "host/run/options.h"
#include "intro/intro.h"
#include "settings/settings.h"
#include "support/machine_harness.h"
#include "support/s3m_builder.h"

namespace {

TEST(AbsentModuleRun, LoadsWithTheKeyScriptUsedUpAndTheShowGoesOn) {
  s3m_test::Module m;
  m.patterns.resize(100);
  for (auto& p : m.patterns) p.absent = true;
  m.instruments.assign(99, s3m_test::Instrument{});
  for (auto& i : m.instruments) i.noSampleData = true;
  loader_test::Drive drive;
  drive.Put(std::string(settings::kModuleFileName), s3m_test::Build(m));

  host::Options options;
  options.headless = true;
  options.keys = host::ParseKeyScript("1").keys;
  options.machine.stopAt = 3 * pc::kSecond;
  std::string console;
  const int code = host::RunHeadless(options, drive.path(), intro::Main, [&](std::string_view text) { console += text; });
  EXPECT_EQ(code, 0) << console;
  EXPECT_NE(console.find("loaded"), std::string::npos) << console;
}

}  // namespace
