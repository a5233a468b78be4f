#pragma once
// A settings model on the kit's store and engine in a temporary data
// directory, the sync controller on fakes, and a headless host whose loop
// the controller runs on.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DrovEngine.h"
#include "SettingsModel.h"
#include "SettingsStore.h"
#include "SyncController.h"
#include "drovanel/testing/temp_dir.h"
#include "fake/FakeHttp.h"
#include "fake/FakeLoginItem.h"
#include "fake/FakeWebAuthSession.h"
#include "fake/FakeWorkspace.h"
#include "fake/MapSecretStore.h"
#include "testing/HeadlessHost.h"

namespace Drovanel {

namespace fs = std::filesystem;
using DrovanelUI::Color;
using DrovanelUI::LayoutTree;
using DrovanelUI::NodeKind;
using DrovanelUI::View;

// Paints compared by value; gradients by their stops.
inline bool samePaint(const DrovanelUI::Paint& a, const DrovanelUI::Paint& b) {
  if (a.index() != b.index()) return false;
  if (const auto* c = std::get_if<Color>(&a)) return *c == std::get<Color>(b);
  const auto stops = [](const DrovanelUI::Paint& p) {
    std::vector<std::pair<Color, double>> out;
    const DrovanelUI::Gradient& g =
        p.index() == 1 ? std::get<1>(p).gradient : std::get<2>(p).gradient;
    for (const auto& s : g.stops) out.emplace_back(s.color, s.location);
    return out;
  };
  return stops(a) == stops(b);
}

// The texts at and under node i, in order.
inline std::vector<std::string> textsUnder(const LayoutTree& t, int i) {
  std::vector<std::string> out;
  if (i < 0) return out;
  for (int j = i; j < t[std::size_t(i)].subtreeEnd; ++j) {
    if (t[std::size_t(j)].kind() == NodeKind::text) {
      out.push_back(t[std::size_t(j)].node->as<DrovanelUI::node::Text>().text);
    }
  }
  return out;
}

// The nearest node of kind at or above node i, or -1.
inline int around(const LayoutTree& t, int i, NodeKind kind) {
  while (i >= 0 && t[std::size_t(i)].kind() != kind) i = t[std::size_t(i)].parent;
  return i;
}

// The setting row whose title is title: the horizontal stack around it; -1
// when the text is not shown.
inline int rowOf(const LayoutTree& t, std::string_view title) {
  int i = t.findText(title);
  while (i >= 0) {
    const auto& n = t[std::size_t(i)];
    if (n.kind() == NodeKind::stack &&
        n.node->as<DrovanelUI::node::Stack>().axis == DrovanelUI::Axis::horizontal) {
      return i;
    }
    i = n.parent;
  }
  return -1;
}

// The control at or under node i.
inline const DrovanelUI::node::Control* controlUnder(const LayoutTree& t, int i) {
  if (i < 0) return nullptr;
  for (int j = i; j < t[std::size_t(i)].subtreeEnd; ++j) {
    if (t[std::size_t(j)].kind() == NodeKind::control) {
      return &t[std::size_t(j)].node->as<DrovanelUI::node::Control>();
    }
  }
  return nullptr;
}

// The shell as sync sees it, with no words and no registers.
class EmptySyncHost final : public DrovanelKit::SyncHost {
 public:
  std::optional<DrovanelKit::SyncLocal> syncLocal() override { return DrovanelKit::SyncLocal{}; }
  DrovanelKit::JSONValue syncNormalize(std::string_view, std::string_view,
                                       const DrovanelKit::JSONValue& value,
                                       const DrovanelKit::JSONValue&) override {
    return value;
  }
  void syncApplyWords(const DrovanelKit::WordPlan&) override {}
  void syncApplyRegisters(const DrovanelKit::SyncRegisterUpdates&) override {}
};

struct WorldOptions {
  std::optional<std::string> shortVersion = "1.4.0";
  std::optional<std::string> build = "812";
  std::int64_t saved = 0;  // switches saved in stats.json
  DrovanelUI::Size size = {440, 1400};
  DrovanelUI::Appearance appearance = DrovanelUI::Appearance::light;
};

class SettingsWorld {
 public:
  static constexpr const char* kService = "app.quillnest.drovanel.test.sync";
  static constexpr const char* kBase = "http://127.0.0.1:9/api";

  explicit SettingsWorld(WorldOptions o = {}) {
    fs::create_directories(data());
    fs::create_directories(resources());
    drovanel_testing::write_file(
        (data() / "stats.json").string(),
        "{\"switches_saved\":" + std::to_string(o.saved) +
            ",\"retro_fixes\":0,\"undos\":0,\"words\":0,\"learned\":0,\"since\":\"\"}");
    std::string bundleJSON = "{\"identifier\":\"app.quillnest.drovanel\"";
    if (o.shortVersion) bundleJSON += ",\"shortVersion\":\"" + *o.shortVersion + "\"";
    if (o.build) bundleJSON += ",\"version\":\"" + *o.build + "\"";
    drovanel_testing::write_file((resources() / "drovanel.json").string(), bundleJSON + "}");
    bundle = std::make_unique<DrovanelPlatform::BundleInfo>(resources().string(), "drovanel");
    store = std::make_unique<DrovanelKit::SettingsStore>(data());
    engine = std::make_unique<DrovanelKit::DrovEngine>(data());
    model = std::make_unique<SettingsModel>(
        *store, *engine, [this] { return current; }, SettingsServices{login, workspace, *bundle});
    host = std::make_unique<DrovanelUI::HeadlessHost>(
        o.size, [this](DrovanelUI::BuildContext& ctx) { return view ? view(ctx) : View(); },
        o.appearance);
    http = std::make_unique<DrovanelPlatform::FakeHttp>(
        [this](std::function<void()> fn) { host->loop().post(std::move(fn)); });
    web = std::make_unique<DrovanelPlatform::FakeWebAuthSession>(
        [this](std::function<void()> fn) { host->loop().post(std::move(fn)); });
  }

  ~SettingsWorld() {
    // The controller goes before the loop it runs on.
    model->setSync(nullptr);
    view = nullptr;
    host->host().invalidate();
    host->settle();
  }
  SettingsWorld(const SettingsWorld&) = delete;
  SettingsWorld& operator=(const SettingsWorld&) = delete;

  fs::path data() const { return fs::path(dir.path()) / "data"; }
  fs::path resources() const { return fs::path(dir.path()) / "share"; }
  std::string settingsFile() const { return dataFile("settings.json"); }
  std::string dataFile(const std::string& name) const {
    return drovanel_testing::read_file((data() / name).string());
  }

  // Shows the views body makes.
  void show(std::function<View(DrovanelUI::BuildContext&)> body) {
    view = std::move(body);
    host->host().invalidate();
    host->settle();
  }
  // The controller, signed in (with the sync state when given) or not;
  // the model holds it.
  std::shared_ptr<DrovanelKit::SyncController> makeSync(
      bool signedIn, std::optional<DrovanelKit::SyncFile> state = std::nullopt) {
    if (signedIn) secrets.save(kService, "session", "tok");
    if (state) state->save(syncFile());
    auto sync = DrovanelKit::SyncController::create("mac", syncFile(), kService, kBase,
                                                    {*http, secrets, host->loop(), *web});
    sync->setHost(syncHost);
    model->setSync(sync);
    return sync;
  }
  fs::path syncFile() const { return fs::path(dir.path()) / "sync" / "sync.json"; }
  // "GET v1/sync" and the like for every request so far.
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    for (const auto& r : http->requests()) {
      std::string path = r.url.substr(std::string(kBase).size() + 1);
      out.push_back(r.method + " " + path.substr(0, path.find('?')));
    }
    return out;
  }

  drovanel_testing::TempDir dir;
  std::optional<CurrentApp> current;  // the focused application
  DrovanelPlatform::FakeLoginItem login;
  DrovanelPlatform::FakeWorkspace workspace;
  std::unique_ptr<DrovanelPlatform::BundleInfo> bundle;
  std::unique_ptr<DrovanelKit::SettingsStore> store;
  std::unique_ptr<DrovanelKit::DrovEngine> engine;
  std::unique_ptr<SettingsModel> model;

  std::function<View(DrovanelUI::BuildContext&)> view;
  std::unique_ptr<DrovanelUI::HeadlessHost> host;
  std::unique_ptr<DrovanelPlatform::FakeHttp> http;
  DrovanelPlatform::MapSecretStore secrets;
  std::shared_ptr<EmptySyncHost> syncHost = std::make_shared<EmptySyncHost>();
  std::unique_ptr<DrovanelPlatform::FakeWebAuthSession> web;
};

}  // namespace Drovanel
