/*
 * Exercises InputMethodProcess in two settings. The ProcessTest cases run it in this process on a
 * manually driven loop, with exits recorded as strings, so time, signals and notifications move
 * only when a test says so. The later cases fork and re-execute this test binary with an
 * environment variable set; the new process enters through the Runs test and calls runInputMethod
 * on a real GLib loop. Parent and child share nothing but a temporary directory: the child leaves
 * marker files, mirrored client text and its log there, and the parent polls for them and checks
 * the exit status.
 */
#include "InputMethodProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "ImeTestbed.h"
#include "drovanel/testing/lock_holder.h"
#include "fake/FakeInputServer.h"
#include "linux/GLibLoop.h"

extern char** environ;

namespace DrovanelIMETest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Splices extra in as raw text after the version, so it has to begin with a comma to keep the JSON
// valid. Calling this again on the same directory is how the tests put a new build on disk under a
// running process.
void writeBundle(const std::string& dir, const std::string& version,
                 const std::string& extra = "") {
  fs::create_directories(dir);
  drovanel_testing::write_file(
      dir + "/drovanel-ime.json",
      R"({"identifier": "app.quillnest.inputmethod.drovanel", "version": ")" + version + "\"" +
          extra + "}");
}

// The process on the manual loop, its exits recorded instead of taken.
struct ProcessTest : ::testing::Test {
  Testbed bed;
  FakeInputServer server;
  // Declared before process, so it is destroyed after it; the exit callbacks given to the process
  // append here.
  std::vector<std::string> exits;
  std::unique_ptr<InputMethodProcess> process;

  // Copied into the options by startWith, so a test has to change it before that call.
  bool quitWhenReplaced = true;

  void startWith(const std::string& version, const std::string& extra = "") {
    writeBundle(bed.dir / "share", version, extra);
    bundle = std::make_unique<BundleInfo>(bed.dir / "share", "drovanel-ime");
    InputMethodOptions options;
    options.secureInput = &bed.secure;
    options.workspace = &server.workspace();
    options.logSink = &bed.sink;
    options.dataDir = bed.dir / "data";
    options.quitWhenReplaced = quitWhenReplaced;
    options.controllerMade = [this](TextClient& c, InputController& ctl) {
      made.emplace_back(&c, &ctl);
    };
    // The two kinds of exit get different strings so a test can tell them apart and check their
    // order. Unlike a real exit, both return to the caller, so whatever is still pending on the
    // loop goes on running.
    options.exit = ProcessExit{[this](int s) { exits.push_back("exit " + std::to_string(s)); },
                               [this](int s) { exits.push_back("exitNow " + std::to_string(s)); }};
    process = std::make_unique<InputMethodProcess>(server, bed.loop, bed.connection, *bundle,
                                                   std::move(options));
    // ASSERT macros need a function returning void. A failure here leaves this helper, not the
    // test that called it.
    ASSERT_TRUE(process->start());
  }
  // The cast is unchecked: it relies on the client being connected already and on its controller
  // having been made by the process under test.
  InputController& controllerOf(FakeTextClient& c) {
    return *static_cast<InputController*>(server.controller(c));
  }
  std::unique_ptr<BundleInfo> bundle;
  std::vector<std::pair<TextClient*, InputController*>> made;
};

TEST_F(ProcessTest, TheServerTakesTheBundlesConnectionNameElseTheBuiltInOne) {
  startWith("1", R"(, "InputMethodConnectionName": "custom_Connection")");
  EXPECT_EQ(server.listened(), std::vector<std::string>{"custom_Connection"});
  EXPECT_EQ(server.bundleIdentifier(), "app.quillnest.inputmethod.drovanel");

  FakeInputServer other;
  // The name is a number here, not a string, so the second process is expected to fall back to the
  // identifier followed by "_Connection".
  writeBundle(bed.dir / "share2", "1", R"(, "InputMethodConnectionName": 7)");
  BundleInfo plain(bed.dir / "share2", "drovanel-ime");
  InputMethodOptions options;
  options.dataDir = bed.dir / "data";
  options.logSink = &bed.sink;
  InputMethodProcess second(other, bed.loop, bed.connection, plain, std::move(options));
  EXPECT_TRUE(second.start());
  EXPECT_EQ(other.listened(),
            std::vector<std::string>{"app.quillnest.inputmethod.drovanel_Connection"});
}

TEST_F(ProcessTest, TheFrontEndIsToldOfEachControllerWithItsClient) {
  startWith("1");
  FakeTextClient a, b;
  server.connect(a);
  server.connect(b);
  ASSERT_EQ(made.size(), 2u);
  // Entries follow the order of the connect calls, so index 1 belongs to b.
  EXPECT_EQ(made[1].first, &b);
  EXPECT_EQ(made[1].second, server.controller(b));
  EXPECT_EQ(process->controllers().live().size(), 2u);
  EXPECT_EQ(made[1].second->handleKey(DRV_KEY_CHARACTER, 'r', 0, false, 0, &b), true);
  EXPECT_EQ(b.utf8(), "r");
  EXPECT_EQ(b.marked(), (Range{0, 1}));
}

TEST_F(ProcessTest, AKeyRightAfterTheSettingsNotificationSeesTheNewSettings) {
  startWith("1");
  FakeTextClient client;
  server.connect(client);
  server.focus(client);
  drovanel_testing::write_file(bed.dataFile("settings.json"), R"({"enabled": true})");
  // Backdates the first version so that the second write is sure to carry another modification
  // time; settings are parsed again only when that time changes.
  fs::last_write_time(bed.dataFile("settings.json"), fs::file_time_type::clock::now() - 100s);
  typeKeys(controllerOf(client), client, "dk");
  EXPECT_EQ(client.utf8(), "아");

  drovanel_testing::write_file(bed.dataFile("settings.json"), R"({"enabled": false})");
  // Nothing advances the clock between the two reads, so it is the notification, not the expiry of
  // the one-second cache, that has to bring in the new value.
  bed.connection.post(Shared::settingsChangedNote, {});
  bed.loop.runUntilIdle();
  EXPECT_FALSE(process->shared().settings().automatic("org.example.editor"));
}

TEST_F(ProcessTest, SigtermCommitsEveryCompositionFlushesAndExits) {
  startWith("1");
  FakeTextClient client;
  server.connect(client);
  server.focus(client);
  typeKeys(controllerOf(client), client, "dkssud gksrmf");
  bed.loop.deliverSignal(SIGTERM);
  // Delivering the signal must not exit by itself: the work waits for the loop, where it can
  // commit and flush in order. The second word has no space after it, so it is still being
  // composed at this point.
  EXPECT_TRUE(exits.empty());
  bed.loop.runUntilIdle();
  EXPECT_EQ(client.utf8(), "안녕 한글");
  EXPECT_TRUE(fs::exists(bed.dataFile("stats.json")));
  EXPECT_EQ(exits, std::vector<std::string>{"exit 0"});
}

TEST_F(ProcessTest, WillTerminateCommitsAndFlushesWithoutExiting) {
  startWith("1");
  FakeTextClient client;
  server.connect(client);
  server.focus(client);
  typeKeys(controllerOf(client), client, "dkssud gksrmf");
  // The commit and flush have to be finished when this call returns, since the loop is not run
  // afterwards. No exit is recorded because the caller is already terminating.
  process->willTerminate();
  EXPECT_EQ(client.marked(), Range{});
  EXPECT_EQ(client.utf8(), "안녕 한글");
  EXPECT_TRUE(fs::exists(bed.dataFile("stats.json")));
  EXPECT_TRUE(exits.empty());
}

TEST_F(ProcessTest, AReplacedBundleQuitsOnceInTwoPassesWithAWatchdog) {
  startWith("1");
  FakeTextClient a("app.a"), b("app.b");
  server.connect(a);
  server.connect(b);
  server.focus(a);
  server.focus(b);
  EXPECT_FALSE(process->controllers().quitting());  // the same build on disk

  writeBundle(bed.dir / "share", "2");
  // Several activations give the process several chances to notice build 2; the count at the end
  // checks that it logged and armed the quit just once.
  server.activate(a);
  server.activate(b);
  server.activate(a);
  // Typing has to go on working between the decision to quit and the first pass: d and k still
  // compose into one marked syllable.
  typeKeys(controllerOf(a), a, "dk");
  EXPECT_TRUE(process->controllers().quitting());
  EXPECT_EQ(a.utf8(), "아");
  EXPECT_EQ(a.marked(), (Range{0, 1}));

  bed.loop.runUntilIdle();  // the first pass
  EXPECT_EQ(a.marked(), Range{});
  EXPECT_TRUE(exits.empty());
  bed.loop.advance(0.25s);  // the second pass, then the exit
  EXPECT_EQ(exits, std::vector<std::string>{"exit 0"});
  // The recorded exit did not end anything, so the watchdog is still armed and fires as well,
  // adding the immediate exit after the ordinary one.
  bed.loop.advance(3s);
  EXPECT_EQ(exits, (std::vector<std::string>{"exit 0", "exitNow 0"}));
  std::size_t quits = 0;
  for (const std::string& line : bed.sink.lines()) {
    quits += line.find("bundle replaced on disk (running build 1): quitting") != std::string::npos;
  }
  EXPECT_EQ(quits, 1u);
}

TEST_F(ProcessTest, AFrontEndCanLeaveTheReplacedBuildQuitUnarmed) {
  quitWhenReplaced = false;
  startWith("1");
  FakeTextClient a;
  server.connect(a);
  writeBundle(bed.dir / "share", "2");
  server.focus(a);
  // Well past the 0.25 s and 3 s within which the armed case records both of its exits.
  bed.loop.advance(5s);
  EXPECT_FALSE(process->controllers().quitting());
  EXPECT_TRUE(exits.empty());
}

TEST_F(ProcessTest, NoLogLineHoldsTypedText) {
  startWith("1");
  FakeTextClient a("org.example.editor"), b("com.google.Chrome");
  b.setChromium(true);
  server.connect(a);
  server.connect(b);
  server.focus(a);
  typeKeys(controllerOf(a), a, "rf ");
  // When the controller declines the key, the client does its own deletion, as an application
  // would.
  if (!controllerOf(a).handle(InputEvent::keyDown(Keys::backspace), &a)) a.backspace();
  typeKeys(controllerOf(a), a, "u");
  a.edit(Range{0, 2}, u"qz");  // the next retroactive edit fails
  typeKeys(controllerOf(a), a, "d");
  a.endComposition();
  typeKeys(controllerOf(a), a, "gksrmf");
  a.endComposition();
  typeKeys(controllerOf(a), a, "x");
  server.focus(b);
  typeKeys(controllerOf(b), b, "secretword dkssud ");
  writeBundle(bed.dir / "share", "2");
  server.focus(a);
  bed.loop.advance(1s);

  // These three checks prove that the steps above did reach the logging paths; without them the
  // search below could pass on an almost empty log.
  EXPECT_TRUE(bed.sink.contains("retro delete"));
  EXPECT_TRUE(bed.sink.contains("composition ended by the client"));
  EXPECT_TRUE(bed.sink.contains("key kind="));
  for (const std::string& line : bed.sink.lines()) {
    // The unsigned type matters: where char is signed, UTF-8 bytes above 0x7F would be negative
    // and pass the comparison.
    for (unsigned char ch : line) ASSERT_LT(ch, 0x80) << line;  // no Hangul at all
    // Plain substring search, so a log message with an ordinary word such as "interface" would
    // fail on "rf" too.
    for (const char* typed : {"dkssud", "gksrmf", "secret", "qz", "rf"}) {
      EXPECT_EQ(line.find(typed), std::string::npos) << line;
    }
  }
}

// --- The process as a program: forked children on the GLib loop. ---------

constexpr const char* kChildVar = "DROVANEL_IME_CHILD";

// Writes the client's text to path after every edit the client is given.
void mirrorTo(FakeTextClient& client, const std::string& path,
              std::function<void(FakeTextClient::Call)> also = nullptr) {
  client.setHook([&client, path, also](FakeTextClient::Call call) {
    if (call == FakeTextClient::Call::insertText || call == FakeTextClient::Call::setMarkedText) {
      // Written aside and then renamed, which replaces the file in one step, so the parent never
      // reads half a text.
      drovanel_testing::write_file(path + ".tmp", client.utf8());
      fs::rename(path + ".tmp", path);
    }
    if (also) also(call);
  });
}

// The child's program: scenario "sigterm", "replaced" or "hung", in dir.
int childMain(const std::string& scenario, const std::string& dir) {
  SystemClock clock;
  GLibLoop loop(clock);
  FakeNotificationBus bus;
  FakeNotificationBus::Connection connection(bus, loop);
  FakeInputServer server;
  BundleInfo bundle(dir + "/share", "drovanel-ime");
  FakeTextClient a("app.a"), b("app.b");
  bool armed = false;
  mirrorTo(a, dir + "/a.txt");
  // armed is captured by reference, so the hook sees the change made later by the posted work. The
  // text is mirrored before this extra hook runs, so even the call that hangs leaves its text
  // behind.
  mirrorTo(b, dir + "/b.txt", [&](FakeTextClient::Call call) {
    if (armed && call == FakeTextClient::Call::insertText) {
      drovanel_testing::write_file(dir + "/hung", "x");
      for (;;) ::pause();  // a client call that never returns
    }
  });
  InputMethodOptions options;
  options.dataDir = dir + "/data";
  // Posted, not run directly, because the process that makes the controllers exists only once
  // runInputMethod is under way. The captured references stay valid since the loop runs inside
  // this frame.
  loop.post([&] {
    server.connect(a);
    server.connect(b);
    server.focus(a);
    auto* ctl = static_cast<InputController*>(server.controller(a));
    // A double toggle right after the word rewrites and learns it.
    typeKeys(*ctl, a, "dkssud ");
    ctl->handle(InputEvent::keyDown(Keys::langHangul), &a);
    ctl->handle(InputEvent::keyDown(Keys::langHangul), &a);
    typeKeys(*ctl, a, "gksrmf");
    if (scenario != "sigterm") {
      writeBundle(dir + "/share", "2");
      server.activate(b);
      server.activate(a);
      server.activate(b);
      typeKeys(*static_cast<InputController*>(server.controller(b)), b, "dkssud");
      // Set after the typing, so the keystrokes go through and only a later insertText, such as
      // the commit of the quitting pass, blocks.
      armed = scenario == "hung";
    }
    // Written last: once the parent sees it, all the keys above have been handled.
    drovanel_testing::write_file(dir + "/ready", "x");
  });
  return runInputMethod(server, loop, connection, bundle, std::move(options));
}

TEST(InputMethodProcessChild, Runs) {
  // In an ordinary test run the variable is unset and this test skips itself.
  const char* spec = std::getenv(kChildVar);
  if (!spec) GTEST_SKIP() << "runs only as the child of the process tests";
  const std::string s = spec;
  // Splits at the first colon, so the directory may contain colons but the scenario may not.
  // Should the loop return after all, adding 100 turns a result of 0 into status 100, which the
  // parent does not mistake for a proper exit.
  const std::size_t colon = s.find(':');
  ::_exit(childMain(s.substr(0, colon), s.substr(colon + 1)) + 100);  // the loop never ends
}

struct Child {
  pid_t pid = -1;
  int status = -1;

  Child(const std::string& scenario, const std::string& dir) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kChildVar) + "=" + scenario + ":" + dir);
    std::vector<char*> envp;
    // These pointers lead into the strings of env, so env must not grow after this loop.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe");
    std::string filter = "--gtest_filter=InputMethodProcessChild.Runs";
    char* argv[] = {self.data(), filter.data(), nullptr};
    const std::string log = dir + "/stderr.txt";
    // Strings and arrays are built before the fork, leaving only plain system calls between fork
    // and exec. A failed exec shows up as status 127.
    pid = ::fork();
    if (pid == 0) {
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) ::dup2(fd, STDERR_FILENO);
      if (fd >= 0) ::dup2(fd, STDOUT_FILENO);
      for (int other = 3; other < 1024; ++other) ::close(other);  // e.g. a lock holder's pipe
      ::execve(self.c_str(), argv, envp.data());
      ::_exit(127);
    }
  }
  bool waitFor(const std::string& path) {
    // Up to 1000 sleeps of 10 ms, so at least ten seconds before giving up.
    for (int i = 0; i < 1000; ++i) {
      if (fs::exists(path)) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  // The exit status, or -1 when the child has not ended within limit.
  int exitStatus(std::chrono::seconds limit = 20s) {
    for (auto end = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < end;) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        // Once reaped, the number may be reused by another process, so it is forgotten and the
        // destructor sends no signal. A child killed by signal 9 is reported as 128 + 9 = 137.
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }
  ~Child() {
    // Reached with a live pid when a test fails early or the limit passes; the wait after the kill
    // keeps a zombie from being left behind.
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

struct ChildDir {
  drovanel_testing::TempDir dir;
  ChildDir() {
    writeBundle(dir / "share", "1");
    fs::create_directories(dir / "data");
  }
  std::string operator/(const std::string& name) const { return dir / name; }
};

TEST(InputMethodProcessChild, SigtermWhileComposingCommitsFlushesAndExitsZero) {
  ChildDir dir;
  drovanel_testing::LockHolder lock(dir / "data");  // keeps the per-key writes pending
  ASSERT_TRUE(lock.held());
  Child child("sigterm", dir.dir.path());
  ASSERT_TRUE(child.waitFor(dir / "ready"));
  // Neither file exists yet, so what is found after the signal was written on the way out.
  EXPECT_FALSE(fs::exists(dir / "data/user_dict.json"));
  EXPECT_FALSE(fs::exists(dir / "data/stats.json"));
  // Released before the signal, so that the final flush can take the lock.
  lock.release();
  ::kill(child.pid, SIGTERM);
  EXPECT_EQ(child.exitStatus(), 0) << drovanel_testing::read_file(dir / "stderr.txt");
  EXPECT_EQ(drovanel_testing::read_file(dir / "a.txt"), "dkssud 한글");
  EXPECT_TRUE(fs::exists(dir / "data/stats.json"));
  EXPECT_NE(drovanel_testing::read_file(dir / "data/user_dict.json").find("dkssud"),
            std::string::npos);
}

TEST(InputMethodProcessChild, AChangedBuildStampQuitsOnceAfterCommitting) {
  ChildDir dir;
  Child child("replaced", dir.dir.path());
  EXPECT_EQ(child.exitStatus(), 0);
  EXPECT_EQ(drovanel_testing::read_file(dir / "b.txt"), "안녕");
  const std::string log = drovanel_testing::read_file(dir / "stderr.txt");
  const std::string line = "bundle replaced on disk (running build 1): quitting";
  const std::size_t first = log.find(line);
  EXPECT_NE(first, std::string::npos) << log;
  // Searches on from just after the first hit. If there was none, first + 1 wraps to 0 and this
  // check passes, but the one above has already failed.
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}

TEST(InputMethodProcessChild, TheWatchdogEndsAPassThatHangsInAClientCall) {
  ChildDir dir;
  Child child("hung", dir.dir.path());
  EXPECT_EQ(child.exitStatus(), 0);
  // An ordinary quit would give status 0 as well; this file shows that the pass really got stuck
  // and had to be ended.
  EXPECT_TRUE(fs::exists(dir / "hung"));
}

}  // namespace
}  // namespace DrovanelIMETest
