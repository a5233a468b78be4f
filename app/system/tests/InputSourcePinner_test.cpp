/*
 * Tests pinning, activation, installation and the end of outdated processes. Input sources,
 * processes and the workspace are fakes, while file operations run on a real temporary directory
 * through FailingFiles, which records each step and can make one fail. Time moves only through
 * ManualLoop, so the 2 s deadline is reached by advancing it. Each test arranges the sources,
 * copies or processes, calls the pinner, and compares the recorded selections, registrations,
 * steps or signals.
 */
#include "InputSourcePinner.h"

#include <gtest/gtest.h>

#include <fstream>

#include "drovanel/testing/temp_dir.h"

#include "fake/FailingFiles.h"
#include "fake/FakeInputSources.h"
#include "fake/FakeProcesses.h"
#include "fake/FakeWorkspace.h"
#include "fake/ManualLoop.h"
#include "linux/LinuxFiles.h"

namespace Drovanel {
namespace {

using namespace DrovanelPlatform;
namespace fs = std::filesystem;

const std::string kABC = "com.apple.keylayout.ABC";
const std::string kUS = "com.apple.keylayout.US";
const std::string kKorean = "com.apple.inputmethod.Korean.2SetKorean";
const std::string kIME = "app.quillnest.inputmethod.drovanel";
// Extends kIME, which the prefix match in imeActive() relies on.
const std::string kAuto = "app.quillnest.inputmethod.drovanel.auto";

// The pinner holds references to the fakes, so it is declared after them and destroyed before
// them.
struct Fixture {
  VirtualClock clock;
  ManualLoop loop{clock};
  FakeInputSources sources;
  drovanel_testing::TempDir tmp;
  LinuxFiles disk;
  FailingFiles files{disk};
  FakeProcesses processes{loop};
  FakeWorkspace workspace;
  IMEPaths paths =
      IMEPaths::forLinux(fs::path(tmp.path()) / "share", fs::path(tmp.path()) / "data");
  InputSourcePinner pinner{{sources, files, processes, workspace, loop}, paths};
  int korean = 0;
  std::vector<std::string> unknown;

  Fixture() {
    sources.sources = {{kABC, true},
                       {kUS, true},
                       {"com.apple.keylayout.British", true},
                       {kKorean, true},
                       {"com.apple.inputmethod.Kotoeri.Japanese", true}};
    pinner.onUserPickedKorean = [this] { ++korean; };
    pinner.onUnknownLayout = [this](const std::string& id) { unknown.push_back(id); };
  }

  // Writes an executable and its version file. The body is independent of the version, so a test
  // can tell two copies apart by content.
  static void writeCopy(const fs::path& dir, const std::string& version,
                        const std::string& body = "engine") {
    fs::create_directories(dir);
    std::ofstream(dir / "drovanel-ime") << body;
    std::ofstream(dir / "drovanel-ime.json") << "{\"version\": \"" << version << "\"}";
  }
  // Both copies at one version; the installed executable's change time.
  double installCurrent() {
    // Equal versions make installIME() skip the copy, so the change time returned here remains the
    // cutoff for outdated processes.
    writeCopy(paths.bundled, "7");
    writeCopy(paths.installed, "7");
    return *files.changeTime(paths.installedExecutable());
  }
  static std::string read(const fs::path& p) { return drovanel_testing::read_file(p.string()); }
};

TEST(InputSourcePinner, PinKeepsALatinLayoutAndUndoesKorean) {
  Fixture f;
  f.sources.current = kKorean;
  f.pinner.pin();
  EXPECT_EQ(f.sources.current, kABC);
  EXPECT_EQ(f.pinner.previousID(), kKorean);

  f.sources.userSelects("com.apple.keylayout.British");  // Latin: accepted
  EXPECT_EQ(f.sources.current, "com.apple.keylayout.British");
  f.sources.userSelects(kKorean);
  EXPECT_EQ(f.sources.current, kABC);
  EXPECT_EQ(f.korean, 1);
  // As an echo the Korean source is still replaced by ABC, but the count stays at 1.
  f.pinner.isEchoOfOwnToggle = [] { return true; };  // our own toggle's echo
  f.sources.userSelects("x.KoreanIM");
  EXPECT_EQ(f.sources.current, kABC);
  EXPECT_EQ(f.korean, 1);
  // A layout that is neither Latin nor Korean stays selected and is only reported.
  f.sources.userSelects("com.apple.inputmethod.Kotoeri.Japanese");
  EXPECT_EQ(f.sources.current, "com.apple.inputmethod.Kotoeri.Japanese");
  EXPECT_EQ(f.unknown, std::vector<std::string>{"com.apple.inputmethod.Kotoeri.Japanese"});

  f.pinner.unpin();
  EXPECT_EQ(f.sources.current, kKorean);
  f.sources.userSelects("com.apple.inputmethod.Kotoeri.Japanese");  // no longer watched
  EXPECT_EQ(f.unknown.size(), 1u);
}

TEST(InputSourcePinner, PinOnABCKeepsTheEarlierPreviousAndFallsBackToUS) {
  Fixture f;
  // ABC is not remembered, so previousID() stays empty and unpin() has nothing to select.
  f.sources.current = kABC;
  f.pinner.pin();
  EXPECT_EQ(f.pinner.previousID(), std::nullopt);
  f.pinner.unpin();
  EXPECT_EQ(f.sources.current, kABC);

  Fixture g;
  g.sources.sources.erase(g.sources.sources.begin());  // no ABC
  g.sources.current = "com.apple.inputmethod.Kotoeri.Japanese";
  g.pinner.pin();
  EXPECT_EQ(g.sources.current, kUS);
  g.pinner.pin();                                                  // idempotent
  // A single selection shows two things: ABC was ruled out by the list before any attempt to
  // select it, and the second pin() did nothing.
  EXPECT_EQ(g.sources.selections, std::vector<std::string>{kUS});  // ABC was not there
}

TEST(InputSourcePinner, ActivateNeverEnablesAndRequestEnableDoes) {
  Fixture f;
  // The mode is enabled but the base source is not. activateIME() goes by the base source, so it
  // registers, finds it disabled and gives up without enabling it.
  f.sources.addedOnRegister = {{kIME, false}, {kAuto, true}};
  EXPECT_FALSE(f.pinner.activateIME());
  EXPECT_EQ(f.sources.registered, std::vector<fs::path>{f.paths.installed});
  EXPECT_TRUE(f.sources.enables.empty());
  EXPECT_FALSE(f.pinner.imeEnabled());

  f.pinner.requestEnableIME();
  EXPECT_EQ(f.sources.enables, std::vector<std::string>{kIME});
  EXPECT_TRUE(f.pinner.imeEnabled());
  EXPECT_TRUE(f.pinner.activateIME());
  EXPECT_EQ(f.sources.current, kAuto);
  EXPECT_TRUE(f.pinner.imeActive());
  f.sources.current = kIME;
  EXPECT_TRUE(f.pinner.imeActive());
  // The first registration added the automatic mode, so the later calls find it and do not
  // register again.
  EXPECT_EQ(f.sources.registered.size(), 1u);  // registered once
}

TEST(InputSourcePinner, InstallerTable) {
  // The steps list what is attempted up to and including the failing one. After a failure the
  // installed version is unchanged and nothing is registered; with equal versions no file step
  // runs, yet registration still happens.
  struct Case {
    const char* name;
    std::optional<std::string> bundled;    // version, or no bundled copy
    std::optional<std::string> installed;  // version, or none
    bool leftOverStaging;
    FileStep fail;
    std::optional<std::string> after;  // installed copy afterwards
    bool registers;
    std::vector<std::string> steps;
  } cases[] = {
      {"same version", "7", "7", false, FileStep::none, "7", true, {}},
      {"update",
       "8",
       "7",
       false,
       FileStep::none,
       "8",
       true,
       {"createDirectories", "removeTree", "copyTree", "stripQuarantine", "exchange",
        "removeTree"}},
      {"first install",
       "8",
       std::nullopt,
       false,
       FileStep::none,
       "8",
       true,
       {"createDirectories", "removeTree", "copyTree", "stripQuarantine", "moveNoReplace"}},
      {"left-over staging",
       "8",
       "7",
       true,
       FileStep::none,
       "8",
       true,
       {"createDirectories", "removeTree", "copyTree", "stripQuarantine", "exchange",
        "removeTree"}},
      {"failed copy",
       "8",
       "7",
       false,
       FileStep::copyTree,
       "7",
       false,
       {"createDirectories", "removeTree", "copyTree"}},
      {"failed swap",
       "8",
       "7",
       false,
       FileStep::exchange,
       "7",
       false,
       {"createDirectories", "removeTree", "copyTree", "stripQuarantine", "exchange"}},
      {"no bundled copy", std::nullopt, "7", false, FileStep::none, "7", false, {}},
  };
  for (const auto& c : cases) {
    Fixture f;
    if (c.bundled) f.writeCopy(f.paths.bundled, *c.bundled);
    // The different body shows, after a failed exchange, that the old executable itself is still
    // in place and not just its version.
    if (c.installed) f.writeCopy(f.paths.installed, *c.installed, "old engine");
    // A staging directory left by an earlier run must be removed before the copy, or its files
    // could mix with the new ones.
    if (c.leftOverStaging) f.writeCopy(f.paths.staging(), "junk");
    f.files.failAt(c.fail);
    f.pinner.installIME();
    EXPECT_EQ(f.files.imeVersion(f.paths.installed), c.after) << c.name;
    EXPECT_EQ(f.files.steps(), c.steps) << c.name;
    EXPECT_EQ(f.sources.registered.size(), c.registers ? 1u : 0u) << c.name;
    if (c.fail == FileStep::exchange) {
      EXPECT_EQ(f.read(f.paths.installedExecutable()), "old engine") << c.name;
    }
    // Only a completed run has to clear the staging directory; a failed one may leave it for the
    // next run to remove.
    if (c.fail == FileStep::none && c.bundled) {
      EXPECT_FALSE(fs::exists(f.paths.staging())) << c.name;
    }
  }
}

TEST(InputSourcePinner, StaleProcessesGetTerminateThenKill) {
  Fixture f;
  double cutoff = f.installCurrent();
  const fs::path exe = f.paths.installedExecutable();
  using Obeys = FakeProcesses::Obeys;
  f.processes.spawn(101, exe, cutoff - 10, Obeys::terminate);              // exits in time
  f.processes.spawn(102, exe, cutoff - 10, Obeys::kill);                   // ignores terminate
  // After an exchange the old copy lies under the staging name, so a process from there counts as
  // outdated too.
  f.processes.spawn(103, f.paths.staging() / "drovanel-ime", cutoff - 5);  // the old copy
  f.processes.spawn(104, exe, cutoff + 1);                // started after the update
  f.processes.spawn(105, "/usr/bin/other", cutoff - 10);  // another program
  f.pinner.installIME();
  using Sent = FakeProcesses::Sent;
  // 104 started after the cutoff and 105 runs another executable, so neither gets a signal.
  EXPECT_EQ(f.processes.sent,
            (std::vector<Sent>{{101, 0, "TERM"}, {102, 0, "TERM"}, {103, 0, "TERM"}}));
  f.loop.runUntilIdle();
  // 101 has exited and left the list; 102 and 103 are still waited for.
  EXPECT_EQ(f.pinner.staleWaiting(), 2u);  // 101 is spared
  // 1990 ms is just short of the 2 s deadline, so no kill has been sent yet.
  f.loop.advance(std::chrono::milliseconds(1990));
  EXPECT_EQ(f.processes.sent.size(), 3u);
  f.processes.exit(103);
  // 1990 + 20 = 2010 ms passes the deadline. 103 exited shortly before, so only 102 is killed.
  f.loop.advance(std::chrono::milliseconds(20));
  EXPECT_EQ(
      f.processes.sent,
      (std::vector<Sent>{{101, 0, "TERM"}, {102, 0, "TERM"}, {103, 0, "TERM"}, {102, 0, "KILL"}}));
  // The list is emptied once the kills are sent, without waiting for the exits.
  EXPECT_EQ(f.pinner.staleWaiting(), 0u);
}

TEST(InputSourcePinner, AReusedPidIsNeverSignalled) {
  Fixture f;
  double cutoff = f.installCurrent();
  const fs::path exe = f.paths.installedExecutable();
  // Both ignore signals, so an exit in this test comes only from the reuse of a pid.
  f.processes.spawn(201, exe, cutoff - 10, FakeProcesses::Obeys::nothing);
  f.processes.spawn(202, exe, cutoff - 10, FakeProcesses::Obeys::nothing);
  // 201 is gone and its pid taken before the handle is opened.
  f.processes.afterList = [&] { f.processes.reuse(201, "/usr/bin/other", cutoff + 5); };
  f.pinner.quitStaleIME();
  f.processes.afterList = nullptr;
  // 202's pid is taken while the installer waits.
  f.processes.reuse(202, "/usr/bin/other", cutoff + 6);
  // Goes past the 2 s deadline. The handle for 202 stands for the process that is gone, so the
  // newcomer with its pid gets no kill.
  f.loop.advance(std::chrono::seconds(3));
  using Sent = FakeProcesses::Sent;
  EXPECT_EQ(f.processes.sent, (std::vector<Sent>{{202, 0, "TERM"}}));
}

}  // namespace
}  // namespace Drovanel
