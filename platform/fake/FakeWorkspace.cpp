/*
 * Answers from the public lists the test fills, scanning them on each call. Assigning frontmostPid
 * directly changes the answer silently, while activate also calls the observers, after the pid is
 * set, so they can query the new state.
 */
#include "fake/FakeWorkspace.h"

namespace DrovanelPlatform {

void FakeWorkspace::activate(int pid) {
  frontmostPid = pid;
  observers_.callAll();
}

std::optional<RunningApp> FakeWorkspace::frontmostApp() {
  if (!frontmostPid) return std::nullopt;
  // A frontmost pid that has no entry in apps gives no application.
  return appByPid(*frontmostPid);
}

std::optional<RunningApp> FakeWorkspace::appByPid(int pid) {
  for (const auto& a : apps)
    if (a.pid == pid) return a;
  return std::nullopt;
}

std::vector<RunningApp> FakeWorkspace::appsByID(std::string_view bundleID) {
  std::vector<RunningApp> out;
  for (const auto& a : apps)
    if (a.bundleID == bundleID) out.push_back(a);
  return out;
}

ObserverToken FakeWorkspace::onFrontmostChanged(Observer fn) {
  return observers_.add(std::move(fn));
}

void FakeWorkspace::stopObserving(ObserverToken token) { observers_.remove(token); }

bool FakeWorkspace::openURL(std::string_view url) {
  openedURLs.emplace_back(url);
  return true;
}

}  // namespace DrovanelPlatform
