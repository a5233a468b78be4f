// Plays clicks through the mixer on a private PulseAudio server with a null
// sink and records the sink's monitor with parec.
#include "linux/PulseAudioOutput.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../ScopedEnv.h"
#include "ChildProcess.h"
#include "drovanel/testing/temp_dir.h"
#include "mixer/mixer.h"
#include "sound/wav.h"

using DrovanelPlatform::PulseAudioOutput;
using DrovanelPlatformTest::ScopedEnv;
using Child = DrovanelPlatformTest::ChildProcess;
using namespace std::chrono_literals;

namespace {

// Shared by the mixer, the click and the output; parec is given the same rate as text.
constexpr std::uint32_t kRate = 48000;
constexpr const char* kSink = "drovanel_test";

// A PulseAudio server of the test's own, in a temporary runtime directory
// and home; stopped by its process id.
class PrivatePulse {
 public:
  // The members are set up in the order of their declaration: the folder, the paths in it, the
  // environment, and last the server, which inherits that environment. Destruction goes the other
  // way, so the server is stopped while its folder still exists.
  PrivatePulse()
      : runtime_(dir_ / "run"),
        home_(dir_ / "home"),
        runtime_env_("XDG_RUNTIME_DIR", runtime_.c_str()),
        home_env_("HOME", home_.c_str()),
        server_env_("PULSE_SERVER", ("unix:" + runtime_ + "/pulse/native").c_str()) {
    mkdir(runtime_.c_str(), 0700);
    mkdir(home_.c_str(), 0700);
    // With -n the default script is not loaded, so the server has just these two modules, and a
    // negative idle time keeps it running without clients.
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "-L",
                                 std::string("module-null-sink sink_name=") + kSink, "-L",
                                 "module-native-protocol-unix"},
        SIGTERM, dir_ / "pulseaudio.log");
    // Waits up to 200 times 50 ms, or 10 seconds, for the socket. Running out of time is not
    // reported here; the test asks running().
    for (int i = 0; i < 200 && !std::filesystem::exists(runtime_ + "/pulse/native"); ++i) {
      std::this_thread::sleep_for(50ms);
    }
  }

  bool running() const { return std::filesystem::exists(runtime_ + "/pulse/native"); }
  std::string path(const std::string& name) const { return dir_ / name; }

 private:
  drovanel_testing::TempDir dir_;
  std::string runtime_, home_;
  ScopedEnv runtime_env_, home_env_, server_env_;
  std::unique_ptr<Child> server_;
};

// A 4 ms click at 2 kHz.
std::vector<float> click() {
  // 48000 * 4 / 1000 gives 192 samples.
  std::vector<float> x(kRate * 4 / 1000);
  for (std::size_t i = 0; i < x.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // The decay has a time constant of 1 ms, so at the end the level is about 0.6 * 0.018 = 0.011,
    // well under the threshold of onsets().
    x[i] = static_cast<float>(0.6 * std::sin(2 * M_PI * 2000 * t) * std::exp(-t / 0.001));
  }
  return x;
}

std::vector<std::size_t> onsets(const std::vector<float>& x, std::uint32_t rate) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::fabs(x[i]) > 0.05f) {
      found.push_back(i);
      // At 48000 this skips 2400 samples, longer than a click but shorter than the 4800 between
      // two clicks, so each one is counted once.
      i += rate / 20;  // 50 ms: one click
    }
  }
  return found;
}

TEST(PulseAudioOutput, PlaysClicksOnTime) {
  PrivatePulse pulse;
  ASSERT_TRUE(pulse.running());

  drovanel_core::mixer::Mixer mixer(kRate);
  mixer.bank_add(0, click(), kRate);
  ASSERT_TRUE(mixer.bank_commit());

  std::string recording = pulse.path("monitor.wav");
  // Recording starts before playback. SIGINT lets parec shut down by itself and finish the file,
  // which the default SIGKILL would not.
  Child parec({"parec", std::string("--device=") + kSink + ".monitor", "--format=s16le",
               "--rate=48000", "--channels=2", "--latency-msec=20", "--file-format=wav", recording},
              SIGINT, pulse.path("parec.log"));

  // Atomic because the audio callback may run on another thread than the test. It is declared
  // before out, as the mixer is, so both outlive the callback.
  std::atomic<std::uint64_t> pulled{0};
  PulseAudioOutput out;
  ASSERT_TRUE(out.start(kRate, [&](float* frames, std::uint32_t n) {
    // The buffer is interleaved stereo: left starts at frames, right one float later, and the
    // stride is 2.
    mixer.render(frames, frames + 1, 2, n);
    pulled.fetch_add(n);
  })) << out.error();
  // The first request fills the buffer at once; the null sink starts to
  // pull a second or two later.
  auto deadline = std::chrono::steady_clock::now() + 10s;
  // A fifth of the rate is 9600 frames, or 200 ms of sound.
  while (pulled.load() < kRate / 5 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_GE(pulled.load(), kRate / 5);
  // The null sink settles its latency in its first second.
  std::this_thread::sleep_for(1s);
  // Underflows from the start-up do not count; from here to the last click there must be no new
  // one.
  std::uint32_t underflows = out.underflows();

  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) {
    // Each click is timed from t0, not from the one before, so late wake-ups do not add up: click
    // 7 is due at 700 ms.
    std::this_thread::sleep_until(t0 + i * 100ms);
    mixer.play(0, false, 0, 1);
  }
  // Leaves the last click time to pass through the buffers to the monitor before the output stops.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(out.underflows(), underflows);
  out.stop();
  // Waits for parec to exit, so the recording is complete before it is read below.
  parec.stop();

  std::ifstream in(recording, std::ios::binary);
  std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
  auto sound = drovanel_core::sound::read_wav(bytes);
  ASSERT_TRUE(sound) << bytes.size() << " bytes recorded";
  float peak = 0;
  for (float v : sound->samples) peak = std::max(peak, std::fabs(v));
  EXPECT_LE(peak, 1);
  std::vector<std::size_t> at = onsets(sound->samples, sound->rate);
  // A lost click gives fewer onsets; a gap or a stray noise can give more.
  ASSERT_EQ(at.size(), 10u);
  for (std::size_t i = 1; i < at.size(); ++i) {
    // A distance of 4800 samples at 48000 is 100 ms; 15 ms are allowed for the timing of play()
    // and the size of the audio blocks.
    double ms = 1000.0 * static_cast<double>(at[i] - at[i - 1]) / sound->rate;
    EXPECT_NEAR(ms, 100, 15) << "click " << i;
  }
}

}  // namespace
